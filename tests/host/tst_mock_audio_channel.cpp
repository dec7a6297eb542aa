// The mock-interview audio channel over an engine with fake streams: argument validation, the
// client lease and the run's generation, error details, and the order of events and replies.
#include "mock_audio/mock_audio_channel.h"
#include "mock_audio_fakes.h"
#include "suite_main.h"

#include <channels/event_channel.h>
#include <channels/in_process_messenger.h>
#include <channels/method_channel.h>

#include <QTest>

using namespace vq::host;
using namespace vq::host::test;
using namespace vq::channels;

namespace {

struct MockAudioChannelFixture {
    EngineRig rig;
    InProcessMessenger messenger { rig.runner };
    std::unique_ptr<MockInterviewAudioChannelHandler> handler
        = std::make_unique<MockInterviewAudioChannelHandler>(messenger.hostSide(), *rig.engine);
    // Events and replies in the order the app receives them: "event:<type>" or "reply:<method>".
    std::vector<std::string> trace;
    std::vector<EncodableMap> events;

    MockAudioChannelFixture()
    {
        EventChannel(messenger.appSide(), "com.tesvard.vasterquill/mock_interview_audio_events").listen({}, [this](const StreamEvent &event) {
            if (const auto *success = std::get_if<MethodSuccess>(&event)) {
                const auto &map = *success->value.getIf<EncodableMap>();
                events.push_back(map);
                trace.push_back("event:" + *map.at("type").getIf<std::string>());
            }
        });
        rig.runner->runUntilIdle();
    }
    ~MockAudioChannelFixture()
    {
        handler.reset();
        rig.engine.reset();
    }

    MethodReply call(const std::string &method, const EncodableValue &arguments = {})
    {
        MethodReply reply = MethodNotImplemented {};
        MethodChannel(messenger.appSide(), "com.tesvard.vasterquill/mock_interview_audio").invokeMethod(method, arguments, [&](const MethodReply &r) {
            reply = r;
            trace.push_back("reply:" + method);
        });
        rig.runner->runUntilIdle();
        return reply;
    }

    std::int64_t start(const std::string &lease)
    {
        const auto reply = call("start", EncodableMap { { "clientLeaseId", lease } });
        const auto *success = std::get_if<MethodSuccess>(&reply);
        return success ? *success->value.find("generation")->getIf<std::int64_t>() : -1;
    }

    MethodReply enqueue(std::int64_t generation, const std::string &id, std::size_t bytes, bool isFinal)
    {
        return call("enqueue",
            EncodableMap { { "generation", generation }, { "responseId", id }, { "pcm", ByteArray(bytes, 0) }, { "isFinal", isFinal } });
    }
};

std::string errorCode(const MethodReply &reply)
{
    const auto *error = std::get_if<MethodError>(&reply);
    return error ? error->code : std::string("(no error)");
}

std::string errorMessage(const MethodReply &reply)
{
    const auto *error = std::get_if<MethodError>(&reply);
    return error && error->message ? *error->message : std::string();
}

struct BadCall {
    const char *tag;
    QString method;
    EncodableValue arguments;
    QString code;
    QString message;
};

std::vector<BadCall> badCalls()
{
    std::vector<BadCall> rows;
    const EncodableMap good { { "generation", 1 }, { "responseId", "r" }, { "pcm", ByteArray(4, 0) }, { "isFinal", false } };
    const auto without = [&](const std::string &key) {
        EncodableMap map = good;
        map.erase(key);
        return EncodableValue(map);
    };
    const auto with = [&](const std::string &key, EncodableValue value) {
        EncodableMap map = good;
        map[key] = std::move(value);
        return EncodableValue(map);
    };
    const QString notMap = "arguments 必须是 map。";
    rows.push_back({ "start without arguments", "start", EncodableValue(), "invalid_arguments", notMap });
    rows.push_back({ "stop with a list", "stop", EncodableValue(EncodableList {}), "invalid_arguments", notMap });
    rows.push_back({ "dispose with text", "dispose", EncodableValue("x"), "invalid_arguments", notMap });
    rows.push_back({ "enqueue without arguments", "enqueue", EncodableValue(), "invalid_arguments", notMap });
    rows.push_back({ "interrupt without arguments", "interrupt", EncodableValue(), "invalid_arguments", notMap });
    rows.push_back({ "lease missing", "start", EncodableValue(EncodableMap {}), "invalid_arguments", "clientLeaseId 必须是字符串。" });
    rows.push_back({ "lease a number", "stop", EncodableValue(EncodableMap { { "clientLeaseId", 3 } }), "invalid_arguments", "clientLeaseId 必须是字符串。" });
    rows.push_back({ "lease blank", "start", EncodableValue(EncodableMap { { "clientLeaseId", " \u3000\n" } }), "invalid_arguments", "clientLeaseId 不能为空。" });
    rows.push_back({ "responseId missing", "enqueue", without("responseId"), "invalid_arguments", "responseId 必须是字符串。" });
    rows.push_back({ "pcm missing", "enqueue", without("pcm"), "invalid_arguments", "pcm 必须是 QByteArray。" });
    rows.push_back({ "pcm a list", "enqueue", with("pcm", EncodableList { 1, 2 }), "invalid_arguments", "pcm 必须是 QByteArray。" });
    rows.push_back({ "isFinal missing", "enqueue", without("isFinal"), "invalid_arguments", "isFinal 必须是布尔值。" });
    rows.push_back({ "isFinal a number", "enqueue", with("isFinal", 1), "invalid_arguments", "isFinal 必须是布尔值。" });
    rows.push_back({ "generation missing", "enqueue", without("generation"), "invalid_arguments", "generation 必须是正整数。" });
    rows.push_back({ "generation zero", "enqueue", with("generation", 0), "invalid_arguments", "generation 必须是正整数。" });
    rows.push_back({ "generation negative", "interrupt", EncodableValue(EncodableMap { { "generation", -4 } }), "invalid_arguments", "generation 必须是正整数。" });
    rows.push_back({ "generation a double", "interrupt", EncodableValue(EncodableMap { { "generation", 1.0 } }), "invalid_arguments", "generation 必须是正整数。" });
    rows.push_back({ "responseId checked before generation", "enqueue", EncodableValue(EncodableMap { { "generation", 0 } }), "invalid_arguments", "responseId 必须是字符串。" });
    rows.push_back({ "enqueue before any start", "enqueue", EncodableValue(good), "stale_generation", "请求不属于当前音频 generation。" });
    rows.push_back({ "interrupt before any start", "interrupt", EncodableValue(EncodableMap { { "generation", 1 } }), "stale_generation", "请求不属于当前音频 generation。" });
    return rows;
}

} // namespace

class TestMockAudioChannel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void badCallsAreRefused_data()
    {
        QTest::addColumn<int>("row");
        const auto rows = badCalls();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QTest::newRow(rows[i].tag) << int(i);
        }
    }
    void badCallsAreRefused()
    {
        QFETCH(int, row);
        const BadCall bad = badCalls().at(std::size_t(row));
        const QString &code = bad.code;
        const QString &message = bad.message;
        MockAudioChannelFixture f;
        const auto reply = f.call(bad.method.toStdString(), bad.arguments);
        QCOMPARE(QString::fromStdString(errorCode(reply)), code);
        QCOMPARE(QString::fromStdString(errorMessage(reply)), message);
        QCOMPARE(std::get<MethodError>(reply).details, EncodableValue(EncodableMap { { "recoverable", false } }));
        QVERIFY(f.events.empty());
        QVERIFY(!f.rig.engine->running());
    }

    void unknownMethodsAreNotImplemented_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("case differs") << "Start";
        QTest::newRow("unknown") << "play";
    }
    void unknownMethodsAreNotImplemented()
    {
        QFETCH(QString, method);
        MockAudioChannelFixture f;
        QVERIFY(std::holds_alternative<MethodNotImplemented>(f.call(method.toStdString(), EncodableMap { { "clientLeaseId", "a" } })));
    }

    void interruptWithNullResponseIdIsRefused()
    {
        MockAudioChannelFixture f;
        const auto g = f.start("a");
        const auto reply = f.call("interrupt", EncodableMap { { "generation", g }, { "responseId", EncodableValue() } });
        QCOMPARE(errorMessage(reply), std::string("responseId 必须是字符串。"));
        QVERIFY(std::holds_alternative<MethodSuccess>(f.call("interrupt", EncodableMap { { "generation", g } })));
    }

    void eventsComeBeforeTheirCallsReply()
    {
        MockAudioChannelFixture f;
        QCOMPARE(f.start("client-a"), std::int64_t(1));
        QVERIFY(std::holds_alternative<MethodSuccess>(f.enqueue(1, "r1", 4800, true)));
        // The render clock passes part of the response before the interrupt.
        f.rig.streams.render->renderFrames(2400);
        f.rig.streams.renderPosition = 1200;
        QVERIFY(std::holds_alternative<MethodSuccess>(f.call("interrupt", EncodableMap { { "generation", 1 }, { "responseId", "r1" } })));
        QCOMPARE(f.trace, (std::vector<std::string> { "event:status", "reply:start", "reply:enqueue", "event:playbackStarted",
                              "event:playbackInterrupted", "reply:interrupt" }));
        QCOMPARE(*f.events[2].at("playedMs").getIf<std::int64_t>(), std::int64_t(50));
        QCOMPARE(*f.events[2].at("generation").getIf<std::int64_t>(), std::int64_t(1));
    }

    void secondStartStopsTheFirstRun()
    {
        MockAudioChannelFixture f;
        f.start("a");
        f.enqueue(1, "r1", 480, false);
        f.trace.clear();
        QCOMPARE(f.start("a"), std::int64_t(2));
        QCOMPARE(f.trace, (std::vector<std::string> { "event:playbackStopped", "event:status", "event:status", "reply:start" }));
        QCOMPARE(*f.events.at(2).at("state").getIf<std::string>(), std::string("stopped"));
        QCOMPARE(*f.events.at(3).at("state").getIf<std::string>(), std::string("running"));
        QCOMPARE(errorCode(f.enqueue(1, "r2", 480, false)), std::string("stale_generation"));
        QVERIFY(std::holds_alternative<MethodSuccess>(f.enqueue(2, "r2", 480, false)));
    }

    void onlyTheLeaseHolderStops()
    {
        MockAudioChannelFixture f;
        f.start("first");
        QCOMPARE(f.start("second"), std::int64_t(2));
        f.events.clear();
        // The first client's stop and dispose answer null and change nothing.
        QVERIFY(std::holds_alternative<MethodSuccess>(f.call("stop", EncodableMap { { "clientLeaseId", "first" } })));
        QVERIFY(std::holds_alternative<MethodSuccess>(f.call("dispose", EncodableMap { { "clientLeaseId", "first" } })));
        QVERIFY(f.events.empty());
        QVERIFY(f.rig.engine->running());
        // The lease matches trimmed.
        QVERIFY(std::holds_alternative<MethodSuccess>(f.call("dispose", EncodableMap { { "clientLeaseId", "\n second\t" } })));
        QVERIFY(!f.rig.engine->running());
        QCOMPARE(errorCode(f.enqueue(2, "r", 480, false)), std::string("stale_generation"));
        // After dispose the engine starts again.
        QCOMPARE(f.start("third"), std::int64_t(3));
    }

    void failedStartKeepsTheOldLeaseWithoutGeneration()
    {
        MockAudioChannelFixture f;
        f.start("a");
        f.rig.streams.microphoneLookup = vq::host::mock_interview::HResult(0x80070490U);
        const auto reply = f.call("start", EncodableMap { { "clientLeaseId", "a" } });
        QCOMPARE(errorMessage(reply), std::string("未检测到麦克风设备，请连接麦克风后重试。"));
        QVERIFY(!f.rig.engine->running()); // the handler stopped it before trying
        QCOMPARE(errorCode(f.enqueue(1, "r", 480, false)), std::string("stale_generation"));
        // The old lease still stops (nothing is running, so nothing is emitted).
        f.events.clear();
        QVERIFY(std::holds_alternative<MethodSuccess>(f.call("stop", EncodableMap { { "clientLeaseId", "a" } })));
        QVERIFY(f.events.empty());
    }

    void onlyQueueFullIsRecoverable()
    {
        MockAudioChannelFixture f;
        f.start("a");
        QVERIFY(std::holds_alternative<MethodSuccess>(f.enqueue(1, "r", 5760000, false)));
        const auto full = f.enqueue(1, "r", 2, false);
        QCOMPARE(errorCode(full), std::string("queue_full"));
        QCOMPARE(std::get<MethodError>(full).details, EncodableValue(EncodableMap { { "recoverable", true } }));
        const auto odd = f.enqueue(1, "r", 3, false);
        QCOMPARE(errorMessage(odd), std::string("PCM 必须是非空、偶数字节的 S16LE 数据。"));
        QCOMPARE(std::get<MethodError>(odd).details, EncodableValue(EncodableMap { { "recoverable", false } }));
    }

    void engineStoppedByRouteChangeRefusesUntilRestart()
    {
        MockAudioChannelFixture f;
        f.start("a");
        f.rig.engine->onSystemWillSleep();
        f.rig.runner->runUntilIdle();
        const auto reply = f.call("interrupt", EncodableMap { { "generation", 1 } });
        QCOMPARE(errorCode(reply), std::string("invalid_state"));
        QCOMPARE(errorMessage(reply), std::string("音频引擎尚未启动。"));
    }

    void supportPermissionAndDiagnostics()
    {
        MockAudioChannelFixture f;
        const auto support = std::get<MethodSuccess>(f.call("checkSupport"));
        QCOMPARE(support.value, EncodableValue(EncodableMap { { "supported", true }, { "platform", "windows" }, { "voiceProcessingAvailable", true } }));
        f.rig.streams.probe = vq::host::mock_interview::HResult(0x80070005U);
        QCOMPARE(std::get<MethodSuccess>(f.call("requestPermission")).value, EncodableValue(EncodableMap { { "status", "denied" } }));
        QCOMPARE(std::get<MethodSuccess>(f.call("diagnostics")).value.getIf<EncodableMap>()->size(), std::size_t(14));
    }

    void teardownSilencesTheEngineAndRefusesCalls()
    {
        MockAudioChannelFixture f;
        f.start("a");
        f.events.clear();
        f.handler->teardown();
        f.rig.runner->runUntilIdle();
        QVERIFY(f.events.empty()); // neither "stopped" nor "disposed" is delivered
        QVERIFY(!f.rig.engine->running());
        MethodReply reply = MethodNotImplemented {};
        MethodChannel(f.messenger.appSide(), "com.tesvard.vasterquill/mock_interview_audio").invokeMethod("checkSupport", {}, [&](const MethodReply &r) {
            reply = r;
        });
        f.rig.runner->runUntilIdle();
        // The channel has been left: nobody answers any more.
        QVERIFY(!std::holds_alternative<MethodSuccess>(reply));
    }

    void serviceCreatesOnceAndTearsDownTheRun()
    {
        auto runner = std::make_shared<ManualTaskRunner>();
        InProcessMessenger messenger(runner);
        ManualClock clock;
        FakeStreams streams;
        int made = 0;
        MockInterviewAudioService service([&]() -> std::unique_ptr<vq::host::mock_interview::AudioEngineInterface> {
            ++made;
            vq::host::mock_interview::AudioEngineDependencies deps;
            deps.dispatcher = std::make_shared<vq::host::mock_interview::TaskRunnerDispatcher>(runner, [&] { return clock.makeTimer(); });
            deps.backend = std::make_shared<FakeStreams::Backend>(streams);
            deps.voiceProcessors = [](const vq::host::mock_interview::VoiceProcessorSettings &settings) {
                return std::make_unique<DecimatingVoiceProcessor>(settings);
            };
            return std::make_unique<vq::host::mock_interview::WindowsAudioEngine>(true, std::move(deps));
        });
        service.create(messenger.hostSide());
        service.create(messenger.hostSide());
        QCOMPARE(made, 1);
        bool started = false;
        MethodChannel(messenger.appSide(), "com.tesvard.vasterquill/mock_interview_audio")
            .invokeMethod("start", EncodableMap { { "clientLeaseId", "a" } }, [&](const MethodReply &r) {
                started = std::holds_alternative<MethodSuccess>(r);
            });
        runner->runUntilIdle();
        QVERIFY(started);
        service.teardown();
        QCOMPARE(streams.captureStops, 1);
        QCOMPARE(streams.renderStops, 1);
        service.teardown();
        runner->runUntilIdle();
    }
};

VQ_TEST_GUILESS_MAIN(TestMockAudioChannel)
#include "tst_mock_audio_channel.moc"
