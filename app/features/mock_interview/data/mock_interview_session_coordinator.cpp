#include "mock_interview_session_coordinator.h"

#include "api/api_errors.h"
#include "platform/platform_exception.h"
#include "utils/completion.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/ordered_json.h"
#include "utils/signal_wait.h"
#include "utils/timeout_exception.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

#include <algorithm>

namespace vq {

using namespace std::chrono_literals;

QString mockInterviewConnectionPhaseName(MockInterviewConnectionPhase phase)
{
    switch (phase) {
    case MockInterviewConnectionPhase::idle:
        return QStringLiteral("idle");
    case MockInterviewConnectionPhase::preparingAudio:
        return QStringLiteral("preparingAudio");
    case MockInterviewConnectionPhase::connecting:
        return QStringLiteral("connecting");
    case MockInterviewConnectionPhase::live:
        return QStringLiteral("live");
    case MockInterviewConnectionPhase::reconnecting:
        return QStringLiteral("reconnecting");
    case MockInterviewConnectionPhase::stopping:
        return QStringLiteral("stopping");
    case MockInterviewConnectionPhase::ended:
        return QStringLiteral("ended");
    case MockInterviewConnectionPhase::error:
        return QStringLiteral("error");
    case MockInterviewConnectionPhase::detached:
        return QStringLiteral("detached");
    }
    return {};
}

QString mockInterviewFailureKindName(MockInterviewFailureKind kind)
{
    switch (kind) {
    case MockInterviewFailureKind::audioDevice:
        return QStringLiteral("audioDevice");
    case MockInterviewFailureKind::connection:
        return QStringLiteral("connection");
    case MockInterviewFailureKind::insufficientPoints:
        return QStringLiteral("insufficientPoints");
    case MockInterviewFailureKind::microphonePermission:
        return QStringLiteral("microphonePermission");
    case MockInterviewFailureKind::service:
        return QStringLiteral("service");
    }
    return {};
}

MockInterviewFailure MockInterviewFailure::of(MockInterviewFailureKind kind)
{
    switch (kind) {
    case MockInterviewFailureKind::audioDevice:
        return { kind, QStringLiteral("音频设备准备失败"), QStringLiteral("请切换音频设备后重试。") };
    case MockInterviewFailureKind::connection:
        return { kind, QStringLiteral("连接遇到问题"), QStringLiteral("请检查网络连接后重试。") };
    case MockInterviewFailureKind::insufficientPoints:
        return { kind, QStringLiteral("砺点不足"), QStringLiteral("请充值后再开始模拟面试。") };
    case MockInterviewFailureKind::microphonePermission:
        return { kind, QStringLiteral("需要麦克风权限"),
            QStringLiteral("请前往 Windows 设置打开麦克风访问，并允许桌面应用使用麦克风，然后重新检查。") };
    case MockInterviewFailureKind::service:
        return { kind, QStringLiteral("暂时无法开始模拟面试"), QStringLiteral("请稍后重试。") };
    }
    return {};
}

namespace {

// The code of an audio failure or of a channel error; empty for anything else.
QString audioStartCodeOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MockInterviewAudioException &audio) {
        return audio.code();
    } catch (const PlatformException &platform) {
        return platform.code();
    } catch (...) {
        return {};
    }
}

// The code that names an error in a failure's cause: an audio failure's own code, else the name
// of the error's type.
QString causeCodeOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MockInterviewAudioException &audio) {
        return audio.code();
    } catch (const TimeoutException &) {
        return QStringLiteral("TimeoutException");
    } catch (const StateException &) {
        return QStringLiteral("StateException");
    } catch (const PlatformException &) {
        return QStringLiteral("PlatformException");
    } catch (const FormatException &) {
        return QStringLiteral("FormatException");
    } catch (const Exception &) {
        return QStringLiteral("Exception");
    } catch (...) {
        return QStringLiteral("Error");
    }
}

QByteArray playbackReceipt(const char *type, const QString &responseId, qint64 playedMs)
{
    return OrderedJsonObject()
        .add(QStringLiteral("type"), QString::fromLatin1(type))
        .add(QStringLiteral("response_id"), responseId)
        .add(QStringLiteral("playedMs"), playedMs)
        .toJson();
}

QByteArray plainMessage(const char *type)
{
    return OrderedJsonObject().add(QStringLiteral("type"), QString::fromLatin1(type)).toJson();
}

// The cloud refused the socket's handshake for its login (401): the login has expired.
bool refusedForTheLogin(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &e) {
        return e.httpStatusCode() == 401;
    } catch (...) {
        return false;
    }
}

// Closes a socket that is no longer wanted; its failure is nobody's concern.
QCoro::Task<void> closeQuietly(std::shared_ptr<MockInterviewSessionConnection> connection, int code, QString reason)
{
    if (!connection) {
        co_return;
    }
    try {
        co_await connection->close(code, std::move(reason)); // no object to guard: the task holds the connection it closes
    } catch (...) { // no object to guard: a close that fails is let go
    }
}

QCoro::Task<void> interruptQuietly(std::shared_ptr<MockInterviewAudioEngine> engine)
{
    try {
        co_await engine->interrupt(); // no object to guard: the task holds the engine
    } catch (...) { // no object to guard: an interrupt that fails is let go
    }
}

enum class AudioTeardown {
    none,
    stop,
    dispose,
};

QCoro::Task<void> releaseEngineQuietly(std::shared_ptr<MockInterviewAudioEngine> engine, AudioTeardown teardown)
{
    try {
        if (teardown == AudioTeardown::stop) {
            co_await engine->stop(); // no object to guard: the task holds the engine
        } else if (teardown == AudioTeardown::dispose) {
            co_await engine->dispose(); // no object to guard: the task holds the engine
        }
    } catch (...) { // no object to guard: a release that fails is let go
    }
}

// Every step swallows its own failure. With `audioFirst` the engine goes first, and its last events
// (already delivered) are answered on the socket before it closes.
QCoro::Task<void> bestEffortTeardown(int code, QString reason, std::shared_ptr<MockInterviewSessionConnection> connection,
    std::shared_ptr<MockInterviewAudioEngine> engine, AudioTeardown teardown, bool audioFirst)
{
    if (audioFirst) {
        co_await releaseEngineQuietly(engine, teardown); // no object to guard: the task holds what it tears down
        co_await QCoro::sleepFor(0ms); // no object to guard: as above
    }
    if (connection) {
        QObject::disconnect(connection.get(), nullptr, nullptr, nullptr);
        co_await closeQuietly(connection, code, reason); // no object to guard: as above
    }
    if (!audioFirst) {
        co_await releaseEngineQuietly(engine, teardown); // no object to guard: as above
    }
}

} // namespace

MockInterviewFailure MockInterviewFailure::fromAudioStart(const std::exception_ptr &error)
{
    const QString code = audioStartCodeOf(error);
    if (code == QLatin1String("permission_denied") || code == QLatin1String("microphone_permission_denied")) {
        return of(MockInterviewFailureKind::microphonePermission);
    }
    return of(MockInterviewFailureKind::audioDevice);
}

MockInterviewFailure MockInterviewFailure::fromBackend(qint64 code)
{
    switch (code) {
    case 401006:
    case 407002:
    case 411004:
    case 411005:
    case 412002:
        return of(MockInterviewFailureKind::insufficientPoints);
    default:
        return of(MockInterviewFailureKind::service);
    }
}

void MockInterviewInputLevel::setValue(double value)
{
    const double clamped = std::clamp(value, 0.0, 1.0);
    if (clamped != m_value) {
        m_value = clamped;
        Q_EMIT valueChanged();
    }
}

// The engine's counters when the session started, fetched once in the background.
struct MockInterviewSessionCoordinator::DiagnosticsBaseline {
    OneShotCompletion done;
    QMap<QString, qint64> values;
};

MockInterviewSessionCoordinator::MockInterviewSessionCoordinator(QString socketPath, bool suggestedAnswersRequested,
    std::shared_ptr<MockInterviewAudioEngine> audioEngine, std::shared_ptr<MockInterviewSessionTransport> transport, Clock &clock,
    DiagnosticCallback onDiagnostic, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
    , m_suggestedAnswersRequested(suggestedAnswersRequested)
    , m_audioEngine(std::move(audioEngine))
    , m_transport(std::move(transport))
    , m_clock(&clock)
    , m_onDiagnostic(std::move(onDiagnostic))
    , m_inputLevel(std::make_unique<MockInterviewInputLevel>())
    , m_reconnectTimer(clock.createTimer())
    , m_stopAckTimer(clock.createTimer())
    , m_legacyFlushTimer(clock.createTimer())
    , m_cardWaitTimer(clock.createTimer())
{
    for (AppTimer *timer : { m_reconnectTimer.get(), m_stopAckTimer.get(), m_legacyFlushTimer.get(), m_cardWaitTimer.get() }) {
        timer->setSingleShot(true);
    }
    connect(m_reconnectTimer.get(), &AppTimer::timeout, this, [this] { startDetached(connectAttempt(false), "mock interview: reconnect"); });
    connect(m_stopAckTimer.get(), &AppTimer::timeout, this, [this] {
        if (m_phase == MockInterviewConnectionPhase::stopping) {
            fail(MockInterviewFailure::of(MockInterviewFailureKind::connection), QStringLiteral("stop_ack_timeout"));
        }
    });
    connect(m_legacyFlushTimer.get(), &AppTimer::timeout, this, &MockInterviewSessionCoordinator::flushLegacyResponse);
    connect(m_cardWaitTimer.get(), &AppTimer::timeout, this, [this] {
        m_awaitedCardResponseId.reset();
        if (!m_disposed) {
            notify();
        }
    });
}

MockInterviewSessionCoordinator::~MockInterviewSessionCoordinator()
{
    markGone(this);
    dispose();
}

std::optional<std::chrono::milliseconds> MockInterviewSessionCoordinator::answeringFor() const
{
    if (m_turnState.phase != MockInterviewTurnPhase::candidateSpeaking || !m_candidateSpeechStartMs) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(m_clock->elapsedMs() - *m_candidateSpeechStartMs);
}

double MockInterviewSessionCoordinator::audioContextTime() const
{
    if (!m_sessionClockStartUs) {
        return 0.0;
    }
    const qint64 end = m_sessionClockStoppedUs.value_or(m_clock->elapsedUs());
    return double(end - *m_sessionClockStartUs) / 1'000'000.0;
}

void MockInterviewSessionCoordinator::setPhase(MockInterviewConnectionPhase phase)
{
    m_phase = phase;
}

void MockInterviewSessionCoordinator::notify()
{
    Q_EMIT changed();
}

void MockInterviewSessionCoordinator::report(const QString &event, const QVariantMap &properties)
{
    if (!m_onDiagnostic) {
        return;
    }
    try {
        m_onDiagnostic(event, properties);
    } catch (...) {
    }
}

QCoro::Task<void> MockInterviewSessionCoordinator::start()
{
    if (m_disposed || m_running || m_started) {
        co_return;
    }
    m_started = true;
    m_running = true;
    m_stopRequested = false;
    m_failure.reset();
    m_endReason.reset();
    setPhase(MockInterviewConnectionPhase::preparingAudio);
    m_turnState = resetMockInterviewConnection(m_turnState);
    notify();

    MockInterviewAudioEngine *engine = m_audioEngine.get();
    m_audioSubscription.append(connect(engine, &MockInterviewAudioEngine::audioEvent, this, &MockInterviewSessionCoordinator::handleAudioEvent));
    m_audioSubscription.append(connect(engine, &MockInterviewAudioEngine::audioEventError, this, [this](const MockInterviewAudioException &error) {
        fail(MockInterviewFailure::of(MockInterviewFailureKind::audioDevice), QStringLiteral("audio_event:") + error.code());
    }));

    GuardedPointer<MockInterviewSessionCoordinator> self(this);
    const std::shared_ptr<MockInterviewAudioEngine> keptEngine = m_audioEngine;
    std::exception_ptr failure;
    try {
        // no object to guard: `self` is looked at before the coordinator is read
        co_await keptEngine->start();
    } catch (...) { // no object to guard: it keeps the failure; the coordinator is read only after `self`
        failure = std::current_exception();
    }
    if (!self || m_disposed || !m_running) {
        co_return;
    }
    if (failure) {
        fail(MockInterviewFailure::fromAudioStart(failure), QStringLiteral("audio_start:") + causeCodeOf(failure));
        co_return;
    }
    auto baseline = std::make_shared<DiagnosticsBaseline>();
    m_diagnosticsBaseline = baseline;
    auto fetchBaseline = [](std::shared_ptr<MockInterviewAudioEngine> engine, std::shared_ptr<DiagnosticsBaseline> into) -> QCoro::Task<void> {
        try {
            into->values = co_await engine->diagnostics(); // no object to guard: the task holds the engine and the baseline it fills
        } catch (...) { // no object to guard: a baseline it cannot read is empty
            into->values.clear();
        }
        into->done.settle();
    };
    startDetached(fetchBaseline(keptEngine, baseline), "mock interview: diagnostics baseline");
    m_sessionClockStartUs = m_clock->elapsedUs();
    m_sessionClockStoppedUs.reset();
    if (m_stopRequested) {
        // Stopped while the engine started: no first connection and no way back to connecting. The
        // stop goes on the connection it schedules itself.
        co_return;
    }
    co_await connectAttempt(true); // no object to guard: nothing follows
}

QCoro::Task<std::shared_ptr<MockInterviewSessionConnection>> MockInterviewSessionCoordinator::openConnection(QString url)
{
    // A socket that opens after the time-out is closed as soon as it arrives.
    auto abandoned = std::make_shared<bool>(false);
    auto guarded = [](std::shared_ptr<MockInterviewSessionTransport> transport, QString location,
                       std::shared_ptr<bool> late) -> QCoro::Task<std::shared_ptr<MockInterviewSessionConnection>> {
        // no object to guard: the task holds the transport and the flag it reads
        std::shared_ptr<MockInterviewSessionConnection> connection = co_await transport->connect(location);
        if (*late) {
            startDetached(closeQuietly(connection, 1000, QStringLiteral("stale_connect")), "mock interview: late socket");
        }
        co_return connection;
    };
    QCoro::Task<std::shared_ptr<MockInterviewSessionConnection>> opening = guarded(m_transport, std::move(url), abandoned);
    // no object to guard: only the outcome and the shared flag are read after it
    auto outcome = co_await awaitWithTimeout(*m_clock, std::move(opening), 20s);
    if (!outcome) {
        *abandoned = true;
        throw TimeoutException(QStringLiteral("Mock interview socket did not open within 20 s."));
    }
    co_return std::move(*outcome);
}

QCoro::Task<void> MockInterviewSessionCoordinator::connectAttempt(bool initial)
{
    if (m_disposed || !m_running) {
        co_return;
    }
    const qint64 generation = ++m_generation;
    m_scope = MockInterviewAudioSegmentScope {};
    m_legacyFlushTimer->stop();
    m_legacyResponseNumber = 1;
    m_legacyResponseOpen = false;
    m_turnState = resetMockInterviewConnection(m_turnState);
    stopAwaitingQuestionCard();
    setPhase(initial ? MockInterviewConnectionPhase::connecting
                     : (m_stopRequested ? MockInterviewConnectionPhase::stopping : MockInterviewConnectionPhase::reconnecting));
    notify();

    GuardedPointer<MockInterviewSessionCoordinator> self(this);
    std::exception_ptr failure;
    try {
        std::shared_ptr<MockInterviewSessionConnection> connection
            // no object to guard: `self` is looked at before the coordinator is read
            = co_await openConnection(mockInterviewSocketPath(m_socketPath, m_suggestedAnswersRequested));
        if (!self || m_disposed || !m_running || generation != m_generation) {
            startDetached(closeQuietly(connection, 1000, QStringLiteral("stale_connect")), "mock interview: stale socket");
            co_return;
        }
        m_connection = connection;
        m_connectionSubscription = connect(connection.get(), &MockInterviewSessionConnection::transportEvent, this,
            [this, generation](const MockInterviewTransportEvent &event) { handleTransportEvent(generation, event); });
        connection->sendText(QString::fromUtf8(OrderedJsonObject()
                                                   .add(QStringLiteral("type"), QStringLiteral("clock_sync"))
                                                   .add(QStringLiteral("audio_ctx_time"), audioContextTime())
                                                   .toJson()));
        if (m_stopRequested) {
            connection->sendText(QString::fromUtf8(plainMessage("stop")));
            m_stopSentGeneration = generation;
            armStopAcknowledgement();
        }
        connection->startEvents();
    } catch (...) { // no object to guard: it keeps the failure; the coordinator is read only after `self`
        failure = std::current_exception();
    }
    if (!failure || !self || generation != m_generation || m_disposed || !m_running) {
        co_return;
    }
    if (refusedForTheLogin(failure)) {
        endForExpiredLogin();
        co_return;
    }
    if (initial) {
        fail(MockInterviewFailure::of(MockInterviewFailureKind::connection), QStringLiteral("connect"));
    } else {
        scheduleReconnect();
    }
}

void MockInterviewSessionCoordinator::handleTransportEvent(qint64 generation, const MockInterviewTransportEvent &event)
{
    if (m_disposed || generation != m_generation) {
        return;
    }
    if (const auto *text = std::get_if<MockInterviewTransportTextEvent>(&event)) {
        handleServerEvent(parseMockInterviewServerMessage(text->text));
    } else if (const auto *binary = std::get_if<MockInterviewTransportBinaryEvent>(&event)) {
        handleInterviewerAudio(binary->bytes);
    } else if (std::holds_alternative<MockInterviewTransportClosedEvent>(event)) {
        if (m_phase != MockInterviewConnectionPhase::ended && m_phase != MockInterviewConnectionPhase::error
            && m_phase != MockInterviewConnectionPhase::detached) {
            scheduleReconnect();
        }
    } else {
        scheduleReconnect();
    }
}

void MockInterviewSessionCoordinator::handleServerEvent(const MockInterviewServerEvent &event)
{
    if (const auto *rejected = std::get_if<MockInterviewRejectedEvent>(&event)) {
        if (rejected->code == 412003 && m_graceDeadline) {
            scheduleReconnect();
        } else {
            fail(MockInterviewFailure::fromBackend(rejected->code), QStringLiteral("rejected:") + QString::number(rejected->code));
        }
    } else if (std::holds_alternative<MockInterviewRuntimeErrorEvent>(event)) {
        fail(MockInterviewFailure::of(MockInterviewFailureKind::service), QStringLiteral("server_error"));
    } else if (const auto *ended = std::get_if<MockInterviewEndedEvent>(&event)) {
        finish(ended->reason.isEmpty() ? QStringLiteral("completed") : ended->reason);
    } else if (const auto *card = std::get_if<MockInterviewQuestionCardEvent>(&event)) {
        m_questionCards = upsertMockInterviewQuestionCard(m_questionCards, card->card);
        if (m_awaitedCardResponseId == card->card.responseId) {
            stopAwaitingQuestionCard();
        }
        notify();
    } else if (const auto *transcript = std::get_if<MockInterviewInterruptedTranscriptEvent>(&event)) {
        m_turnState = reduceMockInterviewInterruptedTranscript(m_turnState, transcript->responseId, transcript->status, transcript->text);
        notify();
    } else if (const auto *caption = std::get_if<MockInterviewCaptionEvent>(&event)) {
        m_turnState = reduceMockInterviewCaption(
            m_turnState, MockInterviewCaption { caption->key, caption->speaker, caption->text, caption->completed, caption->responseId });
        if (caption->speaker == MockInterviewSpeaker::user && caption->completed) {
            m_scope = m_scope.resumeLegacy();
        }
        notify();
    } else if (const auto *segmentStart = std::get_if<MockInterviewAudioSegmentStartEvent>(&event)) {
        m_scope = m_scope.mark(segmentStart->responseId);
    } else if (const auto *segmentEnd = std::get_if<MockInterviewAudioSegmentEndEvent>(&event)) {
        if (m_scope.suppressed || m_scope.responseId != segmentEnd->responseId) {
            return;
        }
        m_scope = m_scope.clear();
        appendPlayback({ segmentEnd->responseId, QByteArray(), true, m_epoch });
    } else if (const auto *speech = std::get_if<MockInterviewSpeechStartedEvent>(&event)) {
        bargeIn(speech->captionKey);
    } else if (const auto *status = std::get_if<MockInterviewStatusEvent>(&event)) {
        if (status->deadlineAtMs && status->serverNowMs) {
            m_deadline = m_clock->now().addMSecs(*status->deadlineAtMs - *status->serverNowMs);
        }
        if (status->stage == QLatin1String("ready") && !m_stopRequested) {
            if (status->suggestedAnswers) {
                m_serverSuggestedAnswers = status->suggestedAnswers;
            }
            setPhase(MockInterviewConnectionPhase::live);
            m_graceDeadline.reset();
            m_reconnectAttempt = 0;
            notify();
        }
    }
}

QString MockInterviewSessionCoordinator::legacyResponseId() const
{
    const QString first = QStringLiteral("legacy-") + QString::number(m_generation);
    return m_legacyResponseNumber <= 1 ? first : first + QLatin1Char('-') + QString::number(m_legacyResponseNumber);
}

void MockInterviewSessionCoordinator::handleInterviewerAudio(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() % 2 != 0) {
        fail(MockInterviewFailure::of(MockInterviewFailureKind::connection), QStringLiteral("invalid_audio_frame"));
        return;
    }
    const MockInterviewAudioFrameRoute route = m_scope.route();
    if (!route.accept) {
        return;
    }
    const QString responseId = route.responseId ? *route.responseId : legacyResponseId();
    appendPlayback({ responseId, bytes, false, m_epoch });
    if (m_scope.segmented) {
        return;
    }
    // Legacy mode: a response ends 250 ms after its last frame. The host refuses more audio under a
    // response id it has closed or interrupted, so the next utterance gets an id of its own.
    m_legacyResponseOpen = true;
    m_legacyFlushResponseId = responseId;
    m_legacyFlushEpoch = m_epoch;
    m_legacyFlushTimer->start(250ms);
}

void MockInterviewSessionCoordinator::flushLegacyResponse()
{
    if (m_disposed) {
        return;
    }
    appendPlayback({ m_legacyFlushResponseId, QByteArray(), true, m_legacyFlushEpoch });
    if (m_legacyResponseOpen && m_legacyFlushResponseId == legacyResponseId()) {
        ++m_legacyResponseNumber;
    }
    m_legacyResponseOpen = false;
}

void MockInterviewSessionCoordinator::suppressAudio()
{
    m_scope = m_scope.suppress();
    ++m_epoch;
    m_legacyFlushTimer->stop();
    if (m_legacyResponseOpen) {
        // The host drops what follows an interrupted response: the next one needs a new id.
        ++m_legacyResponseNumber;
        m_legacyResponseOpen = false;
    }
}

void MockInterviewSessionCoordinator::appendPlayback(PlaybackOperation operation)
{
    m_playbackQueue.push_back(std::move(operation));
    if (!m_playbackRunning) {
        m_playbackRunning = true;
        startDetached(runPlaybackChain(), "mock interview: playback chain");
    }
}

QCoro::Task<void> MockInterviewSessionCoordinator::runPlaybackChain()
{
    GuardedPointer<MockInterviewSessionCoordinator> self(this);
    while (self && !m_playbackQueue.empty()) {
        PlaybackOperation operation = std::move(m_playbackQueue.front());
        m_playbackQueue.pop_front();
        std::exception_ptr failure;
        try {
            // no object to guard: `self` is looked at before the coordinator is read
            co_await enqueueWithBackpressure(std::move(operation));
        } catch (...) { // no object to guard: it keeps the failure; the coordinator is read only after `self`
            failure = std::current_exception();
        }
        if (self && failure && !m_disposed) {
            fail(MockInterviewFailure::of(MockInterviewFailureKind::audioDevice), QStringLiteral("playback:") + causeCodeOf(failure));
        }
    }
    if (self) {
        m_playbackRunning = false;
    }
}

QCoro::Task<void> MockInterviewSessionCoordinator::enqueueWithBackpressure(PlaybackOperation operation)
{
    GuardedPointer<MockInterviewSessionCoordinator> self(this);
    const std::shared_ptr<MockInterviewAudioEngine> engine = m_audioEngine;
    Clock *clock = m_clock;
    qint64 giveUpMs = clock->elapsedMs() + 4000;
    while (self && !m_disposed && operation.epoch == m_epoch) {
        if (const std::shared_ptr<OneShotCompletion> restart = m_restart) {
            if (!restart->isDone()) {
                // no object to guard: only the restart it holds and the application's clock are read before the loop looks at `self`
                co_await waitForSignalOrDestroyed(restart.get(), &OneShotCompletion::finished);
            }
            giveUpMs = clock->elapsedMs() + 4000;
            continue;
        }
        bool refused = false;
        std::exception_ptr failure;
        bool recoverable = false;
        try {
            // no object to guard: `self` is looked at before the coordinator is read
            const MockInterviewAudioEnqueueResult result = co_await engine->enqueue(operation.responseId, operation.pcm, operation.isFinal);
            refused = !result.accepted;
        } catch (const MockInterviewAudioException &audio) {
            failure = std::current_exception();
            recoverable = audio.recoverable() || audio.code() == QLatin1String("queue_full");
        }
        if (!self) {
            co_return;
        }
        if (failure) {
            if (m_restart) {
                continue;
            }
            if (!recoverable) {
                std::rethrow_exception(failure);
            }
            refused = true;
        }
        if (!refused) {
            co_return;
        }
        if (clock->elapsedMs() > giveUpMs) {
            throw StateException(QStringLiteral("Mock interview playback queue remained full."));
        }
        co_await clock->sleep(10ms); // no object to guard: the loop looks at `self` before the coordinator is read
    }
}

void MockInterviewSessionCoordinator::handleAudioEvent(const MockInterviewAudioEvent &event)
{
    if (isOver()) {
        MockInterviewSessionConnection *terminal = m_terminalConnection.get();
        if (const auto *completed = std::get_if<MockInterviewAudioPlaybackCompletedEvent>(&event)) {
            sendReceipt(terminal, "playback_completed", completed->responseId, completed->playedMs);
        } else if (const auto *interrupted = std::get_if<MockInterviewAudioPlaybackInterruptedEvent>(&event)) {
            sendReceipt(terminal, "playback_interrupted", interrupted->responseId, interrupted->playedMs);
        } else if (const auto *stopped = std::get_if<MockInterviewAudioPlaybackStoppedEvent>(&event)) {
            sendReceipt(terminal, "playback_stopped", stopped->responseId, stopped->playedMs);
        }
        return;
    }
    if (m_disposed) {
        return;
    }
    const bool mayFailForRoute = m_running && !m_stopRequested;
    if (const auto *error = std::get_if<MockInterviewAudioErrorEvent>(&event)) {
        fail(MockInterviewFailure::of(MockInterviewFailureKind::audioDevice), QStringLiteral("audio_error:") + error->code);
    } else if (const auto *status = std::get_if<MockInterviewAudioStatusEvent>(&event)) {
        if (status->state == QLatin1String("recovered")) {
            report(QStringLiteral("mock_audio_restart"),
                { { QStringLiteral("reason"), status->reason.value_or(QStringLiteral("unknown")) },
                    { QStringLiteral("result"), QStringLiteral("recovered_in_place") } });
        } else if (status->state == QLatin1String("needsRestart") || status->state == QLatin1String("route_changed")
            || status->state == QLatin1String("media_services_reset")) {
            restartAudio(status->state);
        } else if (status->state == QLatin1String("interrupted") || status->state == QLatin1String("backgrounded")) {
            if (mayFailForRoute) {
                fail(MockInterviewFailure::of(MockInterviewFailureKind::audioDevice), QStringLiteral("status:") + status->state);
            }
        }
    } else if (const auto *route = std::get_if<MockInterviewAudioRouteChangedEvent>(&event)) {
        if (route->reason == QLatin1String("interruption_began") || route->reason == QLatin1String("app_background")) {
            if (mayFailForRoute) {
                fail(MockInterviewFailure::of(MockInterviewFailureKind::audioDevice), QStringLiteral("route:") + route->reason);
            }
        } else {
            restartAudio(route->reason);
        }
    } else if (const auto *stopped = std::get_if<MockInterviewAudioPlaybackStoppedEvent>(&event)) {
        sendReceipt(m_connection.get(), "playback_stopped", stopped->responseId, stopped->playedMs);
    } else if (const auto *interrupted = std::get_if<MockInterviewAudioPlaybackInterruptedEvent>(&event)) {
        sendReceipt(m_connection.get(), "playback_interrupted", interrupted->responseId, interrupted->playedMs);
    } else if (const auto *completed = std::get_if<MockInterviewAudioPlaybackCompletedEvent>(&event)) {
        bool unchanged = true;
        m_turnState = reduceMockInterviewPlaybackCompleted(m_turnState, completed->responseId, &unchanged);
        if (!unchanged && showsSuggestedAnswers()) {
            awaitQuestionCard(completed->responseId);
        }
        sendReceipt(m_connection.get(), "playback_completed", completed->responseId, completed->playedMs);
        notify();
    } else if (const auto *started = std::get_if<MockInterviewAudioPlaybackStartedEvent>(&event)) {
        m_turnState = reduceMockInterviewPlaybackStarted(m_turnState, started->responseId);
        send(OrderedJsonObject()
                 .add(QStringLiteral("type"), QStringLiteral("playback_started"))
                 .add(QStringLiteral("response_id"), started->responseId)
                 .add(QStringLiteral("audio_ctx_time"), audioContextTime())
                 .toJson());
        notify();
    } else if (const auto *level = std::get_if<MockInterviewAudioInputLevelEvent>(&event)) {
        m_inputLevel->setValue(level->rms);
    } else if (const auto *frame = std::get_if<MockInterviewAudioInputFrameEvent>(&event)) {
        if (m_connection && m_running && !m_stopRequested) {
            try {
                m_connection->sendBinary(frame->pcm);
            } catch (...) {
            }
        }
    }
}

bool MockInterviewSessionCoordinator::send(const QByteArray &json)
{
    if (!m_connection) {
        return false;
    }
    try {
        m_connection->sendText(QString::fromUtf8(json));
        return true;
    } catch (...) {
        return false;
    }
}

void MockInterviewSessionCoordinator::sendReceipt(MockInterviewSessionConnection *connection, const char *type, const QString &responseId, qint64 playedMs)
{
    if (!connection) {
        return;
    }
    try {
        connection->sendText(QString::fromUtf8(playbackReceipt(type, responseId, playedMs)));
    } catch (...) {
    }
}

void MockInterviewSessionCoordinator::bargeIn(const std::optional<QString> &captionKey)
{
    const std::optional<QString> active = m_turnState.activeResponseId;
    suppressAudio();
    m_candidateSpeechStartMs = m_clock->elapsedMs();
    m_turnState = reduceMockInterviewCandidateSpeechStarted(m_turnState, captionKey, active);
    stopAwaitingQuestionCard();
    notify();
    if (!m_restart && !m_stopRequested) {
        startDetached(interruptForBargeIn(), "mock interview: barge-in");
    }
}

QCoro::Task<void> MockInterviewSessionCoordinator::interruptForBargeIn()
{
    GuardedPointer<MockInterviewSessionCoordinator> self(this);
    const std::shared_ptr<MockInterviewAudioEngine> engine = m_audioEngine;
    std::exception_ptr failure;
    try {
        // no object to guard: `self` is looked at before the coordinator is read
        co_await engine->interrupt();
    } catch (const MockInterviewAudioException &audio) {
        if (audio.code() != QLatin1String("invalid_state")) {
            failure = std::current_exception();
        }
    } catch (...) { // no object to guard: it keeps the failure; the coordinator is read only after `self`
        failure = std::current_exception();
    }
    if (self && failure) {
        fail(MockInterviewFailure::of(MockInterviewFailureKind::audioDevice), QStringLiteral("interrupt:") + causeCodeOf(failure));
    }
}

void MockInterviewSessionCoordinator::awaitQuestionCard(const QString &responseId)
{
    m_cardWaitTimer->stop();
    m_awaitedCardResponseId = responseId;
    m_cardWaitTimer->start(1000ms);
}

void MockInterviewSessionCoordinator::stopAwaitingQuestionCard()
{
    m_cardWaitTimer->stop();
    m_awaitedCardResponseId.reset();
}

void MockInterviewSessionCoordinator::armStopAcknowledgement()
{
    m_stopAckTimer->stop();
    m_stopAckTimer->start(8000ms);
}

void MockInterviewSessionCoordinator::cancelTimers()
{
    m_reconnectTimer->stop();
    m_stopAckTimer->stop();
    m_legacyFlushTimer->stop();
    m_cardWaitTimer->stop();
}

void MockInterviewSessionCoordinator::detachConnection()
{
    QObject::disconnect(m_connectionSubscription);
    m_connectionSubscription = {};
}

void MockInterviewSessionCoordinator::scheduleReconnect()
{
    if (m_disposed || !m_running || m_phase == MockInterviewConnectionPhase::error || m_reconnectTimer->isActive()) {
        return;
    }
    m_stopAckTimer->stop();
    suppressAudio();
    m_turnState = resetMockInterviewConnection(m_turnState);
    stopAwaitingQuestionCard();
    ++m_generation;

    detachConnection();
    startDetached(closeQuietly(std::exchange(m_connection, nullptr), 4001, QStringLiteral("reconnecting")), "mock interview: abandon socket");
    startDetached(interruptQuietly(m_audioEngine), "mock interview: interrupt on reconnect");

    const QDateTime now = m_clock->now();
    if (!m_graceDeadline) {
        m_graceDeadline = now.addMSecs(75000);
    }
    if (mockInterviewGraceExhausted(m_reconnectAttempt, *m_graceDeadline, now)) {
        fail(MockInterviewFailure::of(MockInterviewFailureKind::connection), QStringLiteral("reconnect_exhausted"));
        return;
    }
    const std::chrono::milliseconds backoff = mockInterviewReconnectBackoff(m_reconnectAttempt);
    ++m_reconnectAttempt;
    setPhase(m_stopRequested ? MockInterviewConnectionPhase::stopping : MockInterviewConnectionPhase::reconnecting);
    notify();
    m_reconnectTimer->start(backoff);
}

QCoro::Task<void> MockInterviewSessionCoordinator::stop()
{
    if (m_disposed || m_stopRequested || m_phase == MockInterviewConnectionPhase::ended || m_phase == MockInterviewConnectionPhase::error
        || m_phase == MockInterviewConnectionPhase::detached) {
        co_return;
    }
    m_stopRequested = true;
    setPhase(MockInterviewConnectionPhase::stopping);
    suppressAudio();
    notify();

    GuardedPointer<MockInterviewSessionCoordinator> self(this);
    const std::shared_ptr<MockInterviewAudioEngine> engine = m_audioEngine;
    try {
        // no object to guard: `self` is looked at before the coordinator is read
        co_await engine->stop();
    } catch (...) { // no object to guard: a stop that fails is let go
    }
    if (!self || m_disposed) {
        co_return;
    }
    if (m_connection && m_stopSentGeneration == m_generation) {
        // The socket that opened meanwhile has carried the stop already.
        co_return;
    }
    if (send(plainMessage("stop"))) {
        armStopAcknowledgement();
    } else {
        scheduleReconnect();
    }
}

void MockInterviewSessionCoordinator::restartAudio(const QString &reason)
{
    if (m_disposed || !m_running || m_stopRequested || m_restart) {
        return;
    }
    const qint64 now = m_clock->elapsedMs();
    m_restartTimesMs.removeIf([now](qint64 at) { return now - at >= 60000; });
    if (m_restartTimesMs.size() < 5) {
        m_restartTimesMs.append(now);
        suppressAudio();
        auto done = std::make_shared<OneShotCompletion>();
        m_restart = done;
        startDetached(runRestart(reason, int(m_restartTimesMs.size()), done), "mock interview: audio restart");
        return;
    }
    report(QStringLiteral("mock_audio_restart"),
        { { QStringLiteral("reason"), reason }, { QStringLiteral("result"), QStringLiteral("limit") },
            { QStringLiteral("restart_count"), qint64(m_restartTimesMs.size()) } });
    fail(MockInterviewFailure::of(MockInterviewFailureKind::audioDevice), QStringLiteral("restart_limit:") + reason);
}

QCoro::Task<void> MockInterviewSessionCoordinator::runRestart(QString reason, int restartCount, std::shared_ptr<OneShotCompletion> done)
{
    GuardedPointer<MockInterviewSessionCoordinator> self(this);
    const std::shared_ptr<MockInterviewAudioEngine> engine = m_audioEngine;
    // no object to guard: `self` is looked at before the coordinator is read
    co_await interruptQuietly(engine);
    std::exception_ptr failure;
    bool abandoned = false;
    if (self) {
        try {
            // no object to guard: as above
            co_await engine->stop();
            if (!self || m_disposed || !m_running || m_stopRequested) {
                abandoned = true;
            } else {
                // no object to guard: as above
                co_await engine->start();
            }
        } catch (...) { // no object to guard: it keeps the failure; the coordinator is read only after `self`
            failure = std::current_exception();
        }
    }
    if (self && !abandoned && !m_disposed) {
        const QVariantMap properties { { QStringLiteral("reason"), reason },
            { QStringLiteral("result"), failure ? QStringLiteral("failed") : QStringLiteral("recovered") },
            { QStringLiteral("restart_count"), qint64(restartCount) } };
        report(QStringLiteral("mock_audio_restart"), properties);
        if (failure) {
            fail(MockInterviewFailure::fromAudioStart(failure), QStringLiteral("restart_failed:") + causeCodeOf(failure));
        }
    }
    if (self && m_restart == done) {
        m_restart.reset();
    }
    done->settle();
}

bool MockInterviewSessionCoordinator::isOver() const
{
    return m_phase == MockInterviewConnectionPhase::ended || m_phase == MockInterviewConnectionPhase::error
        || m_phase == MockInterviewConnectionPhase::detached;
}

void MockInterviewSessionCoordinator::fail(const MockInterviewFailure &failure, const QString &cause)
{
    if (m_disposed || isOver()) {
        return;
    }
    report(QStringLiteral("mock_session_failed"),
        { { QStringLiteral("result"), mockInterviewFailureKindName(failure.kind) }, { QStringLiteral("cause"), cause },
            { QStringLiteral("phase"), mockInterviewConnectionPhaseName(m_phase) } });
    m_failure = failure;
    end(MockInterviewConnectionPhase::error, 4011, QStringLiteral("client_error"));
}

void MockInterviewSessionCoordinator::finish(const QString &reason)
{
    if (m_disposed || isOver()) {
        return;
    }
    m_endReason = reason;
    m_failure.reset();
    end(MockInterviewConnectionPhase::ended, 1000, reason);
}

void MockInterviewSessionCoordinator::endForExpiredLogin()
{
    if (m_disposed || isOver()) {
        return;
    }
    // No socket is open by then: the refused one never opened, and a reconnect let the last one go.
    end(MockInterviewConnectionPhase::detached, 1000, QStringLiteral("dispose"));
}

void MockInterviewSessionCoordinator::end(MockInterviewConnectionPhase phase, int closeCode, const QString &closeReason)
{
    m_running = false;
    setPhase(phase);
    m_turnState = reduceMockInterviewSessionEnded(m_turnState);
    ++m_generation;
    cancelTimers();
    stopAwaitingQuestionCard();
    suppressAudio();
    m_sessionClockStoppedUs = m_clock->elapsedUs();
    beginTerminalTeardown(closeCode, closeReason);
    notify();
}

void MockInterviewSessionCoordinator::beginTerminalTeardown(int code, const QString &reason)
{
    startDetached(reportGlitches(), "mock interview: glitch report");
    detachConnection();
    std::shared_ptr<MockInterviewSessionConnection> connection = std::exchange(m_connection, nullptr);
    m_terminalConnection = connection;
    auto done = std::make_shared<OneShotCompletion>();
    m_terminalTeardown = done;
    auto run = [](GuardedPointer<MockInterviewSessionCoordinator> self, int closeCode, QString closeReason,
                   std::shared_ptr<MockInterviewSessionConnection> socket, std::shared_ptr<MockInterviewAudioEngine> engine,
                   std::shared_ptr<OneShotCompletion> finished) -> QCoro::Task<void> {
        // no object to guard: the coordinator is read only through `self`
        co_await bestEffortTeardown(closeCode, closeReason, socket, engine, AudioTeardown::stop, true);
        if (self && self->m_terminalConnection == socket) {
            self->m_terminalConnection.reset();
        }
        finished->settle();
    };
    startDetached(run(GuardedPointer(this), code, reason, connection, m_audioEngine, done), "mock interview: terminal teardown");
}

QCoro::Task<void> MockInterviewSessionCoordinator::reportGlitches()
{
    const std::shared_ptr<DiagnosticsBaseline> baseline = std::exchange(m_diagnosticsBaseline, nullptr);
    if (!baseline) {
        co_return;
    }
    GuardedPointer<MockInterviewSessionCoordinator> self(this);
    const std::shared_ptr<MockInterviewAudioEngine> engine = m_audioEngine;
    QMap<QString, qint64> current;
    try {
        // no object to guard: `self` is looked at before the coordinator is read
        current = co_await engine->diagnostics();
    } catch (...) { // no object to guard: a read that fails ends it
        co_return;
    }
    if (!baseline->done.isDone()) {
        // no object to guard: as above
        co_await waitForSignalOrDestroyed(&baseline->done, &OneShotCompletion::finished);
    }
    if (!self || baseline->values.isEmpty()) {
        co_return;
    }
    static const std::pair<const char *, const char *> counters[] = {
        { "captureDiscontinuities", "capture_discontinuities" },
        { "captureLostMs", "capture_lost_ms" },
        { "captureFilledMs", "capture_filled_ms" },
        { "captureQpcGaps", "capture_qpc_gaps" },
        { "renderClockStalls", "render_clock_stalls" },
    };
    QVariantMap properties;
    bool any = false;
    for (const auto &[engineKey, reportKey] : counters) {
        const QString key = QString::fromLatin1(engineKey);
        const qint64 difference = current.value(key, 0) - baseline->values.value(key, 0);
        any = any || difference > 0;
        properties.insert(QString::fromLatin1(reportKey), difference);
    }
    if (!any) {
        co_return;
    }
    properties.insert(QStringLiteral("engine_max_capture_qpc_gap_ms"), current.value(QStringLiteral("captureMaxQpcGapMs"), 0));
    properties.insert(QStringLiteral("engine_max_render_clock_stall_ms"), current.value(QStringLiteral("renderMaxClockStallMs"), 0));
    properties.insert(QStringLiteral("engine_max_capture_post_ms"), current.value(QStringLiteral("captureMaxPostMs"), 0));
    report(QStringLiteral("mock_audio_glitches"), properties);
}

void MockInterviewSessionCoordinator::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_running = false;
    ++m_generation;
    cancelTimers();
    detachConnection();
    std::shared_ptr<MockInterviewSessionConnection> connection = std::exchange(m_connection, nullptr);
    for (const QMetaObject::Connection &subscription : std::as_const(m_audioSubscription)) {
        QObject::disconnect(subscription);
    }
    m_audioSubscription.clear();
    m_sessionClockStoppedUs = m_clock->elapsedUs();

    if (const std::shared_ptr<OneShotCompletion> terminal = m_terminalTeardown; !terminal || terminal->isDone()) {
        startDetached(bestEffortTeardown(1000, QStringLiteral("dispose"), connection, m_audioEngine, AudioTeardown::dispose, false),
            "mock interview: dispose");
    } else {
        auto afterTerminal = [](std::shared_ptr<OneShotCompletion> waitFor, std::shared_ptr<MockInterviewAudioEngine> engine) -> QCoro::Task<void> {
            if (!waitFor->isDone()) {
                // no object to guard: the task holds the completion and the engine
                co_await waitForSignalOrDestroyed(waitFor.get(), &OneShotCompletion::finished);
            }
            // no object to guard: as above
            co_await bestEffortTeardown(1000, QStringLiteral("dispose"), nullptr, engine, AudioTeardown::dispose, false);
        };
        startDetached(afterTerminal(terminal, m_audioEngine), "mock interview: dispose after teardown");
    }
    QObject::disconnect(m_inputLevel.get(), nullptr, nullptr, nullptr);
    QObject::disconnect(this, &MockInterviewSessionCoordinator::changed, nullptr, nullptr);
}

} // namespace vq
