#include "mock_audio/platform_dispatcher_win.h"

namespace vq::host::mock_interview {

namespace {

constexpr const wchar_t *windowClassName = L"VelmotinMockInterviewAudioDispatcher";

} // namespace

Win32Dispatcher::Win32Dispatcher()
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32Dispatcher::windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = windowClassName;
    RegisterClassExW(&windowClass); // a class registered before stays usable

    m_wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m_wakeEvent && m_stopEvent) {
        m_window = CreateWindowExW(0, windowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
    }
    if (!m_window) {
        return;
    }
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    try {
        m_wakeThread = std::thread([this] { runWakeThread(); });
    } catch (const std::system_error &) {
        // Without its wake thread no task would ever arrive: the dispatcher stays without window.
        DestroyWindow(m_window);
        m_window = nullptr;
        return;
    }
    setHasWindow(true);
}

Win32Dispatcher::~Win32Dispatcher()
{
    stop();
    if (m_window) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_wakeEvent) {
        CloseHandle(m_wakeEvent);
    }
    if (m_stopEvent) {
        CloseHandle(m_stopEvent);
    }
}

void Win32Dispatcher::wake()
{
    SetEvent(m_wakeEvent);
}

void Win32Dispatcher::runWakeThread()
{
    const HANDLE handles[] = { m_stopEvent, m_wakeEvent };
    for (;;) {
        const DWORD signalled = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (signalled != WAIT_OBJECT_0 + 1) {
            return;
        }
        // A full message queue delays the tasks, it does not lose them.
        while (!PostMessageW(m_window, taskMessage, 0, 0)) {
            if (WaitForSingleObject(m_stopEvent, 10) != WAIT_TIMEOUT) {
                return;
            }
        }
    }
}

void Win32Dispatcher::startPlatformTimer(std::uint64_t id, std::chrono::milliseconds delay)
{
    SetTimer(m_window, UINT_PTR(id), UINT(delay.count()), nullptr);
}

void Win32Dispatcher::killPlatformTimer(std::uint64_t id)
{
    if (m_window) {
        KillTimer(m_window, UINT_PTR(id));
    }
}

void Win32Dispatcher::stopPlatform()
{
    if (m_stopEvent) {
        SetEvent(m_stopEvent);
    }
    if (m_wakeThread.joinable()) {
        m_wakeThread.join();
    }
}

LRESULT CALLBACK Win32Dispatcher::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *dispatcher = reinterpret_cast<Win32Dispatcher *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (dispatcher && message == taskMessage) {
        dispatcher->drain();
        return 0;
    }
    if (dispatcher && message == WM_TIMER) {
        dispatcher->fireTimer(std::uint64_t(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace vq::host::mock_interview
