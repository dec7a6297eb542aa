#include <channels/in_process_messenger.h>
#include <channels/method_channel.h>

#include <QTest>

using namespace vq::channels;

namespace {

const std::string channelName = "test/methods";

struct Fixture {
    std::shared_ptr<ManualTaskRunner> runner = std::make_shared<ManualTaskRunner>();
    InProcessMessenger messenger { runner };
    MethodChannel host { messenger.hostSide(), channelName };
    MethodChannel app { messenger.appSide(), channelName };

    // Calls from the app and returns the reply once the main loop has run.
    std::optional<MethodReply> call(const std::string &method, const EncodableValue &arguments = {})
    {
        std::optional<MethodReply> reply;
        app.invokeMethod(method, arguments, [&](const MethodReply &r) {
            QVERIFY2(!reply, "a second reply");
            reply = r;
        });
        runner->runUntilIdle();
        return reply;
    }

    std::optional<MethodReply> sendRaw(const ByteArray &message)
    {
        std::optional<MethodReply> reply;
        messenger.appSide().send(channelName, message, [&](const ByteArray &bytes) { reply = standard_method_codec::decodeReply(bytes); });
        runner->runUntilIdle();
        return reply;
    }
};

const MethodError *errorOf(const std::optional<MethodReply> &reply)
{
    return reply ? std::get_if<MethodError>(&*reply) : nullptr;
}

} // namespace

class TestMethodChannel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void callReachesTheOtherSideAndItsAnswerComesBack()
    {
        Fixture f;
        std::vector<std::string> seen;
        f.host.setMethodCallHandler([&](const MethodCall &call, MethodResult result) {
            seen.push_back(call.method);
            result.success(EncodableMap { { "echo", call.arguments } });
        });
        const auto reply = f.call("echo", EncodableList { 1, "two" });
        QVERIFY(reply);
        QVERIFY(std::get<MethodSuccess>(*reply).value == EncodableValue(EncodableMap { { "echo", EncodableList { 1, "two" } } }));
        QCOMPARE(seen, std::vector<std::string> { "echo" });
    }

    void deliveryWaitsForTheMainLoop()
    {
        Fixture f;
        int handled = 0;
        bool answered = false;
        f.host.setMethodCallHandler([&](const MethodCall &, MethodResult result) {
            ++handled;
            result.success();
        });
        f.app.invokeMethod("m", {}, [&](const MethodReply &) { answered = true; });
        QCOMPARE(handled, 0);
        f.runner->runPending();
        QCOMPARE(handled, 1);
        QVERIFY(!answered);
        f.runner->runPending();
        QVERIFY(answered);
    }

    void errorReplyKeepsCodeMessageAndDetails()
    {
        Fixture f;
        f.host.setMethodCallHandler([](const MethodCall &, MethodResult result) {
            result.error("queue_full", std::string("队列已满"), EncodableMap { { "recoverable", true } });
        });
        const auto reply = f.call("enqueue");
        const MethodError *error = errorOf(reply);
        QVERIFY(error);
        QCOMPARE(error->code, std::string("queue_full"));
        QCOMPARE(error->message.value_or(""), std::string("队列已满"));
        QVERIFY(error->details == EncodableValue(EncodableMap { { "recoverable", true } }));
    }

    void notImplementedCases()
    {
        Fixture f;
        // Nobody handles the channel.
        auto reply = f.call("anything");
        QVERIFY(reply && std::holds_alternative<MethodNotImplemented>(*reply));

        // The handler says so for a method it does not know.
        f.host.setMethodCallHandler([](const MethodCall &call, MethodResult result) {
            if (call.method == "known") {
                result.success(true);
            } else {
                result.notImplemented();
            }
        });
        reply = f.call("unknown");
        QVERIFY(reply && std::holds_alternative<MethodNotImplemented>(*reply));
        reply = f.call("known");
        QVERIFY(reply && std::holds_alternative<MethodSuccess>(*reply));

        // The handler drops the result without answering: the call is not left hanging.
        f.host.setMethodCallHandler([](const MethodCall &, MethodResult) {});
        reply = f.call("dropped");
        QVERIFY(reply && std::holds_alternative<MethodNotImplemented>(*reply));

        // A handler that throws takes nothing down.
        f.host.setMethodCallHandler([](const MethodCall &, MethodResult) { throw std::runtime_error("boom"); });
        reply = f.call("throws");
        QVERIFY(reply && std::holds_alternative<MethodNotImplemented>(*reply));

        // Removed.
        f.host.setMethodCallHandler({});
        reply = f.call("known");
        QVERIFY(reply && std::holds_alternative<MethodNotImplemented>(*reply));
    }

    void answerKeptForLaterIsDeliveredOnce()
    {
        Fixture f;
        std::optional<MethodResult> kept;
        f.host.setMethodCallHandler([&](const MethodCall &, MethodResult result) { kept = result; });
        int replies = 0;
        std::optional<MethodReply> reply;
        f.app.invokeMethod("later", {}, [&](const MethodReply &r) {
            ++replies;
            reply = r;
        });
        f.runner->runUntilIdle();
        QCOMPARE(replies, 0);
        kept->success(1);
        kept->error("late", std::string("ignored"));
        kept->notImplemented();
        QVERIFY(kept->answered());
        kept.reset();
        f.runner->runUntilIdle();
        QCOMPARE(replies, 1);
        QVERIFY(std::get<MethodSuccess>(*reply).value == EncodableValue(1));
    }

    void malformedCallIsAnsweredWithAChannelError_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("garbage") << QByteArray("\xff\xfe\xfd", 3);
        QTest::newRow("truncated name") << QByteArray("\x07\x05qu", 4);
        QTest::newRow("name is a number") << QByteArray("\x04\x01\x00\x00\x00\x00\x00\x00\x00\x00", 10);
        QTest::newRow("empty") << QByteArray();
    }

    void malformedCallIsAnsweredWithAChannelError()
    {
        QFETCH(QByteArray, message);
        Fixture f;
        int handled = 0;
        f.host.setMethodCallHandler([&](const MethodCall &, MethodResult result) {
            ++handled;
            result.success();
        });
        const auto reply = f.sendRaw(ByteArray(message.begin(), message.end()));
        const MethodError *error = errorOf(reply);
        QVERIFY(error);
        QCOMPARE(error->code, std::string(malformedMessageCode));
        QVERIFY(error->details.getIf<std::string>());
        QCOMPARE(handled, 0);
    }

    void malformedReplyArrivesAsAChannelError()
    {
        Fixture f;
        f.messenger.hostSide().setMessageHandler(channelName, [](const ByteArray &, BinaryReply reply) {
            reply(ByteArray { 0, 7, 9, 'x' });
        });
        const auto reply = f.call("m");
        const MethodError *error = errorOf(reply);
        QVERIFY(error);
        QCOMPARE(error->code, std::string(malformedMessageCode));
    }

    void bothSidesCallAndHandleIndependently()
    {
        Fixture f;
        f.host.setMethodCallHandler([](const MethodCall &, MethodResult result) { result.success("host"); });
        f.app.setMethodCallHandler([](const MethodCall &, MethodResult result) { result.success("app"); });
        std::optional<MethodReply> fromApp;
        f.host.invokeMethod("who", {}, [&](const MethodReply &r) { fromApp = r; });
        const auto fromHost = f.call("who");
        QVERIFY(std::get<MethodSuccess>(*fromHost).value == EncodableValue("host"));
        QVERIFY(std::get<MethodSuccess>(*fromApp).value == EncodableValue("app"));
    }

    void shutdownDropsEverythingInFlight()
    {
        Fixture f;
        int handled = 0;
        bool answered = false;
        f.host.setMethodCallHandler([&](const MethodCall &, MethodResult result) {
            ++handled;
            result.success();
        });
        f.app.invokeMethod("m", {}, [&](const MethodReply &) { answered = true; });
        f.messenger.shutdown();
        f.runner->runUntilIdle();
        QCOMPARE(handled, 0);
        QVERIFY(!answered);
        // Still usable as objects, with nothing delivered.
        f.app.invokeMethod("m", {}, [&](const MethodReply &) { answered = true; });
        f.runner->runUntilIdle();
        QVERIFY(!answered);
    }

    void shutdownEndsEveryReplyOwedAtOnce_data()
    {
        QTest::addColumn<int>("stepsBefore");
        QTest::addColumn<bool>("farSideKeepsTheResult");
        // The call still queued for the far side.
        QTest::newRow("call queued") << 0 << false;
        // The far side holds the call unanswered (it answers later, from a worker).
        QTest::newRow("call held by the far side") << 1 << true;
        // The far side answered; the answer is queued on its way back.
        QTest::newRow("answer queued") << 1 << false;
    }

    // Wherever a call is when the messenger shuts down, its reply callback goes inside shutdown():
    // what the callback holds (a caller's wait that its going ends) is released then, not later
    // wherever the queue or the far side's copy of the call are destroyed. Nothing is called.
    void shutdownEndsEveryReplyOwedAtOnce()
    {
        QFETCH(int, stepsBefore);
        QFETCH(bool, farSideKeepsTheResult);
        Fixture f;
        std::optional<MethodResult> kept;
        f.host.setMethodCallHandler([&](const MethodCall &, MethodResult result) {
            if (farSideKeepsTheResult) {
                kept = result;
            } else {
                result.success(1);
            }
        });
        auto held = std::make_shared<int>(0);
        const std::weak_ptr<int> watched = held;
        bool answered = false;
        f.app.invokeMethod("m", {}, [held = std::move(held), &answered](const MethodReply &) { answered = true; });
        for (int i = 0; i < stepsBefore; ++i) {
            f.runner->runPending();
        }
        QVERIFY(!watched.expired());

        f.messenger.shutdown();
        QVERIFY2(watched.expired(), "the reply callback outlived the shutdown");
        QVERIFY(!answered);
        f.runner->runUntilIdle();
        kept.reset();
        QVERIFY(!answered);
    }

    // A reply still queued when the messenger goes holds neither the messenger's core nor the
    // runner: a runner that is never drained does not keep them alive through its own queue.
    void queuedReplyHoldsNothingAlive()
    {
        auto runner = std::make_shared<ManualTaskRunner>();
        const std::weak_ptr<ManualTaskRunner> watched = runner;
        bool answered = false;
        {
            InProcessMessenger messenger(runner);
            MethodChannel host(messenger.hostSide(), channelName);
            MethodChannel app(messenger.appSide(), channelName);
            host.setMethodCallHandler([](const MethodCall &, MethodResult result) { result.success(1); });
            app.invokeMethod("m", {}, [&answered](const MethodReply &) { answered = true; });
            QCOMPARE(runner->runPending(), std::size_t(1)); // the call ran; its reply is queued
            QCOMPARE(runner->pendingCount(), std::size_t(1));
        }
        runner.reset();
        QVERIFY(watched.expired());
        QVERIFY(!answered);
    }

    // The messenger gone while the far side still holds a call and the runner still holds a call
    // and an answer on their way: the far side's answer, its going and the runner's later turns
    // reach nothing.
    void whatOutlivesTheMessengerReachesNothing()
    {
        auto runner = std::make_shared<ManualTaskRunner>();
        std::optional<MethodResult> kept;
        int answered = 0;
        {
            InProcessMessenger messenger(runner);
            MethodChannel host(messenger.hostSide(), channelName);
            MethodChannel app(messenger.appSide(), channelName);
            host.setMethodCallHandler([&kept](const MethodCall &call, MethodResult result) {
                if (call.method == "held") {
                    kept = result;
                } else {
                    result.success(1);
                }
            });
            app.invokeMethod("held", {}, [&answered](const MethodReply &) { ++answered; });
            app.invokeMethod("answered", {}, [&answered](const MethodReply &) { ++answered; });
            QCOMPARE(runner->runPending(), std::size_t(2)); // the answer is queued
            app.invokeMethod("queued", {}, [&answered](const MethodReply &) { ++answered; });
            QCOMPARE(runner->pendingCount(), std::size_t(2));
        }
        QVERIFY(kept);
        kept->success(1);
        kept.reset();
        runner->runUntilIdle();
        QCOMPARE(answered, 0);
    }

    void handlerMayReplaceItselfWhileRunning()
    {
        Fixture f;
        f.host.setMethodCallHandler([&](const MethodCall &, MethodResult result) {
            f.host.setMethodCallHandler([](const MethodCall &, MethodResult r) { r.success(2); });
            result.success(1);
        });
        QVERIFY(std::get<MethodSuccess>(*f.call("a")).value == EncodableValue(1));
        QVERIFY(std::get<MethodSuccess>(*f.call("a")).value == EncodableValue(2));
    }
};

QTEST_GUILESS_MAIN(TestMethodChannel)
#include "tst_method_channel.moc"
