// The mock-interview audio engine client against a scripted host side: strict checks of replies
// and events, the client lease, the single-flight start, stop and dispose, and the one shared
// subscription to the host's events.
#include "platform/mock_interview_audio_engine.h"
#include "suite_main.h"

#include "channel_test_support.h"

#include <channels/event_channel.h>
#include <channels/method_channel.h>

#include <QSignalSpy>
#include <QTest>

#include <map>
#include <set>

using namespace vq;
using namespace vq::test;
namespace ch = vq::channels;


namespace {

// The host's side of the two channels, for the whole test process: the client's event
// subscription is shared process-wide and made once, so the host side must stay the same.
class ScriptedMockAudioHost
{
public:
    struct Call {
        std::string method;
        ch::EncodableValue arguments;
    };

    explicit ScriptedMockAudioHost(ch::BinaryMessenger &host)
        : m_methods(host, "com.tesvard.vasterquill/mock_interview_audio")
        , m_events(host, "com.tesvard.vasterquill/mock_interview_audio_events")
    {
        m_methods.setMethodCallHandler([this](const ch::MethodCall &call, ch::MethodResult result) {
            calls.push_back({ call.method, call.arguments });
            if (held.erase(call.method) > 0) {
                m_held.emplace(call.method, result);
                return;
            }
            const auto reply = replies.find(call.method);
            result.reply(reply != replies.end() ? reply->second : ch::MethodReply { ch::MethodSuccess {} });
        });
        m_events.setStreamHandler(ch::StreamHandler {
            .onListen = [this](const ch::EncodableValue &, ch::EventSink sink) -> std::optional<ch::MethodError> {
                ++listens;
                m_sink = std::move(sink);
                return std::nullopt;
            },
            .onCancel = [this](const ch::EncodableValue &) -> std::optional<ch::MethodError> {
                ++cancels;
                m_sink.reset();
                return std::nullopt;
            },
        });
    }

    void reset()
    {
        calls.clear();
        replies.clear();
        held.clear();
        m_held.clear();
        replies["start"] = ch::MethodSuccess { startReply(7) };
        replies["enqueue"] = ch::MethodSuccess { ch::EncodableMap { { "accepted", true }, { "queuedBytes", std::int64_t(4) } } };
    }

    static ch::EncodableMap format(std::int64_t rate, std::int64_t channels = 1, const std::string &encoding = "pcmS16le")
    {
        return { { "sampleRate", rate }, { "channels", channels }, { "encoding", encoding } };
    }
    static ch::EncodableMap startReply(std::int64_t generation)
    {
        return { { "generation", generation }, { "voiceProcessingEnabled", true }, { "input", format(16000) }, { "output", format(24000) } };
    }

    void release(const std::string &method, ch::MethodReply reply = ch::MethodSuccess {})
    {
        const auto it = m_held.find(method);
        QVERIFY2(it != m_held.end(), method.c_str());
        ch::MethodResult result = it->second;
        m_held.erase(it);
        result.reply(reply);
    }

    bool send(const ch::EncodableValue &event)
    {
        if (!m_sink) {
            return false;
        }
        m_sink->success(event);
        return true;
    }

    [[nodiscard]] std::vector<std::string> methods() const
    {
        std::vector<std::string> names;
        for (const auto &call : calls) {
            names.push_back(call.method);
        }
        return names;
    }
    [[nodiscard]] const ch::EncodableMap &argumentsOf(std::size_t index) const { return *calls.at(index).arguments.getIf<ch::EncodableMap>(); }

    std::vector<Call> calls;
    std::map<std::string, ch::MethodReply> replies;
    std::set<std::string> held;
    int listens = 0;
    int cancels = 0;

private:
    ch::MethodChannel m_methods;
    ch::EventChannel m_events;
    std::optional<ch::EventSink> m_sink;
    std::map<std::string, ch::MethodResult> m_held;
};

struct Shared {
    LoopMessenger loop;
    ScriptedMockAudioHost host { loop.host() };
};

// Never freed: the process's event subscription keeps pointing at this messenger.
Shared &shared()
{
    static auto *instance = new Shared();
    return *instance;
}

std::string textOf(const ch::EncodableMap &map, const std::string &key)
{
    const auto it = map.find(key);
    return it == map.end() || !it->second.getIf<std::string>() ? std::string() : *it->second.getIf<std::string>();
}

template<typename T>
MockInterviewAudioException raisedBy(QCoro::Task<T> task)
{
    const auto outcome = complete(std::move(task));
    if (!outcome.done || !outcome.raised) {
        return MockInterviewAudioException(QStringLiteral("(none)"), QStringLiteral("the task did not fail"));
    }
    const auto failure = outcome.template raisedAs<MockInterviewAudioException>();
    return failure ? *failure : MockInterviewAudioException(QStringLiteral("(other)"), exceptionText(outcome.raised));
}

MockInterviewAudioException raisedBy(QCoro::Task<void> task)
{
    return raisedBy(awaiting::asBool(std::move(task)));
}

ch::EncodableMap hostEvent(const std::string &type, std::int64_t generation, ch::EncodableMap fields = {})
{
    fields["type"] = type;
    fields["generation"] = generation;
    return fields;
}

struct StartReplyRow {
    const char *tag;
    ch::EncodableValue reply;
    QString code;
    QString message;
};

const std::vector<StartReplyRow> &startReplyRows()
{
    static const std::vector<StartReplyRow> rows = [] {
        const auto with = [](const std::string &key, ch::EncodableValue value) {
            ch::EncodableMap map = ScriptedMockAudioHost::startReply(3);
            map[key] = std::move(value);
            return ch::EncodableValue(map);
        };
        const QString protocol = QStringLiteral("invalid_native_payload");
        return std::vector<StartReplyRow> {
            { "48 kHz input", with("input", ScriptedMockAudioHost::format(48000)), protocol, QStringLiteral("input format must be pcmS16le/16000Hz/1ch.") },
            { "stereo output", with("output", ScriptedMockAudioHost::format(24000, 2)), protocol, QStringLiteral("output format must be pcmS16le/24000Hz/1ch.") },
            { "float input", with("input", ScriptedMockAudioHost::format(16000, 1, "f32")), protocol, QStringLiteral("input.encoding must be pcmS16le.") },
            { "input not a map", with("input", std::string("16k")), protocol, QStringLiteral("input must be a map.") },
            { "generation 0", with("generation", std::int64_t(0)), protocol, QStringLiteral("generation must be a positive integer.") },
            { "no echo cancellation", with("voiceProcessingEnabled", false), QStringLiteral("voice_processing_unavailable"),
                QStringLiteral("Voice processing (echo cancellation) must be enabled for mock interview.") },
            { "not a map", ch::EncodableValue(std::string("ok")), protocol, QStringLiteral("start result must be a map.") },
        };
    }();
    return rows;
}

struct HostFailureRow {
    const char *tag;
    ch::MethodReply reply;
    QString code;
    QString message;
    bool recoverable;
};

const std::vector<HostFailureRow> &hostFailureRows()
{
    static const std::vector<HostFailureRow> rows {
        { "permission denied", ch::MethodError { "permission_denied", "麦克风未授权。", ch::EncodableMap { { "recoverable", false } } },
            QStringLiteral("permission_denied"), QStringLiteral("麦克风未授权。"), false },
        { "blank message, recoverable", ch::MethodError { "queue_full", " ", ch::EncodableMap { { "recoverable", true } } }, QStringLiteral("queue_full"),
            QStringLiteral("Native mock interview audio operation failed."), true },
        { "recoverable not a bool", ch::MethodError { "start_failed", "无法打开设备", ch::EncodableMap { { "recoverable", std::int64_t(1) } } },
            QStringLiteral("start_failed"), QStringLiteral("无法打开设备"), false },
        { "no engine", ch::MethodNotImplemented {}, QStringLiteral("unsupported"), QString(), false },
    };
    return rows;
}

struct BrokenEventRow {
    const char *tag;
    ch::EncodableValue value;
    QString message;
};

const std::vector<BrokenEventRow> &brokenEventRows()
{
    static const std::vector<BrokenEventRow> rows {
        { "rms over peak", hostEvent("inputLevel", 7, { { "rms", 0.5 }, { "peak", 0.4 } }), QStringLiteral("inputLevel.rms must not exceed inputLevel.peak.") },
        { "rms above 1", hostEvent("inputLevel", 7, { { "rms", 1.5 }, { "peak", 1.0 } }), QStringLiteral("rms must be finite and between 0 and 1.") },
        { "odd pcm", hostEvent("inputFrame", 7, { { "pcm", ch::ByteArray(3, 0) } }), QStringLiteral("pcm must be non-empty, even-length Uint8List PCM S16LE.") },
        { "blank response id", hostEvent("playbackStarted", 7, { { "responseId", " " } }), QStringLiteral("responseId must not be empty.") },
        { "negative playedMs", hostEvent("playbackStopped", 7, { { "responseId", "r" }, { "playedMs", std::int64_t(-1) } }),
            QStringLiteral("playedMs must be a non-negative integer.") },
        { "error without recoverable", hostEvent("error", 7, { { "code", "start_failed" }, { "message", "x" } }), QStringLiteral("recoverable must be a bool.") },
        { "unknown type", hostEvent("beep", 7), QStringLiteral("Unknown mock interview audio event type: beep.") },
        { "not a map", ch::EncodableValue(std::int64_t(3)), QStringLiteral("event must be a map.") },
        { "generation a double", ch::EncodableMap { { "type", "status" }, { "generation", 7.0 }, { "state", "running" } },
            QStringLiteral("generation must be a positive integer.") },
    };
    return rows;
}

} // namespace

class TestMockInterviewAudioEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { shared().host.reset(); }

    void startReplyIsCheckedAndAFailedStartReleasesTheHost_data()
    {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < startReplyRows().size(); ++i) {
            QTest::newRow(startReplyRows()[i].tag) << int(i);
        }
    }
    void startReplyIsCheckedAndAFailedStartReleasesTheHost()
    {
        QFETCH(int, row);
        const StartReplyRow &r = startReplyRows()[std::size_t(row)];
        const QString code = r.code;
        const QString message = r.message;
        auto &host = shared().host;
        host.replies["start"] = ch::MethodSuccess { r.reply };
        MethodChannelMockInterviewAudioEngine engine(shared().loop.app());
        const MockInterviewAudioException failure = raisedBy(engine.start());
        QCOMPARE(failure.code(), code);
        QCOMPARE(failure.message(), message);
        QVERIFY(!failure.recoverable());
        // The stop went out before the failure reached the caller.
        QCOMPARE(host.methods(), (std::vector<std::string> { "start", "stop" }));
        QCOMPARE(textOf(host.argumentsOf(1), "clientLeaseId"), engine.clientLeaseId().toStdString());
        QCOMPARE(engine.session(), std::nullopt);
    }

    void hostFailuresAreNormalised_data()
    {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < hostFailureRows().size(); ++i) {
            QTest::newRow(hostFailureRows()[i].tag) << int(i);
        }
    }
    void hostFailuresAreNormalised()
    {
        QFETCH(int, row);
        const HostFailureRow &r = hostFailureRows()[std::size_t(row)];
        const QString code = r.code;
        const QString message = r.message;
        const bool recoverable = r.recoverable;
        shared().host.replies["start"] = r.reply;
        MethodChannelMockInterviewAudioEngine engine(shared().loop.app());
        const MockInterviewAudioException failure = raisedBy(engine.start());
        QCOMPARE(failure.code(), code);
        if (!message.isEmpty()) {
            QCOMPARE(failure.message(), message);
        }
        QCOMPARE(failure.recoverable(), recoverable);
        QCOMPARE(shared().host.methods(), std::vector<std::string> { "start" });
    }

    void concurrentStartsShareOneCall()
    {
        auto &host = shared().host;
        host.held.insert("start");
        MethodChannelMockInterviewAudioEngine engine(shared().loop.app());
        const auto first = launch(engine.start());
        const auto second = launch(engine.start());
        QTRY_COMPARE(host.calls.size(), std::size_t(1));
        host.release("start", ch::MethodSuccess { ScriptedMockAudioHost::startReply(9) });
        QTRY_VERIFY(first->done && second->done);
        QCOMPARE(first->value->generation, 9);
        QCOMPARE(second->value->generation, 9);
        QCOMPARE(completed(engine.start()).generation, 9);
        QCOMPARE(host.methods(), std::vector<std::string> { "start" });
        QCOMPARE(textOf(host.argumentsOf(0), "clientLeaseId"), engine.clientLeaseId().toStdString());
    }

    void enqueueChecksBeforeTheChannel_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("responseId");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("isFinal");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank id") << true << " " << 2 << false << "invalid_response_id" << "responseId must not be empty.";
        QTest::newRow("odd bytes") << true << "r1" << 3 << false << "invalid_pcm" << "PCM S16LE payload must contain an even number of bytes.";
        QTest::newRow("empty, not final") << true << "r1" << 0 << false << "invalid_pcm" << "A non-final PCM payload must not be empty.";
        QTest::newRow("no session") << false << "r1" << 2 << false << "not_started" << "Mock interview audio has not been started.";
    }
    void enqueueChecksBeforeTheChannel()
    {
        QFETCH(bool, started);
        QFETCH(QString, responseId);
        QFETCH(int, bytes);
        QFETCH(bool, isFinal);
        QFETCH(QString, code);
        QFETCH(QString, message);
        MethodChannelMockInterviewAudioEngine engine(shared().loop.app());
        if (started) {
            (void)completed(engine.start());
        }
        const std::size_t before = shared().host.calls.size();
        const MockInterviewAudioException failure = raisedBy(engine.enqueue(responseId, QByteArray(bytes, '\0'), isFinal));
        QCOMPARE(failure.code(), code);
        QCOMPARE(failure.message(), message);
        QCOMPARE(shared().host.calls.size(), before);
    }

    void enqueueSendsTheSessionGeneration()
    {
        auto &host = shared().host;
        MethodChannelMockInterviewAudioEngine engine(shared().loop.app());
        (void)completed(engine.start());
        QVERIFY(completed(engine.enqueue(QStringLiteral("r1"), QByteArray(), true)).accepted);
        const ch::EncodableMap &sent = host.argumentsOf(1);
        QCOMPARE(*sent.at("generation").getIf<std::int64_t>(), std::int64_t(7));
        QCOMPARE(textOf(sent, "responseId"), std::string("r1"));
        QVERIFY(sent.at("pcm").getIf<ch::ByteArray>()->empty());
        QCOMPARE(*sent.at("isFinal").getIf<bool>(), true);

        host.replies["enqueue"] = ch::MethodSuccess { ch::EncodableMap { { "accepted", true }, { "queuedBytes", std::int64_t(-1) } } };
        QCOMPARE(raisedBy(engine.enqueue(QStringLiteral("r1"), QByteArray(2, '\0'), false)).message(),
            QStringLiteral("queuedBytes must be a non-negative integer."));
    }

    void interruptSendsOnlyTheGeneration()
    {
        auto &host = shared().host;
        MethodChannelMockInterviewAudioEngine engine(shared().loop.app());
        completed(engine.interrupt());
        QVERIFY(host.calls.empty());
        (void)completed(engine.start());
        completed(engine.interrupt());
        QCOMPARE(host.methods(), (std::vector<std::string> { "start", "interrupt" }));
        QCOMPARE(host.argumentsOf(1), (ch::EncodableMap { { "generation", std::int64_t(7) } }));
    }

    void diagnosticsKeepIntegersAndAreEmptyWithoutAnEngine()
    {
        auto &host = shared().host;
        MethodChannelMockInterviewAudioEngine engine(shared().loop.app());
        host.replies["diagnostics"] = ch::MethodSuccess { ch::EncodableMap { { "captureLostMs", std::int64_t(12) }, { "ratio", 0.5 }, { "name", "x" } } };
        QCOMPARE(completed(engine.diagnostics()), (QMap<QString, qint64> { { QStringLiteral("captureLostMs"), 12 } }));
        host.replies["diagnostics"] = ch::MethodNotImplemented {};
        QCOMPARE(completed(engine.diagnostics()), (QMap<QString, qint64> {}));
        host.replies["diagnostics"] = ch::MethodError { "invalid_state", "已释放" };
        QCOMPARE(raisedBy(engine.diagnostics()).code(), QStringLiteral("invalid_state"));
    }

    void supportAndPermission()
    {
        auto &host = shared().host;
        MethodChannelMockInterviewAudioEngine engine(shared().loop.app());
        host.replies["checkSupport"] = ch::MethodSuccess { ch::EncodableMap { { "supported", true }, { "platform", "windows" }, { "voiceProcessingAvailable", true } } };
        QCOMPARE(completed(engine.checkSupport()), (MockInterviewAudioSupport { true, MockInterviewAudioPlatform::windows, true }));
        host.replies["checkSupport"] = ch::MethodSuccess { ch::EncodableMap { { "supported", true }, { "platform", "linux" }, { "voiceProcessingAvailable", true } } };
        QCOMPARE(raisedBy(engine.checkSupport()).message(), QStringLiteral("Unknown mock interview audio platform: linux."));
        host.replies["checkPermission"] = ch::MethodSuccess { ch::EncodableMap { { "status", "denied" } } };
        QCOMPARE(completed(engine.checkPermission()), MockInterviewAudioPermissionStatus::denied);
        host.replies["requestPermission"] = ch::MethodSuccess { ch::EncodableMap { { "status", "maybe" } } };
        QCOMPARE(raisedBy(engine.requestPermission()).message(), QStringLiteral("Unknown microphone permission status."));
    }

    void eventsAreCheckedAndFilteredBySession()
    {
        auto &host = shared().host;
        MethodChannelMockInterviewAudioEngine engine(shared().loop.app());
        QSignalSpy events(&engine, &MockInterviewAudioEngine::audioEvent);
        QSignalSpy errors(&engine, &MockInterviewAudioEngine::audioEventError);
        // No session yet: the event is dropped (events arrive in order, so the two counted below
        // show this one was not passed on).
        QTRY_VERIFY(host.send(hostEvent("inputLevel", 7, { { "rms", 0.1 }, { "peak", 0.2 } })));
        QCOMPARE(events.size(), 0);

        (void)completed(engine.start());
        host.send(hostEvent("inputLevel", 6, { { "rms", 0.1 }, { "peak", 0.2 } })); // an older run
        host.send(hostEvent("inputLevel", 7, { { "rms", 1.0 }, { "peak", 1.0 } }));
        host.send(hostEvent("playbackCompleted", 7, { { "responseId", "r1" }, { "playedMs", std::int64_t(2000) } }));
        QTRY_COMPARE(events.size(), 2);
        QCOMPARE(std::get<MockInterviewAudioInputLevelEvent>(events[0][0].value<MockInterviewAudioEvent>()).rms, 1.0);
        const auto completedEvent = std::get<MockInterviewAudioPlaybackCompletedEvent>(events[1][0].value<MockInterviewAudioEvent>());
        QCOMPARE(completedEvent.responseId, QStringLiteral("r1"));
        QCOMPARE(completedEvent.playedMs, 2000);
        QCOMPARE(errors.size(), 0);
    }

    void brokenEventsBecomeStreamErrors_data()
    {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < brokenEventRows().size(); ++i) {
            QTest::newRow(brokenEventRows()[i].tag) << int(i);
        }
    }
    void brokenEventsBecomeStreamErrors()
    {
        QFETCH(int, row);
        const BrokenEventRow &r = brokenEventRows()[std::size_t(row)];
        const QString message = r.message;
        MethodChannelMockInterviewAudioEngine engine(shared().loop.app());
        (void)completed(engine.start());
        QSignalSpy errors(&engine, &MockInterviewAudioEngine::audioEventError);
        QVERIFY(shared().host.send(r.value));
        QTRY_COMPARE(errors.size(), 1);
        const auto failure = errors[0][0].value<MockInterviewAudioException>();
        QCOMPARE(failure.code(), QStringLiteral("invalid_native_payload"));
        QCOMPARE(failure.message(), message);
    }

    // A second client (onboarding's microphone check) shares the one subscription: its dispose
    // neither cancels the events nor stops the first client's session.
    void clientsShareOneSubscriptionAndTheirLeases()
    {
        auto &host = shared().host;
        MethodChannelMockInterviewAudioEngine first(shared().loop.app());
        (void)completed(first.start());
        const int listensBefore = host.listens;
        {
            MethodChannelMockInterviewAudioEngine second(shared().loop.app());
            QVERIFY(second.clientLeaseId() != first.clientLeaseId());
            completed(second.dispose());
        }
        QCOMPARE(host.listens, listensBefore);
        QCOMPARE(host.cancels, 0);
        QCOMPARE(host.methods(), (std::vector<std::string> { "start", "dispose" }));
        QSignalSpy events(&first, &MockInterviewAudioEngine::audioEvent);
        host.send(hostEvent("status", 7, { { "state", "running" } }));
        QTRY_COMPARE(events.size(), 1);
    }

    void disposeStopsReleasesOnceAndRefusesLaterCalls()
    {
        auto &host = shared().host;
        MethodChannelMockInterviewAudioEngine engine(shared().loop.app());
        (void)completed(engine.start());
        completed(engine.dispose());
        completed(engine.dispose());
        QCOMPARE(host.methods(), (std::vector<std::string> { "start", "stop", "dispose" }));
        QCOMPARE(host.argumentsOf(2), (ch::EncodableMap { { "clientLeaseId", engine.clientLeaseId().toStdString() } }));
        const MockInterviewAudioException failure = raisedBy(engine.checkSupport());
        QCOMPARE(failure.code(), QStringLiteral("disposed"));
        QCOMPARE(failure.message(), QStringLiteral("Mock interview audio has already been disposed."));
        completed(engine.stop());
        QCOMPARE(host.calls.size(), std::size_t(3));
    }

    void aFailedDisposeKeepsItsOutcomeAndRefusesCalls()
    {
        auto &host = shared().host;
        host.replies["dispose"] = ch::MethodError { "invalid_state", "已释放" };
        MethodChannelMockInterviewAudioEngine engine(shared().loop.app());
        QCOMPARE(raisedBy(engine.dispose()).code(), QStringLiteral("invalid_state"));
        QCOMPARE(raisedBy(engine.dispose()).code(), QStringLiteral("invalid_state"));
        QCOMPARE(host.methods(), std::vector<std::string> { "dispose" });
        QCOMPARE(raisedBy(engine.start()).code(), QStringLiteral("disposed"));
    }

    void stopWhileStartingWaitsAndAStopRefusesStartAndInterrupt()
    {
        auto &host = shared().host;
        host.held.insert("start");
        MethodChannelMockInterviewAudioEngine engine(shared().loop.app());
        const auto starting = launch(engine.start());
        QTRY_COMPARE(host.calls.size(), std::size_t(1));
        host.held.insert("stop");
        const auto stopping = launch(engine.stop());
        QCOMPARE(raisedBy(engine.start()).code(), QStringLiteral("stop_in_progress"));
        host.release("start", ch::MethodSuccess { ScriptedMockAudioHost::startReply(7) });
        QTRY_VERIFY(starting->done);
        QTRY_COMPARE(host.calls.size(), std::size_t(2));
        QCOMPARE(raisedBy(engine.interrupt()).code(), QStringLiteral("stop_in_progress"));
        QCOMPARE(raisedBy(engine.enqueue(QStringLiteral("r"), QByteArray(2, 0), false)).code(), QStringLiteral("stop_in_progress"));
        host.release("stop");
        QTRY_VERIFY(stopping->done);
        QCOMPARE(engine.session(), std::nullopt);
    }
};

VQ_TEST_GUILESS_MAIN(TestMockInterviewAudioEngine)
#include "tst_mock_interview_audio_engine.moc"
