#include <channels/event_channel.h>
#include <channels/in_process_messenger.h>

#include <QTest>

using namespace vq::channels;

namespace {

const std::string channelName = "test/events";

struct Fixture {
    std::shared_ptr<ManualTaskRunner> runner = std::make_shared<ManualTaskRunner>();
    InProcessMessenger messenger { runner };
    EventChannel host { messenger.hostSide(), channelName };
    EventChannel app { messenger.appSide(), channelName };
    std::optional<EventSink> sink;
    std::vector<EncodableValue> listenArguments;
    std::vector<EncodableValue> cancelArguments;
    std::optional<MethodError> refuseListen;
    std::vector<StreamEvent> received;

    Fixture()
    {
        host.setStreamHandler({ [this](const EncodableValue &arguments, EventSink s) {
                                   listenArguments.push_back(arguments);
                                   sink = s;
                                   return refuseListen;
                               },
            [this](const EncodableValue &arguments) {
                cancelArguments.push_back(arguments);
                return std::optional<MethodError>();
            } });
    }

    std::optional<MethodReply> listen(const EncodableValue &arguments = {})
    {
        std::optional<MethodReply> reply;
        app.listen(
            arguments, [this](const StreamEvent &e) { received.push_back(e); }, [&](const MethodReply &r) { reply = r; });
        runner->runUntilIdle();
        return reply;
    }

    std::optional<MethodReply> cancel(const EncodableValue &arguments = {})
    {
        std::optional<MethodReply> reply;
        app.cancel(arguments, [&](const MethodReply &r) { reply = r; });
        runner->runUntilIdle();
        return reply;
    }
};

} // namespace

class TestEventChannel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eventsErrorsAndEndArriveInOrder()
    {
        Fixture f;
        const auto reply = f.listen(EncodableMap { { "sources", EncodableList { "system" } } });
        QVERIFY(reply && std::holds_alternative<MethodSuccess>(*reply));
        QCOMPARE(f.listenArguments.size(), std::size_t(1));
        QVERIFY(f.listenArguments[0] == EncodableValue(EncodableMap { { "sources", EncodableList { "system" } } }));

        f.sink->success(EncodableMap { { "type", "level" } });
        f.sink->error("capture_failed", std::string("采集失败"));
        f.sink->success(2);
        f.sink->endOfStream();
        f.sink->success(3); // after the end: dropped
        f.runner->runUntilIdle();

        QCOMPARE(f.received.size(), std::size_t(4));
        QVERIFY(std::get<MethodSuccess>(f.received[0]).value == EncodableValue(EncodableMap { { "type", "level" } }));
        QCOMPARE(std::get<MethodError>(f.received[1]).code, std::string("capture_failed"));
        QVERIFY(std::get<MethodSuccess>(f.received[2]).value == EncodableValue(2));
        QVERIFY(std::holds_alternative<StreamEndOfStream>(f.received[3]));
        QVERIFY(!f.sink->isActive());
    }

    void cancelStopsTheSinkAndTheListener()
    {
        Fixture f;
        f.listen();
        const auto reply = f.cancel(EncodableMap { { "why", "done" } });
        QVERIFY(reply && std::holds_alternative<MethodSuccess>(*reply));
        QCOMPARE(f.cancelArguments.size(), std::size_t(1));
        QVERIFY(!f.sink->isActive());
        f.sink->success(1);
        f.runner->runUntilIdle();
        QVERIFY(f.received.empty());
    }

    void eventsSentBeforeTheCancelArrivesAreNotDelivered()
    {
        Fixture f;
        f.listen();
        f.app.cancel();
        f.sink->success(1);
        f.runner->runUntilIdle();
        QVERIFY(f.received.empty());
    }

    void refusedListenReportsTheError()
    {
        Fixture f;
        f.refuseListen = MethodError { "permission_denied", std::string("没有权限"), {} };
        const auto reply = f.listen();
        QVERIFY(reply && std::holds_alternative<MethodError>(*reply));
        QCOMPARE(std::get<MethodError>(*reply).code, std::string("permission_denied"));
        QVERIFY(!f.sink->isActive());
    }

    void cancelWithoutAStreamIsAnError()
    {
        Fixture f;
        const auto reply = f.cancel();
        QVERIFY(reply && std::holds_alternative<MethodError>(*reply));
    }

    void listeningAgainRestartsTheSubscription()
    {
        Fixture f;
        f.listen(1);
        const EventSink first = *f.sink;
        f.listen(2);
        QCOMPARE(f.cancelArguments.size(), std::size_t(1));
        QVERIFY(!first.isActive());
        QVERIFY(f.sink->isActive());
        f.sink->success("new");
        f.runner->runUntilIdle();
        QCOMPARE(f.received.size(), std::size_t(1));
    }

    void unknownMethodAndMalformedEvent()
    {
        Fixture f;
        std::optional<MethodReply> reply;
        MethodChannel(f.messenger.appSide(), channelName).invokeMethod("pause", {}, [&](const MethodReply &r) { reply = r; });
        f.runner->runUntilIdle();
        QVERIFY(reply && std::holds_alternative<MethodNotImplemented>(*reply));

        f.listen();
        f.messenger.hostSide().send(channelName, ByteArray { 0, 7, 40 });
        f.runner->runUntilIdle();
        QCOMPARE(f.received.size(), std::size_t(1));
        QCOMPARE(std::get<MethodError>(f.received[0]).code, std::string(malformedMessageCode));
    }

    void listenWithoutAServingSideIsNotImplemented()
    {
        auto runner = std::make_shared<ManualTaskRunner>();
        InProcessMessenger messenger(runner);
        std::optional<MethodReply> reply;
        EventChannel(messenger.appSide(), channelName)
            .listen(
                {}, [](const StreamEvent &) {}, [&](const MethodReply &r) { reply = r; });
        runner->runUntilIdle();
        QVERIFY(reply && std::holds_alternative<MethodNotImplemented>(*reply));
    }
};

QTEST_GUILESS_MAIN(TestEventChannel)
#include "tst_event_channel.moc"
