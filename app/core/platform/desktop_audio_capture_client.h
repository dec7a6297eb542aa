#pragma once

#include "platform_channel.h"
#include "utils/exceptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <variant>

namespace vq {

// Which sound the host captures: the system's playback (where the remote interviewer speaks) or the
// microphone (the user). On the channel each is written as its name.
enum class DesktopAudioCaptureSource {
    system,
    microphone,
};

// An ordered set of sources: the order is the order in which they are sent to the host.
using DesktopAudioCaptureSources = QList<DesktopAudioCaptureSource>;

[[nodiscard]] QString desktopAudioCaptureSourceName(DesktopAudioCaptureSource source);
// "system" or "microphone" exactly; anything else (another text, another type, absent) is none.
[[nodiscard]] std::optional<DesktopAudioCaptureSource> desktopAudioCaptureSourceFrom(const QVariant &value);
// Both sources, system first: what the host captures unless told otherwise.
[[nodiscard]] DesktopAudioCaptureSources allDesktopAudioCaptureSources();

struct DesktopAudioCapturePermissionStatus {
    bool screenCaptureGranted = false;
    bool microphoneGranted = false;
    bool microphoneDevicePresent = true;

    friend bool operator==(const DesktopAudioCapturePermissionStatus &, const DesktopAudioCapturePermissionStatus &) = default;
};

// One block of 16 kHz mono signed 16-bit little-endian PCM from one source.
struct DesktopAudioFrameEvent {
    DesktopAudioCaptureSource source = DesktopAudioCaptureSource::system;
    qint64 sequence = 0;
    QByteArray bytes;
    QDateTime timestamp; // local time
    friend bool operator==(const DesktopAudioFrameEvent &, const DesktopAudioFrameEvent &) = default;
};

// The loudness of one source, both values nominally 0 … 1.
struct DesktopAudioLevelEvent {
    DesktopAudioCaptureSource source = DesktopAudioCaptureSource::system;
    double rms = 0.0;
    double peak = 0.0;
    friend bool operator==(const DesktopAudioLevelEvent &, const DesktopAudioLevelEvent &) = default;
};

// A change of the capture's state ("recording", "stopped", "restarting"); `message` is for the
// user and may be empty. No source when it concerns the whole capture.
struct DesktopAudioStatusEvent {
    std::optional<DesktopAudioCaptureSource> source;
    QString state;
    QString message;
    friend bool operator==(const DesktopAudioStatusEvent &, const DesktopAudioStatusEvent &) = default;
};

// The host lost a capture it had started.
struct DesktopAudioCaptureErrorEvent {
    QString code;
    QString message;
    std::optional<DesktopAudioCaptureSource> source;
    friend bool operator==(const DesktopAudioCaptureErrorEvent &, const DesktopAudioCaptureErrorEvent &) = default;
};

using DesktopAudioCaptureEvent =
    std::variant<DesktopAudioFrameEvent, DesktopAudioLevelEvent, DesktopAudioStatusEvent, DesktopAudioCaptureErrorEvent>;

// Turns one value of the host's event channel into a typed event; none for a value that is not a
// map, has an unknown "type", or lacks what its type needs (a frame without a known source or
// byte array, a level without a known source). `now` stamps a frame that carries no time.
[[nodiscard]] std::optional<DesktopAudioCaptureEvent> parseDesktopAudioCaptureEvent(const QVariant &value, const QDateTime &now);

// A failed desktop capture, with its code, its message for the user and the source it concerns.
class DesktopAudioCaptureException : public Exception
{
public:
    DesktopAudioCaptureException(QString code, QString message, std::optional<DesktopAudioCaptureSource> source = std::nullopt);
    [[nodiscard]] const QString &code() const { return m_code; }
    [[nodiscard]] const std::optional<DesktopAudioCaptureSource> &source() const { return m_source; }
    // "DesktopAudioCaptureException(" + code + "): " + message
    [[nodiscard]] QString toString() const override;

private:
    QString m_code;
    std::optional<DesktopAudioCaptureSource> m_source;
};

// One listener of the client's events. Events, a stream error and the end of the stream arrive
// as signals, synchronously, in the order the host sent them. Destroying it cancels it.
class DesktopAudioCaptureSubscription : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~DesktopAudioCaptureSubscription() override;

    // Stops the delivery at once; completes when the client has let go of this listener (and, for
    // the last one, asked the host to stop sending).
    virtual QCoro::Task<void> cancel() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;

Q_SIGNALS:
    void eventReceived(const vq::DesktopAudioCaptureEvent &event);
    // The event channel itself failed; `text` is the error's text form.
    void streamError(const QString &text);
    void done();
};

// The application's side of the host's desktop audio capture.
class DesktopAudioCaptureClient
{
public:
    virtual ~DesktopAudioCaptureClient();

    // Errors of the host (an error answer, no handler) pass through as the channel raised them
    // (PlatformException, MissingPluginException).
    virtual QCoro::Task<DesktopAudioCapturePermissionStatus> checkPermissions() = 0;
    virtual QCoro::Task<DesktopAudioCapturePermissionStatus> requestPermissions(
        DesktopAudioCaptureSources sources = allDesktopAudioCaptureSources()) = 0;
    // Completes once the host captures `sources` (replacing a capture already running).
    virtual QCoro::Task<void> start(DesktopAudioCaptureSources sources = allDesktopAudioCaptureSources()) = 0;
    virtual QCoro::Task<void> stop() = 0;

    // A new listener of the parsed event stream. All listeners share one subscription to the host:
    // the first one starts it, cancelling the last one ends it.
    [[nodiscard]] virtual std::unique_ptr<DesktopAudioCaptureSubscription> subscribe() = 0;
};

namespace detail {
class DesktopAudioCaptureEventHub;
}

// The client over the channels "com.tesvard.vasterquill/desktop_audio_capture" (methods) and
// "…/events" (events).
class MethodChannelDesktopAudioCaptureClient final : public DesktopAudioCaptureClient
{
public:
    static constexpr const char *methodChannelName = "com.tesvard.vasterquill/desktop_audio_capture";
    static constexpr const char *eventChannelName = "com.tesvard.vasterquill/desktop_audio_capture/events";

    // `messenger` must outlive the client; `clock` stamps frames that carry no time and must
    // outlive it too. Subscriptions may outlive the client: they then end.
    MethodChannelDesktopAudioCaptureClient(channels::BinaryMessenger &messenger, class Clock &clock);
    ~MethodChannelDesktopAudioCaptureClient() override;

    QCoro::Task<DesktopAudioCapturePermissionStatus> checkPermissions() override;
    QCoro::Task<DesktopAudioCapturePermissionStatus> requestPermissions(
        DesktopAudioCaptureSources sources = allDesktopAudioCaptureSources()) override;
    QCoro::Task<void> start(DesktopAudioCaptureSources sources = allDesktopAudioCaptureSources()) override;
    QCoro::Task<void> stop() override;
    [[nodiscard]] std::unique_ptr<DesktopAudioCaptureSubscription> subscribe() override;

private:
    QCoro::Task<DesktopAudioCapturePermissionStatus> permissionStatus(QString method, QVariant arguments);

    PlatformMethodChannel m_channel;
    std::shared_ptr<detail::DesktopAudioCaptureEventHub> m_hub;
};

} // namespace vq

Q_DECLARE_METATYPE(vq::DesktopAudioCaptureEvent)
Q_DECLARE_METATYPE(vq::DesktopAudioLevelEvent)
