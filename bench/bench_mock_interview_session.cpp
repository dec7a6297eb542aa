// The mock interview's audio paths and its memory over a long session.
//
// BM_InputFrameToBinaryFrame: one 100 ms microphone frame (3,200 bytes) of the host's event channel
// through the in-process messenger, the engine client's checks and the session coordinator into the
// session socket's send. BM_ServerFrameToEnqueue: one 100 ms interviewer frame (4,800 bytes) from
// the socket through the coordinator's playback chain and the engine client into the host's enqueue
// handler, and its reply back. The socket is an in-memory connection, so only our own work counts.
//
// Before them, outside Google Benchmark, a simulated 30-minute session on an injected clock: 18,000
// microphone frames, 300 interviewer responses (a segment of ten frames, its caption, its playback
// started and completed, its question card with a reference answer, and the candidate's caption);
// the resident memory and the heap in use are printed before and after, beside the bytes of the
// cards' own text, which the coordinator keeps.
#include "fake_clock.h"

#include "mock_interview/data/mock_interview_session_coordinator.h"
#include "platform/mock_interview_audio_engine.h"
#include "utils/detached_task.h"

#include <channels/event_channel.h>
#include <channels/in_process_messenger.h>
#include <channels/method_channel.h>
#include <channels/task_runner.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <unistd.h>

using namespace vq;
using namespace std::chrono_literals;
namespace ch = vq::channels;

namespace {

class MemoryConnection final : public MockInterviewSessionConnection
{
public:
    void startEvents() override { }
    void sendText(const QString &text) override
    {
        ++texts;
        textBytes += text.size();
    }
    void sendBinary(const QByteArray &bytes) override
    {
        ++binaries;
        binaryBytes += bytes.size();
    }
    QCoro::Task<void> close(int, QString) override { co_return; }
    void serverSends(const MockInterviewTransportEvent &event) { Q_EMIT transportEvent(event); }
    void serverSendsJson(const QJsonObject &json)
    {
        serverSends(MockInterviewTransportTextEvent { QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)) });
    }

    qint64 texts = 0;
    qint64 textBytes = 0;
    qint64 binaries = 0;
    qint64 binaryBytes = 0;
};

class MemoryTransport final : public MockInterviewSessionTransport
{
public:
    QCoro::Task<std::shared_ptr<MockInterviewSessionConnection>> connect(QString) override
    {
        std::shared_ptr<MockInterviewSessionConnection> copy = connection;
        co_return copy;
    }
    std::shared_ptr<MemoryConnection> connection = std::make_shared<MemoryConnection>();
};

// The host's side of the channels: answers start and enqueue at once, keeps the event sink.
struct BenchHost {
    std::shared_ptr<ch::ManualTaskRunner> runner = std::make_shared<ch::ManualTaskRunner>();
    ch::InProcessMessenger messenger { runner };
    ch::MethodChannel methods { messenger.hostSide(), MethodChannelMockInterviewAudioEngine::methodChannelName };
    ch::EventChannel events { messenger.hostSide(), MethodChannelMockInterviewAudioEngine::eventChannelName };
    std::optional<ch::EventSink> sink;
    qint64 enqueues = 0;

    BenchHost()
    {
        methods.setMethodCallHandler([this](const ch::MethodCall &call, ch::MethodResult result) {
            if (call.method == "start") {
                const auto format = [](std::int64_t rate) {
                    return ch::EncodableMap { { "sampleRate", rate }, { "channels", std::int64_t(1) }, { "encoding", "pcmS16le" } };
                };
                result.success(ch::EncodableMap { { "generation", std::int64_t(1) }, { "voiceProcessingEnabled", true },
                    { "input", format(16000) }, { "output", format(24000) } });
            } else if (call.method == "enqueue") {
                ++enqueues;
                result.success(ch::EncodableMap { { "accepted", true }, { "queuedBytes", std::int64_t(0) } });
            } else if (call.method == "diagnostics") {
                result.success(ch::EncodableMap {});
            } else {
                result.success();
            }
        });
        events.setStreamHandler(ch::StreamHandler {
            .onListen = [this](const ch::EncodableValue &, ch::EventSink s) -> std::optional<ch::MethodError> {
                sink = std::move(s);
                return std::nullopt;
            },
            .onCancel = [](const ch::EncodableValue &) -> std::optional<ch::MethodError> { return std::nullopt; },
        });
    }
    // Runs the messenger's deliveries and the event loop's queued resumptions until both are idle.
    void settle()
    {
        for (;;) {
            const std::size_t ran = runner->runPending();
            QCoreApplication::processEvents();
            if (ran == 0 && runner->runPending() == 0) {
                return;
            }
        }
    }
    // Runs the messenger's deliveries only: the steady paths resume without the event loop.
    void drain()
    {
        while (runner->runPending() > 0) {
        }
    }
    void send(const std::string &type, ch::EncodableMap fields = {})
    {
        fields["type"] = type;
        fields["generation"] = std::int64_t(1);
        sink->success(fields);
    }
};

BenchHost &benchHost()
{
    // One per process, as the app's subscription to the engine's events is.
    static auto *host = new BenchHost();
    return *host;
}

struct Session {
    test::FakeClock clock;
    std::shared_ptr<MemoryTransport> transport = std::make_shared<MemoryTransport>();
    std::shared_ptr<MethodChannelMockInterviewAudioEngine> audio
        = std::make_shared<MethodChannelMockInterviewAudioEngine>(benchHost().messenger.appSide());
    MockInterviewSessionCoordinator coordinator { QStringLiteral("/api/mock-interview/session?session_id=1"), true, audio, transport, clock };

    Session()
    {
        startDetached(coordinator.start(), "bench start");
        benchHost().settle();
        transport->connection->serverSendsJson({ { QStringLiteral("type"), QStringLiteral("status") }, { QStringLiteral("stage"), QStringLiteral("ready") } });
        if (coordinator.phase() != MockInterviewConnectionPhase::live) {
            std::fprintf(stderr, "the session did not become live\n");
            std::abort();
        }
        transport->connection->serverSendsJson(
            { { QStringLiteral("type"), QStringLiteral("audio_segment_start") }, { QStringLiteral("response_id"), QStringLiteral("r0") } });
    }
};

void BM_InputFrameToBinaryFrame(benchmark::State &state)
{
    Session session;
    const ch::ByteArray frame(3200, 0x2a);
    for (auto _ : state) {
        benchHost().send("inputFrame", { { "pcm", frame } });
        benchHost().drain();
    }
    state.counters["sent"] = double(session.transport->connection->binaries);
}
BENCHMARK(BM_InputFrameToBinaryFrame)->Unit(benchmark::kMicrosecond);

void BM_ServerFrameToEnqueue(benchmark::State &state)
{
    Session session;
    const QByteArray frame(4800, '\x11');
    const qint64 before = benchHost().enqueues;
    for (auto _ : state) {
        session.transport->connection->serverSends(MockInterviewTransportBinaryEvent { frame });
        benchHost().drain();
    }
    state.counters["enqueued"] = double(benchHost().enqueues - before);
}
BENCHMARK(BM_ServerFrameToEnqueue)->Unit(benchmark::kMicrosecond);

// The engine as the coordinator sees it, answering at once: what the coordinator alone costs.
class InstantEngine final : public MockInterviewAudioEngine
{
public:
    QCoro::Task<MockInterviewAudioSupport> checkSupport() override { co_return MockInterviewAudioSupport {}; }
    QCoro::Task<MockInterviewAudioPermissionStatus> checkPermission() override { co_return MockInterviewAudioPermissionStatus::granted; }
    QCoro::Task<MockInterviewAudioPermissionStatus> requestPermission() override { co_return MockInterviewAudioPermissionStatus::granted; }
    QCoro::Task<MockInterviewAudioSession> start() override { co_return MockInterviewAudioSession { 1, true, { 16000, 1 }, { 24000, 1 } }; }
    QCoro::Task<void> stop() override { co_return; }
    QCoro::Task<void> interrupt() override { co_return; }
    QCoro::Task<MockInterviewAudioEnqueueResult> enqueue(QString, QByteArray, bool) override
    {
        ++enqueues;
        co_return MockInterviewAudioEnqueueResult { true };
    }
    QCoro::Task<QMap<QString, qint64>> diagnostics() override { co_return QMap<QString, qint64>(); }
    QCoro::Task<void> dispose() override { co_return; }
    void emitEvent(const MockInterviewAudioEvent &event) { Q_EMIT audioEvent(event); }
    qint64 enqueues = 0;
};

// The same two paths through the coordinator alone, without the channel's codec and messenger.
void BM_CoordinatorOnly(benchmark::State &state)
{
    test::FakeClock clock;
    auto transport = std::make_shared<MemoryTransport>();
    auto engine = std::make_shared<InstantEngine>();
    MockInterviewSessionCoordinator coordinator(QStringLiteral("/api/mock-interview/session?session_id=1"), true, engine, transport, clock);
    startDetached(coordinator.start(), "bench start");
    QCoreApplication::processEvents();
    transport->connection->serverSendsJson({ { QStringLiteral("type"), QStringLiteral("status") }, { QStringLiteral("stage"), QStringLiteral("ready") } });
    transport->connection->serverSendsJson(
        { { QStringLiteral("type"), QStringLiteral("audio_segment_start") }, { QStringLiteral("response_id"), QStringLiteral("r0") } });
    const bool input = state.range(0) == 0;
    const MockInterviewAudioEvent frame = MockInterviewAudioInputFrameEvent { 1, QByteArray(3200, '\x2a') };
    const QByteArray interviewer(4800, '\x11');
    for (auto _ : state) {
        if (input) {
            engine->emitEvent(frame);
        } else {
            transport->connection->serverSends(MockInterviewTransportBinaryEvent { interviewer });
        }
    }
    state.counters["sent"] = double(transport->connection->binaries);
    state.counters["enqueued"] = double(engine->enqueues);
    state.SetLabel(input ? "microphone frame to socket" : "interviewer frame to enqueue");
}
BENCHMARK(BM_CoordinatorOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

qint64 heapInUse()
{
    return static_cast<qint64>(mallinfo2().uordblks);
}

void simulateThirtyMinutes()
{
    Session session;
    MemoryConnection &socket = *session.transport->connection;
    const ch::ByteArray microphone(3200, 0x2a);
    const QByteArray interviewer(4800, '\x11');
    constexpr int kFrames = 18000;
    constexpr int kResponses = 300;
    constexpr int kFramesPerResponse = kFrames / kResponses;
    const QString answer = QString(QStringLiteral("先说明背景，再讲你的职责和关键决定，最后给出可量化的结果。")).repeated(8);

    // Warm-up: one response, so that first-use allocations do not count as growth.
    const auto response = [&](int n) {
        const QString id = QStringLiteral("r%1").arg(n);
        socket.serverSendsJson({ { QStringLiteral("type"), QStringLiteral("audio_segment_start") }, { QStringLiteral("response_id"), id } });
        for (int f = 0; f < 10; ++f) {
            socket.serverSends(MockInterviewTransportBinaryEvent { interviewer });
            benchHost().settle();
        }
        socket.serverSendsJson({ { QStringLiteral("type"), QStringLiteral("audio_segment_end") }, { QStringLiteral("response_id"), id },
            { QStringLiteral("audio_ms"), 1000 } });
        socket.serverSendsJson({ { QStringLiteral("type"), QStringLiteral("caption") }, { QStringLiteral("key"), QStringLiteral("ai-") + id },
            { QStringLiteral("text"), QStringLiteral("请讲一个你最有成就感的项目，第 %1 题。").arg(n) }, { QStringLiteral("speaker"), QStringLiteral("ai") },
            { QStringLiteral("completed"), true }, { QStringLiteral("response_id"), id } });
        benchHost().settle();
        benchHost().send("playbackStarted", { { "responseId", id.toStdString() } });
        benchHost().send("playbackCompleted", { { "responseId", id.toStdString() }, { "playedMs", std::int64_t(1000) } });
        benchHost().settle();
        socket.serverSendsJson({ { QStringLiteral("type"), QStringLiteral("question_card") }, { QStringLiteral("response_id"), id },
            { QStringLiteral("question"), QStringLiteral("请讲一个你最有成就感的项目，第 %1 题。").arg(n) }, { QStringLiteral("answer"), answer },
            { QStringLiteral("answer_status"), QStringLiteral("done") } });
        socket.serverSendsJson({ { QStringLiteral("type"), QStringLiteral("caption") }, { QStringLiteral("key"), QStringLiteral("u-") + id },
            { QStringLiteral("text"), QStringLiteral("我负责了支付系统的重构。") }, { QStringLiteral("speaker"), QStringLiteral("user") },
            { QStringLiteral("completed"), true } });
    };
    response(0);
    for (int i = 0; i < kFramesPerResponse; ++i) {
        benchHost().send("inputFrame", { { "pcm", microphone } });
        benchHost().settle();
        session.clock.advance(100ms);
    }
    QCoreApplication::processEvents();
    const qint64 before = residentBytes();
    const qint64 heapBefore = heapInUse();

    for (int i = 0; i < kFrames; ++i) {
        benchHost().send("inputFrame", { { "pcm", microphone } });
        benchHost().settle();
        session.clock.advance(100ms);
        if (i % kFramesPerResponse == kFramesPerResponse - 1) {
            response(1 + i / kFramesPerResponse);
        }
    }
    QCoreApplication::processEvents();
    const qint64 after = residentBytes();
    const qint64 heapAfter = heapInUse();
    qint64 cardText = 0;
    for (const MockInterviewQuestionCard &card : session.coordinator.questionCards()) {
        cardText += (card.responseId.capacity() + card.question.capacity() + card.answer.capacity()) * qint64(sizeof(QChar));
    }
    const auto mib = [](qint64 bytes) { return static_cast<double>(bytes) / 1048576.0; };
    std::printf("30-minute session: %lld microphone frames sent, %lld interviewer frames enqueued, %lld cards (their text takes %lld bytes), "
                "%lld captions kept; resident memory %.1f MiB -> %.1f MiB (%+.1f MiB), heap in use %.1f MiB -> %.1f MiB (%+.2f MiB); "
                "phase %s\n",
        static_cast<long long>(socket.binaries), static_cast<long long>(benchHost().enqueues),
        static_cast<long long>(session.coordinator.questionCards().size()), static_cast<long long>(cardText),
        static_cast<long long>(session.coordinator.turnState().captions.size()), mib(before), mib(after), mib(after - before), mib(heapBefore),
        mib(heapAfter), mib(heapAfter - heapBefore), qPrintable(mockInterviewConnectionPhaseName(session.coordinator.phase())));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    simulateThirtyMinutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
