#include "window/title_bar_theme_win.h"

#include <dwmapi.h>

namespace vq::host {

namespace {
// DWMWA_USE_IMMERSIVE_DARK_MODE, by number: older SDK headers do not name it.
constexpr DWORD immersiveDarkModeAttribute = 20;
} // namespace

std::optional<DWORD> appsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> darkTitleBarWanted()
{
    const auto light = appsUseLightTheme();
    if (!light) {
        return std::nullopt;
    }
    return *light == 0;
}

void applyTitleBarTheme(HWND window)
{
    const auto dark = darkTitleBarWanted();
    if (!dark || !window) {
        return;
    }
    const BOOL enabled = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, immersiveDarkModeAttribute, &enabled, sizeof(enabled));
}

} // namespace vq::host
