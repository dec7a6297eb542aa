#pragma once

#include "common/host_timer.h"

#include <channels/binary_messenger.h>
#include <channels/method_channel.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace vq::host {

inline constexpr const char *desktopWindowChannelName = "com.tesvard.vasterquill/desktop_window";
// How long the host waits for the app's answer to a close or quit request.
inline constexpr std::chrono::milliseconds closeGuardTimeout { 15000 };

// What the window channel does to the main window.
class MainWindowControl
{
public:
    virtual ~MainWindowControl() = default;
    [[nodiscard]] virtual bool hasWindow() const = 0;
    // Hides the window; the first hide of a run shows the tray balloon when there is a tray icon.
    virtual void hideToTray() = 0;
    // Shows the window, restored when minimised, and brings it to the front.
    virtual void showFromTray() = 0;
    // Destroys the main window now; the program then ends.
    virtual void destroyWindow() = 0;
    // Destroys the main window later, after everything already queued on the main loop (replies
    // included), so that the app receives its answer first.
    virtual void postDestroyWindow() = 0;
};

enum class PendingWindowRequest { None = 0, Close = 1, Quit = 2 };

// The host's side of the desktop_window channel and the close guard. While the guard is on, the
// host asks the app before it closes or quits ("closeRequested", "quitRequested") and acts on its
// own only when the app declines, fails or says nothing for 15 s. One request at a time; a serial
// tells the answer of the current request from late ones.
class WindowChannelHandler
{
public:
    WindowChannelHandler(channels::BinaryMessenger &messenger, MainWindowControl &window, HostTimer &guardTimer);
    // Releases the channel and stops the guard's timer; answers still on their way are ignored.
    ~WindowChannelHandler();
    WindowChannelHandler(const WindowChannelHandler &) = delete;
    WindowChannelHandler &operator=(const WindowChannelHandler &) = delete;

    // The window's close button (or Alt+F4, the taskbar).
    void handleCloseButton();
    // The tray menu's exit item.
    void handleTrayExit();

    [[nodiscard]] bool closeGuard() const;
    [[nodiscard]] PendingWindowRequest pendingRequest() const;
    [[nodiscard]] std::int32_t requestSerial() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace vq::host
