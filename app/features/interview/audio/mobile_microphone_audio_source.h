#pragma once

#include "interview_audio_source.h"
#include "microphone_audio_recorder.h"
#include "mobile_microphone_capture_health.h"

#include <QDateTime>
#include <QList>
#include <QPointer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace vq {

class AppTimer;
class Clock;
class OneShotCompletion;

namespace detail {
class MicrophoneFirstChunk;
} // namespace detail

// The phone's own microphone for a single-stream interview: 16 kHz mono 16-bit PCM from a
// recorder, sent every 200 ms as one WAV packet (microphone, wavPcm16). It watches its recorder:
// a capture that delivers nothing, errors or ends is torn down and rebuilt, at most twice within
// 9 s, before the source gives up (`failed`); in the background it drops audio and resumes on
// return. Every change of its health is published on `healthChanged`.
//
// Everything runs on the thread that owns it; deadlines and timers run on the injected clock.
// On the desktop it is built but never started.
class MobileMicrophoneAudioSource final : public InterviewAudioSource
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds sendPeriod { 200 };
    static constexpr int sampleRate = 16000;
    static constexpr int channelCount = 1;

    // `clock` must outlive the source. Without a factory the platform's recorder is used.
    explicit MobileMicrophoneAudioSource(Clock &clock, MicrophoneAudioRecorderFactory recorderFactory = {}, QObject *parent = nullptr);
    ~MobileMicrophoneAudioSource() override;

    // Opens a recorder ahead of time; concurrent callers share one open.
    QCoro::Task<void> open();
    // Starts capturing; completes when the recorder's start has completed, not when audio comes.
    // Does nothing while already running (unless failed). In the background it only marks the
    // source suspended; capture begins on return to the foreground.
    QCoro::Task<void> start() override;
    // Stops capturing; with `flush` the chunks since the last packet go out as a last packet. The
    // recorder stays open for the next start. A failure of the recorder's stop is raised after the
    // cleanup.
    QCoro::Task<void> stop(bool flush = true) override;
    // `stop()`, then closes and forgets the recorder; the first failure of the two is raised.
    QCoro::Task<void> close();
    // Ends the source for good (later calls do nothing): pending audio is dropped, the recorder
    // closed, the health events and then the packets end (`healthEventsClosed`, `ended`).
    QCoro::Task<void> dispose();

    // The application's foreground (active) or background (suspended) state.
    void updateEnvironment(MobileMicrophoneCaptureEnvironmentState state);
    // Zeroes the chunk, byte and discarded-byte counts and forgets the last chunk and packet times.
    void resetDiagnostics();

    // Read by the session for its state and diagnostics.
    [[nodiscard]] bool timerActive() const;
    [[nodiscard]] bool isCapturing() const { return m_capturing; }
    [[nodiscard]] MobileMicrophoneCaptureHealthPhase phase() const { return m_phase; }
    [[nodiscard]] bool hasOpenRecorder() const { return m_recorder != nullptr; }
    [[nodiscard]] bool hasCaptureSubscription() const { return m_sink != nullptr; }
    [[nodiscard]] int rebuildAttemptsSinceStart() const { return m_rebuildAttemptsSinceStart; }
    [[nodiscard]] qint64 chunksReceived() const { return m_chunksReceived; }
    [[nodiscard]] qint64 bytesReceived() const { return m_bytesReceived; }
    [[nodiscard]] qint64 bytesDiscarded() const { return m_bytesDiscarded; }
    [[nodiscard]] std::optional<QDateTime> lastChunkAt() const { return m_lastChunkAt; }
    [[nodiscard]] std::optional<QDateTime> lastPacketAt() const { return m_lastPacketAt; }
    [[nodiscard]] std::exception_ptr lastError() const { return m_lastError; }
    [[nodiscard]] bool isDisposed() const { return m_disposed; }

Q_SIGNALS:
    void healthChanged(const vq::MobileMicrophoneCaptureHealthEvent &event);
    // The health events have ended (after dispose).
    void healthEventsClosed();

private:
    struct StreamFailure {
        quint64 capture = 0;
        MobileMicrophoneCaptureHealthReason reason = MobileMicrophoneCaptureHealthReason::streamError;
        std::exception_ptr error;
    };

    QCoro::Task<void> runOpen();
    // Starts a capture on `recorder`; its result completes with the capture's first chunk (or
    // with none at once when the capture was overtaken).
    QCoro::Task<std::shared_ptr<detail::MicrophoneFirstChunk>> startCapture(
        quint64 generation, std::shared_ptr<MicrophoneAudioRecorder> recorder, bool rebuild, std::optional<qint64> deadlineMs);
    QCoro::Task<void> recover(quint64 generation, MobileMicrophoneCaptureHealthReason reason, std::exception_ptr cause);
    QCoro::Task<void> retireRecorder(std::optional<qint64> deadlineMs);
    void detachCapture(bool raiseCaptureNumber = true);
    void giveAttemptBack();

    void handleChunk(quint64 capture, const QByteArray &chunk);
    void handleStreamFailure(quint64 capture, MobileMicrophoneCaptureHealthReason reason, std::exception_ptr error);
    void sendPending();
    void watchdogTick();
    void requestRecovery(MobileMicrophoneCaptureHealthReason reason, std::exception_ptr error);
    void startTimers();
    void stopTimers();
    void discardPending();
    void moveTo(MobileMicrophoneCaptureHealthPhase phase, MobileMicrophoneCaptureHealthReason reason, std::exception_ptr error = {});
    void publish(MobileMicrophoneCaptureHealthPhase phase, MobileMicrophoneCaptureHealthReason reason, std::exception_ptr error);
    [[nodiscard]] bool isCurrent(quint64 generation) const;
    [[nodiscard]] bool isActive() const { return m_environment == MobileMicrophoneCaptureEnvironmentState::active; }
    [[nodiscard]] qint64 nowMs() const;

    Clock *m_clock;
    MicrophoneAudioRecorderFactory m_recorderFactory;

    std::shared_ptr<MicrophoneAudioRecorder> m_recorder;
    bool m_recorderStarted = false;

    quint64 m_captureNumber = 0;
    std::shared_ptr<MicrophoneByteSink> m_sink;
    std::shared_ptr<detail::MicrophoneFirstChunk> m_firstChunk;
    bool m_captureIsRebuild = false;
    std::optional<StreamFailure> m_pendingStreamFailure;
    QList<QByteArray> m_pendingChunks;

    std::unique_ptr<AppTimer> m_sendTimer;
    std::unique_ptr<AppTimer> m_watchdog;

    std::shared_ptr<OneShotCompletion> m_recovery;
    std::shared_ptr<OneShotCompletion> m_open;

    bool m_running = false;
    bool m_capturing = false;
    MobileMicrophoneCaptureEnvironmentState m_environment = MobileMicrophoneCaptureEnvironmentState::active;
    bool m_disposed = false;
    bool m_healthClosed = false;
    bool m_packetsClosed = false;
    bool m_startStageInProgress = false;
    quint64 m_startGeneration = 0;

    std::optional<qint64> m_lastChunkMs;
    std::optional<qint64> m_nextChunkDeadlineMs;
    std::optional<qint64> m_lastRebuildMs;
    int m_episodeAttempts = 0;
    int m_rebuildAttemptsSinceStart = 0;

    MobileMicrophoneCaptureHealthPhase m_phase = MobileMicrophoneCaptureHealthPhase::idle;
    std::exception_ptr m_lastError;

    qint64 m_chunksReceived = 0;
    qint64 m_bytesReceived = 0;
    qint64 m_bytesDiscarded = 0;
    std::optional<QDateTime> m_lastChunkAt;
    std::optional<QDateTime> m_lastPacketAt;
};

} // namespace vq
