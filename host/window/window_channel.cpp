#include "window/window_channel.h"

namespace vq::host {

using channels::EncodableValue;
using channels::MethodCall;
using channels::MethodResult;

struct WindowChannelHandler::State {
    State(channels::BinaryMessenger &messenger, MainWindowControl &window, HostTimer &timer)
        : channel(messenger, desktopWindowChannelName)
        , window(window)
        , timer(timer)
    { }

    channels::MethodChannel channel;
    MainWindowControl &window;
    HostTimer &timer;
    bool closeGuard = false;
    PendingWindowRequest pending = PendingWindowRequest::None;
    std::int32_t serial = 0;

    void handleCall(const MethodCall &call, MethodResult result)
    {
        if (call.method == "setCloseGuard") {
            // On only for a map whose "enabled" is the boolean true; anything else turns it off.
            const EncodableValue *enabled = call.arguments.find("enabled");
            const bool *flag = enabled ? enabled->getIf<bool>() : nullptr;
            closeGuard = flag && *flag;
            result.success();
        } else if (call.method == "hideWindow") {
            window.hideToTray();
            result.success();
        } else if (call.method == "quit") {
            result.success();
            window.postDestroyWindow();
        } else {
            result.notImplemented();
        }
    }

    void sendRequest(PendingWindowRequest kind, const std::weak_ptr<State> &self)
    {
        if (!window.hasWindow() || pending != PendingWindowRequest::None) {
            return;
        }
        pending = kind;
        serial = std::int32_t(std::uint32_t(serial) + 1);
        const std::int32_t sent = serial;
        timer.start(closeGuardTimeout, [self] {
            if (const auto state = self.lock()) {
                state->finishRequest(state->serial, false);
            }
        });
        const char *method = kind == PendingWindowRequest::Close ? "closeRequested" : "quitRequested";
        channel.invokeMethod(method, {}, [self, sent](const channels::MethodReply &reply) {
            const auto state = self.lock();
            if (!state) {
                return;
            }
            const auto *success = std::get_if<channels::MethodSuccess>(&reply);
            const bool *answer = success ? success->value.getIf<bool>() : nullptr;
            state->finishRequest(sent, answer && *answer);
        });
    }

    void finishRequest(std::int32_t replySerial, bool handled)
    {
        if (replySerial != serial || pending == PendingWindowRequest::None) {
            return;
        }
        const PendingWindowRequest kind = pending;
        pending = PendingWindowRequest::None;
        timer.stop();
        if (handled) {
            return;
        }
        if (kind == PendingWindowRequest::Close) {
            window.hideToTray();
        } else {
            window.postDestroyWindow();
        }
    }
};

WindowChannelHandler::WindowChannelHandler(channels::BinaryMessenger &messenger, MainWindowControl &window, HostTimer &guardTimer)
    : m_state(std::make_shared<State>(messenger, window, guardTimer))
{
    m_state->channel.setMethodCallHandler([weak = std::weak_ptr<State>(m_state)](const MethodCall &call, MethodResult result) {
        if (const auto state = weak.lock()) {
            state->handleCall(call, std::move(result));
        }
    });
}

WindowChannelHandler::~WindowChannelHandler()
{
    m_state->channel.setMethodCallHandler({});
    m_state->timer.stop();
}

void WindowChannelHandler::handleCloseButton()
{
    if (m_state->closeGuard) {
        m_state->sendRequest(PendingWindowRequest::Close, m_state);
    } else {
        m_state->window.hideToTray();
    }
}

void WindowChannelHandler::handleTrayExit()
{
    if (m_state->closeGuard) {
        m_state->window.showFromTray();
        m_state->sendRequest(PendingWindowRequest::Quit, m_state);
    } else {
        m_state->window.destroyWindow();
    }
}

bool WindowChannelHandler::closeGuard() const
{
    return m_state->closeGuard;
}

PendingWindowRequest WindowChannelHandler::pendingRequest() const
{
    return m_state->pending;
}

std::int32_t WindowChannelHandler::requestSerial() const
{
    return m_state->serial;
}

} // namespace vq::host
