#pragma once

#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vq::host {

// The notification-area icon on Windows, through Shell_NotifyIcon on a hidden window of its own
// (hidden, not message-only: it must hear the taskbar's "TaskbarCreated" broadcast to come back
// after Explorer restarts). A click asks for the window; the menu offers "显示主窗口" and
// "退出砺言". Callbacks run on the thread that added the icon, from its message loop.
class NotifyIcon
{
public:
    // One image of the icon: straight (not premultiplied) ARGB pixels, row after row from the top.
    struct Image
    {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
    };

    struct Callbacks
    {
        std::function<void()> showRequested;
        std::function<void()> exitRequested;
    };

    // The menu's commands.
    static constexpr UINT showCommand = 1;
    static constexpr UINT exitCommand = 2;
    // The message the shell sends the window about the icon.
    static constexpr UINT callbackMessage = WM_APP + 1;

    NotifyIcon(std::vector<Image> images, std::wstring toolTip, Callbacks callbacks);
    ~NotifyIcon();
    NotifyIcon(const NotifyIcon &) = delete;
    NotifyIcon &operator=(const NotifyIcon &) = delete;

    // False when the shell has no notification area (nothing is shown then).
    bool add();
    void remove();
    // A balloon from the icon; false when the icon is not shown.
    bool showBalloon(const std::wstring &title, const std::wstring &text);

    [[nodiscard]] bool present() const { return m_present; }
    // The window the shell talks to, while the icon is shown.
    [[nodiscard]] HWND window() const { return m_window; }
    // The menu as it is shown on a right click; the caller destroys it.
    [[nodiscard]] static HMENU createMenu();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    [[nodiscard]] NOTIFYICONDATAW iconData(UINT flags) const;
    bool addToShell();
    void showMenu(POINT at);
    void runCommand(UINT command);

    std::vector<Image> m_images;
    std::wstring m_toolTip;
    Callbacks m_callbacks;
    HWND m_window = nullptr;
    HICON m_icon = nullptr;
    UINT m_taskbarCreated = 0;
    bool m_present = false;
    bool m_version4 = false;
};

// Copies text into a fixed buffer of the shell's, cut to fit and always terminated.
template<size_t N> void copyTruncated(wchar_t (&buffer)[N], const std::wstring &text)
{
    const size_t length = text.size() < N - 1 ? text.size() : N - 1;
    text.copy(buffer, length);
    buffer[length] = L'\0';
}

} // namespace vq::host
