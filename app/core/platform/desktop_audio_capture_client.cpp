#include "desktop_audio_capture_client.h"

#include "platform_exception.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QPointer>

#include <cmath>

namespace vq {

QString desktopAudioCaptureSourceName(DesktopAudioCaptureSource source)
{
    return source == DesktopAudioCaptureSource::system ? QStringLiteral("system") : QStringLiteral("microphone");
}

std::optional<DesktopAudioCaptureSource> desktopAudioCaptureSourceFrom(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    const QString text = value.toString();
    if (text == QLatin1String("system")) {
        return DesktopAudioCaptureSource::system;
    }
    if (text == QLatin1String("microphone")) {
        return DesktopAudioCaptureSource::microphone;
    }
    return std::nullopt;
}

DesktopAudioCaptureSources allDesktopAudioCaptureSources()
{
    return { DesktopAudioCaptureSource::system, DesktopAudioCaptureSource::microphone };
}

namespace {

bool isInteger(const QVariant &value)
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

bool isNumber(const QVariant &value)
{
    return isInteger(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// The value as text, when it is present. A floating-point number keeps its fraction ("5.0"), so
// that an integer field sent as a double does not read as that integer.
std::optional<QString> textForm(const QVariant &value)
{
    if (!value.isValid()) {
        return std::nullopt;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15) {
            return QString::number(d, 'f', 1);
        }
        return QString::number(d, 'g', 17);
    }
    case QMetaType::QByteArray:
        return QStringLiteral("[%1 bytes]").arg(value.toByteArray().size());
    default:
        if (isInteger(value)) {
            return QString::number(value.toLongLong());
        }
        return value.toString();
    }
}

// An integer taken directly, else the text form parsed as a decimal integer, else 0.
qint64 readInteger(const QVariant &value)
{
    if (isInteger(value)) {
        return value.toLongLong();
    }
    if (value.typeId() != QMetaType::QString) {
        return 0;
    }
    bool ok = false;
    const qint64 parsed = value.toString().trimmed().toLongLong(&ok, 10);
    return ok ? parsed : 0;
}

// A number converted to double, else the text form parsed as a double, else 0.
double readDouble(const QVariant &value)
{
    if (isNumber(value)) {
        return value.toDouble();
    }
    if (value.typeId() != QMetaType::QString) {
        return 0.0;
    }
    bool ok = false;
    const double parsed = value.toString().trimmed().toDouble(&ok);
    return ok ? parsed : 0.0;
}

} // namespace

std::optional<DesktopAudioCaptureEvent> parseDesktopAudioCaptureEvent(const QVariant &value, const QDateTime &now)
{
    if (value.typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    const QVariantMap map = value.toMap();
    const QVariant type = map.value(QStringLiteral("type"));
    if (type.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    const QString kind = type.toString();
    const std::optional<DesktopAudioCaptureSource> source = desktopAudioCaptureSourceFrom(map.value(QStringLiteral("source")));

    if (kind == QLatin1String("audio_frame")) {
        const QVariant bytes = map.value(QStringLiteral("bytes"));
        if (!source || bytes.typeId() != QMetaType::QByteArray) {
            return std::nullopt;
        }
        const qint64 timestampMs = readInteger(map.value(QStringLiteral("timestamp_ms")));
        return DesktopAudioFrameEvent {
            .source = *source,
            .sequence = readInteger(map.value(QStringLiteral("sequence"))),
            .bytes = bytes.toByteArray(),
            .timestamp = timestampMs > 0 ? QDateTime::fromMSecsSinceEpoch(timestampMs, Qt::LocalTime) : now.toLocalTime(),
        };
    }
    if (kind == QLatin1String("level")) {
        if (!source) {
            return std::nullopt;
        }
        return DesktopAudioLevelEvent {
            .source = *source,
            .rms = readDouble(map.value(QStringLiteral("rms"))),
            .peak = readDouble(map.value(QStringLiteral("peak"))),
        };
    }
    if (kind == QLatin1String("status")) {
        return DesktopAudioStatusEvent {
            .source = source,
            .state = textForm(map.value(QStringLiteral("state"))).value_or(QString()),
            .message = textForm(map.value(QStringLiteral("message"))).value_or(QString()),
        };
    }
    if (kind == QLatin1String("error")) {
        return DesktopAudioCaptureErrorEvent {
            .code = textForm(map.value(QStringLiteral("code"))).value_or(QStringLiteral("desktop_audio_capture_failed")),
            .message = textForm(map.value(QStringLiteral("message"))).value_or(QStringLiteral("Desktop audio failed")),
            .source = source,
        };
    }
    return std::nullopt;
}

DesktopAudioCaptureException::DesktopAudioCaptureException(QString code, QString message, std::optional<DesktopAudioCaptureSource> source)
    : Exception(std::move(message))
    , m_code(std::move(code))
    , m_source(source)
{ }

QString DesktopAudioCaptureException::toString() const
{
    return QStringLiteral("DesktopAudioCaptureException(") + m_code + QStringLiteral("): ") + message();
}

DesktopAudioCaptureSubscription::~DesktopAudioCaptureSubscription() = default;

DesktopAudioCaptureClient::~DesktopAudioCaptureClient() = default;

namespace detail {

class HubSubscription;

// The one subscription to the host's event channel that every listener of a client shares. It
// listens when the first listener comes and cancels when the last one goes; each host value is
// parsed once and handed to every listener.
class DesktopAudioCaptureEventHub : public QObject
{
public:
    DesktopAudioCaptureEventHub(channels::BinaryMessenger &messenger, Clock &clock)
        : m_stream(messenger, QString::fromLatin1(MethodChannelDesktopAudioCaptureClient::eventChannelName))
        , m_clock(&clock)
    {
        connect(&m_stream, &PlatformEventStream::eventReceived, this, &DesktopAudioCaptureEventHub::deliverValue);
        connect(&m_stream, &PlatformEventStream::errorEvent, this,
            [this](const QString &code, const QString &message, const QVariant &details) {
                deliverError(PlatformException(code, message, details).toString());
            });
        connect(&m_stream, &PlatformEventStream::done, this, &DesktopAudioCaptureEventHub::deliverDone);
    }
    ~DesktopAudioCaptureEventHub() override;

    void attach(HubSubscription *listener);
    void detach(HubSubscription *listener);

private:
    static QCoro::Task<void> awaitListen(QCoro::Task<void> listen, GuardedPointer<DesktopAudioCaptureEventHub> hub, quint64 round);
    void deliverValue(const QVariant &value);
    void deliverError(const QString &text);
    void deliverDone();

    PlatformEventStream m_stream;
    Clock *m_clock;
    QList<HubSubscription *> m_listeners;
    // Raised at every listen, so that a late refusal of an earlier listen reaches nobody.
    quint64 m_round = 0;
};

class HubSubscription final : public DesktopAudioCaptureSubscription
{
public:
    explicit HubSubscription(const std::shared_ptr<DesktopAudioCaptureEventHub> &hub)
        : m_hub(hub)
    { }
    ~HubSubscription() override { release(); }

    QCoro::Task<void> cancel() override
    {
        release();
        co_return;
    }
    [[nodiscard]] bool isActive() const override { return m_active; }

    void release()
    {
        if (!m_active) {
            return;
        }
        m_active = false;
        if (auto hub = m_hub.lock()) {
            hub->detach(this);
        }
    }
    void orphan() { m_active = false; }

    void emitEvent(const DesktopAudioCaptureEvent &event) { Q_EMIT eventReceived(event); }
    void emitStreamError(const QString &text) { Q_EMIT streamError(text); }
    void emitDone()
    {
        m_active = false;
        Q_EMIT done();
    }

private:
    std::weak_ptr<DesktopAudioCaptureEventHub> m_hub;
    bool m_active = true;
};

DesktopAudioCaptureEventHub::~DesktopAudioCaptureEventHub()
{
    markGone(this);
    for (HubSubscription *listener : std::as_const(m_listeners)) {
        listener->orphan();
    }
}

void DesktopAudioCaptureEventHub::attach(HubSubscription *listener)
{
    m_listeners.append(listener);
    if (m_listeners.size() == 1) {
        startDetached(awaitListen(m_stream.listen(), GuardedPointer(this), ++m_round), "desktop audio events: listen");
    }
}

void DesktopAudioCaptureEventHub::detach(HubSubscription *listener)
{
    if (m_listeners.removeAll(listener) > 0 && m_listeners.isEmpty()) {
        ++m_round;
        m_stream.cancel();
    }
}

QCoro::Task<void> DesktopAudioCaptureEventHub::awaitListen(QCoro::Task<void> listen, GuardedPointer<DesktopAudioCaptureEventHub> hub,
                                                             quint64 round)
{
    try {
        // no object to guard: the hub is read only through its GuardedPointer
        co_await std::move(listen);
    } catch (const Exception &e) {
        // The host refused to send events: every listener of this round hears it as a stream error.
        if (hub && hub->m_round == round) {
            hub->deliverError(e.toString());
        }
    }
}

void DesktopAudioCaptureEventHub::deliverValue(const QVariant &value)
{
    const std::optional<DesktopAudioCaptureEvent> event = parseDesktopAudioCaptureEvent(value, m_clock->now());
    if (!event) {
        return;
    }
    // A listener may cancel itself (or others) from its handler: walk a copy, skip the gone.
    const QList<HubSubscription *> listeners = m_listeners;
    for (HubSubscription *listener : listeners) {
        if (m_listeners.contains(listener)) {
            listener->emitEvent(*event);
        }
    }
}

void DesktopAudioCaptureEventHub::deliverError(const QString &text)
{
    const QList<HubSubscription *> listeners = m_listeners;
    for (HubSubscription *listener : listeners) {
        if (m_listeners.contains(listener)) {
            listener->emitStreamError(text);
        }
    }
}

void DesktopAudioCaptureEventHub::deliverDone()
{
    // The host ended the stream: every listener ends, and the next one listens anew.
    const QList<HubSubscription *> listeners = std::exchange(m_listeners, {});
    ++m_round;
    for (HubSubscription *listener : listeners) {
        listener->emitDone();
    }
}

} // namespace detail

MethodChannelDesktopAudioCaptureClient::MethodChannelDesktopAudioCaptureClient(channels::BinaryMessenger &messenger, Clock &clock)
    : m_channel(messenger, QString::fromLatin1(methodChannelName))
    , m_hub(std::make_shared<detail::DesktopAudioCaptureEventHub>(messenger, clock))
{ }

MethodChannelDesktopAudioCaptureClient::~MethodChannelDesktopAudioCaptureClient() = default;

namespace {

// Texts are built outside the coroutines: GCC 12 cannot compile QStringLiteral inside one.
QVariant sourcesArgument(const DesktopAudioCaptureSources &sources)
{
    QVariantList names;
    DesktopAudioCaptureSources seen;
    for (const DesktopAudioCaptureSource source : sources) {
        if (!seen.contains(source)) {
            seen.append(source);
            names.append(desktopAudioCaptureSourceName(source));
        }
    }
    return QVariantMap { { QStringLiteral("sources"), names } };
}

DesktopAudioCapturePermissionStatus capturePermissionFrom(const QVariant &answer)
{
    // Granted only for the boolean true; absent only for the boolean false.
    const QVariantMap map = answer.typeId() == QMetaType::QVariantMap ? answer.toMap() : QVariantMap();
    const auto isTrue = [&map](const char *key) {
        const QVariant v = map.value(QLatin1String(key));
        return v.typeId() == QMetaType::Bool && v.toBool();
    };
    const QVariant present = map.value(QStringLiteral("microphone_device_present"));
    return DesktopAudioCapturePermissionStatus {
        .screenCaptureGranted = isTrue("screen_capture_granted"),
        .microphoneGranted = isTrue("microphone_granted"),
        .microphoneDevicePresent = !(present.typeId() == QMetaType::Bool && !present.toBool()),
    };
}

QString method(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

QCoro::Task<DesktopAudioCapturePermissionStatus> MethodChannelDesktopAudioCaptureClient::checkPermissions()
{
    return permissionStatus(method("checkPermissions"), {});
}

QCoro::Task<DesktopAudioCapturePermissionStatus> MethodChannelDesktopAudioCaptureClient::requestPermissions(DesktopAudioCaptureSources sources)
{
    return permissionStatus(method("requestPermissions"), sourcesArgument(sources));
}

QCoro::Task<DesktopAudioCapturePermissionStatus> MethodChannelDesktopAudioCaptureClient::permissionStatus(QString method, QVariant arguments)
{
    // no object to guard: only the answer is read after it
    const QVariant answer = co_await m_channel.invokeMethod(std::move(method), std::move(arguments));
    co_return capturePermissionFrom(answer);
}

QCoro::Task<void> MethodChannelDesktopAudioCaptureClient::start(DesktopAudioCaptureSources sources)
{
    // The call is sent before the task is first awaited; nothing is read from the answer.
    QCoro::Task<QVariant> call = m_channel.invokeMethod(method("start"), sourcesArgument(sources));
    // no object to guard: nothing follows
    return [](QCoro::Task<QVariant> c) -> QCoro::Task<void> { co_await std::move(c); }(std::move(call));
}

QCoro::Task<void> MethodChannelDesktopAudioCaptureClient::stop()
{
    QCoro::Task<QVariant> call = m_channel.invokeMethod(method("stop"));
    // no object to guard: nothing follows
    return [](QCoro::Task<QVariant> c) -> QCoro::Task<void> { co_await std::move(c); }(std::move(call));
}

std::unique_ptr<DesktopAudioCaptureSubscription> MethodChannelDesktopAudioCaptureClient::subscribe()
{
    auto subscription = std::make_unique<detail::HubSubscription>(m_hub);
    m_hub->attach(subscription.get());
    return subscription;
}

} // namespace vq
