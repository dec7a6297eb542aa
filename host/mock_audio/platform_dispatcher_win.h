#pragma once

#include "mock_audio/platform_dispatcher.h"

#include <windows.h>

#include <thread>

namespace vq::host::mock_interview {

// The dispatcher on a message-only window of the UI thread: a wake thread turns the wake-up event
// into one WM_APP+42 message per batch of tasks, and window timers carry the one-shot timers.
class Win32Dispatcher final : public QueuedDispatcher
{
public:
    static constexpr UINT taskMessage = WM_APP + 42;

    // On the UI thread. Without its window (or events, or thread) the dispatcher runs nothing.
    Win32Dispatcher();
    ~Win32Dispatcher() override;

    [[nodiscard]] HWND window() const { return m_window; }

protected:
    void wake() override;
    void startPlatformTimer(std::uint64_t id, std::chrono::milliseconds delay) override;
    void killPlatformTimer(std::uint64_t id) override;
    void stopPlatform() override;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void runWakeThread();

    HWND m_window = nullptr;
    HANDLE m_wakeEvent = nullptr;
    HANDLE m_stopEvent = nullptr;
    std::thread m_wakeThread;
};

} // namespace vq::host::mock_interview
