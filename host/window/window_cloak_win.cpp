#include "window/window_cloak_win.h"

#include <dwmapi.h>

namespace vq::host {

namespace {
// DWMWA_CLOAK, by number: older SDK headers do not name it.
constexpr DWORD cloakAttribute = 13;
} // namespace

bool setWindowCloaked(HWND window, bool cloaked)
{
    if (!window) {
        return false;
    }
    const BOOL value = cloaked ? TRUE : FALSE;
    return SUCCEEDED(DwmSetWindowAttribute(window, cloakAttribute, &value, sizeof(value)));
}

} // namespace vq::host
