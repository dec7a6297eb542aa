#pragma once

#include "screenshot/region_selection.h"
#include "screenshot/screen_capture.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace vq::host {

// Screens through GDI; PNG through GDI+; Base64 through the crypto API. The GDI+ session is
// started with the first object and kept for the rest of the process.
class GdiScreenCapture final : public ScreenCapture
{
public:
    GdiScreenCapture();
    [[nodiscard]] ScreenRect primaryDisplay() override;
    [[nodiscard]] ScreenRect virtualScreen() override;
    [[nodiscard]] std::optional<std::string> captureDataUrl(const ScreenRect &region) override;

    // The steps of a capture, for tests: the region's pixels as PNG bytes, and Base64 text.
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> capturePng(const ScreenRect &region);
    [[nodiscard]] static std::optional<std::string> base64(const std::vector<std::uint8_t> &bytes);
};

// The overlay as a layered, topmost tool window of the class "VelmotinScreenshotOverlay".
class Win32RegionOverlayFactory final : public RegionOverlayFactory
{
public:
    std::unique_ptr<RegionOverlay> show(RegionSelection &selection, const ScreenRect &virtualScreen) override;
};

// The overlay window of a selection, for tests that drive it with window messages.
[[nodiscard]] HWND regionOverlayWindow(const RegionOverlay &overlay);

} // namespace vq::host
