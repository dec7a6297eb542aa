#pragma once

// A session coordinator over the real interview repository, API client and a fresh fake cloud,
// with scripted audio sources, recorded analytics and its own clock (the API client keeps another
// one, so that the coordinator's time-outs are tested alone).

#include "api_test_rig.h"
#include "await_task.h"
#include "fake_clock.h"

#include "interview/api/interview_api_impl.h"
#include "interview/audio/interview_audio_source.h"
#include "interview/data/interview_repository_impl.h"
#include "interview/session/interview_session_coordinator_impl.h"

#include "fake_cloud_interview.h"

#include <QSignalSpy>

#include <memory>

namespace vq::test {

// An audio source driven by the test: its start and stop succeed, fail or hang until released.
class ScriptedAudioSource final : public InterviewAudioSource
{
    Q_OBJECT

public:
    using InterviewAudioSource::InterviewAudioSource;

    QCoro::Task<void> start() override;
    QCoro::Task<void> stop(bool flush = true) override;

    void releaseStart() { m_startGate->settle(true); }
    void releaseStop() { m_stopGate->settle(true); }
    void emitPacket(const QByteArray &bytes, InterviewAudioPacketSource source = InterviewAudioPacketSource::system)
    {
        Q_EMIT packetReady(InterviewAudioPacket { source, InterviewAudioPacketFormat::pcmS16le16kMono, bytes });
    }

    int startCount = 0;
    int stopCount = 0;
    bool lastStopFlushed = false;
    bool running = false;
    bool holdStart = false;
    bool holdStop = false;
    bool failStart = false;
    QString failStartMessage = QStringLiteral("capture device is busy");

private:
    std::unique_ptr<detail::SignalRace> m_startGate = std::make_unique<detail::SignalRace>();
    std::unique_ptr<detail::SignalRace> m_stopGate = std::make_unique<detail::SignalRace>();
};

// Analytics that only records.
class RecordedAnalytics final : public AppAnalyticsService
{
public:
    QCoro::Task<bool> track(QString eventName, AnalyticsProperties properties = {}) override
    {
        events.append({ eventName, properties });
        co_return true;
    }
    // The value of `key` of every event named `name`, in order.
    [[nodiscard]] QStringList values(const QString &name, const QString &key) const
    {
        QStringList out;
        for (const auto &[event, properties] : events) {
            if (event != name) {
                continue;
            }
            for (const auto &[k, v] : properties) {
                if (k == key) {
                    out.append(v.toString());
                }
            }
        }
        return out;
    }

    QList<std::pair<QString, AnalyticsProperties>> events;
};

// The microphone's health and counters, set by the test.
class FakeSessionMicrophone final : public InterviewSessionMicrophone
{
    Q_OBJECT

public:
    [[nodiscard]] MobileMicrophoneCaptureHealthPhase phase() const override { return currentPhase; }
    [[nodiscard]] bool isRecording() const override { return recording; }
    [[nodiscard]] bool sendTimerActive() const override { return recording; }
    [[nodiscard]] bool recorderOpen() const override { return recording; }
    [[nodiscard]] bool recorderSubscriptionActive() const override { return recording; }
    [[nodiscard]] int rebuildAttemptCount() const override { return 0; }
    [[nodiscard]] qint64 chunkCount() const override { return chunks; }
    [[nodiscard]] qint64 chunkBytesTotal() const override { return chunks * 640; }
    [[nodiscard]] std::optional<QDateTime> lastChunkAt() const override { return std::nullopt; }
    [[nodiscard]] std::optional<QDateTime> lastPacketAt() const override { return std::nullopt; }
    [[nodiscard]] qint64 droppedAudioBytesTotal() const override { return 0; }
    void resetDiagnostics() override
    {
        ++resets;
        chunks = 0;
    }
    void updateEnvironment(MobileMicrophoneCaptureEnvironmentState state) override { environments.append(state); }
    QCoro::Task<void> close() override;
    QCoro::Task<void> dispose() override;

    void report(MobileMicrophoneCaptureHealthPhase phase, MobileMicrophoneCaptureHealthReason reason)
    {
        currentPhase = phase;
        Q_EMIT healthChanged(MobileMicrophoneCaptureHealthEvent { phase, reason, QDateTime::currentDateTimeUtc(), nullptr });
    }

    MobileMicrophoneCaptureHealthPhase currentPhase = MobileMicrophoneCaptureHealthPhase::idle;
    bool recording = false;
    qint64 chunks = 0;
    int resets = 0;
    int closes = 0;
    int disposals = 0;
    QList<MobileMicrophoneCaptureEnvironmentState> environments;
};

inline InterviewModelTierRef speedTier()
{
    return std::make_shared<const InterviewModelTier>(
        InterviewModelTier { QStringLiteral("speed"), QStringLiteral("speed"), QStringLiteral("speed"), QString(), 1, false });
}

// A desktop start request in `mode`.
inline std::shared_ptr<InterviewSessionStartRequest> startRequest(InterviewCopilotSessionMode mode)
{
    auto request = std::make_shared<InterviewSessionStartRequest>();
    request->settings.mode = mode;
    request->settings.modelTier = speedTier();
    request->settings.knowledgeBaseEnabled = true;
    request->knowledgeBaseEnabled = true;
    request->useDesktopAudioCapture = true;
    return request;
}

struct SessionRig {
    static inline const QString loginToken = QStringLiteral("login-secret-7f3a9c");

    // `withDesktopSource` false: a phone's coordinator, which has no desktop audio source.
    explicit SessionRig(InterviewSessionCoordinatorOptions options = {}, AppAnalyticsService *analyticsService = nullptr,
                        bool withDesktopSource = true)
        : coordinator(analyticsService ? *analyticsService : analytics,
              [this](const InterviewSessionDiagnosticsSnapshot &snapshot) {
                  snapshots.append(snapshot);
                  OrderedJsonObject payload;
                  payload.add(QStringLiteral("client_session_id"), snapshot.clientSessionId.value_or(QString()));
                  payload.add(QStringLiteral("ws_send_count"), snapshot.wsSendCount);
                  return payload;
              },
              withDesktopSource ? &desktop : nullptr, repository, microphone, clock, options)
    {
        api.signIn(loginToken);
        api.cloud.addArea<FakeInterviewCloud>();
    }

    FakeInterviewCloud &cloud() { return api.cloud.area<FakeInterviewCloud>(); }
    // The server side of the latest session socket.
    FakeInterviewSessionPeer *peer()
    {
        const auto peers = cloud().sessionPeers();
        return peers.isEmpty() ? nullptr : peers.last();
    }

    InterviewSessionStartOperationResult start(const InterviewSessionStartRequestRef &request)
    {
        return *awaitTask(coordinator.startSessionOperation(request));
    }

    ApiRig api;
    InterviewApiImpl interviewApi { *api.client };
    InterviewRepositoryImpl repository { interviewApi, ApiOrigin::parse(api.cloud.origin()), api.preferences, api.clock,
        std::make_shared<InterviewLanguageCatalogCacheState>() };
    FakeClock clock;
    RecordedAnalytics analytics;
    ScriptedAudioSource desktop;
    ScriptedAudioSource microphone;
    QList<InterviewSessionDiagnosticsSnapshot> snapshots;
    InterviewSessionCoordinatorImpl coordinator;
    QSignalSpy errors { &coordinator, &InterviewSessionCoordinator::onError };
    QSignalSpy ended { &coordinator, &InterviewSessionCoordinator::onSessionEnded };
    QSignalSpy started { &coordinator, &InterviewSessionCoordinator::onSessionStarted };
    QSignalSpy recording { &coordinator, &InterviewSessionCoordinator::onRecordingChanged };
    QSignalSpy messages { &coordinator, &InterviewSessionCoordinator::onMessage };
    QSignalSpy languageRejected { &coordinator, &InterviewSessionCoordinator::onLanguageRejected };
    QSignalSpy balanceExhausted { &coordinator, &InterviewSessionCoordinator::onBalanceExhausted };
};

} // namespace vq::test
