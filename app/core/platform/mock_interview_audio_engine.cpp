#include "mock_interview_audio_engine.h"

#include "platform_exception.h"
#include "utils/completion.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QHash>
#include <QPointer>
#include <QUuid>

#include <cmath>
#include <stdexcept>


namespace vq {

MockInterviewAudioException::MockInterviewAudioException(QString code, QString message, bool recoverable, QVariant details)
    : Exception(std::move(message))
    , m_code(std::move(code))
    , m_recoverable(recoverable)
    , m_details(std::move(details))
{ }

QString MockInterviewAudioException::toString() const
{
    return QStringLiteral("MockInterviewAudioException(") + m_code + QStringLiteral("): ") + message();
}

MockInterviewAudioProtocolException::MockInterviewAudioProtocolException(QString message, QVariant details)
    : MockInterviewAudioException(QStringLiteral("invalid_native_payload"), std::move(message), false, std::move(details))
{ }

MockInterviewAudioEngine::~MockInterviewAudioEngine() = default;

namespace {

MockInterviewAudioException mia_audioFailure(const char *code, const char *message)
{
    return MockInterviewAudioException(QString::fromLatin1(code), QString::fromUtf8(message));
}

MockInterviewAudioException mia_disposedFailure()
{
    return mia_audioFailure("disposed", "Mock interview audio has already been disposed.");
}

MockInterviewAudioException mia_stoppingFailure()
{
    return mia_audioFailure("stop_in_progress", "Mock interview audio is stopping.");
}

bool mia_isWholeNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void mia_breach(const QString &key, const char *rule, const QVariant &value = {})
{
    throw MockInterviewAudioProtocolException(key + QString::fromLatin1(rule), value);
}

QVariantMap mia_requireMap(const QVariant &value, const QString &key)
{
    if (value.typeId() != QMetaType::QVariantMap) {
        mia_breach(key, " must be a map.", value);
    }
    return value.toMap();
}

QString mia_requireText(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::QString) {
        mia_breach(key, " must be a string.", value);
    }
    return value.toString();
}

QString mia_requireNonBlank(const QVariantMap &map, const QString &key)
{
    const QString text = mia_requireText(map, key);
    if (text.trimmed().isEmpty()) {
        mia_breach(key, " must not be empty.", text);
    }
    return text;
}

// `label` names the field in the failure text (a nested field by its path), `key` finds it.
qint64 mia_requireInteger(const QVariantMap &map, const QString &key, bool positive, bool nonNegative, const QString &label = {})
{
    const QVariant value = map.value(key);
    const QString &name = label.isEmpty() ? key : label;
    if (!mia_isWholeNumber(value)) {
        mia_breach(name, positive ? " must be a positive integer." : nonNegative ? " must be a non-negative integer." : " must be an integer.", value);
    }
    const qint64 number = value.toLongLong();
    if (positive && number <= 0) {
        mia_breach(name, " must be a positive integer.", value);
    }
    if (nonNegative && number < 0) {
        mia_breach(name, " must be a non-negative integer.", value);
    }
    return number;
}

bool mia_requireBool(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::Bool) {
        mia_breach(key, " must be a bool.", value);
    }
    return value.toBool();
}

double mia_requireUnitNumber(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (!mia_isWholeNumber(value) && value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float) {
        mia_breach(key, " must be numeric.", value);
    }
    const double number = value.toDouble();
    if (!std::isfinite(number) || number < 0.0 || number > 1.0) {
        mia_breach(key, " must be finite and between 0 and 1.", value);
    }
    return number;
}

MockInterviewAudioFormat mia_requireFormat(const QVariantMap &reply, const QString &key)
{
    const QVariantMap map = mia_requireMap(reply.value(key), key);
    const QVariant encoding = map.value(QStringLiteral("encoding"));
    if (encoding.typeId() != QMetaType::QString || encoding.toString() != QLatin1String("pcmS16le")) {
        throw MockInterviewAudioProtocolException(key + QStringLiteral(".encoding must be pcmS16le."), encoding);
    }
    MockInterviewAudioFormat format;
    format.sampleRate = mia_requireInteger(map, QStringLiteral("sampleRate"), true, false, key + QStringLiteral(".sampleRate"));
    format.channels = mia_requireInteger(map, QStringLiteral("channels"), true, false, key + QStringLiteral(".channels"));
    return format;
}

void mia_requireShape(const MockInterviewAudioFormat &format, const QString &key, qint64 rate, qint64 channels)
{
    if (format.sampleRate != rate || format.channels != channels) {
        throw MockInterviewAudioProtocolException(key + QStringLiteral(" format must be pcmS16le/") + QString::number(rate) + QStringLiteral("Hz/")
            + QString::number(channels) + QStringLiteral("ch."));
    }
}

MockInterviewAudioSession mia_parseStartReply(const QVariant &reply)
{
    const QVariantMap map = mia_requireMap(reply, QStringLiteral("start result"));
    MockInterviewAudioSession session;
    session.generation = mia_requireInteger(map, QStringLiteral("generation"), true, false);
    session.voiceProcessingEnabled = mia_requireBool(map, QStringLiteral("voiceProcessingEnabled"));
    session.input = mia_requireFormat(map, QStringLiteral("input"));
    session.output = mia_requireFormat(map, QStringLiteral("output"));
    mia_requireShape(session.input, QStringLiteral("input"), 16000, 1);
    mia_requireShape(session.output, QStringLiteral("output"), 24000, 1);
    if (!session.voiceProcessingEnabled) {
        throw mia_audioFailure("voice_processing_unavailable", "Voice processing (echo cancellation) must be enabled for mock interview.");
    }
    return session;
}

MockInterviewAudioPermissionStatus mia_parsePermission(const QVariant &reply, const QString &method)
{
    const QVariantMap map = mia_requireMap(reply, method + QStringLiteral(" result"));
    const QVariant status = map.value(QStringLiteral("status"));
    const QString text = status.typeId() == QMetaType::QString ? status.toString() : QString();
    if (text == QLatin1String("granted")) {
        return MockInterviewAudioPermissionStatus::granted;
    }
    if (text == QLatin1String("denied")) {
        return MockInterviewAudioPermissionStatus::denied;
    }
    if (text == QLatin1String("undetermined")) {
        return MockInterviewAudioPermissionStatus::undetermined;
    }
    throw MockInterviewAudioProtocolException(QStringLiteral("Unknown microphone permission status."), status);
}

QString mia_playbackResponseId(const QVariantMap &map)
{
    return mia_requireNonBlank(map, QStringLiteral("responseId"));
}

// The process's subscriptions to the host's event channels, one per (channel, messenger), never
// cancelled: kept on the heap and never freed, so that no subscription is torn down at exit after
// its messenger is gone.
PlatformEventStream &mia_sharedNativeEventStream(channels::BinaryMessenger &messenger, const QString &channel)
{
    using Key = std::pair<QString, const void *>;
    static auto *streams = new QHash<Key, PlatformEventStream *>();
    const Key key { channel, &messenger };
    if (PlatformEventStream *existing = streams->value(key)) {
        return *existing;
    }
    auto *stream = new PlatformEventStream(messenger, channel);
    streams->insert(key, stream);
    startDetached(stream->listen(), "mock interview audio events: listen");
    return *stream;
}

} // namespace

MockInterviewAudioEvent parseMockInterviewAudioEvent(const QVariant &value)
{
    const QVariantMap map = mia_requireMap(value, QStringLiteral("event"));
    const QString type = mia_requireText(map, QStringLiteral("type"));
    const qint64 generation = mia_requireInteger(map, QStringLiteral("generation"), true, false);
    if (type == QLatin1String("inputFrame")) {
        const QVariant pcm = map.value(QStringLiteral("pcm"));
        if (pcm.typeId() != QMetaType::QByteArray || pcm.toByteArray().isEmpty() || pcm.toByteArray().size() % 2 != 0) {
            throw MockInterviewAudioProtocolException(QStringLiteral("pcm must be non-empty, even-length Uint8List PCM S16LE."), pcm);
        }
        return MockInterviewAudioInputFrameEvent { generation, pcm.toByteArray() };
    }
    if (type == QLatin1String("inputLevel")) {
        const double rms = mia_requireUnitNumber(map, QStringLiteral("rms"));
        const double peak = mia_requireUnitNumber(map, QStringLiteral("peak"));
        if (rms > peak) {
            throw MockInterviewAudioProtocolException(QStringLiteral("inputLevel.rms must not exceed inputLevel.peak."));
        }
        return MockInterviewAudioInputLevelEvent { generation, rms };
    }
    if (type == QLatin1String("playbackStarted")) {
        return MockInterviewAudioPlaybackStartedEvent { generation, mia_playbackResponseId(map) };
    }
    if (type == QLatin1String("playbackCompleted") || type == QLatin1String("playbackInterrupted") || type == QLatin1String("playbackStopped")) {
        const QString responseId = mia_playbackResponseId(map);
        const qint64 playedMs = mia_requireInteger(map, QStringLiteral("playedMs"), false, true);
        if (type == QLatin1String("playbackCompleted")) {
            return MockInterviewAudioPlaybackCompletedEvent { generation, responseId, playedMs };
        }
        if (type == QLatin1String("playbackInterrupted")) {
            return MockInterviewAudioPlaybackInterruptedEvent { generation, responseId, playedMs };
        }
        return MockInterviewAudioPlaybackStoppedEvent { generation, responseId, playedMs };
    }
    if (type == QLatin1String("routeChanged")) {
        return MockInterviewAudioRouteChangedEvent { generation, mia_requireNonBlank(map, QStringLiteral("reason")) };
    }
    if (type == QLatin1String("status")) {
        const QString state = mia_requireNonBlank(map, QStringLiteral("state"));
        const QVariant reason = map.value(QStringLiteral("reason"));
        std::optional<QString> kept;
        if (reason.typeId() == QMetaType::QString && !reason.toString().isEmpty()) {
            kept = reason.toString();
        }
        return MockInterviewAudioStatusEvent { generation, state, kept };
    }
    if (type == QLatin1String("error")) {
        const QString code = mia_requireNonBlank(map, QStringLiteral("code"));
        (void)mia_requireNonBlank(map, QStringLiteral("message"));
        (void)mia_requireBool(map, QStringLiteral("recoverable"));
        return MockInterviewAudioErrorEvent { generation, code };
    }
    throw MockInterviewAudioProtocolException(QStringLiteral("Unknown mock interview audio event type: ") + type + QLatin1Char('.'), type);
}

MockInterviewAudioException normaliseMockInterviewAudioFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MockInterviewAudioException &audio) {
        return audio;
    } catch (const PlatformException &platform) {
        const QString message = platform.platformMessage().value_or(QString());
        bool recoverable = false;
        if (platform.details().typeId() == QMetaType::QVariantMap) {
            const QVariant flag = platform.details().toMap().value(QStringLiteral("recoverable"));
            recoverable = flag.typeId() == QMetaType::Bool && flag.toBool();
        }
        return MockInterviewAudioException(platform.code(),
            message.trimmed().isEmpty() ? QStringLiteral("Native mock interview audio operation failed.") : message, recoverable,
            platform.details());
    } catch (const MissingPluginException &missing) {
        const QString message = missing.message();
        return MockInterviewAudioException(
            QStringLiteral("unsupported"), message.isEmpty() ? QStringLiteral("Mock interview audio is not available.") : message, false);
    } catch (...) {
        return MockInterviewAudioException(QStringLiteral("mock_interview_audio_failed"), exceptionText(std::current_exception()), false);
    }
}

// One single-flight operation: its outcome, shared by every caller that joined it.
struct MethodChannelMockInterviewAudioEngine::Flight {
    OneShotCompletion done;
    std::optional<MockInterviewAudioSession> session;

    QCoro::Task<void> wait()
    {
        if (!done.isDone()) {
            // no object to guard: the flight is held by its waiter, and only it is read after it
            co_await waitForSignalOrDestroyed(&done, &OneShotCompletion::finished);
        }
        if (done.failure()) {
            std::rethrow_exception(done.failure());
        }
    }
};

MethodChannelMockInterviewAudioEngine::MethodChannelMockInterviewAudioEngine(
    channels::BinaryMessenger &messenger, QString clientLeaseId, QObject *parent)
    : MockInterviewAudioEngine(parent)
    , m_channel(messenger, QString::fromLatin1(methodChannelName))
    , m_clientLeaseId(clientLeaseId.isNull() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : std::move(clientLeaseId))
{
    if (m_clientLeaseId.trimmed().isEmpty()) {
        throw std::invalid_argument("clientLeaseId: Client lease ID must not be blank.");
    }
    PlatformEventStream &events = mia_sharedNativeEventStream(messenger, QString::fromLatin1(eventChannelName));
    QObject::connect(&events, &PlatformEventStream::eventReceived, this, &MethodChannelMockInterviewAudioEngine::deliver);
    QObject::connect(&events, &PlatformEventStream::errorEvent, this, [this](const QString &code, const QString &message, const QVariant &details) {
        Q_EMIT audioEventError(normaliseMockInterviewAudioFailure(std::make_exception_ptr(PlatformException(code, message, details))));
    });
}

MethodChannelMockInterviewAudioEngine::~MethodChannelMockInterviewAudioEngine()
{
    markGone(this);
}

void MethodChannelMockInterviewAudioEngine::deliver(const QVariant &value)
{
    MockInterviewAudioEvent event;
    try {
        event = parseMockInterviewAudioEvent(value);
    } catch (const MockInterviewAudioException &broken) {
        Q_EMIT audioEventError(broken);
        return;
    }
    const qint64 generation = std::visit([](const auto &e) { return e.generation; }, event);
    if (!m_session || m_session->generation != generation) {
        return;
    }
    Q_EMIT audioEvent(event);
}

QVariantMap MethodChannelMockInterviewAudioEngine::leaseArguments() const
{
    return QVariantMap { { QStringLiteral("clientLeaseId"), m_clientLeaseId } };
}

void MethodChannelMockInterviewAudioEngine::throwIfDisposed() const
{
    if (m_disposed || m_disposalBegun) {
        throw mia_disposedFailure();
    }
}

QCoro::Task<QVariant> MethodChannelMockInterviewAudioEngine::call(QString method, QVariant arguments)
{
    std::exception_ptr failure;
    QVariant reply;
    try {
        // no object to guard: only the reply and its failure, locals, are read after it
        reply = co_await m_channel.invokeMethod(std::move(method), std::move(arguments));
    } catch (...) { // no object to guard: it keeps the failure, which it normalises
        failure = std::current_exception();
    }
    if (failure) {
        throw normaliseMockInterviewAudioFailure(failure);
    }
    co_return reply;
}

QCoro::Task<MockInterviewAudioSupport> MethodChannelMockInterviewAudioEngine::checkSupport()
{
    throwIfDisposed();
    // no object to guard: only the reply is read after it
    const QVariant reply = co_await call(QStringLiteral("checkSupport"));
    const QVariantMap map = mia_requireMap(reply, QStringLiteral("checkSupport result"));
    MockInterviewAudioSupport support;
    support.supported = mia_requireBool(map, QStringLiteral("supported"));
    const QString platform = mia_requireText(map, QStringLiteral("platform"));
    if (platform == QLatin1String("ios")) {
        support.platform = MockInterviewAudioPlatform::ios;
    } else if (platform == QLatin1String("macos")) {
        support.platform = MockInterviewAudioPlatform::macos;
    } else if (platform == QLatin1String("android")) {
        support.platform = MockInterviewAudioPlatform::android;
    } else if (platform == QLatin1String("windows")) {
        support.platform = MockInterviewAudioPlatform::windows;
    } else {
        throw MockInterviewAudioProtocolException(QStringLiteral("Unknown mock interview audio platform: ") + platform + QLatin1Char('.'), platform);
    }
    support.voiceProcessingAvailable = mia_requireBool(map, QStringLiteral("voiceProcessingAvailable"));
    co_return support;
}

QCoro::Task<MockInterviewAudioPermissionStatus> MethodChannelMockInterviewAudioEngine::permission(QString method)
{
    throwIfDisposed();
    // no object to guard: as above
    const QVariant reply = co_await call(method);
    co_return mia_parsePermission(reply, method);
}

QCoro::Task<MockInterviewAudioPermissionStatus> MethodChannelMockInterviewAudioEngine::checkPermission()
{
    return permission(QStringLiteral("checkPermission"));
}

QCoro::Task<MockInterviewAudioPermissionStatus> MethodChannelMockInterviewAudioEngine::requestPermission()
{
    return permission(QStringLiteral("requestPermission"));
}

QCoro::Task<MockInterviewAudioSession> MethodChannelMockInterviewAudioEngine::start()
{
    throwIfDisposed();
    if (m_stopping) {
        throw mia_stoppingFailure();
    }
    if (m_session) {
        co_return MockInterviewAudioSession(*m_session);
    }
    if (!m_starting) {
        m_starting = std::make_shared<Flight>();
        startDetached(runStart(m_starting), "mock interview audio: start");
    }
    const std::shared_ptr<Flight> flight = m_starting;
    // no object to guard: only the flight, which the wait holds, is read after it
    co_await flight->wait();
    co_return MockInterviewAudioSession(*flight->session);
}

QCoro::Task<void> MethodChannelMockInterviewAudioEngine::runStart(std::shared_ptr<Flight> flight)
{
    GuardedPointer<MethodChannelMockInterviewAudioEngine> self(this);
    const QVariantMap lease = leaseArguments();
    PlatformMethodChannel *channel = &m_channel;
    std::exception_ptr failure;
    try {
        // no object to guard: the engine is read only through `self`
        const QVariant reply = co_await call(QStringLiteral("start"), lease);
        try {
            flight->session = mia_parseStartReply(reply);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // The host runs a session nobody will use: let it go before failing.
            try {
                if (self) {
                    // no object to guard: called only while `self` is there, and nothing of the engine follows
                    co_await channel->invokeMethod(QStringLiteral("stop"), lease);
                }
            } catch (...) { // no object to guard: a stop that fails is let go
            }
        }
    } catch (...) { // no object to guard: it keeps the failure; the engine is read only through `self`
        failure = std::current_exception();
    }
    if (self) {
        if (!failure) {
            self->m_session = flight->session;
        }
        if (self->m_starting == flight) {
            self->m_starting.reset();
        }
    }
    flight->done.settle(failure);
}

QCoro::Task<void> MethodChannelMockInterviewAudioEngine::stop()
{
    if (m_disposed || (!m_session && !m_starting)) {
        co_return;
    }
    if (!m_stopping) {
        m_stopping = std::make_shared<Flight>();
        startDetached(runStop(m_stopping), "mock interview audio: stop");
    }
    const std::shared_ptr<Flight> flight = m_stopping;
    // no object to guard: only the flight, which the wait holds, is read after it
    co_await flight->wait();
}

QCoro::Task<void> MethodChannelMockInterviewAudioEngine::runStop(std::shared_ptr<Flight> flight)
{
    GuardedPointer<MethodChannelMockInterviewAudioEngine> self(this);
    std::exception_ptr failure;
    bool startFailed = false;
    if (const std::shared_ptr<Flight> starting = m_starting) {
        try {
            // no object to guard: the engine is read only through `self`
            co_await starting->wait();
        } catch (...) { // no object to guard: a start that failed is only noted
            startFailed = true;
        }
    }
    if (self && !startFailed && self->m_session) {
        try {
            // no object to guard: as above
            co_await self->call(QStringLiteral("stop"), self->leaseArguments());
            if (self) {
                self->m_session.reset();
            }
        } catch (...) { // no object to guard: it keeps the failure; the engine is read only through `self`
            failure = std::current_exception();
        }
    }
    if (self && self->m_stopping == flight) {
        self->m_stopping.reset();
    }
    flight->done.settle(failure);
}

QCoro::Task<void> MethodChannelMockInterviewAudioEngine::interrupt()
{
    throwIfDisposed();
    if (!m_session) {
        co_return;
    }
    if (m_stopping) {
        throw mia_stoppingFailure();
    }
    QVariantMap arguments;
    arguments.insert(QStringLiteral("generation"), m_session->generation);
    co_await call(QStringLiteral("interrupt"), arguments); // no object to guard: nothing follows
}

QCoro::Task<MockInterviewAudioEnqueueResult> MethodChannelMockInterviewAudioEngine::enqueue(QString responseId, QByteArray pcm, bool isFinal)
{
    throwIfDisposed();
    if (responseId.trimmed().isEmpty()) {
        throw mia_audioFailure("invalid_response_id", "responseId must not be empty.");
    }
    if (pcm.size() % 2 != 0) {
        throw mia_audioFailure("invalid_pcm", "PCM S16LE payload must contain an even number of bytes.");
    }
    if (pcm.isEmpty() && !isFinal) {
        throw mia_audioFailure("invalid_pcm", "A non-final PCM payload must not be empty.");
    }
    if (!m_session) {
        throw mia_audioFailure("not_started", "Mock interview audio has not been started.");
    }
    if (m_stopping) {
        throw mia_stoppingFailure();
    }
    if (m_session->generation < 1) {
        throw mia_audioFailure("invalid_generation", "Generation must be a positive integer.");
    }
    // A fresh copy: the bytes crossing the channel are never shared with the caller's buffer.
    QByteArray copy(pcm.constData(), pcm.size());
    QVariantMap arguments;
    arguments.insert(QStringLiteral("generation"), m_session->generation);
    arguments.insert(QStringLiteral("responseId"), responseId);
    arguments.insert(QStringLiteral("pcm"), copy);
    arguments.insert(QStringLiteral("isFinal"), isFinal);
    // no object to guard: only the reply is read after it
    const QVariant reply = co_await call(QStringLiteral("enqueue"), arguments);
    const QVariantMap map = mia_requireMap(reply, QStringLiteral("enqueue result"));
    MockInterviewAudioEnqueueResult result;
    result.accepted = mia_requireBool(map, QStringLiteral("accepted"));
    (void)mia_requireInteger(map, QStringLiteral("queuedBytes"), false, true);
    co_return result;
}

QCoro::Task<QMap<QString, qint64>> MethodChannelMockInterviewAudioEngine::diagnostics()
{
    throwIfDisposed();
    QVariant reply;
    std::optional<MockInterviewAudioException> failure;
    try {
        // no object to guard: as above
        reply = co_await call(QStringLiteral("diagnostics"));
    } catch (const MockInterviewAudioException &error) {
        failure = error;
    }
    if (failure) {
        if (failure->code() == QLatin1String("unsupported")) {
            co_return QMap<QString, qint64>();
        }
        throw *failure;
    }
    const QVariantMap map = mia_requireMap(reply, QStringLiteral("diagnostics result"));
    QMap<QString, qint64> out;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (mia_isWholeNumber(it.value())) {
            out.insert(it.key(), it.value().toLongLong());
        }
    }
    co_return out;
}

QCoro::Task<void> MethodChannelMockInterviewAudioEngine::dispose()
{
    if (m_disposed) {
        co_return;
    }
    if (!m_disposing) {
        m_disposalBegun = true;
        m_disposing = std::make_shared<Flight>();
        startDetached(runDispose(m_disposing), "mock interview audio: dispose");
    }
    const std::shared_ptr<Flight> flight = m_disposing;
    // no object to guard: only the flight, which the wait holds, is read after it
    co_await flight->wait();
}

QCoro::Task<void> MethodChannelMockInterviewAudioEngine::runDispose(std::shared_ptr<Flight> flight)
{
    GuardedPointer<MethodChannelMockInterviewAudioEngine> self(this);
    std::exception_ptr stopFailure;
    try {
        // no object to guard: the engine is read only through `self`
        co_await stop();
    } catch (...) { // no object to guard: it keeps the failure; the engine is read only through `self`
        stopFailure = std::current_exception();
    }
    std::exception_ptr disposeFailure;
    if (self) {
        try {
            // no object to guard: as above
            co_await self->call(QStringLiteral("dispose"), self->leaseArguments());
        } catch (...) { // no object to guard: as above
            disposeFailure = std::current_exception();
        }
    }
    if (self && !disposeFailure) {
        self->m_session.reset();
        self->m_disposed = true;
    }
    flight->done.settle(stopFailure ? stopFailure : disposeFailure);
}

} // namespace vq
