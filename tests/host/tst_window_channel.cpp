// The desktop_window channel and the close guard: what the host does with the app's calls, and
// how it asks the app before closing or quitting.
#include "host_fakes.h"
#include "suite_main.h"
#include "window/window_channel.h"

#include <channels/in_process_messenger.h>
#include <channels/method_channel.h>

#include <QTest>

using namespace vq::host;
using namespace vq::host::test;
using namespace vq::channels;

namespace {

using Actions = std::vector<std::string>;

// The host's handler over a messenger whose loop the test runs, and the app's end of the channel,
// whose answers to the host's requests the test decides.
struct Fixture {
    std::shared_ptr<ManualTaskRunner> runner = std::make_shared<ManualTaskRunner>();
    InProcessMessenger messenger { runner };
    FakeWindowControl window;
    FakeHostTimer timer;
    WindowChannelHandler handler { messenger.hostSide(), window, timer };
    MethodChannel app { messenger.appSide(), "com.tesvard.vasterquill/desktop_window" };
    std::vector<std::string> requests;
    std::vector<MethodResult> heldAnswers;

    // The app answers each request with `answer`; none: keeps it unanswered for later.
    void appAnswers(std::optional<MethodReply> answer)
    {
        app.setMethodCallHandler([this, answer](const MethodCall &call, MethodResult result) {
            requests.push_back(call.method);
            if (answer) {
                result.reply(*answer);
            } else {
                heldAnswers.push_back(result);
            }
        });
    }

    MethodReply call(const std::string &method, const EncodableValue &arguments = {})
    {
        MethodReply reply = MethodNotImplemented {};
        app.invokeMethod(method, arguments, [&](const MethodReply &r) { reply = r; });
        runner->runUntilIdle();
        return reply;
    }

    void setGuard(bool on)
    {
        call("setCloseGuard", EncodableMap { { "enabled", on } });
        QVERIFY(handler.closeGuard() == on);
    }

    void run() { runner->runUntilIdle(); }
};

MethodReply success(EncodableValue value)
{
    return MethodSuccess { std::move(value) };
}

} // namespace

// Wrapped for QTest's data tables, which cannot compare the reply variant.
struct Answer {
    vq::channels::MethodReply reply;
};
Q_DECLARE_METATYPE(Answer)

class TestWindowChannel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closeButtonWithoutGuardHidesToTray()
    {
        Fixture f;
        f.appAnswers(success(true));
        f.handler.handleCloseButton();
        f.handler.handleCloseButton();
        f.run();
        QCOMPARE(f.window.actions, (Actions { "hide", "hide" }));
        QVERIFY(f.requests.empty());
    }

    void trayExitWithoutGuardDestroysTheWindow()
    {
        Fixture f;
        f.handler.handleTrayExit();
        QCOMPARE(f.window.actions, (Actions { "destroy" }));
    }

    void closeGuardIsOnOnlyForTheBooleanTrue_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("true") << 0;
        QTest::newRow("false") << 1;
        QTest::newRow("text true") << 2;
        QTest::newRow("integer 1") << 3;
        QTest::newRow("missing key") << 4;
        QTest::newRow("no arguments") << 5;
        QTest::newRow("a list") << 6;
    }

    void closeGuardIsOnOnlyForTheBooleanTrue()
    {
        QFETCH(int, row);
        const EncodableValue arguments[] = {
            EncodableMap { { "enabled", true } },
            EncodableMap { { "enabled", false } },
            EncodableMap { { "enabled", "true" } },
            EncodableMap { { "enabled", 1 } },
            EncodableMap { { "enable", true } },
            EncodableValue(),
            EncodableList { true },
        };
        Fixture f;
        f.setGuard(true);
        const MethodReply reply = f.call("setCloseGuard", arguments[row]);
        QVERIFY(std::holds_alternative<MethodSuccess>(reply));
        QVERIFY(std::get<MethodSuccess>(reply).value.isNull());
        QCOMPARE(f.handler.closeGuard(), row == 0);
    }

    void guardedCloseAsksTheApp_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("handled");
        QTest::newRow("true") << Answer { success(true) } << true;
        QTest::newRow("false") << Answer { success(false) } << false;
        QTest::newRow("null") << Answer { success({}) } << false;
        QTest::newRow("text true") << Answer { success("true") } << false;
        QTest::newRow("integer 1") << Answer { success(1) } << false;
        QTest::newRow("error") << Answer { MethodError { "busy", std::string("忙"), {} } } << false;
        QTest::newRow("not implemented") << Answer { MethodNotImplemented {} } << false;
    }

    void guardedCloseAsksTheApp()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, handled);
        Fixture f;
        f.setGuard(true);
        f.appAnswers(answer.reply);
        f.handler.handleCloseButton();
        QCOMPARE(f.handler.pendingRequest(), PendingWindowRequest::Close);
        QVERIFY(f.timer.isActive());
        QCOMPARE(f.timer.delay(), std::chrono::milliseconds(15000));
        f.run();
        QCOMPARE(f.requests, std::vector<std::string> { "closeRequested" });
        QCOMPARE(f.handler.pendingRequest(), PendingWindowRequest::None);
        QVERIFY(!f.timer.isActive());
        QCOMPARE(f.window.actions, handled ? Actions {} : Actions { "hide" });
    }

    void guardedTrayExitShowsTheWindowAndAsksTheApp_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("handled");
        QTest::newRow("true") << Answer { success(true) } << true;
        QTest::newRow("false") << Answer { success(false) } << false;
        QTest::newRow("error") << Answer { MethodError { "x", std::nullopt, {} } } << false;
    }

    void guardedTrayExitShowsTheWindowAndAsksTheApp()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, handled);
        Fixture f;
        f.setGuard(true);
        f.appAnswers(answer.reply);
        f.window.visible = false;
        f.handler.handleTrayExit();
        QCOMPARE(f.window.actions, (Actions { "show" }));
        f.run();
        QCOMPARE(f.requests, std::vector<std::string> { "quitRequested" });
        QCOMPARE(f.window.actions, handled ? Actions { "show" } : (Actions { "show", "postDestroy" }));
    }

    void appWithoutHandlerFallsBackAtOnce()
    {
        Fixture f;
        f.setGuard(true);
        f.handler.handleCloseButton();
        f.run();
        QCOMPARE(f.window.actions, (Actions { "hide" }));
        QVERIFY(!f.timer.isActive());
    }

    void silenceFor15SecondsFallsBack()
    {
        Fixture f;
        f.setGuard(true);
        f.appAnswers(std::nullopt);
        f.handler.handleCloseButton();
        f.run();
        QCOMPARE(f.requests.size(), std::size_t(1));
        QVERIFY(f.window.actions.empty());
        f.timer.fire();
        QCOMPARE(f.window.actions, (Actions { "hide" }));
        QCOMPARE(f.handler.pendingRequest(), PendingWindowRequest::None);

        // The app's answer after the time-out changes nothing.
        f.heldAnswers.front().success(true);
        f.run();
        QCOMPARE(f.window.actions, (Actions { "hide" }));
    }

    void onlyOneRequestAtATime()
    {
        Fixture f;
        f.setGuard(true);
        f.appAnswers(std::nullopt);
        f.handler.handleCloseButton();
        f.handler.handleCloseButton();
        f.handler.handleTrayExit(); // still brings the window back, sends nothing
        f.run();
        QCOMPARE(f.requests, std::vector<std::string> { "closeRequested" });
        QCOMPARE(f.timer.starts, 1);
        QCOMPARE(f.window.actions, (Actions { "show" }));
        QCOMPARE(f.handler.requestSerial(), 1);
    }

    void answerToAnOlderRequestIsIgnored()
    {
        Fixture f;
        f.setGuard(true);
        f.appAnswers(std::nullopt);
        f.handler.handleCloseButton();
        f.run();
        f.timer.fire(); // request 1 times out: hidden
        f.handler.handleTrayExit();
        f.run();
        QCOMPARE(f.handler.requestSerial(), 2);
        QCOMPARE(f.heldAnswers.size(), std::size_t(2));
        // The late "false" of request 1 must not finish request 2.
        f.heldAnswers[0].success(false);
        f.run();
        QCOMPARE(f.handler.pendingRequest(), PendingWindowRequest::Quit);
        QCOMPARE(f.window.actions, (Actions { "hide", "show" }));
        f.heldAnswers[1].success(true);
        f.run();
        QCOMPARE(f.handler.pendingRequest(), PendingWindowRequest::None);
        QCOMPARE(f.window.actions, (Actions { "hide", "show" }));
    }

    void guardSwitchedOffWhileAQuitIsPending()
    {
        Fixture f;
        f.setGuard(true);
        f.appAnswers(std::nullopt);
        f.handler.handleTrayExit();
        f.run();
        f.setGuard(false);
        QCOMPARE(f.handler.pendingRequest(), PendingWindowRequest::Quit);
        // Without the guard the close button hides at once; the pending request stays.
        f.handler.handleCloseButton();
        QCOMPARE(f.handler.pendingRequest(), PendingWindowRequest::Quit);
        f.timer.fire();
        QCOMPARE(f.window.actions, (Actions { "show", "hide", "postDestroy" }));
    }

    void hideWindowAndQuitFromTheApp()
    {
        Fixture f;
        const MethodReply hidden = f.call("hideWindow");
        QVERIFY(std::holds_alternative<MethodSuccess>(hidden));
        QCOMPARE(f.window.actions, (Actions { "hide" }));

        // The reply is queued before the window's destruction is.
        std::vector<std::string> order;
        f.app.invokeMethod("quit", {}, [&](const MethodReply &reply) {
            QVERIFY(std::holds_alternative<MethodSuccess>(reply));
            order.emplace_back("reply");
        });
        f.runner->runPending();
        QCOMPARE(f.window.actions, (Actions { "hide", "postDestroy" }));
        QVERIFY(order.empty());
        f.run();
        QCOMPARE(order, std::vector<std::string> { "reply" });

        const MethodReply unknown = f.call("minimize");
        QVERIFY(std::holds_alternative<MethodNotImplemented>(unknown));
    }

    void noRequestWithoutAWindow()
    {
        Fixture f;
        f.setGuard(true);
        f.appAnswers(success(true));
        f.window.exists = false;
        f.handler.handleCloseButton();
        f.run();
        QVERIFY(f.requests.empty());
        QVERIFY(!f.timer.isActive());
    }

    void releasedChannelIgnoresLateAnswers()
    {
        auto runner = std::make_shared<ManualTaskRunner>();
        InProcessMessenger messenger(runner);
        FakeWindowControl window;
        FakeHostTimer timer;
        MethodChannel app(messenger.appSide(), "com.tesvard.vasterquill/desktop_window");
        std::vector<MethodResult> held;
        app.setMethodCallHandler([&](const MethodCall &, MethodResult result) { held.push_back(result); });
        {
            WindowChannelHandler handler(messenger.hostSide(), window, timer);
            app.invokeMethod("setCloseGuard", EncodableMap { { "enabled", true } });
            runner->runUntilIdle();
            handler.handleCloseButton();
            runner->runUntilIdle();
        }
        QVERIFY(!timer.isActive());
        held.front().success(false);
        runner->runUntilIdle();
        QVERIFY(window.actions.empty());
        MethodReply reply = MethodSuccess {};
        app.invokeMethod("hideWindow", {}, [&](const MethodReply &r) { reply = r; });
        runner->runUntilIdle();
        QVERIFY(std::holds_alternative<MethodNotImplemented>(reply));
    }
};

VQ_TEST_GUILESS_MAIN(TestWindowChannel)
#include "tst_window_channel.moc"
