#pragma once

#include "mock_interview/data/mock_interview_session_transport.h"
#include "mock_interview/domain/mock_interview_turn.h"

#include "platform/mock_interview_audio_engine.h"
#include "utils/clock.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vq {

class OneShotCompletion;

enum class MockInterviewConnectionPhase {
    idle,
    preparingAudio,
    connecting,
    live,
    reconnecting,
    stopping,
    ended,
    error,
    // The cloud refused the session's socket for its login (an expired login, answered by the
    // API client's sign-out): the session is over without a failure of its own. Treated like ended.
    detached,
};

// The member's name, as diagnostics report it.
[[nodiscard]] QString mockInterviewConnectionPhaseName(MockInterviewConnectionPhase phase);

enum class MockInterviewFailureKind {
    audioDevice,
    connection,
    insufficientPoints,
    microphonePermission,
    service,
};

[[nodiscard]] QString mockInterviewFailureKindName(MockInterviewFailureKind kind);

// Why a session failed, with the texts the screen shows.
struct MockInterviewFailure {
    MockInterviewFailureKind kind = MockInterviewFailureKind::service;
    QString title;
    QString message;

    [[nodiscard]] static MockInterviewFailure of(MockInterviewFailureKind kind);
    // Microphone permission for the codes "permission_denied" and "microphone_permission_denied",
    // the audio device for everything else.
    [[nodiscard]] static MockInterviewFailure fromAudioStart(const std::exception_ptr &error);
    // Too few points for 401006, 407002, 411004, 411005 and 412002; the service otherwise.
    [[nodiscard]] static MockInterviewFailure fromBackend(qint64 code);
    friend bool operator==(const MockInterviewFailure &, const MockInterviewFailure &) = default;
};

struct MockInterviewAudioFrameRoute {
    bool accept = false;
    std::optional<QString> responseId;
};

// Which interviewer response incoming audio belongs to, and whether it is being dropped.
struct MockInterviewAudioSegmentScope {
    // The server marks its audio segments (otherwise: legacy mode).
    bool segmented = false;
    std::optional<QString> responseId;
    bool suppressed = false;

    [[nodiscard]] MockInterviewAudioSegmentScope mark(const QString &id) const { return { true, id, false }; }
    [[nodiscard]] MockInterviewAudioSegmentScope clear() const { return { segmented, std::nullopt, suppressed }; }
    [[nodiscard]] MockInterviewAudioSegmentScope suppress() const { return { segmented, std::nullopt, true }; }
    [[nodiscard]] MockInterviewAudioSegmentScope resumeLegacy() const
    {
        return segmented ? *this : MockInterviewAudioSegmentScope { false, responseId, false };
    }
    [[nodiscard]] MockInterviewAudioFrameRoute route() const
    {
        if (suppressed || (segmented && !responseId)) {
            return { false, std::nullopt };
        }
        return { true, responseId };
    }
};

// The microphone's last RMS level (0 … 1), observed apart from the coordinator's other state.
class MockInterviewInputLevel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double value READ value NOTIFY valueChanged)

public:
    using QObject::QObject;
    [[nodiscard]] double value() const { return m_value; }
    void setValue(double value);

Q_SIGNALS:
    void valueChanged();

private:
    double m_value = 0.0;
};

// Runs one live voice session of a mock interview: the host's audio engine, the session socket,
// the turn state and question cards, barge-in, reconnection within a grace window and audio
// restarts after device changes; it ends through a stop handshake or with a failure. One
// coordinator per attempt. All time is the injected clock's.
class MockInterviewSessionCoordinator : public QObject
{
    Q_OBJECT

public:
    using DiagnosticCallback = std::function<void(const QString &event, const QVariantMap &properties)>;

    // Owns `audioEngine` (disposes it); `clock` must outlive the coordinator.
    MockInterviewSessionCoordinator(QString socketPath, bool suggestedAnswersRequested, std::shared_ptr<MockInterviewAudioEngine> audioEngine,
        std::shared_ptr<MockInterviewSessionTransport> transport, Clock &clock, DiagnosticCallback onDiagnostic = {}, QObject *parent = nullptr);
    // Disposes.
    ~MockInterviewSessionCoordinator() override;

    // Starts the engine and the first connection; completes when that attempt has ended. Once.
    QCoro::Task<void> start();
    // Asks the server to end the session; completes once the engine is stopped and the stop was sent
    // (or a reconnect will send it). The phase reaches ended or error later.
    QCoro::Task<void> stop();
    // Ends everything at once and releases the engine; idempotent.
    void dispose();

    [[nodiscard]] MockInterviewConnectionPhase phase() const { return m_phase; }
    [[nodiscard]] const MockInterviewTurnState &turnState() const { return m_turnState; }
    [[nodiscard]] const QList<MockInterviewQuestionCard> &questionCards() const { return m_questionCards; }
    [[nodiscard]] bool isAwaitingQuestionCard() const { return m_awaitedCardResponseId.has_value(); }
    [[nodiscard]] std::optional<bool> serverSuggestedAnswers() const { return m_serverSuggestedAnswers; }
    [[nodiscard]] bool showsSuggestedAnswers() const { return m_suggestedAnswersRequested && m_serverSuggestedAnswers.value_or(true); }
    [[nodiscard]] MockInterviewInputLevel *inputLevel() const { return m_inputLevel.get(); }
    [[nodiscard]] std::optional<QDateTime> deadline() const { return m_deadline; }
    [[nodiscard]] std::optional<QString> endReason() const { return m_endReason; }
    [[nodiscard]] std::optional<MockInterviewFailure> failure() const { return m_failure; }
    [[nodiscard]] std::optional<std::chrono::milliseconds> answeringFor() const;
    [[nodiscard]] bool isDisposed() const { return m_disposed; }

Q_SIGNALS:
    // After each change of the phase, turn state, cards, card wait, failure or end reason.
    void changed();

private:
    struct PlaybackOperation {
        QString responseId;
        QByteArray pcm;
        bool isFinal = false;
        qint64 epoch = 0;
    };
    struct DiagnosticsBaseline;

    QCoro::Task<void> connectAttempt(bool initial);
    QCoro::Task<std::shared_ptr<MockInterviewSessionConnection>> openConnection(QString url);
    void handleTransportEvent(qint64 generation, const MockInterviewTransportEvent &event);
    void handleServerEvent(const MockInterviewServerEvent &event);
    void handleInterviewerAudio(const QByteArray &bytes);
    void handleAudioEvent(const MockInterviewAudioEvent &event);
    void bargeIn(const std::optional<QString> &captionKey);
    void scheduleReconnect();
    void restartAudio(const QString &reason);
    QCoro::Task<void> runRestart(QString reason, int restartCount, std::shared_ptr<OneShotCompletion> done);
    QCoro::Task<void> interruptForBargeIn();
    // Ended, failed or detached: nothing runs any more.
    [[nodiscard]] bool isOver() const;
    void fail(const MockInterviewFailure &failure, const QString &cause);
    void finish(const QString &reason);
    // The sign-out that the refusal started answers it (the user is told, the sign-in page replaces
    // the screen): the session ends detached, reports nothing and keeps no failure for the screen.
    void endForExpiredLogin();
    // Into a final phase: nothing runs any more, the engine stops and the socket closes.
    void end(MockInterviewConnectionPhase phase, int closeCode, const QString &closeReason);
    void beginTerminalTeardown(int code, const QString &reason);
    QCoro::Task<void> reportGlitches();
    void appendPlayback(PlaybackOperation operation);
    QCoro::Task<void> runPlaybackChain();
    QCoro::Task<void> enqueueWithBackpressure(PlaybackOperation operation);
    void suppressAudio();
    void awaitQuestionCard(const QString &responseId);
    void stopAwaitingQuestionCard();
    void flushLegacyResponse();
    QString legacyResponseId() const;
    bool send(const QByteArray &json);
    void sendReceipt(MockInterviewSessionConnection *connection, const char *type, const QString &responseId, qint64 playedMs);
    void armStopAcknowledgement();
    void cancelTimers();
    void detachConnection();
    void report(const QString &event, const QVariantMap &properties);
    [[nodiscard]] double audioContextTime() const;
    void setPhase(MockInterviewConnectionPhase phase);
    void notify();

    QString m_socketPath;
    bool m_suggestedAnswersRequested;
    std::shared_ptr<MockInterviewAudioEngine> m_audioEngine;
    std::shared_ptr<MockInterviewSessionTransport> m_transport;
    Clock *m_clock;
    DiagnosticCallback m_onDiagnostic;

    MockInterviewConnectionPhase m_phase = MockInterviewConnectionPhase::idle;
    MockInterviewTurnState m_turnState;
    QList<MockInterviewQuestionCard> m_questionCards;
    std::optional<QString> m_awaitedCardResponseId;
    std::optional<bool> m_serverSuggestedAnswers;
    std::unique_ptr<MockInterviewInputLevel> m_inputLevel;
    std::optional<QDateTime> m_deadline;
    std::optional<QString> m_endReason;
    std::optional<MockInterviewFailure> m_failure;

    bool m_running = false;
    bool m_stopRequested = false;
    bool m_disposed = false;
    bool m_started = false;
    qint64 m_generation = 0;
    // The generation of the connection that carried the stop as soon as it opened.
    std::optional<qint64> m_stopSentGeneration;
    qint64 m_epoch = 0;
    int m_reconnectAttempt = 0;
    std::optional<QDateTime> m_graceDeadline;
    MockInterviewAudioSegmentScope m_scope;
    // Legacy mode: the number of the connection's response being received (1 for the first), and
    // whether audio of it was queued without its final marker yet.
    int m_legacyResponseNumber = 1;
    bool m_legacyResponseOpen = false;
    QString m_legacyFlushResponseId;
    qint64 m_legacyFlushEpoch = 0;

    std::shared_ptr<MockInterviewSessionConnection> m_connection;
    QMetaObject::Connection m_connectionSubscription;
    std::shared_ptr<MockInterviewSessionConnection> m_terminalConnection;
    QList<QMetaObject::Connection> m_audioSubscription;

    std::unique_ptr<AppTimer> m_reconnectTimer;
    std::unique_ptr<AppTimer> m_stopAckTimer;
    std::unique_ptr<AppTimer> m_legacyFlushTimer;
    std::unique_ptr<AppTimer> m_cardWaitTimer;

    std::deque<PlaybackOperation> m_playbackQueue;
    bool m_playbackRunning = false;
    std::shared_ptr<OneShotCompletion> m_restart;
    std::shared_ptr<OneShotCompletion> m_terminalTeardown;
    std::shared_ptr<DiagnosticsBaseline> m_diagnosticsBaseline;
    QList<qint64> m_restartTimesMs;
    std::optional<qint64> m_candidateSpeechStartMs;
    // The session clock, in the clock's microseconds.
    std::optional<qint64> m_sessionClockStartUs;
    std::optional<qint64> m_sessionClockStoppedUs;
};

} // namespace vq
