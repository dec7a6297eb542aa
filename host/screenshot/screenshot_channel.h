#pragma once

#include "screenshot/region_selection.h"
#include "screenshot/screen_capture.h"

#include <channels/binary_messenger.h>

#include <memory>

namespace vq::host {

inline constexpr const char *desktopScreenshotChannelName = "com.tesvard.vasterquill/desktop_screenshot";

// The host's side of the desktop_screenshot channel: "capturePrimaryDisplay" answers the primary
// display as a PNG data URL at once; "captureSelection" shows the region overlay and answers once
// the user has dragged a region (or null after Esc). Screen capture needs no permission here.
// One per process; it lives until the process ends.
class ScreenshotChannelHandler
{
public:
    ScreenshotChannelHandler(channels::BinaryMessenger &messenger, ScreenCapture &capture, RegionOverlayFactory &overlays);
    ~ScreenshotChannelHandler();
    ScreenshotChannelHandler(const ScreenshotChannelHandler &) = delete;
    ScreenshotChannelHandler &operator=(const ScreenshotChannelHandler &) = delete;

    // The current (or last) region selection; none before the first "captureSelection".
    [[nodiscard]] RegionSelection *selection() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace vq::host
