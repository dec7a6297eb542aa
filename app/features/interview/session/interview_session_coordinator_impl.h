#pragma once

#include "interview_session_coordinator.h"
#include "interview_session_microphone.h"
#include "interview_session_transport.h"

#include "api/web_socket_channel.h"
#include "interview/relay/pc_relay_connect.h"
#include "utils/completion.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <exception>
#include <memory>

namespace vq {

class AppAnalyticsService;
class AppTimer;
class Clock;
class InterviewAudioSource;
class InterviewRepository;
class PcRelayAudioSource;
class PcRelayClient;
struct InterviewAudioPacket;

struct InterviewSessionCoordinatorOptions {
    // Hidden, paused and detached pause the client and tell the server so (the copilot keeps
    // streaming: false).
    bool pauseOnAppBackground = false;
    // The phone microphone's health and counters. None: those of the microphone source itself
    // when it is the phone microphone (MobileMicrophoneAudioSource); for any other source the
    // microphone counts as healthy while it records and as failed once it reports a failure.
    InterviewSessionMicrophone *microphone = nullptr;
    // One try to reach a phone's PC relay; none: a WebSocket to ws://host:port/ on the real network.
    PcRelayConnector connectToPc;
};

// The coordinator over the interview repository's session socket.
class InterviewSessionCoordinatorImpl final : public InterviewSessionCoordinator
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds diagnosticsPeriod{10'000};
    static constexpr std::chrono::milliseconds serverConnectTimeout{20'000};
    static constexpr std::chrono::milliseconds ownedCleanupWait{2'000};
    static constexpr std::chrono::milliseconds lifecycleAckDeadTime{5'000};
    static constexpr std::chrono::milliseconds restoredStatusDuration{3'000};
    static constexpr std::chrono::milliseconds pcRelayConnectBudget{20'000};
    static constexpr std::chrono::milliseconds pcRelayRetryPause{1'000};

    // `desktopAudioSource` may be null (a phone). The desktop capture source (MacDesktopAudioSource)
    // has its notices forwarded to onAudioNotice during a session. Every reference must outlive the
    // coordinator.
    InterviewSessionCoordinatorImpl(AppAnalyticsService &analytics, DiagnosticsPayloadBuilder buildDiagnosticsPayload,
                                    InterviewAudioSource *desktopAudioSource, InterviewRepository &repository,
                                    InterviewAudioSource &microphoneSource, Clock &clock,
                                    InterviewSessionCoordinatorOptions options = {}, QObject *parent = nullptr);
    ~InterviewSessionCoordinatorImpl() override;

    QCoro::Task<InterviewSessionStartOperationResult> startSessionOperation(
        InterviewSessionStartRequestRef request) override;
    bool sendSettings(const InterviewCopilotInSessionSettings &settings) override;
    QCoro::Task<void> close(bool flushRecording = true, const InterviewSessionTransport *expectedServerTransport = nullptr,
                            std::optional<int> expectedGeneration = std::nullopt) override;
    QCoro::Task<void> dispose() override;
    void updateAppLifecycle(AppLifecycleState state) override;
    void updateMicrophoneEnvironment(MobileMicrophoneCaptureEnvironmentState state) override;
    void ensureDiagnosticsSession() override;
    void resetDiagnostics() override;
    [[nodiscard]] InterviewSessionLifecycleState lifecycleState() const override { return m_state; }
    [[nodiscard]] InterviewTranscriptionStatus transcriptionStatus() const override { return m_status; }
    [[nodiscard]] bool isConnected() const override;
    [[nodiscard]] InterviewSessionDiagnosticsSnapshot diagnosticsSnapshot() const override;
    [[nodiscard]] int transportGeneration() const override { return m_transportGeneration; }

private:
    using Completion = OneShotCompletion;
    using CompletionRef = std::shared_ptr<Completion>;
    using TransportRef = std::shared_ptr<InterviewSessionTransport>;
    using RelayClientRef = std::shared_ptr<PcRelayClient>;
    // A relay client with the audio source read from it and the listeners of that source.
    struct RelayBinding {
        RelayClientRef client;
        std::shared_ptr<PcRelayAudioSource> source;
        QList<QMetaObject::Connection> subscription;
    };
    struct StartFlight;
    struct StartExecution;

    // Start.
    QCoro::Task<InterviewSessionStartOperationResult> awaitStart(std::shared_ptr<StartFlight> flight,
                                                                 InterviewSessionStartOutcome outcomeForCaller);
    QCoro::Task<void> runStart(std::shared_ptr<StartFlight> flight);
    QCoro::Task<InterviewSessionStartOperationResult> startSessionExecution(std::shared_ptr<StartFlight> flight);
    [[nodiscard]] bool isCurrentStart(int generation) const;
    void finishFailedStart(int generation, bool notify, const QString &mode);
    void trackStartResultFailure(const QString &mode);
    QCoro::Task<void> cleanupPendingStartResources(TransportRef transport, bool stopDesktop, bool stopMicrophone);
    QCoro::Task<Result<void>> startDesktopAudioSource();
    [[nodiscard]] static QString describeDesktopAudioError(const std::exception_ptr &error);
    QCoro::Task<bool> startMicrophoneRecording();
    // The session's socket, raced with the start's cancellation and a time-out.
    QCoro::Task<Result<WebSocketChannel>> awaitStartConnection(InterviewCopilotSessionSettings settings,
                                                               CompletionRef cancellation, QString label,
                                                               std::chrono::milliseconds timeout);
    // Tries the PC relay until it answers, a try fails for another reason than an unreachable
    // socket, the start is superseded or 20 s have passed.
    QCoro::Task<Result<WebSocketChannel>> connectToPcWithRetry(std::shared_ptr<StartFlight> flight, QString host, int port);
    void commitSessionBundle(bool desktopActive, bool framed, TransportRef transport, RelayClientRef relayClient = {});
    void listenToPcAudio(InterviewSessionTransport *transport, int generation, int relayGeneration);
    static QCoro::Task<void> closePcRelayClient(RelayBinding binding);
    void releasePendingRelay();
    void bindMicrophonePacketsTo(InterviewSessionTransport *transport, int generation);
    void bindDesktopAudioPacketsTo(InterviewSessionTransport *transport, int generation, bool framed);
    bool sendAudioTo(InterviewSessionTransport *transport, int generation, const QByteArray &bytes);
    bool sendFramedAudioPacketTo(InterviewSessionTransport *transport, int generation, const InterviewAudioPacket &packet);
    void endSessionForLostAudio(InterviewSessionTransport *transport, int generation, const QString &message);

    // Lifecycle protocol.
    void listenToServerEvent(InterviewSessionTransport *transport, int generation,
                             const InterviewSessionTransportEvent &event);
    void handleSessionReady(const InterviewSessionReadyEvent &event);
    void handleSessionLifecycle(const InterviewSessionLifecycleEvent &event);
    bool sendLifecycle(const QString &reason, bool declareCapabilities);
    void armLifecycleAckWait();
    void cancelLifecycleAckWait();
    [[nodiscard]] bool lifecycleMessageStillPending(InterviewSessionTransport *transport, int generation,
                                                    qint64 sequence) const;
    // The transport has ended, once the frames it has already handed over are handled.
    void endTransportAfterReceivedFrames(InterviewSessionTransport *transport, int generation);
    void handleTransportEnded(InterviewSessionTransport *transport, int generation);
    void handleMicrophoneHealthEvent(const MobileMicrophoneCaptureHealthEvent &event);
    void maybeShowRestoredStatus();
    [[nodiscard]] static std::optional<InterviewTranscriptionStatus> statusForTerminalReason(const QString &reason);
    void setTranscriptionStatus(InterviewTranscriptionStatus status);
    void resetLifecycleProtocol();

    // Microphone as the session sees it.
    [[nodiscard]] MobileMicrophoneCaptureHealthPhase microphonePhase() const;
    [[nodiscard]] bool microphoneRecording() const;
    [[nodiscard]] qint64 microphoneChunkCount() const;

    // Close.
    CompletionRef beginClose(bool flushRecording, bool notify, bool stopMicrophone);
    QCoro::Task<void> runClose(CompletionRef completion, int generation, bool flushRecording, bool notify,
                               bool stopMicrophone);
    QCoro::Task<void> closeCurrentResources(int generation, bool flushRecording, bool stopMicrophone);
    // Runs `action` detached, registered until it ends; the returned task waits for it at most 2 s.
    QCoro::Task<void> runOwnedCleanup(QCoro::Task<void> action, const char *what);
    CompletionRef beginOwnedCleanup(QCoro::Task<void> action, const char *what);
    QCoro::Task<void> awaitOwnedCleanup(CompletionRef cleanup);
    static QCoro::Task<void> closeTransport(TransportRef transport);
    QCoro::Task<void> stopDesktopAudioSource(bool flush);
    QCoro::Task<void> retireDesktopAudioSource(bool flush);
    QCoro::Task<void> stopMicrophoneRecording(bool flush);
    void cancelDesktopSubscriptions();
    void cancelMicrophonePacketSubscription();

    // Diagnostics.
    void sendDiagnosticsToServer(InterviewSessionTransport *transport, int generation);
    void sendCurrentDiagnosticsImmediately();
    void startDiagnosticsTimer(InterviewSessionTransport *transport, int generation);
    void stopDiagnosticsTimer();

    void track(QString event, QList<std::pair<QString, QVariant>> properties);
    void trackInterviewAction(const QString &action, const QString &mode, QList<std::pair<QString, QVariant>> properties,
                              std::optional<QString> result);

    // Dependencies.
    AppAnalyticsService &m_analytics;
    DiagnosticsPayloadBuilder m_buildDiagnosticsPayload;
    QPointer<InterviewAudioSource> m_desktopSource;
    InterviewRepository &m_repository;
    InterviewAudioSource &m_microphoneSource;
    Clock &m_clock;
    // The view of the phone microphone the coordinator made itself, when it was given none.
    std::unique_ptr<InterviewSessionMicrophone> m_ownMicrophone;
    QPointer<InterviewSessionMicrophone> m_microphone;
    PcRelayConnector m_connectToPc;
    bool m_pauseOnAppBackground;

    // Coordinator state.
    InterviewSessionLifecycleState m_state = InterviewSessionLifecycleState::idle;
    int m_operationGeneration = 0;
    int m_transportGeneration = 0;
    TransportRef m_transport;
    QList<QMetaObject::Connection> m_transportSubscription;
    std::shared_ptr<StartFlight> m_startFlight;
    CompletionRef m_closeInFlight;
    int m_pcRelayGeneration = 0;
    RelayBinding m_pcRelay;
    RelayBinding m_pendingPcRelay;
    CompletionRef m_desktopRetirement;
    bool m_desktopCaptureActive = false;
    QList<QMetaObject::Connection> m_desktopPacketSubscription;
    QMetaObject::Connection m_desktopNoticeSubscription;
    QList<QMetaObject::Connection> m_microphonePacketSubscription;
    QList<QMetaObject::Connection> m_microphoneHealthSubscription;
    bool m_disposed = false;
    bool m_transportEnded = false;
    bool m_terminalErrorReceived = false;
    bool m_endedByFailure = false;
    // Without a microphone monitor: what the session itself knows of the microphone.
    bool m_plainMicrophoneRecording = false;
    bool m_plainMicrophoneFailed = false;
    // A start is waiting for the microphone's start: a close stops it all the same.
    bool m_microphoneStarting = false;

    // Lifecycle protocol.
    AppLifecycleState m_appLifecycleState = AppLifecycleState::resumed;
    bool m_clientPaused = false;
    bool m_protocolOn = false;
    std::optional<qint64> m_serverSessionId;
    qint64 m_lastSentSequence = 0;
    qint64 m_highestAckSequence = 0;
    qint64 m_lastStateVersion = -1;
    qint64 m_lastRecoveryGeneration = 0;
    std::optional<OrderedJsonObject> m_pendingLifecyclePayload;
    bool m_pendingDeclaresCapabilities = false;
    bool m_serverActive = false;
    bool m_awaitingRestore = false;
    qint64 m_microphoneChunksAtLastLifecycle = 0;
    std::unique_ptr<AppTimer> m_ackResendTimer;
    std::unique_ptr<AppTimer> m_ackDeadTimer;
    std::unique_ptr<AppTimer> m_restoredTimer;
    InterviewTranscriptionStatus m_status = InterviewTranscriptionStatus::none;
    bool m_microphoneRecoveryNoticeShown = false;
    std::optional<MobileMicrophoneCaptureHealthEvent> m_lastMicrophoneHealthEvent;

    // Diagnostics.
    std::optional<QString> m_clientSessionId;
    qint64 m_audioSendCount = 0;
    qint64 m_audioSendBytes = 0;
    std::optional<QDateTime> m_lastAudioSendAt;
    quint32 m_frameSequence = 0;
    std::unique_ptr<AppTimer> m_diagnosticsTimer;
    QHash<quint64, CompletionRef> m_cleanupRegistry;
    quint64 m_nextCleanupId = 0;
};

} // namespace vq
