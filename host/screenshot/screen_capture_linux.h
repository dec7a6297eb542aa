#pragma once

#include "screenshot/region_selection.h"
#include "screenshot/screen_capture.h"

#include <memory>

class QWindow;

namespace vq::host {

// The Linux stand-in: screens grabbed through Qt (the X server's pixels under xcb), in Qt's
// logical coordinates; PNG and Base64 through Qt.
class QtScreenCapture final : public ScreenCapture
{
public:
    [[nodiscard]] ScreenRect primaryDisplay() override;
    [[nodiscard]] ScreenRect virtualScreen() override;
    [[nodiscard]] std::optional<std::string> captureDataUrl(const ScreenRect &region) override;
};

// The overlay as a frameless, topmost Qt window over all screens.
class QtRegionOverlayFactory final : public RegionOverlayFactory
{
public:
    std::unique_ptr<RegionOverlay> show(RegionSelection &selection, const ScreenRect &virtualScreen) override;
};

// The overlay window of a selection, for tests that drive it with input events.
[[nodiscard]] QWindow *regionOverlayWindow(const RegionOverlay &overlay);

} // namespace vq::host
