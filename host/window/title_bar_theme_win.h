#pragma once

#include <windows.h>

#include <optional>

namespace vq::host {

// The user's app theme: the DWORD "AppsUseLightTheme" under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize. None when it cannot be read.
[[nodiscard]] std::optional<DWORD> appsUseLightTheme();

// Whether the title bar shall be dark: true for 0, false for any other value, none (leave the
// system's default) when the value cannot be read.
[[nodiscard]] std::optional<bool> darkTitleBarWanted();

// Sets the DWM's immersive dark mode attribute of `window` to match the user's app theme. Applied
// after the window is created and again on every WM_DWMCOLORIZATIONCOLORCHANGED.
void applyTitleBarTheme(HWND window);

} // namespace vq::host
