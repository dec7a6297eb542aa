// The main window on the Qt side: the view the app runs in, hiding to the tray with its balloon,
// the tray's show and exit, and the window channel wired to the window.
#include "host_fakes.h"
#include "shell/host_window.h"
#include "shell/qt_task_runner.h"
#include "suite_main.h"

#include <channels/in_process_messenger.h>
#include <channels/method_channel.h>

#include <QSignalSpy>
#include <QTest>

using namespace vq::host;
using namespace vq::host::test;
using namespace vq::channels;

namespace {

struct WindowFixture {
    std::shared_ptr<QtTaskRunner> runner = std::make_shared<QtTaskRunner>();
    InProcessMessenger messenger { runner };
    FakeTray tray;
    FakeHostTimer timer;
    QQuickView *attachedView = nullptr;
    BinaryMessenger *attachedMessenger = nullptr;
    bool appStarts = true;
    int nativeServicesCreated = 0;
    std::unique_ptr<HostWindow> window;
    MethodChannel app { messenger.appSide(), "com.tesvard.vasterquill/desktop_window" };

    WindowFixture()
    {
        HostWindow::Options options;
        options.hostMessenger = &messenger.hostSide();
        options.appMessenger = &messenger.appSide();
        options.tray = &tray;
        options.guardTimer = &timer;
        options.attachApp = [this](QQuickView *view, BinaryMessenger *appMessenger) {
            attachedView = view;
            attachedMessenger = appMessenger;
            return appStarts;
        };
        options.createNativeServices = [this](HostWindow &) { ++nativeServicesCreated; };
        window = std::make_unique<HostWindow>(options);
    }

    // The app's side answers the host's requests with `answer`.
    void appAnswers(const EncodableValue &answer) const
    {
        app.setMethodCallHandler([answer](const MethodCall &, MethodResult result) { result.success(answer); });
    }

    void setGuard(bool on) const
    {
        bool answered = false;
        app.invokeMethod("setCloseGuard", EncodableMap { { "enabled", on } }, [&](const MethodReply &) { answered = true; });
        QTRY_VERIFY(answered);
    }
};

} // namespace

class TestHostWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createShowsTheTitledWindowWithTheAppInIt()
    {
        WindowFixture f;
        QVERIFY(f.window->create());
        QQuickView *view = f.window->view();
        QVERIFY(view);
        QCOMPARE(f.attachedView, view);
        QCOMPARE(f.attachedMessenger, &f.messenger.appSide());
        QCOMPARE(view->title(), QStringLiteral("砺言"));
        QCOMPARE(view->size(), QSize(1280, 720));
        QCOMPARE(view->position(), QPoint(10, 10));
        QVERIFY(view->isVisible());
        QCOMPARE(f.nativeServicesCreated, 1);
        QVERIFY(f.window->trayPresent());
        QVERIFY(f.tray.present);
        QVERIFY(f.window->windowChannel());
    }

    // Qt draws only into a shown window: it is shown fully transparent and made opaque once the
    // app's first frame is on screen.
    void windowIsSeenOnlyWithTheAppsFirstFrame()
    {
        WindowFixture f;
        QVERIFY(f.window->create());
        QQuickView *view = f.window->view();
        QCOMPARE(view->opacity(), 0.0);
        QSignalSpy frames(view, &QQuickWindow::frameSwapped);
        QTRY_VERIFY(!frames.isEmpty());
        QTRY_COMPARE(view->opacity(), 1.0);
    }

    void appThatCannotStartLeavesNothingBehind()
    {
        WindowFixture f;
        f.appStarts = false;
        QVERIFY(!f.window->create());
        QVERIFY(!f.window->view());
        QVERIFY(!f.window->hasWindow());
        QCOMPARE(f.nativeServicesCreated, 0);
        QVERIFY(!f.tray.present);
    }

    void closingHidesToTheTrayWithOneBalloonPerRun()
    {
        WindowFixture f;
        QVERIFY(f.window->create());
        QQuickView *view = f.window->view();
        // The app's QML hears of no close: nothing closed.
        QSignalSpy closing(view, &QQuickWindow::closing);
        QVERIFY(!view->close());
        QVERIFY(!view->isVisible());
        QVERIFY(f.window->hasWindow());
        QCOMPARE(closing.size(), 0);
        QCOMPARE(f.tray.balloons.size(), 1);
        QCOMPARE(f.tray.balloons.front().first, QStringLiteral("砺言仍在后台运行"));
        QCOMPARE(f.tray.balloons.front().second, QStringLiteral("音频采集与手机转发不会中断，点击托盘图标可恢复窗口。"));

        Q_EMIT f.tray.showRequested();
        QVERIFY(view->isVisible());
        QVERIFY(!view->close());
        QVERIFY(!view->isVisible());
        QCOMPARE(f.tray.balloons.size(), 1);
    }

    void withoutATrayClosingStillHidesButShowsNoBalloon()
    {
        WindowFixture f;
        f.tray.available = false;
        QVERIFY(f.window->create());
        QVERIFY(!f.window->trayPresent());
        QVERIFY(!f.window->view()->close());
        QVERIFY(!f.window->view()->isVisible());
        QVERIFY(f.tray.balloons.isEmpty());
        QVERIFY(!f.window->balloonShown());
        // A second start brings it back.
        f.window->showFromTray();
        QVERIFY(f.window->view()->isVisible());
    }

    void trayShowRestoresAMinimisedWindow()
    {
        WindowFixture f;
        QVERIFY(f.window->create());
        f.window->view()->showMinimized();
        QVERIFY(f.window->view()->windowStates() & Qt::WindowMinimized);
        Q_EMIT f.tray.showRequested();
        QVERIFY(!(f.window->view()->windowStates() & Qt::WindowMinimized));
        QVERIFY(f.window->view()->isVisible());
    }

    void trayExitEndsTheWindowAndRemovesTheTrayIcon()
    {
        WindowFixture f;
        QVERIFY(f.window->create());
        QSignalSpy destroyed(f.window.get(), &HostWindow::windowDestroyed);
        Q_EMIT f.tray.exitRequested();
        QCOMPARE(destroyed.size(), 1);
        QVERIFY(!f.window->view());
        QVERIFY(!f.tray.present);
        // The window channel went with it.
        MethodReply reply = MethodSuccess {};
        bool answered = false;
        f.app.invokeMethod("hideWindow", {}, [&](const MethodReply &r) {
            reply = r;
            answered = true;
        });
        QTRY_VERIFY(answered);
        QVERIFY(std::holds_alternative<MethodNotImplemented>(reply));
        f.window->destroyWindow();
        QCOMPARE(destroyed.size(), 1);
        QVERIFY(!f.window->trayPresent());
        // A second start's request, or a tray click still on its way, finds no window to show.
        f.window->showFromTray();
        f.window->hideToTray();
        QVERIFY(!f.window->hasWindow());
    }

    void quitAskedOfTheApplicationIsTheTraysExit_data()
    {
        QTest::addColumn<bool>("guard");
        QTest::newRow("guard off: the window goes") << false;
        QTest::newRow("guard on: the app is asked first") << true;
    }

    // The desktop's session ending (its session manager, Windows' end of session) and the end
    // signals ask the application to quit: a Quit event. It ends the program as the tray's exit
    // does, never by the window's close, which only hides it to the tray.
    void quitAskedOfTheApplicationIsTheTraysExit()
    {
        QFETCH(bool, guard);
        WindowFixture f;
        QVERIFY(f.window->create());
        int asked = 0;
        std::vector<MethodResult> unanswered;
        f.app.setMethodCallHandler([&](const MethodCall &call, const MethodResult &result) {
            if (call.method == "quitRequested") {
                ++asked;
                unanswered.push_back(result);
            }
        });
        f.setGuard(guard);
        f.window->view()->hide();
        QSignalSpy destroyed(f.window.get(), &HostWindow::windowDestroyed);

        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        if (guard) {
            QVERIFY(f.window->view()->isVisible());
            QTRY_COMPARE(asked, 1);
            QVERIFY(destroyed.isEmpty());
            QVERIFY(f.tray.balloons.isEmpty());
        } else {
            QCOMPARE(destroyed.size(), 1);
            QVERIFY(!f.tray.present);
        }
    }

    // The program ending otherwise (its loop left early): the window object takes the tray icon
    // and the app's view with it.
    void windowObjectGoneTakesTheTrayIconAlong()
    {
        WindowFixture f;
        QVERIFY(f.window->create());
        QSignalSpy destroyed(f.window.get(), &HostWindow::windowDestroyed);
        QPointer<QQuickView> view = f.window->view();
        f.window.reset();
        QCOMPARE(destroyed.size(), 1);
        QVERIFY(!f.tray.present);
        QVERIFY(view.isNull());
    }

    void guardedCloseFollowsTheAppsAnswer()
    {
        WindowFixture f;
        QVERIFY(f.window->create());
        f.setGuard(true);

        f.appAnswers(true);
        QVERIFY(!f.window->view()->close());
        QTRY_VERIFY(!f.timer.isActive());
        QVERIFY(f.window->view()->isVisible());

        f.appAnswers(false);
        QVERIFY(!f.window->view()->close());
        QTRY_VERIFY(!f.window->view()->isVisible());
        QCOMPARE(f.tray.balloons.size(), 1);
    }

    void guardedTrayExitEndsTheProgramWhenTheAppSaysNothing()
    {
        WindowFixture f;
        QVERIFY(f.window->create());
        f.setGuard(true);
        int asked = 0;
        std::vector<MethodResult> unanswered;
        f.app.setMethodCallHandler([&](const MethodCall &call, const MethodResult &result) {
            if (call.method == "quitRequested") {
                ++asked;
                unanswered.push_back(result);
            }
        });
        f.window->view()->hide();
        QSignalSpy destroyed(f.window.get(), &HostWindow::windowDestroyed);
        Q_EMIT f.tray.exitRequested();
        QVERIFY(f.window->view()->isVisible());
        QTRY_COMPARE(asked, 1);
        QVERIFY(destroyed.isEmpty());
        f.timer.fire();
        QTRY_COMPARE(destroyed.size(), 1);
    }

    void quitAnswersTheAppBeforeTheWindowGoes()
    {
        WindowFixture f;
        QVERIFY(f.window->create());
        QSignalSpy destroyed(f.window.get(), &HostWindow::windowDestroyed);
        bool windowWhenAnswered = false;
        bool answered = false;
        f.app.invokeMethod("quit", {}, [&](const MethodReply &reply) {
            QVERIFY(std::holds_alternative<MethodSuccess>(reply));
            answered = true;
            windowWhenAnswered = f.window->hasWindow();
        });
        QTRY_COMPARE(destroyed.size(), 1);
        QVERIFY(answered);
        QVERIFY(windowWhenAnswered);
    }

    void hideWindowFromTheAppShowsTheBalloonOnce()
    {
        WindowFixture f;
        QVERIFY(f.window->create());
        for (int i = 0; i < 2; ++i) {
            bool answered = false;
            f.app.invokeMethod("hideWindow", {}, [&](const MethodReply &) { answered = true; });
            QTRY_VERIFY(answered);
            QVERIFY(!f.window->view()->isVisible());
            f.window->showFromTray();
        }
        QCOMPARE(f.tray.balloons.size(), 1);
    }
};

VQ_TEST_MAIN(TestHostWindow)
#include "tst_host_window.moc"
