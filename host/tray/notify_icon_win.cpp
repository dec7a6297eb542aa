#include "tray/notify_icon_win.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>

namespace vq::host {

namespace {

constexpr UINT iconId = 1;
constexpr const wchar_t *windowClassName = L"VelmotinNotifyIconWindow";

ATOM registerWindowClass(WNDPROC procedure)
{
    static const ATOM atom = [procedure] {
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = windowClassName;
        return RegisterClassExW(&windowClass);
    }();
    return atom;
}

// The image closest to the size the shell draws small icons at, as an icon handle.
HICON createIcon(const std::vector<NotifyIcon::Image> &images)
{
    const int wanted = GetSystemMetrics(SM_CXSMICON) > 0 ? GetSystemMetrics(SM_CXSMICON) : 16;
    const NotifyIcon::Image *best = nullptr;
    for (const auto &image : images) {
        if (image.width <= 0 || image.height <= 0 || image.pixels.size() != size_t(image.width) * size_t(image.height)) {
            continue;
        }
        // The smallest image at least as large as wanted, else the largest.
        if (!best || (best->width < wanted && image.width > best->width)
            || (image.width >= wanted && image.width < best->width)) {
            best = &image;
        }
    }
    if (!best) {
        return nullptr;
    }
    BITMAPV5HEADER header {};
    header.bV5Size = sizeof(header);
    header.bV5Width = best->width;
    header.bV5Height = -best->height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00ff0000;
    header.bV5GreenMask = 0x0000ff00;
    header.bV5BlueMask = 0x000000ff;
    header.bV5AlphaMask = 0xff000000;
    void *bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!color) {
        return nullptr;
    }
    std::copy(best->pixels.begin(), best->pixels.end(), static_cast<std::uint32_t *>(bits));
    HBITMAP mask = CreateBitmap(best->width, best->height, 1, 1, nullptr);
    ICONINFO info {};
    info.fIcon = TRUE;
    info.hbmColor = color;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(color);
    DeleteObject(mask);
    return icon;
}

} // namespace

NotifyIcon::NotifyIcon(std::vector<Image> images, std::wstring toolTip, Callbacks callbacks)
    : m_images(std::move(images))
    , m_toolTip(std::move(toolTip))
    , m_callbacks(std::move(callbacks))
{ }

NotifyIcon::~NotifyIcon()
{
    remove();
}

NOTIFYICONDATAW NotifyIcon::iconData(UINT flags) const
{
    NOTIFYICONDATAW data {};
    data.cbSize = sizeof(data);
    data.hWnd = m_window;
    data.uID = iconId;
    data.uFlags = flags;
    return data;
}

bool NotifyIcon::add()
{
    if (m_present) {
        return true;
    }
    if (!m_window) {
        if (!registerWindowClass(&NotifyIcon::windowProc)) {
            return false;
        }
        m_taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
        m_window = CreateWindowExW(0, windowClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
        if (!m_window) {
            return false;
        }
    }
    if (!m_icon) {
        m_icon = createIcon(m_images);
    }
    m_present = addToShell();
    if (!m_present) {
        remove();
    }
    return m_present;
}

bool NotifyIcon::addToShell()
{
    NOTIFYICONDATAW data = iconData(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP);
    data.uCallbackMessage = callbackMessage;
    data.hIcon = m_icon;
    copyTruncated(data.szTip, m_toolTip);
    if (!Shell_NotifyIconW(NIM_ADD, &data)) {
        return false;
    }
    // Version 4 reports a selection once (NIN_SELECT, NIN_KEYSELECT) and where the menu goes;
    // older shells send the raw mouse messages.
    data.uVersion = NOTIFYICON_VERSION_4;
    m_version4 = Shell_NotifyIconW(NIM_SETVERSION, &data) != FALSE;
    return true;
}

void NotifyIcon::remove()
{
    if (m_present) {
        NOTIFYICONDATAW data = iconData(0);
        Shell_NotifyIconW(NIM_DELETE, &data);
        m_present = false;
    }
    if (m_window) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_icon) {
        DestroyIcon(m_icon);
        m_icon = nullptr;
    }
}

bool NotifyIcon::showBalloon(const std::wstring &title, const std::wstring &text)
{
    if (!m_present) {
        return false;
    }
    NOTIFYICONDATAW data = iconData(NIF_INFO);
    copyTruncated(data.szInfoTitle, title);
    copyTruncated(data.szInfo, text);
    data.dwInfoFlags = NIIF_INFO;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

HMENU NotifyIcon::createMenu()
{
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, showCommand, L"显示主窗口");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, exitCommand, L"退出砺言");
    SetMenuDefaultItem(menu, showCommand, FALSE);
    return menu;
}

void NotifyIcon::showMenu(POINT at)
{
    HMENU menu = createMenu();
    // Without the foreground the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(m_window);
    const UINT flags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON
        | (GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    const UINT command = UINT(TrackPopupMenuEx(menu, flags, at.x, at.y, m_window, nullptr));
    PostMessageW(m_window, WM_NULL, 0, 0);
    DestroyMenu(menu);
    if (command) {
        runCommand(command);
    }
}

void NotifyIcon::runCommand(UINT command)
{
    if (command == showCommand && m_callbacks.showRequested) {
        m_callbacks.showRequested();
    } else if (command == exitCommand && m_callbacks.exitRequested) {
        m_callbacks.exitRequested();
    }
}

LRESULT CALLBACK NotifyIcon::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto *self = reinterpret_cast<NotifyIcon *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && self->m_window == window) {
        return self->handle(message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT NotifyIcon::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == callbackMessage) {
        // Version 4 puts the event in the low word and the anchor point in wParam.
        const UINT event = m_version4 ? LOWORD(lParam) : UINT(lParam);
        switch (event) {
        case NIN_SELECT:
        case NIN_KEYSELECT:
        case WM_LBUTTONDBLCLK:
            runCommand(showCommand);
            break;
        case WM_LBUTTONUP:
            if (!m_version4) {
                runCommand(showCommand);
            }
            break;
        case WM_CONTEXTMENU:
            if (m_version4) {
                showMenu({ GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam) });
            }
            break;
        case WM_RBUTTONUP:
            if (!m_version4) {
                POINT at {};
                GetCursorPos(&at);
                showMenu(at);
            }
            break;
        default:
            break;
        }
        return 0;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == 0) {
        runCommand(LOWORD(wParam));
        return 0;
    }
    // Explorer restarted: its new taskbar knows no icons.
    if (m_taskbarCreated != 0 && message == m_taskbarCreated && m_present) {
        addToShell();
        return 0;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

} // namespace vq::host
