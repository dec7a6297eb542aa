#include "desktop_screenshot_client.h"

#include "platform_exception.h"

namespace vq {

DesktopScreenshotException::DesktopScreenshotException(QString code, QString message)
    : Exception(std::move(message))
    , m_code(std::move(code))
{ }

QString DesktopScreenshotException::toString() const
{
    return QStringLiteral("DesktopScreenshotException(") + m_code + QStringLiteral("): ") + message();
}

DesktopScreenshotClient::~DesktopScreenshotClient() = default;

MethodChannelDesktopScreenshotClient::MethodChannelDesktopScreenshotClient(channels::BinaryMessenger &messenger)
    : m_channel(messenger, QString::fromLatin1(channelName))
{ }

namespace {

// Texts are built outside the coroutines: GCC 12 cannot compile QStringLiteral inside one.
DesktopScreenshotException captureFailure(const PlatformException &e)
{
    return DesktopScreenshotException(e.code(), e.platformMessage().value_or(QStringLiteral("截取屏幕失败")));
}

std::optional<QString> screenshotText(const QVariant &answer)
{
    if (!answer.isValid()) {
        return std::nullopt;
    }
    if (answer.typeId() != QMetaType::QString) {
        throw FormatException(QStringLiteral("The screenshot is not a text"), QString::fromLatin1(answer.typeName()));
    }
    return answer.toString();
}

DesktopScreenshotPermissionStatus screenshotPermissionFrom(const QVariant &answer)
{
    // Granted only for the boolean true; a text "true" or anything else is not.
    const QVariant granted = answer.toMap().value(QStringLiteral("screen_capture_granted"));
    return DesktopScreenshotPermissionStatus { granted.typeId() == QMetaType::Bool && granted.toBool() };
}

} // namespace

QCoro::Task<std::optional<QString>> MethodChannelDesktopScreenshotClient::capturePrimaryDisplay()
{
    return capture(QStringLiteral("capturePrimaryDisplay"));
}

QCoro::Task<std::optional<QString>> MethodChannelDesktopScreenshotClient::capture(QString method)
{
    QVariant answer;
    try {
        // no object to guard: only the answer is read after it
        answer = co_await m_channel.invokeMethod(std::move(method));
    } catch (const PlatformException &e) {
        throw captureFailure(e);
    }
    co_return screenshotText(answer);
}

QCoro::Task<DesktopScreenshotPermissionStatus> MethodChannelDesktopScreenshotClient::checkPermissions()
{
    return permissionStatus(QStringLiteral("checkPermissions"));
}

QCoro::Task<DesktopScreenshotPermissionStatus> MethodChannelDesktopScreenshotClient::requestPermissions()
{
    return permissionStatus(QStringLiteral("requestPermissions"));
}

QCoro::Task<DesktopScreenshotPermissionStatus> MethodChannelDesktopScreenshotClient::permissionStatus(QString method)
{
    // no object to guard: as above
    const QVariant answer = co_await m_channel.invokeMethod(std::move(method));
    co_return screenshotPermissionFrom(answer);
}

} // namespace vq
