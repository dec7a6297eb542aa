#include "screenshot/screenshot_channel.h"

#include <channels/method_channel.h>

namespace vq::host {

using channels::EncodableMap;
using channels::EncodableValue;
using channels::MethodCall;
using channels::MethodResult;

struct ScreenshotChannelHandler::State {
    State(channels::BinaryMessenger &messenger, ScreenCapture &capture, RegionOverlayFactory &overlays)
        : channel(messenger, desktopScreenshotChannelName)
        , capture(capture)
        , overlays(overlays)
    { }

    channels::MethodChannel channel;
    ScreenCapture &capture;
    RegionOverlayFactory &overlays;
    std::unique_ptr<RegionSelection> selection;

    void handleCall(const MethodCall &call, MethodResult result)
    {
        if (call.method == "checkPermissions" || call.method == "requestPermissions") {
            result.success(EncodableMap { { "screen_capture_granted", true } });
        } else if (call.method == "capturePrimaryDisplay") {
            capturePrimaryDisplay(std::move(result));
        } else if (call.method == "captureSelection") {
            captureSelection(std::move(result));
        } else {
            result.notImplemented();
        }
    }

    void capturePrimaryDisplay(MethodResult result)
    {
        const ScreenRect display = capture.primaryDisplay();
        if (display.width() <= 0 || display.height() <= 0) {
            result.error("desktop_screenshot_no_display", std::string("未找到可用屏幕，无法截图。"));
            return;
        }
        const auto dataUrl = capture.captureDataUrl(display);
        if (!dataUrl) {
            result.error("desktop_screenshot_capture_failed", std::string("截取屏幕失败，请重新截取。"));
            return;
        }
        result.success(*dataUrl);
    }

    void captureSelection(MethodResult result)
    {
        if (selection && !selection->done()) {
            result.error("desktop_screenshot_selection_running", std::string("已经在截取题目，请先完成当前框选。"));
            return;
        }
        selection.reset();
        auto next = std::make_unique<RegionSelection>(std::move(result), capture);
        next->start(overlays);
        if (!next->done()) {
            selection = std::move(next);
        }
    }
};

ScreenshotChannelHandler::ScreenshotChannelHandler(
    channels::BinaryMessenger &messenger, ScreenCapture &capture, RegionOverlayFactory &overlays)
    : m_state(std::make_shared<State>(messenger, capture, overlays))
{
    m_state->channel.setMethodCallHandler([weak = std::weak_ptr<State>(m_state)](const MethodCall &call, MethodResult result) {
        if (const auto state = weak.lock()) {
            state->handleCall(call, std::move(result));
        }
    });
}

ScreenshotChannelHandler::~ScreenshotChannelHandler()
{
    m_state->channel.setMethodCallHandler({});
    m_state->selection.reset();
}

RegionSelection *ScreenshotChannelHandler::selection() const
{
    return m_state->selection.get();
}

} // namespace vq::host
