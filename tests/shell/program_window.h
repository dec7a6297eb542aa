#pragma once

// The host's side of the whole application's window (demo_walk.h): its main window as the program
// runs it, and its end of the channels as one of its services sees it.

// The host's headers before Qt's.
#include "host_fakes.h"
#include "window/window_channel.h"

#include <channels/method_channel.h>
#include <channels/standard_codec.h>

#include "demo_walk.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <string>

namespace vq::test {

// The host's end of the channels as the host's audio service sees it, recording the method of
// each call the application makes on `channel` (on its way to the handler, or to none).
class RecordingHostEnd final : public channels::BinaryMessenger
{
public:
    RecordingHostEnd(channels::BinaryMessenger &target, std::string channel)
        : m_target(target)
        , m_channel(std::move(channel))
    {
    }
    void send(const std::string &channel, channels::ByteArray message, channels::BinaryReply reply) override
    {
        m_target.send(channel, std::move(message), std::move(reply));
    }
    void setMessageHandler(const std::string &channel, channels::BinaryMessageHandler handler) override
    {
        if (channel != m_channel || !handler) {
            m_target.setMessageHandler(channel, std::move(handler));
            return;
        }
        m_target.setMessageHandler(channel, [this, handler = std::move(handler)](const channels::ByteArray &message, channels::BinaryReply reply) {
            calls.append(QString::fromStdString(channels::standard_method_codec::decodeMethodCall(message).method));
            handler(message, std::move(reply));
        });
    }
    QStringList calls;

private:
    channels::BinaryMessenger &m_target;
    std::string m_channel;
};

// The host's main window as its program runs it (host/shell/host_window.cpp), over the walk's
// view: the host's own window channel with its close guard; the window's close hides it to the
// tray (or asks the app first while the guard is on), the tray's exit destroys it (or asks first),
// and so does the app's quit. Destroyed, it takes the root view and the application with it, and
// the program then ends its audio services and its loop: the application gets no notice of that.
class ProgramWindow final : public QObject, public host::MainWindowControl
{
public:
    ProgramWindow(DemoWalk &walk, std::function<void()> destroyed)
        : m_walk(walk)
        , m_destroyed(std::move(destroyed))
        , m_channel(std::make_unique<host::WindowChannelHandler>(walk.hostEnd, *this, m_guardTimer))
    {
        walk.view.installEventFilter(this);
    }

    // The tray menu's 退出砺言.
    void trayExit()
    {
        if (m_channel) {
            m_channel->handleTrayExit();
        }
    }
    [[nodiscard]] bool closeGuard() const { return m_channel && m_channel->closeGuard(); }
    // The host's wait for the application's answer to a close or a quit, which runs out when the
    // test says so.
    host::test::FakeHostTimer &guardTimer() { return m_guardTimer; }

    [[nodiscard]] bool hasWindow() const override { return m_walk.window != nullptr; }
    void hideToTray() override
    {
        if (m_walk.window) {
            m_walk.view.hide();
        }
    }
    void showFromTray() override
    {
        if (m_walk.window) {
            m_walk.view.show();
        }
    }
    void destroyWindow() override
    {
        if (!m_walk.window) {
            return;
        }
        m_channel.reset();
        m_walk.view.removeEventFilter(this);
        // The root is the view's child: it goes with it.
        m_walk.root = nullptr;
        m_walk.window.reset();
        m_destroyed();
    }
    void postDestroyWindow() override { QMetaObject::invokeMethod(this, [this] { destroyWindow(); }, Qt::QueuedConnection); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window is never closed by its close button: it hides to the tray, or the app is asked.
        if (m_walk.window && watched == &m_walk.view && event->type() == QEvent::Close) {
            event->ignore();
            if (m_channel) {
                m_channel->handleCloseButton();
            }
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    DemoWalk &m_walk;
    std::function<void()> m_destroyed;
    host::test::FakeHostTimer m_guardTimer;
    std::unique_ptr<host::WindowChannelHandler> m_channel;
};

} // namespace vq::test
