#include "screenshot/screen_capture_win.h"

#include <windowsx.h>

namespace vq::host {

namespace {

constexpr const wchar_t *overlayClassName = L"VelmotinScreenshotOverlay";
constexpr UINT_PTR acceptTimerId = 1;
constexpr BYTE overlayOpacity = 110;

class Win32RegionOverlay final : public RegionOverlay
{
public:
    Win32RegionOverlay(HWND window, RegionSelection &selection)
        : m_window(window)
        , m_selection(selection)
    {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    ~Win32RegionOverlay() override
    {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }

    void hide() override { ShowWindow(m_window, SW_HIDE); }
    void repaint() override { InvalidateRect(m_window, nullptr, FALSE); }
    void startAcceptTimer(std::chrono::milliseconds delay) override { SetTimer(m_window, acceptTimerId, UINT(delay.count()), nullptr); }
    void stopAcceptTimer() override { KillTimer(m_window, acceptTimerId); }

    [[nodiscard]] HWND window() const { return m_window; }

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam)
    {
        switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN:
            SetCapture(m_window);
            m_selection.mousePressed(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
            return 0;
        case WM_MOUSEMOVE:
            m_selection.mouseMoved(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
            return 0;
        case WM_LBUTTONUP:
            if (m_selection.dragging()) {
                ReleaseCapture();
                m_selection.mouseReleased(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
            }
            return 0;
        case WM_TIMER:
            if (wparam == acceptTimerId) {
                m_selection.acceptTimerFired();
                return 0;
            }
            break;
        case WM_KEYDOWN:
            if (wparam == VK_ESCAPE && !m_selection.done()) {
                m_selection.escapePressed();
                return 0;
            }
            break;
        case WM_CLOSE:
            // The window belongs to the selection; closing it only ends the selection.
            m_selection.closeRequested();
            return 0;
        default:
            break;
        }
        return DefWindowProcW(m_window, message, wparam, lparam);
    }

private:
    void paint()
    {
        PAINTSTRUCT ps;
        HDC target = BeginPaint(m_window, &ps);
        RECT client;
        GetClientRect(m_window, &client);
        const int width = client.right - client.left;
        const int height = client.bottom - client.top;
        HDC buffer = CreateCompatibleDC(target);
        HBITMAP bitmap = buffer ? CreateCompatibleBitmap(target, width, height) : nullptr;
        if (bitmap) {
            HGDIOBJ previousBitmap = SelectObject(buffer, bitmap);
            FillRect(buffer, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            if (const auto light = m_selection.highlight()) {
                const RECT rect { light->left, light->top, light->right, light->bottom };
                FillRect(buffer, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            }
            HFONT font = CreateFontW(-20, 0, 0, 0, FW_SEMIBOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Microsoft YaHei UI");
            HGDIOBJ previousFont = font ? SelectObject(buffer, font) : nullptr;
            SetTextColor(buffer, RGB(255, 255, 255));
            SetBkMode(buffer, TRANSPARENT);
            RECT textRect { 0, height - 80, width, height };
            DrawTextW(buffer, L"拖拽框选题目区域，按 Esc 取消", -1, &textRect, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
            if (font) {
                SelectObject(buffer, previousFont);
                DeleteObject(font);
            }
            BitBlt(target, 0, 0, width, height, buffer, 0, 0, SRCCOPY);
            SelectObject(buffer, previousBitmap);
            DeleteObject(bitmap);
        }
        if (buffer) {
            DeleteDC(buffer);
        }
        EndPaint(m_window, &ps);
    }

    HWND m_window;
    RegionSelection &m_selection;
};

LRESULT CALLBACK overlayProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto *overlay = reinterpret_cast<Win32RegionOverlay *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (overlay) {
        return overlay->handle(message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

bool registerOverlayClass()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = overlayProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_CROSS);
        windowClass.lpszClassName = overlayClassName;
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

} // namespace

std::unique_ptr<RegionOverlay> Win32RegionOverlayFactory::show(RegionSelection &selection, const ScreenRect &virtualScreen)
{
    if (!registerOverlayClass()) {
        return nullptr;
    }
    HWND window = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, overlayClassName, L"", WS_POPUP, virtualScreen.left,
        virtualScreen.top, virtualScreen.width(), virtualScreen.height(), nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window) {
        return nullptr;
    }
    auto overlay = std::make_unique<Win32RegionOverlay>(window, selection);
    SetLayeredWindowAttributes(window, 0, overlayOpacity, LWA_ALPHA);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    return overlay;
}

HWND regionOverlayWindow(const RegionOverlay &overlay)
{
    const auto *win = dynamic_cast<const Win32RegionOverlay *>(&overlay);
    return win ? win->window() : nullptr;
}

} // namespace vq::host
