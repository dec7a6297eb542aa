#pragma once

#include <optional>
#include <string>

namespace vq::host {

// A rectangle in screen coordinates: left and top inclusive, right and bottom exclusive.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    [[nodiscard]] int width() const { return right - left; }
    [[nodiscard]] int height() const { return bottom - top; }
    friend bool operator==(const ScreenRect &, const ScreenRect &) = default;
};

inline constexpr const char *pngDataUrlPrefix = "data:image/png;base64,";

// The screens and their pixels, in physical pixels.
class ScreenCapture
{
public:
    virtual ~ScreenCapture() = default;
    // The primary display's size; a width or height of 0 or less means there is none.
    [[nodiscard]] virtual ScreenRect primaryDisplay() = 0;
    // The rectangle that covers every screen (its origin may be negative).
    [[nodiscard]] virtual ScreenRect virtualScreen() = 0;
    // The pixels of `region` as a PNG data URL ("data:image/png;base64," and the Base64 text), or
    // none when the capture failed (an empty region fails).
    [[nodiscard]] virtual std::optional<std::string> captureDataUrl(const ScreenRect &region) = 0;
};

} // namespace vq::host
