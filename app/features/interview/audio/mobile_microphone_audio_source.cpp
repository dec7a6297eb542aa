#include "mobile_microphone_audio_source.h"

#include "wav_pcm16_encoder.h"

#include "utils/clock.h"
#include "utils/completion.h"
#include "utils/detached_task.h"
#include "utils/exceptions.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"
#include "utils/timeout_exception.h"

#include <QPointer>

#include <algorithm>

namespace vq {

namespace detail {

// The outcome of a capture's first chunk: received, or not (the capture failed, ended or was
// detached first), completed once.
class MicrophoneFirstChunk : public QObject
{
    Q_OBJECT
public:
    void complete(bool received, std::exception_ptr error = {})
    {
        if (m_done) {
            return;
        }
        m_done = true;
        m_received = received;
        m_error = std::move(error);
        Q_EMIT finished();
    }
    [[nodiscard]] bool done() const { return m_done; }
    [[nodiscard]] bool received() const { return m_received; }
    [[nodiscard]] std::exception_ptr error() const { return m_error; }
Q_SIGNALS:
    void finished();

private:
    bool m_done = false;
    bool m_received = false;
    std::exception_ptr m_error;
};

} // namespace detail

namespace {

using Policy = MobileMicrophoneCaptureHealthPolicy;
constexpr const Policy &policy = mobileMicrophoneCaptureHealthPolicy;
using Phase = MobileMicrophoneCaptureHealthPhase;
using Reason = MobileMicrophoneCaptureHealthReason;

// Texts are built outside the coroutines: GCC 12 cannot compile QStringLiteral inside one.
std::exception_ptr disposedError()
{
    return std::make_exception_ptr(StateException(QStringLiteral("Microphone audio source is disposed")));
}

std::exception_ptr noFirstFrameError()
{
    return std::make_exception_ptr(StateException(QStringLiteral("Recorder ended before producing its first frame")));
}

std::exception_ptr rebuildFailedError()
{
    return std::make_exception_ptr(StateException(QStringLiteral("Microphone recorder rebuild failed")));
}

std::exception_ptr recoveryDeadlineError()
{
    return std::make_exception_ptr(TimeoutException(QStringLiteral("Microphone recovery deadline exceeded")));
}

TimeoutException stageTimedOut(const char *label)
{
    return TimeoutException(QStringLiteral("Microphone %1 timed out").arg(QLatin1String(label)));
}

TimeoutException stageBeyondDeadline(const char *label)
{
    return TimeoutException(QStringLiteral("Microphone %1 exceeded recovery deadline").arg(QLatin1String(label)));
}

QCoro::Task<bool> completion(QCoro::Task<void> task)
{
    co_await std::move(task); // no object to guard: nothing of an object follows
    co_return true;
}

// Runs one stage of the recorder's life bounded by its own time-out and, when given, by a deadline
// on the monotonic clock. A stage that does not answer in time fails; the operation itself is not
// cancelled and its late outcome is dropped.
QCoro::Task<void> runStage(Clock &clock, const char *label, QCoro::Task<void> task, std::chrono::milliseconds timeout,
    std::optional<qint64> deadlineMs)
{
    if (deadlineMs) {
        const qint64 remaining = *deadlineMs - clock.elapsedMs();
        if (remaining <= 0) {
            throw stageBeyondDeadline(label);
        }
        timeout = std::min(timeout, std::chrono::milliseconds(remaining));
    }
    // no object to guard: only the answer is read after it
    const std::optional<bool> finished = co_await awaitWithTimeout(clock, completion(std::move(task)), timeout);
    if (!finished) {
        throw stageTimedOut(label);
    }
}

// The recorder's operations, each holding the recorder alive for as long as it runs.
QCoro::Task<void> recorderOpen(std::shared_ptr<MicrophoneAudioRecorder> recorder)
{
    co_await recorder->open(); // no object to guard: the task holds the recorder
}

QCoro::Task<void> recorderStart(std::shared_ptr<MicrophoneAudioRecorder> recorder, std::shared_ptr<MicrophoneByteSink> sink)
{
    // no object to guard: the task holds the recorder and the sink
    co_await recorder->start(MicrophoneAudioCodec::pcm16bits, MobileMicrophoneAudioSource::channelCount,
        MobileMicrophoneAudioSource::sampleRate, std::move(sink));
}

QCoro::Task<void> recorderStop(std::shared_ptr<MicrophoneAudioRecorder> recorder)
{
    co_await recorder->stop(); // no object to guard: the task holds the recorder
}

QCoro::Task<void> recorderClose(std::shared_ptr<MicrophoneAudioRecorder> recorder)
{
    co_await recorder->close(); // no object to guard: the task holds the recorder
}

// Closes a recorder, bounded, ignoring its failure.
QCoro::Task<void> closeBestEffort(Clock &clock, std::shared_ptr<MicrophoneAudioRecorder> recorder, std::optional<qint64> deadlineMs)
{
    if (!recorder) {
        co_return;
    }
    try {
        // no object to guard: the task holds the recorder it closes
        co_await runStage(clock, "close", recorderClose(std::move(recorder)), policy.closeTimeout, deadlineMs);
    } catch (...) { // no object to guard: a close that fails is let go
        // Best effort: a recorder that does not close is dropped.
    }
}

QCoro::Task<void> waitFirstChunk(std::shared_ptr<detail::MicrophoneFirstChunk> first)
{
    if (!first->done()) {
        // no object to guard: the task holds the first chunk's completion
        co_await waitForSignalOrDestroyed(first.get(), &detail::MicrophoneFirstChunk::finished);
    }
}

QCoro::Task<void> waitOperation(std::shared_ptr<OneShotCompletion> operation)
{
    if (operation && !operation->isDone()) {
        // no object to guard: the task holds the operation
        co_await waitForSignalOrDestroyed(operation.get(), &OneShotCompletion::finished);
    }
}

// The pause before a further rebuild attempt, under the recovery deadline: when less time is left
// than the pause needs, it waits what is left and then fails as a stage that timed out.
QCoro::Task<void> backoff(Clock &clock, qint64 deadlineMs)
{
    const qint64 remaining = deadlineMs - clock.elapsedMs();
    if (remaining <= 0) {
        throw stageBeyondDeadline("retry-backoff");
    }
    if (remaining < policy.retryBackoff.count()) {
        // no object to guard: only the application's clock, the caller's, is read
        co_await clock.sleep(std::chrono::milliseconds(remaining));
        throw stageTimedOut("retry-backoff");
    }
    co_await clock.sleep(policy.retryBackoff); // no object to guard: nothing follows
}

std::unique_ptr<MicrophoneAudioRecorder> platformRecorder()
{
    return std::make_unique<PcmStreamMicrophoneRecorder>();
}

} // namespace

MobileMicrophoneAudioSource::MobileMicrophoneAudioSource(Clock &clock, MicrophoneAudioRecorderFactory recorderFactory, QObject *parent)
    : InterviewAudioSource(parent)
    , m_clock(&clock)
    , m_recorderFactory(recorderFactory ? std::move(recorderFactory) : MicrophoneAudioRecorderFactory(platformRecorder))
    , m_sendTimer(clock.createTimer())
    , m_watchdog(clock.createTimer())
{
    connect(m_sendTimer.get(), &AppTimer::timeout, this, &MobileMicrophoneAudioSource::sendPending);
    connect(m_watchdog.get(), &AppTimer::timeout, this, &MobileMicrophoneAudioSource::watchdogTick);
}

MobileMicrophoneAudioSource::~MobileMicrophoneAudioSource()
{
    markGone(this);
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->close();
    }
}

qint64 MobileMicrophoneAudioSource::nowMs() const
{
    return m_clock->elapsedMs();
}

bool MobileMicrophoneAudioSource::timerActive() const
{
    return m_sendTimer && m_sendTimer->isActive();
}

bool MobileMicrophoneAudioSource::isCurrent(quint64 generation) const
{
    return !m_disposed && m_running && generation == m_startGeneration;
}

void MobileMicrophoneAudioSource::publish(Phase phase, Reason reason, std::exception_ptr error)
{
    if (!m_healthClosed) {
        Q_EMIT healthChanged(MobileMicrophoneCaptureHealthEvent { phase, reason, m_clock->now(), std::move(error) });
    }
}

void MobileMicrophoneAudioSource::moveTo(Phase phase, Reason reason, std::exception_ptr error)
{
    m_phase = phase;
    publish(phase, reason, std::move(error));
}

void MobileMicrophoneAudioSource::startTimers()
{
    m_sendTimer->start(sendPeriod);
    m_watchdog->start(policy.watchdogPeriod);
}

void MobileMicrophoneAudioSource::stopTimers()
{
    m_watchdog->stop();
    m_sendTimer->stop();
}

void MobileMicrophoneAudioSource::discardPending()
{
    for (const QByteArray &chunk : std::as_const(m_pendingChunks)) {
        m_bytesDiscarded += chunk.size();
    }
    m_pendingChunks.clear();
}

void MobileMicrophoneAudioSource::resetDiagnostics()
{
    m_chunksReceived = 0;
    m_bytesReceived = 0;
    m_bytesDiscarded = 0;
    m_lastChunkAt.reset();
    m_lastPacketAt.reset();
}

// --- open ---------------------------------------------------------------------------------------

QCoro::Task<void> MobileMicrophoneAudioSource::open()
{
    if (m_disposed) {
        std::rethrow_exception(disposedError());
    }
    if (m_recorder) {
        co_return;
    }
    if (std::shared_ptr<OneShotCompletion> inFlight = m_open) {
        co_await waitOperation(inFlight); // no object to guard: only the operation in flight, which the task holds, is read after it
        if (inFlight->failure()) {
            std::rethrow_exception(inFlight->failure());
        }
        co_return;
    }
    auto operation = std::make_shared<OneShotCompletion>();
    m_open = operation;
    GuardedPointer<MobileMicrophoneAudioSource> self(this);
    std::exception_ptr error;
    try {
        co_await runOpen(); // no object to guard: `self` is looked at before the source is read
    } catch (...) { // no object to guard: it keeps the failure; the source is read only after `self`
        error = std::current_exception();
    }
    if (self && m_open == operation) {
        m_open.reset();
    }
    operation->settle(error);
    if (error) {
        std::rethrow_exception(error);
    }
}

QCoro::Task<void> MobileMicrophoneAudioSource::runOpen()
{
    GuardedPointer<MobileMicrophoneAudioSource> self(this);
    Clock &clock = *m_clock;
    std::shared_ptr<MicrophoneAudioRecorder> recorder(m_recorderFactory());
    std::exception_ptr error;
    try {
        // no object to guard: `self` is looked at before the source is read
        co_await runStage(clock, "open", recorderOpen(recorder), policy.openTimeout, std::nullopt);
        if (!self || m_disposed) {
            std::rethrow_exception(disposedError());
        }
        m_recorder = recorder;
        m_recorderStarted = false;
    } catch (...) { // no object to guard: it keeps the failure; the source is read only after `self`
        error = std::current_exception();
    }
    if (error) {
        // no object to guard: only the task's own clock and recorder are read, and nothing of the source follows
        co_await closeBestEffort(clock, recorder, std::nullopt);
        std::rethrow_exception(error);
    }
}

// --- start --------------------------------------------------------------------------------------

QCoro::Task<void> MobileMicrophoneAudioSource::start()
{
    if (m_disposed) {
        std::rethrow_exception(disposedError());
    }
    if (m_running && m_phase != Phase::idle && m_phase != Phase::failed) {
        co_return;
    }
    const quint64 generation = ++m_startGeneration;
    m_running = true;
    m_episodeAttempts = 0;
    m_rebuildAttemptsSinceStart = 0;
    m_lastRebuildMs.reset();
    m_lastError = nullptr;

    if (!isActive()) {
        moveTo(Phase::suspended, Reason::environmentSuspended);
        co_return;
    }
    moveTo(Phase::starting, Reason::startRequested);
    GuardedPointer<MobileMicrophoneAudioSource> self(this);
    std::exception_ptr error;
    try {
        if (!m_recorder) {
            co_await open(); // no object to guard: `self` is looked at before the source is read
        }
        if (self && isCurrent(generation) && m_recorder) {
            co_await startCapture(generation, m_recorder, false, std::nullopt); // no object to guard: as above
        }
    } catch (...) { // no object to guard: it keeps the failure; the source is read only after `self`
        error = std::current_exception();
    }
    if (!error) {
        co_return;
    }
    if (self && isCurrent(generation)) {
        m_running = false;
        m_capturing = false;
        m_lastError = error;
        detachCapture();
        moveTo(Phase::failed, Reason::startFailed, error);
    }
    std::rethrow_exception(error);
}

QCoro::Task<std::shared_ptr<detail::MicrophoneFirstChunk>> MobileMicrophoneAudioSource::startCapture(
    quint64 generation, std::shared_ptr<MicrophoneAudioRecorder> recorder, bool rebuild, std::optional<qint64> deadlineMs)
{
    const quint64 capture = ++m_captureNumber;
    m_captureIsRebuild = rebuild;
    m_pendingChunks.clear();
    m_lastChunkMs.reset();
    m_nextChunkDeadlineMs = nowMs() + policy.firstFrameDeadline.count();
    auto first = std::make_shared<detail::MicrophoneFirstChunk>();
    m_firstChunk = first;

    auto sink = std::make_shared<MicrophoneByteSink>();
    m_sink = sink;
    connect(sink.get(), &MicrophoneByteSink::chunkReceived, this, [this, capture](const QByteArray &chunk) { handleChunk(capture, chunk); });
    connect(sink.get(), &MicrophoneByteSink::errorReceived, this,
        [this, capture](const std::exception_ptr &error) { handleStreamFailure(capture, Reason::streamError, error); });
    connect(sink.get(), &MicrophoneByteSink::closed, this, [this, capture] { handleStreamFailure(capture, Reason::streamDone, nullptr); });

    m_recorderStarted = true;
    m_startStageInProgress = true;
    GuardedPointer<MobileMicrophoneAudioSource> self(this);
    try {
        // no object to guard: `self` is looked at before the source is read
        co_await runStage(*m_clock, "start", recorderStart(std::move(recorder), sink), policy.startTimeout, deadlineMs);
    } catch (...) { // no object to guard: it reads the source only after `self`, and rethrows
        if (self) {
            m_startStageInProgress = false;
        }
        throw;
    }
    auto nothing = std::make_shared<detail::MicrophoneFirstChunk>();
    nothing->complete(false);
    if (!self) {
        co_return nothing;
    }
    m_startStageInProgress = false;
    if (m_disposed || !m_running || generation != m_startGeneration || capture != m_captureNumber) {
        co_return nothing;
    }
    m_capturing = true;
    if (isActive()) {
        startTimers();
        const std::optional<StreamFailure> pending = std::exchange(m_pendingStreamFailure, std::nullopt);
        if (pending && pending->capture == capture && !rebuild) {
            requestRecovery(pending->reason, pending->error);
        }
    }
    co_return first;
}

// --- what the recorder delivers -----------------------------------------------------------------

void MobileMicrophoneAudioSource::handleChunk(quint64 capture, const QByteArray &chunk)
{
    if (capture != m_captureNumber || !m_running || !isActive() || chunk.isEmpty()) {
        return;
    }
    const qint64 now = nowMs();
    ++m_chunksReceived;
    m_bytesReceived += chunk.size();
    m_lastChunkAt = m_clock->now();
    m_lastChunkMs = now;
    m_nextChunkDeadlineMs = now + policy.stallLimit.count();
    m_pendingChunks.append(chunk);

    if (m_lastRebuildMs && now - *m_lastRebuildMs >= policy.healthyResetTime.count()) {
        m_episodeAttempts = 0;
        m_lastRebuildMs.reset();
    }
    if (m_firstChunk && !m_firstChunk->done()) {
        // The recovery waiting for this chunk may take its next step right here.
        const std::shared_ptr<detail::MicrophoneFirstChunk> first = m_firstChunk;
        first->complete(true);
        if (capture != m_captureNumber) {
            return;
        }
    }
    if (m_captureIsRebuild && m_phase == Phase::starting) {
        m_lastError = nullptr;
        m_lastRebuildMs = now;
        moveTo(Phase::healthy, Reason::rebuildSucceeded);
    } else if (!m_captureIsRebuild && m_phase != Phase::healthy) {
        moveTo(Phase::healthy, Reason::firstFrame);
    }
}

void MobileMicrophoneAudioSource::handleStreamFailure(quint64 capture, Reason reason, std::exception_ptr error)
{
    if (capture != m_captureNumber || !m_running) {
        return;
    }
    if (m_firstChunk && !m_firstChunk->done()) {
        const std::shared_ptr<detail::MicrophoneFirstChunk> first = m_firstChunk;
        first->complete(false, error);
    }
    if (m_startStageInProgress && !m_recovery) {
        m_pendingStreamFailure = StreamFailure { capture, reason, std::move(error) };
        return;
    }
    requestRecovery(reason, std::move(error));
}

void MobileMicrophoneAudioSource::sendPending()
{
    if (m_pendingChunks.isEmpty() || m_packetsClosed) {
        return;
    }
    const QList<QByteArray> chunks = std::exchange(m_pendingChunks, {});
    InterviewAudioPacket packet {
        .source = InterviewAudioPacketSource::microphone,
        .format = InterviewAudioPacketFormat::wavPcm16,
        .bytes = WavPcm16Encoder::encodeChunks(chunks),
    };
    m_lastPacketAt = m_clock->now();
    Q_EMIT packetReady(packet);
}

void MobileMicrophoneAudioSource::watchdogTick()
{
    if (!m_running || !isActive() || m_disposed || m_recovery) {
        return;
    }
    if (!m_sendTimer->isActive()) {
        m_sendTimer->start(sendPeriod);
        publish(m_phase, Reason::sendTimerRestarted, nullptr);
    }
    if (m_nextChunkDeadlineMs && nowMs() >= *m_nextChunkDeadlineMs) {
        requestRecovery(m_lastChunkMs ? Reason::callbackStalled : Reason::noFirstFrame, nullptr);
    }
}

// --- recovery -----------------------------------------------------------------------------------

void MobileMicrophoneAudioSource::requestRecovery(Reason reason, std::exception_ptr error)
{
    if (!m_running || !isActive() || m_disposed || m_recovery) {
        return;
    }
    auto operation = std::make_shared<OneShotCompletion>();
    m_recovery = operation;
    auto run = [](GuardedPointer<MobileMicrophoneAudioSource> self, std::shared_ptr<OneShotCompletion> op, quint64 generation,
                   Reason why, std::exception_ptr cause) -> QCoro::Task<void> {
        try {
            co_await self->recover(generation, why, std::move(cause)); // no object to guard: the source is read only through `self`
        } catch (...) { // no object to guard: it reads the source only through `self`
            // recover() keeps its failures; nothing reaches here but a bug, logged by the runner.
            if (self && self->m_recovery == op) {
                self->m_recovery.reset();
            }
            op->settle();
            throw;
        }
        if (self && self->m_recovery == op) {
            self->m_recovery.reset();
        }
        op->settle();
    };
    startDetached(run(GuardedPointer(this), operation, m_startGeneration, reason, std::move(error)), "microphone recovery");
}

QCoro::Task<void> MobileMicrophoneAudioSource::recover(quint64 generation, Reason reason, std::exception_ptr cause)
{
    GuardedPointer<MobileMicrophoneAudioSource> self(this);
    Clock &clock = *m_clock;
    const qint64 recoveryDeadline = nowMs() + policy.recoveryDeadline.count();
    m_watchdog->stop();
    moveTo(Phase::stalled, reason, cause);
    std::exception_ptr error = cause;

    try {
        co_await retireRecorder(recoveryDeadline); // no object to guard: `self` is looked at before the source is read
        if (!self) {
            co_return;
        }
        while (m_episodeAttempts < policy.attemptsPerRecovery) {
            if (!isCurrent(generation) || !isActive()) {
                if (isCurrent(generation)) {
                    moveTo(Phase::suspended, Reason::environmentSuspended);
                }
                co_return;
            }
            if (nowMs() >= recoveryDeadline) {
                error = recoveryDeadlineError();
                break;
            }
            if (m_episodeAttempts > 0) {
                co_await backoff(clock, recoveryDeadline); // no object to guard: as above
                if (!self) {
                    co_return;
                }
                // The world may have changed during the pause: look again before the attempt.
                if (!isCurrent(generation) || !isActive()) {
                    if (isCurrent(generation)) {
                        moveTo(Phase::suspended, Reason::environmentSuspended);
                    }
                    co_return;
                }
            }
            ++m_episodeAttempts;
            ++m_rebuildAttemptsSinceStart;
            const qint64 attemptDeadline = std::min(nowMs() + policy.attemptDeadline.count(), recoveryDeadline);
            moveTo(Phase::restarting, reason, error);

            std::shared_ptr<MicrophoneAudioRecorder> made;
            bool kept = false;
            std::exception_ptr attemptError;
            try {
                made = std::shared_ptr<MicrophoneAudioRecorder>(m_recorderFactory());
                co_await runStage(clock, "open", recorderOpen(made), policy.openTimeout, attemptDeadline); // no object to guard: as above
                if (!self) {
                    co_return;
                }
                if (!isCurrent(generation) || !isActive()) {
                    co_await closeBestEffort(clock, made, recoveryDeadline); // no object to guard: as above
                    if (self && isCurrent(generation) && !isActive()) {
                        giveAttemptBack();
                    }
                    co_return;
                }
                m_recorder = made;
                m_recorderStarted = false;
                kept = true;
                // no object to guard: as above
                const std::shared_ptr<detail::MicrophoneFirstChunk> first = co_await startCapture(generation, made, true, attemptDeadline);
                if (!self) {
                    co_return;
                }
                // no object to guard: as above
                co_await runStage(clock, "first-frame", waitFirstChunk(first), policy.rebuildFirstFrameWait, attemptDeadline);
                if (!self) {
                    co_return;
                }
                if (first->received() && isCurrent(generation) && isActive()) {
                    m_lastError = nullptr;
                    m_lastRebuildMs = nowMs();
                    moveTo(Phase::healthy, Reason::rebuildSucceeded);
                    co_return;
                }
                attemptError = first->error() ? first->error() : noFirstFrameError();
            } catch (...) { // no object to guard: it keeps the failure; the source is read only after `self`
                attemptError = std::current_exception();
            }
            if (!self) {
                co_return;
            }
            error = attemptError;
            if (made && !kept) {
                co_await closeBestEffort(clock, made, attemptDeadline); // no object to guard: `self` is looked at before the source is read
                if (!self) {
                    co_return;
                }
            }
            if (!isCurrent(generation)) {
                co_return;
            }
            if (!isActive()) {
                giveAttemptBack();
                moveTo(Phase::suspended, Reason::environmentSuspended);
                co_return;
            }
            co_await retireRecorder(attemptDeadline); // no object to guard: as above
            if (!self) {
                co_return;
            }
        }
    } catch (...) { // no object to guard: it keeps the failure; the source is read only after `self`
        error = std::current_exception();
    }
    if (!self || !isCurrent(generation)) {
        co_return;
    }
    if (!isActive()) {
        moveTo(Phase::suspended, Reason::environmentSuspended);
        co_return;
    }
    try {
        co_await retireRecorder(recoveryDeadline); // no object to guard: `self` is looked at before the source is read
    } catch (...) { // no object to guard: it keeps the failure; the source is read only after `self`
        if (!error) {
            error = std::current_exception();
        }
    }
    if (!self || !isCurrent(generation)) {
        co_return;
    }
    m_running = false;
    m_capturing = false;
    if (!error) {
        error = rebuildFailedError();
    }
    m_lastError = error;
    moveTo(Phase::failed, Reason::rebuildExhausted, error);
}

void MobileMicrophoneAudioSource::giveAttemptBack()
{
    if (m_episodeAttempts > 0) {
        --m_episodeAttempts;
    }
}

QCoro::Task<void> MobileMicrophoneAudioSource::retireRecorder(std::optional<qint64> deadlineMs)
{
    ++m_captureNumber;
    stopTimers();
    discardPending();
    std::shared_ptr<MicrophoneAudioRecorder> recorder = std::exchange(m_recorder, nullptr);
    const bool started = std::exchange(m_recorderStarted, false);
    m_capturing = false;
    detachCapture(false);
    if (!recorder) {
        co_return;
    }
    Clock &clock = *m_clock;
    if (started) {
        try {
            // no object to guard: only the task's own clock and recorder are read after it
            co_await runStage(clock, "stop", recorderStop(recorder), policy.stopTimeout, deadlineMs);
        } catch (...) { // no object to guard: a recorder being retired is closed whatever its stop says
            // A recorder being retired may fail to stop; it is closed and dropped all the same.
        }
    }
    co_await closeBestEffort(clock, recorder, deadlineMs); // no object to guard: nothing follows
}

void MobileMicrophoneAudioSource::detachCapture(bool raiseCaptureNumber)
{
    if (raiseCaptureNumber) {
        ++m_captureNumber;
    }
    if (const std::shared_ptr<detail::MicrophoneFirstChunk> first = std::exchange(m_firstChunk, nullptr)) {
        first->complete(false);
    }
    m_pendingStreamFailure.reset();
    if (const std::shared_ptr<MicrophoneByteSink> sink = std::exchange(m_sink, nullptr)) {
        sink->disconnect(this);
        sink->close();
    }
}

// --- environment --------------------------------------------------------------------------------

void MobileMicrophoneAudioSource::updateEnvironment(MobileMicrophoneCaptureEnvironmentState state)
{
    if (m_disposed || state == m_environment) {
        return;
    }
    m_environment = state;
    if (state == MobileMicrophoneCaptureEnvironmentState::suspended) {
        stopTimers();
        discardPending();
        if (m_running) {
            moveTo(Phase::suspended, Reason::environmentSuspended);
        }
        return;
    }
    if (!m_running) {
        return;
    }
    m_nextChunkDeadlineMs = nowMs() + policy.resumeDeadline.count();
    moveTo(Phase::starting, Reason::environmentResumed);
    if (!m_recorder || !m_recorderStarted) {
        requestRecovery(Reason::environmentResumed, nullptr);
    } else {
        startTimers();
    }
}

// --- stop, close, dispose -----------------------------------------------------------------------

QCoro::Task<void> MobileMicrophoneAudioSource::stop(bool flush)
{
    m_running = false;
    const quint64 generation = ++m_startGeneration;
    m_watchdog->stop();
    GuardedPointer<MobileMicrophoneAudioSource> self(this);
    if (const std::shared_ptr<OneShotCompletion> recovery = m_recovery) {
        // A rebuild waiting for its first chunk learns at once that nobody wants it any more,
        // instead of holding the stop for up to its full wait.
        if (const std::shared_ptr<detail::MicrophoneFirstChunk> first = m_firstChunk) {
            first->complete(false);
        }
        co_await waitOperation(recovery); // no object to guard: `self` is looked at before the source is read
    }
    if (!self) {
        co_return;
    }
    if (const std::shared_ptr<OneShotCompletion> opening = m_open) {
        // no object to guard: as above
        co_await waitOperation(opening); // its failure is the opener's
    }
    // A start (or another stop) that came while this one waited owns the recorder now: a late
    // cleanup here would tear down the capture of the newer session.
    if (!self || generation != m_startGeneration) {
        co_return;
    }
    std::shared_ptr<MicrophoneAudioRecorder> recorder = m_recorder;
    const bool started = m_recorderStarted;
    m_capturing = false;
    m_recorderStarted = false;
    m_sendTimer->stop();
    if (flush) {
        sendPending();
    }
    m_pendingChunks.clear();
    detachCapture();

    std::exception_ptr stopError;
    if (recorder && started) {
        try {
            co_await runStage(*m_clock, "stop", recorderStop(recorder), policy.stopTimeout, std::nullopt); // no object to guard: as above
        } catch (...) { // no object to guard: it keeps the failure; the source is read only after `self`
            stopError = std::current_exception();
        }
        if (!self) {
            co_return;
        }
    }
    if (!m_disposed) {
        m_lastError = nullptr;
        moveTo(Phase::idle, Reason::stopped);
    }
    if (stopError) {
        std::rethrow_exception(stopError);
    }
}

QCoro::Task<void> MobileMicrophoneAudioSource::close()
{
    GuardedPointer<MobileMicrophoneAudioSource> self(this);
    std::exception_ptr firstError;
    try {
        co_await stop(); // no object to guard: `self` is looked at before the source is read
    } catch (...) { // no object to guard: it keeps the failure; the source is read only after `self`
        firstError = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    std::shared_ptr<MicrophoneAudioRecorder> recorder = std::exchange(m_recorder, nullptr);
    m_recorderStarted = false;
    if (recorder) {
        try {
            // no object to guard: only the task's own recorder and failure are read after it
            co_await runStage(*m_clock, "close", recorderClose(recorder), policy.closeTimeout, std::nullopt);
        } catch (...) { // no object to guard: it keeps the failure
            if (!firstError) {
                firstError = std::current_exception();
            }
        }
    }
    if (firstError) {
        std::rethrow_exception(firstError);
    }
}

QCoro::Task<void> MobileMicrophoneAudioSource::dispose()
{
    if (m_disposed) {
        co_return;
    }
    m_disposed = true;
    m_running = false;
    ++m_startGeneration;
    m_watchdog->stop();
    GuardedPointer<MobileMicrophoneAudioSource> self(this);
    try {
        co_await stop(false); // no object to guard: `self` is looked at before the source is read
    } catch (...) { // no object to guard: disposal goes on whatever the recorder says
        // Disposal goes on whatever the recorder says.
    }
    if (!self) {
        co_return;
    }
    Clock &clock = *m_clock;
    // no object to guard: `self` is looked at before the source is read
    co_await closeBestEffort(clock, std::exchange(m_recorder, nullptr), std::nullopt);
    if (!self) {
        co_return;
    }
    m_recorderStarted = false;
    moveTo(Phase::idle, Reason::disposed);
    m_healthClosed = true;
    Q_EMIT healthEventsClosed();
    m_packetsClosed = true;
    Q_EMIT ended();
}

} // namespace vq

#include "mobile_microphone_audio_source.moc"
