#pragma once

#include "platform_channel.h"
#include "utils/exceptions.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace vq {

// A failed capture, with the host's error code and message.
class DesktopScreenshotException : public Exception
{
public:
    DesktopScreenshotException(QString code, QString message);
    [[nodiscard]] const QString &code() const { return m_code; }
    // "DesktopScreenshotException(" + code + "): " + message
    [[nodiscard]] QString toString() const override;

private:
    QString m_code;
};

struct DesktopScreenshotPermissionStatus {
    bool screenCaptureGranted = false;
    friend bool operator==(const DesktopScreenshotPermissionStatus &, const DesktopScreenshotPermissionStatus &) = default;
};

// Screenshots of the desktop through the host.
class DesktopScreenshotClient
{
public:
    virtual ~DesktopScreenshotClient();
    // The primary display as "data:image/png;base64," + Base64, or none when the host answered
    // nothing. A failed capture raises DesktopScreenshotException; other failures pass through.
    virtual QCoro::Task<std::optional<QString>> capturePrimaryDisplay() = 0;
    virtual QCoro::Task<DesktopScreenshotPermissionStatus> checkPermissions() = 0;
    virtual QCoro::Task<DesktopScreenshotPermissionStatus> requestPermissions() = 0;
};

// The client over the channel "com.tesvard.vasterquill/desktop_screenshot".
class MethodChannelDesktopScreenshotClient final : public DesktopScreenshotClient
{
public:
    static constexpr const char *channelName = "com.tesvard.vasterquill/desktop_screenshot";

    // `messenger` must outlive the client.
    explicit MethodChannelDesktopScreenshotClient(channels::BinaryMessenger &messenger);

    QCoro::Task<std::optional<QString>> capturePrimaryDisplay() override;
    QCoro::Task<DesktopScreenshotPermissionStatus> checkPermissions() override;
    QCoro::Task<DesktopScreenshotPermissionStatus> requestPermissions() override;

private:
    QCoro::Task<std::optional<QString>> capture(QString method);
    QCoro::Task<DesktopScreenshotPermissionStatus> permissionStatus(QString method);

    PlatformMethodChannel m_channel;
};

} // namespace vq
