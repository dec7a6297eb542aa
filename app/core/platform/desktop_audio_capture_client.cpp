#include "desktop_audio_capture_client.h"

#include "utils/clock.h"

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

std::optional<DesktopAudioCaptureEvent> parseDesktopAudioCaptureEvent(const QVariant & /*value*/, const QDateTime & /*now*/)
{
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
class DesktopAudioCaptureEventHub
{
};
} // namespace detail

MethodChannelDesktopAudioCaptureClient::MethodChannelDesktopAudioCaptureClient(channels::BinaryMessenger &messenger, Clock & /*clock*/)
    : m_channel(messenger, QString::fromLatin1(methodChannelName))
{ }

MethodChannelDesktopAudioCaptureClient::~MethodChannelDesktopAudioCaptureClient() = default;

QCoro::Task<DesktopAudioCapturePermissionStatus> MethodChannelDesktopAudioCaptureClient::checkPermissions()
{
    co_return DesktopAudioCapturePermissionStatus {};
}

QCoro::Task<DesktopAudioCapturePermissionStatus> MethodChannelDesktopAudioCaptureClient::requestPermissions(DesktopAudioCaptureSources /*sources*/)
{
    co_return DesktopAudioCapturePermissionStatus {};
}

QCoro::Task<void> MethodChannelDesktopAudioCaptureClient::start(DesktopAudioCaptureSources /*sources*/)
{
    co_return;
}

QCoro::Task<void> MethodChannelDesktopAudioCaptureClient::stop()
{
    co_return;
}

std::unique_ptr<DesktopAudioCaptureSubscription> MethodChannelDesktopAudioCaptureClient::subscribe()
{
    return nullptr;
}

QCoro::Task<DesktopAudioCapturePermissionStatus> MethodChannelDesktopAudioCaptureClient::permissionStatus(QString /*method*/, QVariant /*arguments*/)
{
    co_return DesktopAudioCapturePermissionStatus {};
}

} // namespace vq
