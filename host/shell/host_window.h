#pragma once

#include "common/host_timer.h"
#include "shell/tray_icon.h"
#include "window/window_channel.h"

#include <channels/binary_messenger.h>

#include <QObject>
#include <QPointer>
#include <QQuickView>

#include <functional>
#include <memory>

namespace vq::host {

inline constexpr const char *mainWindowTitle = "砺言";

// The main window: the view the app runs in, the tray icon with its menu and balloon, hiding to
// the tray instead of closing, and the desktop_window channel with its close guard. While it
// lives, a quit asked of the application (QEvent::Quit: the desktop's session ending, a signal)
// is taken as the tray's exit.
class HostWindow final : public QObject, public MainWindowControl
{
    Q_OBJECT

public:
    struct Options {
        // The host's end of the channels, for the window channel.
        channels::BinaryMessenger *hostMessenger = nullptr;
        // The app's end, handed to the app with the view.
        channels::BinaryMessenger *appMessenger = nullptr;
        // Loads the app's root view into the window; false when the app cannot start.
        std::function<bool(QQuickView *view, channels::BinaryMessenger *appMessenger)> attachApp;
        // Creates the host's native services (their channels), once the view exists.
        std::function<void(HostWindow &window)> createNativeServices;
        // Not owned; both outlive the window.
        TrayIcon *tray = nullptr;
        HostTimer *guardTimer = nullptr;
        QIcon icon;
    };

    explicit HostWindow(Options options, QObject *parent = nullptr);
    ~HostWindow() override;

    // Creates the window hidden at (10, 10), 1280 × 720 logical pixels, titled 砺言, runs the app
    // in it, adds the tray icon and the window channel, and shows it; it becomes visible once the
    // app has drawn its first frame in it. False when the app cannot start; nothing is shown then.
    bool create();

    [[nodiscard]] QQuickView *view() const { return m_view.get(); }
    [[nodiscard]] WindowChannelHandler *windowChannel() const { return m_windowChannel.get(); }
    [[nodiscard]] bool trayPresent() const { return m_trayPresent; }
    [[nodiscard]] bool balloonShown() const { return m_balloonShown; }
    // The native window handle (HWND on Windows), or none without a window.
    [[nodiscard]] void *nativeHandle() const;

    // MainWindowControl
    [[nodiscard]] bool hasWindow() const override;
    void hideToTray() override;
    void showFromTray() override;
    // Removes the tray icon, releases the window channel and destroys the view (and the app's UI
    // in it); then windowDestroyed() is emitted. A second call finds nothing left.
    void destroyWindow() override;
    void postDestroyWindow() override;

Q_SIGNALS:
    void windowDestroyed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setVeiled(bool veiled);
    void onFirstFrame();
    void handleCloseButton();
    void handleTrayExit();

    Options m_options;
    std::unique_ptr<QQuickView> m_view;
    std::unique_ptr<WindowChannelHandler> m_windowChannel;
    std::unique_ptr<QObject> m_nativeEvents;
    bool m_trayPresent = false;
    bool m_balloonShown = false;
    bool m_destroyed = false;
};

} // namespace vq::host
