// The live session's audio path and its memory over a long session.
//
// BM_PacketToSocket: one 20 ms packet from the desktop source's signal through the running
// session (framing, checks, counters) into the session's WebSocket on loopback, at two session
// lengths (the cost must not grow with the packets already sent). The peer's reading is drained
// between timed batches.
//
// Before them, outside Google Benchmark, a simulated 60-minute session on an injected clock: 180,000
// packets of 20 ms with diagnostics every 10 s, while the server streams 400 answers that grow
// frame by frame; the process's resident memory and the heap in use are printed before and after,
// beside the bytes of the messages' own text, which the owner keeps. It runs once with audio alone
// and once with the answers. VQ_BENCH_PACKETS sets another number of packets.
#include "fake_clock.h"
#include "unused_interview_repository.h"

#include "analytics/app_analytics_service.h"
#include "api/web_socket_channel.h"
#include "interview/audio/interview_audio_source.h"
#include "interview/data/interview_repository.h"
#include "interview/domain/interview_message_reducer.h"
#include "interview/session/interview_session_coordinator_impl.h"
#include "utils/signal_wait.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QWebSocketServer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <unistd.h>

using namespace vq;
using namespace std::chrono_literals;

namespace {

constexpr int kPacketBytes = 640; // 20 ms of 16 kHz mono 16-bit PCM

class BenchSource final : public InterviewAudioSource
{
public:
    QCoro::Task<void> start() override { co_return; }
    QCoro::Task<void> stop(bool) override { co_return; }
    void emitPacket(const InterviewAudioPacket &packet) { Q_EMIT packetReady(packet); }
};

class SilentAnalytics final : public AppAnalyticsService
{
public:
    QCoro::Task<bool> track(QString, AnalyticsProperties) override { co_return true; }
};

// The repository as far as a session needs it: the socket to a local peer.
class LoopbackRepository final : public test::UnusedInterviewRepository
{
public:
    explicit LoopbackRepository(QUrl url)
        : m_url(std::move(url))
    {
    }

    QCoro::Task<Result<WebSocketChannel>> startInterviewCopilotSession(InterviewCopilotSessionSettings) override
    {
        auto socket = std::make_unique<QWebSocket>();
        QWebSocket *raw = socket.get();
        auto channel = std::make_shared<WebSocketConnection>(std::move(socket));
        raw->open(m_url);
        co_await waitForSignalOrDestroyed(raw, &QWebSocket::connected);
        co_return Result<WebSocketChannel>::ok(channel);
    }
    QString encodeInterviewCopilotInSessionSettings(const InterviewCopilotInSessionSettings &settings) const override
    {
        return settings.modelTier;
    }

private:
    QUrl m_url;
};

// A peer that reads and drops every frame, and streams answers on request.
struct Peer {
    Peer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QWebSocketServer::newConnection, [this] {
            socket.reset(server.nextPendingConnection());
            QObject::connect(socket.get(), &QWebSocket::binaryMessageReceived,
                             [this](const QByteArray &frame) { receivedBytes += frame.size(); });
            receivedBytes = 0;
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(server.serverPort())); }

    QWebSocketServer server{QStringLiteral("bench"), QWebSocketServer::NonSecureMode};
    std::unique_ptr<QWebSocket> socket;
    qint64 receivedBytes = 0;
};

// A running double-stream session over loopback.
struct Session {
    Session()
        : repository(peer.url())
        , coordinator(analytics, {}, &desktop, repository, microphone, clock)
    {
        auto request = std::make_shared<InterviewSessionStartRequest>();
        request->settings.mode = InterviewCopilotSessionMode::doubleStream;
        request->settings.modelTier = std::make_shared<const InterviewModelTier>(
            InterviewModelTier{QStringLiteral("speed"), {}, {}, {}, 1, false});
        request->useDesktopAudioCapture = true;
        bool done = false;
        auto starting = [](InterviewSessionCoordinator &c, InterviewSessionStartRequestRef r,
                           bool &finished) -> QCoro::Task<void> {
            co_await c.startSessionOperation(r);
            finished = true;
        };
        startDetached(starting(coordinator, request, done), "bench start");
        while (!done || !peer.socket) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

    // Runs the event loop until the peer has read every audio byte sent so far, as the 20 ms
    // between real packets would.
    void drain()
    {
        const qint64 sent = coordinator.diagnosticsSnapshot().wsSendBytesTotal;
        for (int round = 0; round < 10'000 && peer.receivedBytes < sent; ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    Peer peer;
    test::FakeClock clock;
    SilentAnalytics analytics;
    BenchSource desktop;
    BenchSource microphone;
    LoopbackRepository repository;
    InterviewSessionCoordinatorImpl coordinator;
};

void BM_PacketToSocket(benchmark::State &state)
{
    Session session;
    const InterviewAudioPacket packet{InterviewAudioPacketSource::system, InterviewAudioPacketFormat::pcmS16le16kMono,
                                      QByteArray(kPacketBytes, '\x2a')};
    // The session has already sent this many packets.
    for (qint64 i = 0; i < state.range(0); ++i) {
        session.desktop.emitPacket(packet);
        if (i % 256 == 0) {
            session.drain();
        }
    }
    session.drain();
    int sinceDrain = 0;
    for (auto _ : state) {
        session.desktop.emitPacket(packet);
        if (++sinceDrain == 256) {
            state.PauseTiming();
            session.drain();
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    if (session.coordinator.diagnosticsSnapshot().wsSendCount != state.range(0) + qint64(state.iterations())) {
        state.SkipWithError("a packet was not sent");
    }
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

// Bytes of the heap in use (what the allocator has handed out and not got back).
qint64 heapInUse()
{
    return static_cast<qint64>(mallinfo2().uordblks);
}

void simulateSixtyMinutes(int answers)
{
    Session session;
    const qint64 atStart = residentBytes();
    InterviewMessageReducer reducer;
    QObject::connect(&session.coordinator, &InterviewSessionCoordinator::onMessage,
                     [&reducer](const InterviewCopilotMessage &message) { reducer.upsert(message); });
    const InterviewAudioPacket packet{InterviewAudioPacketSource::system, InterviewAudioPacketFormat::pcmS16le16kMono,
                                      QByteArray(kPacketBytes, '\x2a')};
    const int kPackets = qEnvironmentVariableIntValue("VQ_BENCH_PACKETS") > 0 ? qEnvironmentVariableIntValue("VQ_BENCH_PACKETS") : 180000;
    const int kAnswers = answers;
    constexpr int kFramesPerAnswer = 20;
    const int kPacketsPerAnswer = kAnswers > 0 ? kPackets / kAnswers : kPackets;

    // Warm up: the first minute, so that the baseline holds Qt's own buffers.
    for (int i = 0; i < 3000; ++i) {
        session.desktop.emitPacket(packet);
        session.clock.advance(20ms);
        if (i % 50 == 0) {
            session.drain();
        }
    }
    session.drain();
    const qint64 before = residentBytes();
    const qint64 heapBefore = heapInUse();
    const qint64 sentBefore = session.coordinator.diagnosticsSnapshot().wsSendCount;

    int answer = 0;
    for (int i = 0; i < kPackets; ++i) {
        session.desktop.emitPacket(packet);
        session.clock.advance(20ms);
        // Each answer grows over its first frames, as the service streams it.
        const int step = i % kPacketsPerAnswer;
        if (step < kFramesPerAnswer && i / kPacketsPerAnswer < kAnswers) {
            answer = i / kPacketsPerAnswer;
            const QJsonObject data{{QStringLiteral("id"), QStringLiteral("answer-%1").arg(answer)},
                                   {QStringLiteral("question"), QStringLiteral("问题 %1").arg(answer)},
                                   {QStringLiteral("answer"), QString(qsizetype(30) * (step + 1), u'答')}};
            session.peer.socket->sendTextMessage(QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("data"), data}})
                    .toJson(QJsonDocument::Compact)));
        }
        if (i % 50 == 0) {
            session.drain();
        }
    }
    for (int i = 0; i < 20; ++i) {
        session.drain();
    }
    const qint64 after = residentBytes();
    const qint64 heapAfter = heapInUse();
    // What the kept messages' strings occupy (a string read from UTF-8 keeps room for every byte).
    qint64 textBytes = 0;
    for (const InterviewCopilotMessage &message : reducer.questionAnswerPairs()) {
        textBytes += (message.id.capacity() + message.question.capacity() + message.answer.capacity())
            * qint64(sizeof(QChar));
    }
    const auto mib = [](qint64 bytes) { return static_cast<double>(bytes) / 1048576.0; };
    std::printf("60-minute session: %lld packets sent, %zu messages (their text takes %lld bytes); resident memory %.1f MiB "
                "at the session's start, %.1f MiB after its first minute, %.1f MiB at its end: growth %.1f KiB over "
                "the 60 minutes; heap in use %.1f KiB -> %.1f KiB: growth %.1f KiB\n",
                static_cast<long long>(session.coordinator.diagnosticsSnapshot().wsSendCount - sentBefore),
                static_cast<size_t>(reducer.messageCount()), static_cast<long long>(textBytes), mib(atStart),
                mib(before), mib(after), static_cast<double>(after - before) / 1024.0,
                static_cast<double>(heapBefore) / 1024.0, static_cast<double>(heapAfter) / 1024.0,
                static_cast<double>(heapAfter - heapBefore) / 1024.0);
}

} // namespace

BENCHMARK(BM_PacketToSocket)->Arg(0)->Arg(150'000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // First, in a fresh process, so that no freed memory of the benchmarks hides growth.
    simulateSixtyMinutes(0);
    simulateSixtyMinutes(400);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
