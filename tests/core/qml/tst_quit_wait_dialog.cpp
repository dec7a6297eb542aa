// What the window shows while the program's end waits for the user's writes (QuitWaitDialog over
// the application's desktop window client, QuitAfterWrites), in a window of its own: each step's
// title, message and choices, where the keyboard focus goes as it opens, and what each choice, the
// close button and Escape do.
#include "channel_test_support.h"
#include "fake_clock.h"
#include "platform/quit_after_writes.h"
#include "suite_main.h"

#include "accessibility.h"
#include "api/user_writes.h"
#include "qml/display_settings.h"
#include "quick_items.h"

#include <channels/method_channel.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>
#include <optional>

extern void qml_register_types_Velmotin_Core();

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

// The node a screen reader finds the open dialog by.
QAccessibleInterface *quitDialogNode(QObject *popup)
{
    auto *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
    return accessibleNodeOf(content ? content->parentItem() : nullptr);
}

// The window with the dialog over the client, whose host end records the calls made there.
struct QuitWaitWindow {
    QuitWaitWindow()
    {
        hostChannel.setMethodCallHandler([this](const channels::MethodCall &call, channels::MethodResult result) {
            hostCalls.append(QString::fromStdString(call.method));
            result.success();
        });
        vq::addAppQmlImportPath(*view.engine());
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport Velmotin.Core\n"
                          "Item { id: window; width: 1280; height: 720\n"
                          "    required property QuitAfterWrites programQuit\n"
                          "    QuitWaitDialog { quit: window.programQuit } }\n",
                          QUrl(QStringLiteral("qrc:/quit-wait-window.qml")));
        auto *root = qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({ { QStringLiteral("programQuit"), QVariant::fromValue(&client) } }));
        if (!root) {
            qWarning() << component.errors();
        }
        view.setContent(QUrl(), &component, root);
        view.resize(1280, 720);
        view.show();
    }

    [[nodiscard]] QObject *dialog() const
    {
        QObject *open = findOpenPopupIn(view, QStringLiteral("quit-wait-dialog"));
        return open && open->property("opened").toBool() ? open : nullptr;
    }
    [[nodiscard]] QQuickItem *item(const char *name) const { return findShownItem(view.contentItem(), QLatin1String(name)); }
    [[nodiscard]] QString text(const char *name) const
    {
        const QQuickItem *shown = item(name);
        return shown ? shown->property("text").toString() : QStringLiteral("<not shown>");
    }
    // The choices shown, in the footer's order.
    [[nodiscard]] QStringList choices() const
    {
        QStringList shown;
        for (const char *name : { "quit-wait-quit-anyway", "quit-wait-keep-waiting", "quit-wait-stay" }) {
            if (const QQuickItem *button = item(name)) {
                shown.append(button->property("label").toString());
            }
        }
        return shown;
    }
    void click(const char *name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, name);
        // Where the footer has laid out the choices of this step.
        QVERIFY(QQuickTest::qWaitForPolish(&view));
        QTest::mouseClick(&view, Qt::LeftButton, {}, target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }

    LoopMessenger messenger;
    channels::MethodChannel hostChannel { messenger.host(), "com.tesvard.vasterquill/desktop_window" };
    QStringList hostCalls;
    FakeClock clock;
    UserWrites writes;
    QuitAfterWrites client { std::make_unique<MethodChannelDesktopWindowClient>(messenger.app()), writes, clock };
    QQuickView view;
};

} // namespace

class TestQuitWaitDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qml_register_types_Velmotin_Core(); }

    // Each step opens anew (a screen reader hears it) with its title, message and choices, the
    // focus on the one that changes nothing: staying, or waiting on.
    void eachStepTellsWhereTheWaitIs()
    {
        const ScreenReaderOn screenReader;
        QuitWaitWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.view));
        QVERIFY(!w.dialog());
        std::optional<UserWrites::Write> write(w.writes.begin());
        const auto quit = launch(w.client.quit());

        QTRY_VERIFY(w.dialog());
        QCOMPARE(w.text("dialog-title"), QStringLiteral("正在保存修改"));
        QCOMPARE(w.text("quit-wait-message"), QStringLiteral("你的修改正在保存到云端，保存完成后砺言会自动退出。"));
        QCOMPARE(w.choices(), QStringList { QStringLiteral("取消退出") });
        QTRY_COMPARE(w.view.activeFocusItem(), w.item("quit-wait-stay"));
        QCOMPARE(quitDialogNode(w.dialog())->text(QAccessible::Name), QStringLiteral("正在保存修改"));

        w.clock.advance(10s);
        QTRY_VERIFY(w.dialog() && w.text("dialog-title") == QStringLiteral("保存还没有完成"));
        QCOMPARE(w.text("quit-wait-message"), QStringLiteral("网络较慢，你的修改还没有保存到云端。现在退出，这些修改可能会丢失。"));
        QCOMPARE(w.choices(), (QStringList { QStringLiteral("仍然退出"), QStringLiteral("继续等待") }));
        QTRY_COMPARE(w.view.activeFocusItem(), w.item("quit-wait-keep-waiting"));
        QCOMPARE(quitDialogNode(w.dialog())->text(QAccessible::Name), QStringLiteral("保存还没有完成"));

        w.click("quit-wait-keep-waiting");
        QTRY_VERIFY(w.dialog() && w.text("dialog-title") == QStringLiteral("正在保存修改"));
        QCOMPARE(w.client.phase(), QuitAfterWrites::Phase::Saving);

        write->end(false);
        QTRY_VERIFY(w.dialog() && w.text("dialog-title") == QStringLiteral("修改没有保存"));
        QCOMPARE(w.text("quit-wait-message"), QStringLiteral("你的修改没能保存到云端。现在退出，这些修改会丢失；留下来可以再次保存。"));
        QCOMPARE(w.choices(), (QStringList { QStringLiteral("仍然退出"), QStringLiteral("取消退出") }));
        QTRY_COMPARE(w.view.activeFocusItem(), w.item("quit-wait-stay"));

        w.click("quit-wait-quit-anyway");
        QTRY_VERIFY(quit->done);
        QTRY_VERIFY2(w.hostCalls.count(QStringLiteral("quit")) == 1, qPrintable(w.hostCalls.join(u' ')));
        QTRY_VERIFY(!w.dialog());
    }

    void leavingTheDialogIsStaying_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("取消退出") << QStringLiteral("quit-wait-stay");
        QTest::newRow("the close button") << QStringLiteral("dialog-close");
        QTest::newRow("Escape") << QString();
    }

    // The dialog left otherwise than by a choice to quit keeps the program running: nothing asks
    // the host to quit, also once the writes are done.
    void leavingTheDialogIsStaying()
    {
        QFETCH(QString, how);
        QuitWaitWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.view));
        std::optional<UserWrites::Write> write(w.writes.begin());
        const auto quit = launch(w.client.quit());
        QTRY_VERIFY(w.dialog());
        QTRY_VERIFY(w.view.activeFocusItem());
        if (how.isEmpty()) {
            QTest::keyClick(&w.view, Qt::Key_Escape);
        } else {
            w.click(qPrintable(how));
        }
        QTRY_VERIFY(quit->done);
        QCOMPARE(w.client.phase(), QuitAfterWrites::Phase::None);
        QTRY_VERIFY(!w.dialog());
        write->end(true);
        QTRY_VERIFY(w.hostCalls.contains(QStringLiteral("setCloseGuard")) && w.hostCalls.count(QStringLiteral("setCloseGuard")) == 2);
        QVERIFY(!w.hostCalls.contains(QStringLiteral("quit")));
    }
};

VQ_TEST_MAIN(TestQuitWaitDialog)
#include "tst_quit_wait_dialog.moc"
