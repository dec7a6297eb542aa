#pragma once

#include "platform_channel.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace vq {

// What the user asked of the main window while the close guard was on.
enum class DesktopWindowRequest {
    // The user closed the main window.
    close,
    // The user chose the tray menu's exit.
    quit,
};

// "DesktopWindowRequest." + the value's name.
[[nodiscard]] QString toString(DesktopWindowRequest request);

// The app's control of its desktop window: hide it to the tray, end the program, switch the close
// guard, and hear the close and quit requests that the host sends while the guard is on.
class DesktopWindowClient
{
public:
    using RequestHandler = std::function<void(DesktopWindowRequest request)>;

    virtual ~DesktopWindowClient();

    // Each completes when the host has answered; a failed call raises (PlatformException,
    // MissingPluginException).
    virtual QCoro::Task<void> hideWindow() = 0;
    virtual QCoro::Task<void> quit() = 0;
    virtual QCoro::Task<void> setCloseGuard(bool enabled) = 0;
    // Replaces the handler of the host's requests; an empty handler removes it. After a request
    // is handed to the handler, the app is responsible for hiding or quitting.
    virtual void setRequestHandler(RequestHandler handler) = 0;
};

// The client over the channel "com.tesvard.vasterquill/desktop_window". While it exists it answers
// the host's "closeRequested" and "quitRequested": true after handing the request to the handler
// (without waiting for it), false when no handler is set, and false for any other method.
class MethodChannelDesktopWindowClient final : public DesktopWindowClient
{
public:
    static constexpr const char *channelName = "com.tesvard.vasterquill/desktop_window";

    // `messenger` must outlive the client.
    explicit MethodChannelDesktopWindowClient(channels::BinaryMessenger &messenger);

    QCoro::Task<void> hideWindow() override;
    QCoro::Task<void> quit() override;
    QCoro::Task<void> setCloseGuard(bool enabled) override;
    void setRequestHandler(RequestHandler handler) override;

private:
    QCoro::Task<void> call(QString method, QVariant arguments);

    PlatformMethodChannel m_channel;
    // Shared with the channel's call handler, which outlives no client but may run after a
    // handler change.
    std::shared_ptr<RequestHandler> m_handler;
};

} // namespace vq
