// The phone's connect pages on screen: the sheets' controls and texts, the scanner's window and
// phases, and accessible names; any QML warning fails the test.
#include "pc_connect_screen_rig.h"
#include "quick_items.h"
#include "suite_main.h"

#include "app_router.h"
#include "await_task.h"
#include "fake_auth_repository.h"
#include "fake_clock.h"
#include "route_screens.h"
#include "shell_qml.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest/qtestkeyboard.h>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

const QSize kPhone(390, 844);

void type(QWindow *window, const QString &text)
{
    for (const QChar c : text) {
        QTest::keyClick(window, c.toLatin1());
    }
}

void click(QQuickItem *item)
{
    QVERIFY(item);
    QMetaObject::invokeMethod(item, "clicked");
}

// A finger's tap on the middle of `item`, through the window.
void tap(QQuickWindow *window, QQuickItem *item)
{
    QVERIFY(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// The system's clipboard and share sheet, each call waiting until the test releases it (a share
// then fails, as where the platform has none, and the sheet copies instead); every call is
// recorded.
class HeldPlatform final : public PcConnectClipboard, public PcLinkSharer
{
public:
    QStringList calls;

    QCoro::Task<std::optional<QString>> readText() override
    {
        calls.append(QStringLiteral("read"));
        co_await waitForSignalOrDestroyed(&m_release, &QObject::objectNameChanged);
        co_return QStringLiteral("192.168.1.23:1212");
    }
    QCoro::Task<void> writeText(QString text) override
    {
        calls.append(QStringLiteral("write ") + text);
        co_await waitForSignalOrDestroyed(&m_release, &QObject::objectNameChanged);
    }
    QCoro::Task<void> share(QUrl link, std::optional<QRectF>) override
    {
        calls.append(QStringLiteral("share ") + link.toString());
        co_await waitForSignalOrDestroyed(&m_release, &QObject::objectNameChanged);
        throw StateException(QStringLiteral("no share sheet"));
    }
    // Answers every call waiting.
    void release() { m_release.setObjectName(m_release.objectName() + QLatin1Char('.')); }

private:
    QObject m_release;
};

// The application's router in its view with a plain page at "/" (and at "/elsewhere", and the
// signed-out entry page at "/landing"), and the presenter Home opens the connect flow with, over it: the
// sheets come and go as they do in the app. The platform's clipboard and share sheet answer at
// once, or are the test's.
struct PresenterWindow {
    PresenterWindow()
        : PresenterWindow(ownClipboard, ownSharer)
    {
    }
    PresenterWindow(PcConnectClipboard &clipboard, PcLinkSharer &sharer)
        : router(auth, screens, table())
        , presenter(router, PcConnectServices{clipboard, sharer, clock, gateway, {}, [] { return std::optional<bool>(true); }})
    {
        registerQmlModules();
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), QStringLiteral("zh"), 1.0);
        view.resize(kPhone);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setInitialProperties({{QStringLiteral("stack"), QVariant::fromValue(router.rootStack())}});
        view.setSource(QUrl(QLatin1String(shell_qml::RouterView)));
        // The root navigator holds the keyboard focus among the pages, as in the app's window.
        view.rootObject()->setFocus(true);
        view.show();
    }

    QUrl file(const QString &name, const char *text)
    {
        QFile out(QDir(folder.path()).filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(text) < 0) {
            qFatal("cannot write %s", qPrintable(out.fileName()));
        }
        return QUrl::fromLocalFile(out.fileName());
    }

    // "/" inside the shell, whose navigator of its own is the topmost one, as Home is in the app.
    RouteTable table()
    {
        const QUrl home = file(QStringLiteral("Home.qml"), "import QtQuick\nItem { objectName: \"home-page\" }\n");
        const QUrl shell = file(QStringLiteral("Shell.qml"),
                                "import QtQuick\nimport Velmotin.Core\nimport Velmotin.Shell\n"
                                "Item { id: shell; objectName: \"shell-page\"; required property PageStack stack\n"
                                "  RouterView { objectName: \"shell-navigator\"; anchors.fill: parent; stack: shell.stack } }\n");
        const QUrl elsewhere = file(QStringLiteral("Elsewhere.qml"), "import QtQuick\nItem { objectName: \"elsewhere-page\" }\n");
        const QUrl landing = file(QStringLiteral("Landing.qml"), "import QtQuick\nItem { objectName: \"landing-page\" }\n");
        const auto page = [](const QUrl &component) {
            return [component](Navigator &, const RouteState &state) { return std::make_unique<RoutePage>(component, state.path()); };
        };
        RouteTable table;
        table.routes = {RouteDefinition{QStringLiteral("/"), {}, true, {}, page(home)},
                        RouteDefinition{QStringLiteral("/elsewhere"), {}, true, {}, page(elsewhere)},
                        RouteDefinition{QStringLiteral("/landing"), {}, false, {}, page(landing)}};
        table.shell = [shell](Navigator &) { return std::make_unique<RoutePage>(shell, QStringLiteral("shell")); };
        table.error = [home](Navigator &, const QString &) { return std::make_unique<RoutePage>(home, QStringLiteral("error")); };
        return table;
    }

    // Pages on the root navigator, and on the shell's.
    [[nodiscard]] int rootPages() const { return router.rootStack()->depth(); }
    [[nodiscard]] int shellPages() const
    {
        PageStack *stack = router.rootStack();
        return stack->depth() > 0 && stack->pages().first()->nestedStack() ? stack->pages().first()->nestedStack()->depth() : -1;
    }

    [[nodiscard]] QQuickItem *root() const { return view.rootObject(); }

    QTemporaryDir folder;
    FakeAuthRepository auth{true};
    LocalRouteScreenTracker screens;
    RigClipboard ownClipboard;
    UnavailablePcLinkSharer ownSharer;
    AppRouter router;
    QQuickView view;
    SystemClock clock;
    RigGateway gateway;
    NavigatorPcConnectPresenter presenter;
};

} // namespace

class TestPcConnectScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // First of the suite, while no window has made the offscreen application active yet (as in the
    // preview tool): the scanner opens before the app turns active, then scans.
    void scannerOpenedBeforeTheAppIsActive()
    {
        QVERIFY(QGuiApplication::applicationState() != Qt::ApplicationActive);
        PcConnectScreenRig rig(kPhone);
        PcConnectScannerState *state = rig.scanner(PcScanAccept::interviewOnly, 47);
        QVERIFY(QTest::qWaitForWindowActive(&rig.view));
        QTRY_COMPARE(state->phase(), QrScannerRouteLifecycle::Phase::active);
        QCoreApplication::processEvents();
        QCOMPARE(state->phase(), QrScannerRouteLifecycle::Phase::active);
        QVERIFY(!findShownItem(rig.root(), QStringLiteral("pc-connect-scanner-starting")));
        QCOMPARE(rig.camera->starts(), 1);
        rig.camera->feedFrame(rigFrameShowing(kRigPairing));
        QQuickItem *notice = findShownItem(rig.root(), QStringLiteral("pc-connect-scan-rejection"));
        QVERIFY(notice);
        QCOMPARE(notice->property("text").toString(), QStringLiteral("这是笔试配对码，\n请在电脑首页开始转发后扫转发码"));
        rig.camera->feedFrame(rigFrameShowing(QStringLiteral("192.168.1.23:1212")));
        notice = findShownItem(rig.root(), QStringLiteral("pc-connect-scan-accepted"));
        QVERIFY(notice);
        QCOMPARE(notice->property("text").toString(), QStringLiteral("已识别，正在返回…"));
        QVERIFY(!findShownItem(rig.root(), QStringLiteral("pc-connect-scanner-starting")));
        QVERIFY(!findShownItem(rig.root(), QStringLiteral("pc-connect-scanner-privacy-shield")));
    }

    void addressEntrySheet()
    {
        PcConnectScreenRig rig(kPhone);
        PcAddressEntryState *state = rig.addressEntry(PcScanAccept::interviewOnly);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
        QQuickItem *root = rig.root();
        QVERIFY(findShownItem(root, QStringLiteral("pc-address-entry-sheet")));
        // Interview only, nothing typed: no clear and no paste.
        QVERIFY(!findShownItem(root, QStringLiteral("pc-address-entry-clear")));
        QVERIFY(!findShownItem(root, QStringLiteral("pc-address-entry-paste")));
        click(findShownItem(root, QStringLiteral("pc-address-entry-submit")));
        QQuickItem *error = findShownItem(root, QStringLiteral("pc-address-entry-error"));
        QVERIFY(error);
        QCOMPARE(error->property("text").toString(), QStringLiteral("请输入电脑上显示的连接地址"));
        QQuickItem *field = findShownItem(root, QStringLiteral("pc-address-entry-field"));
        QVERIFY(field);
        QVERIFY(field->hasActiveFocus());
        type(&rig.view, QStringLiteral("W"));
        QCOMPARE(state->text(), QStringLiteral("W"));
        QVERIFY(!findShownItem(root, QStringLiteral("pc-address-entry-error")));
        QQuickItem *clear = findShownItem(root, QStringLiteral("pc-address-entry-clear"));
        QVERIFY(clear);
        QCOMPARE(clear->property("toolTip").toString(), QStringLiteral("清空"));
        type(&rig.view, QStringLiteral("S://1"));
        // A pairing address is obscured, whatever its case.
        QCOMPARE(field->property("echoMode").toInt(), 2);
        QCOMPARE(findShownItem(root, QStringLiteral("pc-address-entry-helper"))->property("text").toString(),
                 QStringLiteral("笔试配对地址含临时凭证，已隐藏显示。"));
        click(clear);
        QCOMPARE(field->property("text").toString(), QString());
        QCOMPARE(field->property("echoMode").toInt(), 0);
    }

    void addressEntryBothKindsPastes()
    {
        PcConnectScreenRig rig(kPhone);
        PcAddressEntryState *state = rig.addressEntry(PcScanAccept::interviewAndWrittenTest, QStringLiteral("10.0.0.9:1212"));
        QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
        QQuickItem *root = rig.root();
        QQuickItem *field = findShownItem(root, QStringLiteral("pc-address-entry-field"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("10.0.0.9:1212"));
        QVERIFY(!field->hasActiveFocus());
        QQuickItem *paste = findShownItem(root, QStringLiteral("pc-address-entry-paste"));
        QVERIFY(paste);
        QCOMPARE(paste->property("label").toString(), QStringLiteral("粘贴"));
        rig.clipboard.text = QStringLiteral(" 192.168.1.77:1212 ");
        click(paste);
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("192.168.1.77:1212"));
        QCOMPARE(field->property("cursorPosition").toInt(), 17);
        QSignalSpy closed(state, &PcAddressEntryState::closeRequested);
        click(findShownItem(root, QStringLiteral("pc-address-entry-submit")));
        QCOMPARE(closed.count(), 1);
    }

    void addressEntryFocusOnOpening_data()
    {
        QTest::addColumn<bool>("interviewOnly");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("focused");
        QTest::newRow("interview only, nothing to prefill") << true << "" << true;
        QTest::newRow("interview only, the last address") << true << "10.0.0.9:1212" << false;
        QTest::newRow("both kinds, nothing to prefill") << false << "" << false;
        QTest::newRow("both kinds, the last address") << false << "10.0.0.9:1212" << false;
    }

    // Opened by the presenter Home uses, over the app's navigator.
    void addressEntryFocusOnOpening()
    {
        QFETCH(bool, interviewOnly);
        QFETCH(QString, last);
        QFETCH(bool, focused);
        PresenterWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.view));
        QVERIFY(awaitTask(w.router.goTo(QStringLiteral("/"))));
        const auto answer = launch(w.presenter.showPcAddressEntry(
            interviewOnly ? PcScanAccept::interviewOnly : PcScanAccept::interviewAndWrittenTest,
            last.isEmpty() ? std::nullopt : std::optional<QString>(last)));
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = findShownItem(w.root(), QStringLiteral("pc-address-entry-field"))));
        QCOMPARE(field->property("text").toString(), last);
        QTRY_COMPARE(field->hasActiveFocus(), focused);
        QCoreApplication::processEvents();
        QCOMPARE(field->hasActiveFocus(), focused);
        // Escape dismisses the sheet, focused field or not.
        QTest::keyClick(&w.view, Qt::Key_Escape);
        QTRY_VERIFY(answer->done);
        QVERIFY(answer->value && !answer->value->has_value());
    }

    // Opened by the presenter Home uses: the keyboard's action key ("done") submits like "连接".
    void addressEntrySubmitsWithTheKeyboardsActionKey()
    {
        PresenterWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.view));
        QVERIFY(awaitTask(w.router.goTo(QStringLiteral("/"))));
        const auto answer = launch(w.presenter.showPcAddressEntry(PcScanAccept::interviewOnly, std::nullopt));
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = findShownItem(w.root(), QStringLiteral("pc-address-entry-field"))));
        QTRY_VERIFY(field->hasActiveFocus());
        QCOMPARE(field->inputMethodQuery(Qt::ImEnterKeyType).toInt(), int(Qt::EnterKeyDone));
        // Nothing typed: the key shows why, and the sheet stays.
        QTest::keyClick(&w.view, Qt::Key_Return);
        QQuickItem *error = findShownItem(w.root(), QStringLiteral("pc-address-entry-error"));
        QVERIFY(error);
        QCOMPARE(error->property("text").toString(), QStringLiteral("请输入电脑上显示的连接地址"));
        QVERIFY(!answer->done);
        type(&w.view, QStringLiteral("192.168.1.23"));
        QTest::keyClick(&w.view, Qt::Key_Enter);
        QCOMPARE(findShownItem(w.root(), QStringLiteral("pc-address-entry-error"))->property("text").toString(),
                 QStringLiteral("地址要带端口，例如 192.168.1.23:1212"));
        type(&w.view, QStringLiteral(":1212"));
        QTest::keyClick(&w.view, Qt::Key_Return);
        QTRY_VERIFY(answer->done);
        QVERIFY(answer->value && answer->value->has_value());
        QCOMPARE((*answer->value)->toString(), QStringLiteral("InterviewRelayScanResult(192.168.1.23:1212)"));
        QTRY_VERIFY(!findShownItem(w.root(), QStringLiteral("pc-address-entry-sheet")));
    }

    // The failure sheet opened by the presenter Home uses: its buttons' answers, and none when the
    // barrier beside it is tapped; a tap on the sheet itself closes nothing.
    void failureSheetAnswersThroughThePresenter_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("answer");
        QTest::newRow("重新扫码") << "pc-connect-failure-rescan" << "PcConnectFailureAction.rescan";
        QTest::newRow("手动输入地址") << "pc-connect-failure-manual-entry" << "PcConnectFailureAction.manualEntry";
        QTest::newRow("the barrier") << "pc-connect-sheet-barrier" << "none";
    }

    void failureSheetAnswersThroughThePresenter()
    {
        QFETCH(QString, control);
        QFETCH(QString, answer);
        PresenterWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.view));
        QVERIFY(awaitTask(w.router.goTo(QStringLiteral("/"))));
        QCOMPARE(w.shellPages(), 1);
        const auto chosen = launch(w.presenter.showPcConnectFailureSheet(QStringLiteral("192.168.1.23:1212")));
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = findShownItem(w.root(), QStringLiteral("pc-connect-failure-sheet"))));
        // Over the whole shell, on the root navigator.
        QCOMPARE(w.rootPages(), 2);
        QCOMPARE(w.shellPages(), 1);
        QCOMPARE(findShownItem(w.root(), QStringLiteral("pc-connect-failure-address"))->property("text").toString(),
                 QStringLiteral("192.168.1.23:1212"));
        tap(&w.view, findShownItem(w.root(), QStringLiteral("pc-connect-sheet-handle")));
        QCoreApplication::processEvents();
        QVERIFY(!chosen->done);
        if (control == QLatin1String("pc-connect-sheet-barrier")) {
            // Above the sheet.
            QTest::mouseClick(&w.view, Qt::LeftButton, Qt::NoModifier, QPoint(kPhone.width() / 2, 40));
        } else {
            tap(&w.view, findShownItem(w.root(), control));
        }
        QTRY_VERIFY(chosen->done);
        QVERIFY(chosen->value);
        QCOMPARE(chosen->value->has_value() ? pcConnectFailureActionName(**chosen->value) : QStringLiteral("none"), answer);
        QTRY_VERIFY(!findShownItem(w.root(), QStringLiteral("pc-connect-failure-sheet")));
        QTRY_VERIFY(findShownItem(w.root(), QStringLiteral("home-page")));
        QCOMPARE(w.rootPages(), 1);
    }

    // The app's own services tell the scanner whether the application is in the foreground, as
    // the platform reports it.
    void platformServicesReadTheApplicationsState()
    {
        PcConnectPlatform platform;
        FakeClock clock;
        const PcConnectServices services = platform.services(clock);
        QVERIFY(services.appResumed);
        const std::optional<bool> resumed = services.appResumed();
        QVERIFY(resumed.has_value());
        QCOMPARE(*resumed, QGuiApplication::applicationState() == Qt::ApplicationActive);
    }

    // A sheet that has answered is closed: a second answer from it (a second tap while it leaves)
    // closes nothing more, not the sheet beneath it.
    void aSheetAnswersOnce()
    {
        PresenterWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.view));
        QVERIFY(awaitTask(w.router.goTo(QStringLiteral("/"))));
        const auto download = launch(w.presenter.showDesktopAppNotInstalledSheet(QStringLiteral("139****5678")));
        QTRY_VERIFY(findShownItem(w.root(), QStringLiteral("desktop-app-account-line")));
        const auto chosen = launch(w.presenter.showPcConnectFailureSheet(QStringLiteral("192.168.1.23:1212")));
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = findShownItem(w.root(), QStringLiteral("pc-connect-failure-page"))));
        QCOMPARE(w.rootPages(), 3);
        QObject *body = page->property("body").value<QObject *>();
        QVERIFY(body);
        QVERIFY(QMetaObject::invokeMethod(body, "choose", Q_ARG(int, int(PcConnectFailureAction::rescan))));
        QVERIFY(QMetaObject::invokeMethod(body, "choose", Q_ARG(int, int(PcConnectFailureAction::manualEntry))));
        QTRY_VERIFY(chosen->done);
        QVERIFY(chosen->value && chosen->value->has_value());
        QCOMPARE(pcConnectFailureActionName(**chosen->value), QStringLiteral("PcConnectFailureAction.rescan"));
        QCOMPARE(w.rootPages(), 2);
        QVERIFY(!download->done);
        QVERIFY(findShownItem(w.root(), QStringLiteral("desktop-app-account-line")));
    }

    // The sheets' own requests of the platform, left while they wait: the address entry's 粘贴
    // (a read of the clipboard), the download sheet's 复制链接 (a write) and 分享 (the share sheet,
    // which copies when it fails). The sheet is closed (Escape), left by a go elsewhere, by a
    // sign-out (as an expired login signs out: the entry page replaces every page) or with the
    // program's end (the window and its navigator gone); or its control is pressed a second time while the first call
    // waits, which asks nothing more. Then the platform answers: nothing more is asked of it, no
    // sheet stays, and nothing is logged.
    void sheetsLeftWhileThePlatformAnswers_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("way");
        const QString link = QStringLiteral("https://") + pcDesktopDownloadDisplayUrl();
        const QList<std::tuple<QString, QString, QString, QStringList>> requests{
            {"粘贴", "entry", "pc-address-entry-paste", {"read"}},
            {"复制链接", "download", "desktop-app-copy-link", {"write " + link}},
            {"分享", "download", "desktop-app-share-link", {"share " + link}},
        };
        for (const auto &[name, sheet, control, calls] : requests) {
            for (const QString way : {"closed", "go", "signed out", "program ends", "pressed twice"}) {
                QTest::newRow(qPrintable(name + QStringLiteral(", ") + way)) << sheet << control << calls << way;
            }
        }
    }
    void sheetsLeftWhileThePlatformAnswers()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, control);
        QFETCH(QStringList, calls);
        QFETCH(QString, way);
        HeldPlatform platform;
        std::optional<PresenterWindow> w(std::in_place, platform, platform);
        QVERIFY(QTest::qWaitForWindowActive(&w->view));
        QVERIFY(awaitTask(w->router.goTo(QStringLiteral("/"))));
        std::shared_ptr<Completion<std::optional<PcScanResult>>> entry;
        std::shared_ptr<Completion<bool>> download;
        if (sheet == QLatin1String("entry")) {
            entry = launch(w->presenter.showPcAddressEntry(PcScanAccept::interviewAndWrittenTest, std::nullopt));
        } else {
            download = launch(w->presenter.showDesktopAppNotInstalledSheet(QStringLiteral("139****5678")));
        }
        QQuickItem *pressed = nullptr;
        QTRY_VERIFY((pressed = findShownItem(w->root(), control)));
        click(pressed);
        QCOMPARE(platform.calls, calls);

        if (way == QLatin1String("pressed twice")) {
            click(pressed);
            QCoreApplication::processEvents();
            QCOMPARE(platform.calls, calls);
            QTest::keyClick(&w->view, Qt::Key_Escape);
        } else if (way == QLatin1String("closed")) {
            QTest::keyClick(&w->view, Qt::Key_Escape);
        } else if (way == QLatin1String("go")) {
            w->router.go(QStringLiteral("/elsewhere"));
            QTRY_VERIFY(findShownItem(w->root(), QStringLiteral("elsewhere-page")));
        } else if (way == QLatin1String("signed out")) {
            w->auth.setSignedIn(false);
            QTRY_VERIFY(findShownItem(w->root(), QStringLiteral("landing-page")));
        } else {
            w.reset();
        }
        if (w) {
            QTRY_VERIFY(entry ? entry->done : download->done);
            QTRY_COMPARE(w->rootPages(), 1);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The platform answers, late; a share's failure would copy instead.
        platform.release();
        QCoreApplication::processEvents();
        platform.release();
        QCoreApplication::processEvents();
        QCOMPARE(platform.calls, calls);
        if (w) {
            QCOMPARE(w->rootPages(), 1);
        }
    }

    // The download sheet through the presenter: over the whole shell; the barrier closes it.
    void downloadSheetThroughThePresenter()
    {
        PresenterWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.view));
        QVERIFY(awaitTask(w.router.goTo(QStringLiteral("/"))));
        const auto closed = launch(w.presenter.showDesktopAppNotInstalledSheet(QStringLiteral("139****5678")));
        QQuickItem *line = nullptr;
        QTRY_VERIFY((line = findShownItem(w.root(), QStringLiteral("desktop-app-account-line"))));
        QVERIFY(line->property("text").toString().contains(QStringLiteral("装好后用 139****5678 登录，点数和简历通用。")));
        QCOMPARE(w.rootPages(), 2);
        QTest::mouseClick(&w.view, Qt::LeftButton, Qt::NoModifier, QPoint(kPhone.width() / 2, 40));
        QTRY_VERIFY(closed->done);
        QTRY_COMPARE(w.rootPages(), 1);
    }

    // The scanner through the presenter: a full page over the whole shell, closed by its close
    // button once the camera has stopped.
    void scannerOpensOverTheWholeShell()
    {
        PresenterWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.view));
        QVERIFY(awaitTask(w.router.goTo(QStringLiteral("/"))));
        const auto scanned = launch(w.presenter.showPcConnectScanner(PcScanAccept::interviewOnly, std::nullopt));
        QQuickItem *close = nullptr;
        QTRY_VERIFY((close = findShownItem(w.root(), QStringLiteral("pc-connect-scanner-close"))));
        QCOMPARE(w.rootPages(), 2);
        QCOMPARE(w.shellPages(), 1);
        click(close);
        QTRY_VERIFY(scanned->done);
        QVERIFY(scanned->value && !scanned->value->has_value());
        QTRY_COMPARE(w.rootPages(), 1);
    }

    void failureSheet_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("with the address") << "192.168.1.23:1212";
        QTest::newRow("without") << "";
    }

    void failureSheet()
    {
        QFETCH(QString, address);
        PcConnectScreenRig rig(kPhone);
        RigFailureBody *body = rig.failure(address);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
        QQuickItem *root = rig.root();
        QVERIFY(findShownItem(root, QStringLiteral("pc-connect-failure-sheet")));
        QQuickItem *shown = findShownItem(root, QStringLiteral("pc-connect-failure-address"));
        QCOMPARE(shown != nullptr, !address.isEmpty());
        QSignalSpy closed(body, &RigFailureBody::closeRequested);
        click(findShownItem(root, QStringLiteral("pc-connect-failure-manual-entry")));
        click(findShownItem(root, QStringLiteral("pc-connect-failure-rescan")));
        QCOMPARE(closed.count(), 2);
        QCOMPARE(closed.at(0).at(0).toInt(), int(PcConnectFailureSheetActions::ManualEntry));
        QCOMPARE(closed.at(1).at(0).toInt(), int(PcConnectFailureSheetActions::Rescan));
    }

    void downloadSheet()
    {
        PcConnectScreenRig rig(kPhone);
        DesktopAppNotInstalledState *state = rig.download(std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
        QQuickItem *root = rig.root();
        QCOMPARE(findShownItem(root, QStringLiteral("desktop-app-download-url"))->property("text").toString(), pcDesktopDownloadDisplayUrl());
        // Without an account the sheet ends with the copy button.
        QVERIFY(!findShownItem(root, QStringLiteral("desktop-app-account-line")));
        QQuickItem *copy = findShownItem(root, QStringLiteral("desktop-app-copy-link"));
        QCOMPARE(copy->property("label").toString(), QStringLiteral("复制链接"));
        // No share sheet here: sharing copies.
        click(findShownItem(root, QStringLiteral("desktop-app-share-link")));
        QTRY_VERIFY(state->copied());
        QCOMPARE(copy->property("label").toString(), QStringLiteral("已复制"));
        QCOMPARE(rig.clipboard.text, std::optional<QString>(pcDesktopDownloadUri().toString()));
    }

    void scannerWindowAndControls()
    {
        PcConnectScreenRig rig(kPhone);
        PcConnectScannerState *state = rig.scanner(PcScanAccept::interviewOnly, 47);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
        QTRY_COMPARE(state->phase(), QrScannerRouteLifecycle::Phase::active);
        QQuickItem *root = rig.root();
        QQuickItem *overlay = findShownItem(root, QStringLiteral("pc-connect-scanner-overlay"));
        QVERIFY(overlay);
        QCOMPARE(overlay->property("windowRect").toRectF(), QRectF(68, 167, 254, 254));
        QQuickItem *close = findShownItem(root, QStringLiteral("pc-connect-scanner-close"));
        QCOMPARE(close->property("toolTip").toString(), QStringLiteral("关闭"));
        QQuickItem *pill = findShownItem(root, QStringLiteral("pc-connect-scanner-manual-entry"));
        QCOMPARE(pill->property("label").toString(), QStringLiteral("扫不了？手动输入地址"));
        click(pill);
        QTRY_COMPARE(rig.manualEntries, 1);
        QTRY_COMPARE(state->phase(), QrScannerRouteLifecycle::Phase::active);
        // In the background the black shield covers everything.
        state->appLifecycleChanged(false);
        QVERIFY(findShownItem(root, QStringLiteral("pc-connect-scanner-privacy-shield")));
        QTRY_VERIFY(!rig.camera->running());
        state->appLifecycleChanged(true);
        QTRY_VERIFY(!findShownItem(root, QStringLiteral("pc-connect-scanner-privacy-shield")));
        QSignalSpy popped(state, &PcConnectScannerState::popRequested);
        click(close);
        QTRY_COMPARE(popped.count(), 1);
        QVERIFY(!rig.camera->running());
    }

    void permissionPageShowsAgainAfterTheBackground()
    {
        PcConnectScreenRig rig(kPhone);
        rig.gateway.status_ = WrittenTestCameraPermission::denied;
        PcConnectScannerState *state = rig.scanner(PcScanAccept::interviewOnly);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
        QTRY_COMPARE(state->phase(), QrScannerRouteLifecycle::Phase::denied);
        // "重新授权" brings up the system's prompt, which sends the app to the background; refused.
        click(findShownItem(rig.root(), QStringLiteral("pc-connect-camera-primary-action")));
        state->appLifecycleChanged(false);
        QVERIFY(findShownItem(rig.root(), QStringLiteral("pc-connect-scanner-privacy-shield")));
        state->appLifecycleChanged(true);
        QVERIFY(!findShownItem(rig.root(), QStringLiteral("pc-connect-scanner-privacy-shield")));
        QTRY_COMPARE(state->phase(), QrScannerRouteLifecycle::Phase::denied);
        QVERIFY(!findShownItem(rig.root(), QStringLiteral("pc-connect-scanner-privacy-shield")));
        QCOMPARE(findShownItem(rig.root(), QStringLiteral("pc-connect-camera-title"))->property("text").toString(),
                 QStringLiteral("允许使用相机"));
        QVERIFY(findShownItem(rig.root(), QStringLiteral("pc-connect-camera-primary-action")));
    }

    void scannerPermissionPages()
    {
        PcConnectScreenRig rig(kPhone);
        rig.gateway.status_ = WrittenTestCameraPermission::permanentlyDenied;
        PcConnectScannerState *state = rig.scanner(PcScanAccept::interviewAndWrittenTest);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
        QTRY_COMPARE(state->phase(), QrScannerRouteLifecycle::Phase::blocked);
        QQuickItem *root = rig.root();
        QVERIFY(!findShownItem(root, QStringLiteral("pc-connect-scanner-overlay")));
        QCOMPARE(findShownItem(root, QStringLiteral("pc-connect-camera-primary-action"))->property("label").toString(),
                 QStringLiteral("去系统设置"));
        QCOMPARE(findShownItem(root, QStringLiteral("pc-connect-camera-manual-entry"))->property("label").toString(),
                 QStringLiteral("输入或粘贴地址"));
        // The settings allowed the camera: back in the app it starts without a prompt.
        rig.gateway.status_ = WrittenTestCameraPermission::granted;
        click(findShownItem(root, QStringLiteral("pc-connect-camera-primary-action")));
        QTRY_COMPARE(state->phase(), QrScannerRouteLifecycle::Phase::active);
        QVERIFY(findShownItem(root, QStringLiteral("pc-connect-scanner-overlay")));
    }
};

VQ_TEST_MAIN(TestPcConnectScreens)
#include "tst_pc_connect_screens.moc"
