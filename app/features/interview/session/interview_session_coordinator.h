#pragma once

#include "interview/audio/mobile_microphone_capture_health.h"
#include "interview/domain/interview_copilot_in_session_settings.h"
#include "interview/domain/interview_copilot_message.h"
#include "interview/domain/interview_copilot_session_settings.h"
#include "utils/ordered_json.h"
#include "utils/result.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class InterviewSessionTransport;

// Where a coordinator is in its session: idle, starting, running, stopping (in this order).
enum class InterviewSessionLifecycleState {
    idle,
    starting,
    running,
    stopping,
};

// What the screen says about the transcription. Statuses after `restored` describe why a session
// ended and outlive its close.
enum class InterviewTranscriptionStatus {
    none,
    paused,
    interrupted,
    recovering,
    restored,
    disconnected,
    pauseExpired,
    audioUnavailable,
    providerTimeout,
    providerFailed,
    recoveryFailed,
    authorizationExpired,
};

// The application's lifecycle as the session sees it.
enum class AppLifecycleState {
    resumed,
    inactive,
    hidden,
    paused,
    detached,
};

// How a start request ended.
enum class InterviewSessionStartOutcome {
    started,
    joined,
    rejected,
    superseded,
    failed,
};

// The values' names ("idle", "providerTimeout", "resumed", "joined").
QString interviewSessionLifecycleStateName(InterviewSessionLifecycleState state);
QString interviewTranscriptionStatusName(InterviewTranscriptionStatus status);
QString appLifecycleStateName(AppLifecycleState state);
QString interviewSessionStartOutcomeName(InterviewSessionStartOutcome outcome);
// Qt's application state in the session's terms: active → resumed, suspended → paused.
AppLifecycleState appLifecycleStateFromQt(Qt::ApplicationState state);

// One request to start a session, built by the copilot view model for each start. Requests are
// compared by identity: the same object given twice joins the running start.
struct InterviewSessionStartRequest {
    InterviewCopilotSessionSettings settings;
    std::optional<QString> pcRelayHost; // a phone's PC relay; none on the desktop
    std::optional<int> pcRelayPort;
    bool knowledgeBaseEnabled = false;
    std::optional<QString> answerInstruction; // text of the chosen answer prompt
    QString networkErrorMessage = QStringLiteral("network error");
    bool useDesktopAudioCapture = false;
    bool startMicrophoneCapture = false;
};
using InterviewSessionStartRequestRef = std::shared_ptr<const InterviewSessionStartRequest>;

// The outcome of a start and its result: Ok, or Error with the cause.
struct InterviewSessionStartOperationResult {
    InterviewSessionStartOutcome outcome = InterviewSessionStartOutcome::failed;
    Result<void> result = Result<void>::ok();
};

// What the session knows about its audio at one moment; the diagnostics message is built from it.
struct InterviewSessionDiagnosticsSnapshot {
    std::optional<QString> clientSessionId;
    qint64 wsSendCount = 0;      // binary audio messages sent
    qint64 wsSendBytesTotal = 0; // their bytes, framing headers included
    std::optional<QDateTime> lastWsSendAt;
    bool wsOpen = false; // a transport is attached and has not ended
    qint64 audioChunkCount = 0;
    qint64 audioChunkBytesTotal = 0;
    std::optional<QDateTime> lastAudioChunkAt;
    bool sendTimerActive = false;
    bool recorderSubscriptionActive = false;
    bool recorderOpen = false;
    bool recording = false;
    MobileMicrophoneCaptureHealthPhase microphoneHealthPhase = MobileMicrophoneCaptureHealthPhase::idle;
    int microphoneRebuildAttemptCount = 0;
    std::optional<QDateTime> lastMicrophonePacketAt;
    qint64 microphoneDroppedAudioBytesTotal = 0;
    std::optional<MobileMicrophoneCaptureHealthReason> microphoneHealthReason;
    std::optional<QString> microphoneHealthError;
    std::optional<QDateTime> lastMicrophoneHealthEventAt;
    int retiringCleanupCount = 0; // owned clean-ups still running

    friend bool operator==(const InterviewSessionDiagnosticsSnapshot &,
                           const InterviewSessionDiagnosticsSnapshot &) = default;
    [[nodiscard]] QString toString() const;
};

// Owns at most one live-interview session at a time and is reused for every session of its
// owner: starts the session's audio source, opens the session socket, routes audio into it, turns
// server events into the signals below, runs the lifecycle protocol with the server, sends
// diagnostics and closes everything again.
//
// Everything runs on the UI thread; the signals are emitted synchronously.
class InterviewSessionCoordinator : public QObject
{
    Q_OBJECT

public:
    // Maps a snapshot to the diagnostics message's keys, in their order.
    using DiagnosticsPayloadBuilder = std::function<OrderedJsonObject(const InterviewSessionDiagnosticsSnapshot &)>;

    using QObject::QObject;
    ~InterviewSessionCoordinator() override;

    // Starts a session. Never throws: every failure is a result.
    virtual QCoro::Task<InterviewSessionStartOperationResult> startSessionOperation(
        InterviewSessionStartRequestRef request) = 0;
    // One in-session settings message (a typed question, a model tier, the knowledge-base switch
    // or an answer prompt) to the running session; false without one or when the send failed.
    virtual bool sendSettings(const InterviewCopilotInSessionSettings &settings) = 0;

    // Ends the session and completes when everything is released; every call while a close runs
    // shares it. With `flushRecording` the microphone sends what it has buffered first. With an
    // expected transport or generation the close happens only while those are still current.
    virtual QCoro::Task<void> close(bool flushRecording = true,
                                    const InterviewSessionTransport *expectedServerTransport = nullptr,
                                    std::optional<int> expectedGeneration = std::nullopt) = 0;
    // The owner's end: releases the session without notifying the owner and disposes the
    // microphone. Later starts are rejected.
    virtual QCoro::Task<void> dispose() = 0;

    virtual void updateAppLifecycle(AppLifecycleState state) = 0;
    virtual void updateMicrophoneEnvironment(MobileMicrophoneCaptureEnvironmentState state) = 0;

    // A client session id when there is none yet.
    virtual void ensureDiagnosticsSession() = 0;
    // A new client session id; audio counters, frame sequence and microphone counters cleared.
    virtual void resetDiagnostics() = 0;

    [[nodiscard]] virtual InterviewSessionLifecycleState lifecycleState() const = 0;
    [[nodiscard]] virtual InterviewTranscriptionStatus transcriptionStatus() const = 0;
    // A server transport is attached and has not ended.
    [[nodiscard]] virtual bool isConnected() const = 0;
    [[nodiscard]] virtual InterviewSessionDiagnosticsSnapshot diagnosticsSnapshot() const = 0;
    // Changes when a session is committed and when a close releases its transport.
    [[nodiscard]] virtual int transportGeneration() const = 0;

Q_SIGNALS:
    // The lifecycle state, the transcription status or the connection changed.
    void onConnectionChanged();
    // A notice of the desktop source, or a microphone recovery text.
    void onAudioNotice(const QString &notice);
    // The server reported that the points ran out.
    void onBalanceExhausted();
    // The server rejected the speech language or the translation.
    void onLanguageRejected(const QString &reason);
    // An error text to show.
    void onError(const QString &message);
    // A message of the current session.
    void onMessage(const vq::InterviewCopilotMessage &message);
    // A session that reached the server is being closed; `endedByUser` unless the server, the
    // network or a failing source ended it.
    void onSessionEnded(bool endedByUser);
    // The session is running; `startedAt` is the local start time.
    void onSessionStarted(const QDateTime &startedAt);
    // Audio capture of the session started (true) or stopped (false).
    void onRecordingChanged(bool recording);
};

} // namespace vq
