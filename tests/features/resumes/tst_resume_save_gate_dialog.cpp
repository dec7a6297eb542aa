// The gate's dialog in a window: it opens when the gate asks, in the active language, and each way
// of closing it answers the gate (only "重试保存" with yes), by click, keyboard and screen reader.

#include "accessibility.h"
#include "await_task.h"
#include "quick_items.h"
#include "suite_main.h"

#include "qml/display_settings.h"
#include "qml_modules.h"
#include "resumes/view_models/resume_save_gate.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <functional>

using namespace vq;
using namespace vq::test;

namespace {

const QByteArray kHost = "import QtQuick\n"
                         "import Velmotin.Resumes\n"
                         "Item {\n"
                         "    id: root\n"
                         "    required property ResumeSaveGate gate\n"
                         "    ResumeSaveGateDialog { gate: root.gate }\n"
                         "}\n";

// The dialog over a host item, with the language chosen.
struct DialogWindow {
    explicit DialogWindow(const QString &language, QSize size = QSize(1280, 720))
    {
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), language, 1.0);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        auto *component = new QQmlComponent(view.engine(), &view);
        component->setData(kHost, QUrl(QStringLiteral("qrc:/tests/ResumeSaveGateHost.qml")));
        QObject *host = component->createWithInitialProperties({{QStringLiteral("gate"), QVariant::fromValue(&gate)}});
        if (!host) {
            qWarning("%s", qPrintable(component->errorString()));
            return;
        }
        view.setContent(component->url(), component, host);
        view.show();
    }

    [[nodiscard]] QObject *dialog() const { return findOpenPopup(view.rootObject(), QStringLiteral("resume-save-gate-dialog")); }
    [[nodiscard]] QQuickItem *item(const char *name) const { return findShownItem(view.contentItem(), QLatin1String(name)); }

    ResumeSaveGate gate;
    QQuickView view;
};

} // namespace

class TestResumeSaveGateDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }

    void asksInTheActiveLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("retry");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("zh") << QStringLiteral("zh") << QStringLiteral("最新修改还没有保存")
                            << QStringLiteral("请先重试保存，再开始分析，避免报告遗漏刚才的修改。") << QStringLiteral("重试保存")
                            << QStringLiteral("取消");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Your latest changes are not saved")
                            << QStringLiteral("Retry saving before analysis so the report includes your latest edits.")
                            << QStringLiteral("Retry save") << QStringLiteral("Cancel");
    }
    void asksInTheActiveLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, retry);
        QFETCH(QString, cancel);
        ScreenReaderOn screenReader;
        DialogWindow window(language);
        QVERIFY(window.view.rootObject());
        QVERIFY(!window.dialog());
        auto answer = launch(window.gate.confirmRetrySave());
        QTRY_VERIFY(window.dialog());
        QCOMPARE(window.dialog()->property("title").toString(), title);
        QCOMPARE(window.item("resume-save-gate-message")->property("text").toString(), message);
        auto nameOf = [](QQuickItem *item) { return QAccessible::queryAccessibleInterface(item)->text(QAccessible::Name); };
        QCOMPARE(nameOf(window.item("resume-save-gate-retry")), retry);
        QCOMPARE(nameOf(window.item("resume-save-gate-cancel")), cancel);
        QVERIFY2(controlsWithoutAction(window.view).isEmpty(), qPrintable(controlsWithoutAction(window.view).join(u'\n')));
        QVERIFY(actOn(window.item("resume-save-gate-cancel"), kPress));
        QTRY_VERIFY(answer->done);
        QCOMPARE(*answer->value, false);
    }

    // Only the retry button answers yes.
    void eachWayOfClosingAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("retry");
        QTest::newRow("click retry") << QStringLiteral("click resume-save-gate-retry") << true;
        QTest::newRow("screen reader retry") << QStringLiteral("press resume-save-gate-retry") << true;
        QTest::newRow("keyboard retry") << QStringLiteral("space resume-save-gate-retry") << true;
        QTest::newRow("click cancel") << QStringLiteral("click resume-save-gate-cancel") << false;
        QTest::newRow("close button") << QStringLiteral("click dialog-close") << false;
        QTest::newRow("escape") << QStringLiteral("escape") << false;
        QTest::newRow("tap outside") << QStringLiteral("outside") << false;
    }
    void eachWayOfClosingAnswers()
    {
        QFETCH(QString, how);
        QFETCH(bool, retry);
        ScreenReaderOn screenReader;
        DialogWindow window(QStringLiteral("zh"));
        auto answer = launch(window.gate.confirmRetrySave());
        QTRY_VERIFY(window.dialog());
        QTRY_VERIFY(window.dialog()->property("opened").toBool());
        const QStringList words = how.split(u' ');
        QQuickItem *target = words.size() > 1 ? window.item(qPrintable(words.at(1))) : nullptr;
        if (words.size() > 1) {
            QVERIFY(target);
        }
        if (words.at(0) == QStringLiteral("click")) {
            QTest::mouseClick(&window.view, Qt::LeftButton, {}, target->mapToScene(target->boundingRect().center()).toPoint());
        } else if (words.at(0) == QStringLiteral("press")) {
            QVERIFY(actOn(target, kPress));
        } else if (words.at(0) == QStringLiteral("space")) {
            target->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(&window.view, Qt::Key_Space);
        } else if (words.at(0) == QStringLiteral("escape")) {
            QTest::keyClick(&window.view, Qt::Key_Escape);
        } else {
            QTest::mouseClick(&window.view, Qt::LeftButton, {}, QPoint(5, 5));
        }
        QTRY_VERIFY(answer->done);
        QCOMPARE(*answer->value, retry);
        QTRY_VERIFY(!window.dialog());
    }

    // The barrier is the dark ink at 24 %.
    void theBarrierIsTheInkAtAQuarter()
    {
        DialogWindow window(QStringLiteral("zh"), QSize(390, 844));
        auto answer = launch(window.gate.confirmRetrySave());
        QTRY_VERIFY(window.dialog());
        QColor barrier;
        std::function<void(QQuickItem *)> find = [&](QQuickItem *item) {
            for (QQuickItem *child : item->childItems()) {
                if (child->inherits("QQuickRectangle") && child->width() >= 390 && child->height() >= 844) {
                    barrier = child->property("color").value<QColor>();
                }
                find(child);
            }
        };
        find(window.view.contentItem());
        QCOMPARE(qRound(barrier.alphaF() * 100), 24);
        QCOMPARE(barrier.rgb() & 0xFFFFFF, QRgb(0x17120E));
        window.gate.answer(false);
        QTRY_VERIFY(answer->done);
    }
};

VQ_TEST_MAIN(TestResumeSaveGateDialog)
#include "tst_resume_save_gate_dialog.moc"
