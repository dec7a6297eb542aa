#include "channel_test_support.h"
#include "platform/platform_channel.h"
#include "platform/platform_exception.h"
#include "suite_main.h"

#include <channels/event_channel.h>
#include <channels/in_process_messenger.h>
#include <channels/method_channel.h>

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace vq;
using namespace vq::channels;

namespace {
const QString channelName = QStringLiteral("test/platform");
const std::string channelName8 = "test/platform";

QCoro::Task<void> withoutValue(QCoro::Task<QVariant> call)
{
    co_await std::move(call);
}
} // namespace

class TestPlatformChannel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersBecomeValuesOrExceptions()
    {
        test::LoopMessenger m;
        MethodChannel host(m.host(), channelName8);
        host.setMethodCallHandler([](const MethodCall &call, MethodResult result) {
            if (call.method == "echo") {
                result.success(call.arguments);
            } else if (call.method == "fail") {
                result.error("desktop_audio_start_failed", std::string("无法启动"), EncodableMap { { "hr", 5 } });
            } else if (call.method == "failBare") {
                result.error("bare");
            } else {
                result.notImplemented();
            }
        });
        PlatformMethodChannel channel(m.app(), channelName);

        const QVariant echoed = test::completed(channel.invokeMethod(QStringLiteral("echo"), QVariantMap { { QStringLiteral("k"), 1 } }));
        QCOMPARE(echoed.toMap().value(QStringLiteral("k")).toLongLong(), 1);

        try {
            test::completed(channel.invokeMethod(QStringLiteral("fail")));
            QFAIL("no exception");
        } catch (const PlatformException &e) {
            QCOMPARE(e.code(), QStringLiteral("desktop_audio_start_failed"));
            QCOMPARE(e.platformMessage(), std::optional<QString>(QStringLiteral("无法启动")));
            QCOMPARE(e.details().toMap().value(QStringLiteral("hr")).toLongLong(), 5);
        }
        try {
            test::completed(channel.invokeMethod(QStringLiteral("failBare")));
            QFAIL("no exception");
        } catch (const PlatformException &e) {
            QVERIFY(!e.platformMessage());
            QCOMPARE(e.toString(), QStringLiteral("PlatformException(bare, null, null)"));
        }
        QVERIFY_THROWS_EXCEPTION(MissingPluginException, test::completed(channel.invokeMethod(QStringLiteral("other"))));
        QVERIFY_THROWS_EXCEPTION(
            FormatException, test::completed(channel.invokeMethod(QStringLiteral("echo"), QVariant(QDate(2026, 1, 1)))));
    }

    void noHandlerOnTheHostIsMissingPlugin()
    {
        test::LoopMessenger m;
        PlatformMethodChannel channel(m.app(), channelName);
        QVERIFY_THROWS_EXCEPTION(MissingPluginException, test::completed(channel.invokeMethod(QStringLiteral("m"))));
    }

    void callOutlivesItsChannelObject()
    {
        test::LoopMessenger m;
        MethodChannel(m.host(), channelName8).setMethodCallHandler([](const MethodCall &, MethodResult r) { r.success(9); });
        auto channel = std::make_unique<PlatformMethodChannel>(m.app(), channelName);
        auto task = channel->invokeMethod(QStringLiteral("m"));
        channel.reset();
        QCOMPARE(test::completed(std::move(task)).toLongLong(), 9);
    }

    void callsInFlightEndWhenTheMessengerGoes_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("listen");
        for (const bool listen : { false, true }) {
            const char *what = listen ? "listen: " : "call: ";
            QTest::addRow("%sthe host holds the call", what) << QStringLiteral("held") << listen;
            QTest::addRow("%sthe call is still queued", what) << QStringLiteral("queued") << listen;
            QTest::addRow("%ssent after the shutdown", what) << QStringLiteral("after shutdown") << listen;
        }
    }

    // The messenger goes (or shuts down) with a call on its way: the caller's coroutine ends with
    // "channel_closed" at once, with no event loop left to run, instead of waiting for ever (and
    // leaking its frames).
    void callsInFlightEndWhenTheMessengerGoes()
    {
        QFETCH(QString, when);
        QFETCH(bool, listen);
        auto runner = std::make_shared<ManualTaskRunner>();
        auto messenger = std::make_unique<InProcessMessenger>(runner);
        // The host answers neither: it keeps the call's result (as a host that answers later does).
        auto held = std::make_shared<std::vector<MethodResult>>();
        messenger->hostSide().setMessageHandler(channelName8, [held](const ByteArray &, BinaryReply reply) {
            held->emplace_back(std::move(reply));
        });
        held.reset();
        PlatformMethodChannel channel(messenger->appSide(), channelName);
        PlatformEventStream stream(messenger->appSide(), channelName);

        if (when == QLatin1String("after shutdown")) {
            messenger->shutdown();
        }
        const auto outcome = listen ? test::launch(stream.listen()) : test::launch(withoutValue(channel.invokeMethod(QStringLiteral("stop"))));
        if (when == QLatin1String("held")) {
            runner->runUntilIdle();
            QVERIFY(!outcome->done);
            messenger->shutdown();
        } else if (when == QLatin1String("queued")) {
            QVERIFY(!outcome->done);
            messenger.reset();
            runner.reset();
        }

        QVERIFY(outcome->done);
        const std::optional<PlatformException> raised = outcome->template raisedAs<PlatformException>();
        QVERIFY(raised);
        QCOMPARE(raised->code(), QStringLiteral("channel_closed"));
        QVERIFY(!stream.isListening());
    }

    // The test messenger, gone with a call still queued, ends that call while both its ends are
    // still there: a client that answers "channel_closed" with a call of its own (a dispose after
    // its stop) meets a stopped end, and its second call is closed too.
    void aClientAnsweringTheClosingWithACallMeetsAStoppedEnd()
    {
        auto seen = std::make_shared<QStringList>();
        std::optional<PlatformMethodChannel> channel;
        {
            test::LoopMessenger m;
            channel.emplace(m.app(), channelName);
            auto client = [](PlatformMethodChannel *c, std::shared_ptr<QStringList> seen) -> QCoro::Task<void> {
                for (const QString &method : {QStringLiteral("stop"), QStringLiteral("dispose")}) {
                    try {
                        (void)co_await c->invokeMethod(method);
                        seen->append(QStringLiteral("answered"));
                    } catch (const PlatformException &e) {
                        seen->append(e.code());
                    }
                }
            };
            const auto outcome = test::launch(client(&*channel, seen));
            QVERIFY(!outcome->done);
        }
        QCOMPARE(*seen, (QStringList{QStringLiteral("channel_closed"), QStringLiteral("channel_closed")}));
    }

    void handlerAnswersTheHost()
    {
        test::LoopMessenger m;
        PlatformMethodChannel channel(m.app(), channelName);
        channel.setMethodCallHandler([](const QString &method, const QVariant &arguments) -> QVariant {
            if (method == QLatin1String("double")) {
                return arguments.toLongLong() * 2;
            }
            if (method == QLatin1String("refuse")) {
                throw PlatformException(QStringLiteral("refused"), QStringLiteral("不行"));
            }
            throw MissingPluginException(method, QStringLiteral("test/platform"));
        });
        MethodChannel host(m.host(), channelName8);
        std::vector<MethodReply> replies;
        host.invokeMethod("double", 21, [&](const MethodReply &r) { replies.push_back(r); });
        host.invokeMethod("refuse", {}, [&](const MethodReply &r) { replies.push_back(r); });
        host.invokeMethod("other", {}, [&](const MethodReply &r) { replies.push_back(r); });
        QTRY_COMPARE(replies.size(), std::size_t(3));
        QVERIFY(std::get<MethodSuccess>(replies[0]).value == EncodableValue(42));
        QCOMPARE(std::get<MethodError>(replies[1]).code, std::string("refused"));
        QCOMPARE(std::get<MethodError>(replies[1]).message.value_or(""), std::string("不行"));
        QVERIFY(std::holds_alternative<MethodNotImplemented>(replies[2]));
    }

    void destroyedChannelStopsAnswering()
    {
        test::LoopMessenger m;
        {
            PlatformMethodChannel channel(m.app(), channelName);
            channel.setMethodCallHandler([](const QString &, const QVariant &) { return QVariant(true); });
        }
        std::optional<MethodReply> reply;
        MethodChannel(m.host(), channelName8).invokeMethod("m", {}, [&](const MethodReply &r) { reply = r; });
        QTRY_VERIFY(reply);
        QVERIFY(std::holds_alternative<MethodNotImplemented>(*reply));
    }

    void eventStreamDeliversEventsErrorsAndTheEnd()
    {
        test::LoopMessenger m;
        std::optional<EventSink> sink;
        EncodableValue listenedWith;
        int cancels = 0;
        EventChannel(m.host(), channelName8)
            .setStreamHandler({ [&](const EncodableValue &arguments, EventSink s) {
                                   listenedWith = arguments;
                                   sink = s;
                                   return std::optional<MethodError>();
                               },
                [&](const EncodableValue &) {
                    ++cancels;
                    return std::optional<MethodError>();
                } });
        PlatformEventStream stream(m.app(), channelName);
        QSignalSpy events(&stream, &PlatformEventStream::eventReceived);
        QSignalSpy errors(&stream, &PlatformEventStream::errorEvent);
        QSignalSpy done(&stream, &PlatformEventStream::done);

        test::completed(stream.listen(QVariantMap { { QStringLiteral("sources"), QStringList { QStringLiteral("system") } } }));
        QVERIFY(stream.isListening());
        QVERIFY(listenedWith == EncodableValue(EncodableMap { { "sources", EncodableList { "system" } } }));
        sink->success(EncodableMap { { "type", "level" }, { "rms", 0.5 } });
        sink->error("capture_lost", std::string("设备已断开"));
        sink->endOfStream();
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.front().front().toMap().value(QStringLiteral("rms")).toDouble(), 0.5);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.front().at(0).toString(), QStringLiteral("capture_lost"));
        QCOMPARE(errors.front().at(1).toString(), QStringLiteral("设备已断开"));
        QVERIFY(!stream.isListening());

        test::completed(stream.listen());
        stream.cancel();
        QTRY_COMPARE(cancels, 1);
        sink->success(1);
        // A later round trip through the same messenger (on a channel nobody handles): the
        // dropped event was delivered before its answer.
        bool answered = false;
        m.app().send("test/probe", {}, [&answered](const channels::ByteArray &) { answered = true; });
        QTRY_VERIFY(answered);
        QCOMPARE(events.size(), 1);
    }

    void listenAfterCancel_data()
    {
        QTest::addColumn<bool>("cancelFirst");
        QTest::addColumn<bool>("oldStreamEnds");
        QTest::newRow("cancel, listen") << true << false;
        QTest::newRow("cancel, listen; the old stream's end in flight") << true << true;
        QTest::newRow("listen again without cancel") << false << false;
    }

    // The host's events of the old subscription still on their way when the app cancels and
    // listens again: the new listener sees nothing of them (neither an event nor the old end),
    // and hears the new subscription's own events.
    void listenAfterCancel()
    {
        QFETCH(bool, cancelFirst);
        QFETCH(bool, oldStreamEnds);
        test::LoopMessenger m;
        QList<EventSink> sinks;
        EventChannel(m.host(), channelName8)
            .setStreamHandler({ [&](const EncodableValue &, EventSink s) {
                                   sinks.append(s);
                                   return std::optional<MethodError>();
                               },
                [](const EncodableValue &) { return std::optional<MethodError>(); } });
        PlatformEventStream stream(m.app(), channelName);
        QSignalSpy events(&stream, &PlatformEventStream::eventReceived);
        QSignalSpy done(&stream, &PlatformEventStream::done);
        test::completed(stream.listen());
        QCOMPARE(sinks.size(), 1);

        sinks.first().success(EncodableValue("old"));
        if (oldStreamEnds) {
            sinks.first().endOfStream();
        }
        if (cancelFirst) {
            stream.cancel();
        }
        test::completed(stream.listen());
        QCOMPARE(sinks.size(), 2);
        sinks.last().success(EncodableValue("new"));
        QTRY_COMPARE(events.size(), 1);
        QCOMPARE(events.first().first().toString(), QStringLiteral("new"));

        bool answered = false;
        m.app().send("test/probe", {}, [&answered](const channels::ByteArray &) { answered = true; });
        QTRY_VERIFY(answered);
        QCOMPARE(events.size(), 1);
        QCOMPARE(done.size(), 0);
        QVERIFY(stream.isListening());
    }

    void refusedListenRaises()
    {
        test::LoopMessenger m;
        EventChannel(m.host(), channelName8)
            .setStreamHandler({ [](const EncodableValue &, EventSink) {
                                   return std::optional(MethodError { "permission_denied", std::string("没有权限"), {} });
                               },
                {} });
        PlatformEventStream stream(m.app(), channelName);
        QVERIFY_THROWS_EXCEPTION(PlatformException, test::completed(stream.listen()));
        QVERIFY(!stream.isListening());

        PlatformEventStream nobody(m.app(), QStringLiteral("test/nobody"));
        QVERIFY_THROWS_EXCEPTION(MissingPluginException, test::completed(nobody.listen()));
    }
};

VQ_TEST_GUILESS_MAIN(TestPlatformChannel)
#include "tst_platform_channel.moc"
