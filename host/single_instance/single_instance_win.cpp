#include "single_instance/single_instance.h"

#include <windows.h>

namespace vq::host {

namespace {

// Sent by a later start to the running instance's own window: "show your main window". The
// answer is activationAccepted once the request is queued for the running instance's loop.
constexpr UINT activationMessage = WM_APP + 4;
constexpr LRESULT activationAccepted = 1;
// How long a later start waits for a running instance that does not answer (it may still be
// starting, or hang).
constexpr UINT activationTimeoutMs = 5000;

std::wstring widen(const std::string &utf8)
{
    if (utf8.empty()) {
        return {};
    }
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    }
    return wide;
}

// The named mutex decides who runs. The running instance keeps a message-only window of the host's
// own class and title: later starts find it and ask through it to be shown, and the running
// instance shows its window through the toolkit that owns it. (A window shown natively behind the
// toolkit's back stays on screen when the toolkit, believing it hidden, is later asked to hide it.)
class MutexSingleInstance final : public SingleInstance
{
public:
    explicit MutexSingleInstance(const SingleInstanceOptions &options)
        : m_windowClass(widen(options.windowClass))
        , m_windowTitle(widen(options.windowTitle))
    {
        const std::wstring name = L"Local\\" + widen(options.name);
        m_mutex = CreateMutexW(nullptr, TRUE, name.c_str());
        if (!m_mutex) {
            m_role = InstanceRole::Unguarded;
        } else if (GetLastError() == ERROR_ALREADY_EXISTS) {
            m_role = InstanceRole::Second;
        } else {
            m_role = InstanceRole::First;
            listen();
        }
    }

    ~MutexSingleInstance() override
    {
        if (m_window) {
            DestroyWindow(m_window);
        }
        if (m_event) {
            CloseHandle(m_event);
        }
        if (m_mutex) {
            if (m_role == InstanceRole::First) {
                ReleaseMutex(m_mutex);
            }
            CloseHandle(m_mutex);
        }
    }

    [[nodiscard]] InstanceRole role() const override { return m_role; }

    bool activateRunning() override
    {
        HWND window = FindWindowExW(HWND_MESSAGE, nullptr, m_windowClass.c_str(), m_windowTitle.c_str());
        if (!window) {
            return false;
        }
        // This start came from the user, so it may bring a window to the front; it hands that
        // right to the running instance, which is in the background.
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process != 0) {
            AllowSetForegroundWindow(process);
        }
        DWORD_PTR answer = 0;
        const LRESULT sent
            = SendMessageTimeoutW(window, activationMessage, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, activationTimeoutMs, &answer);
        return sent != 0 && LRESULT(answer) == activationAccepted;
    }

    [[nodiscard]] std::intptr_t activationHandle() const override { return m_event ? reinterpret_cast<std::intptr_t>(m_event) : -1; }

    bool takeActivation() override
    {
        if (m_pending == 0) {
            return false;
        }
        --m_pending;
        return true;
    }

private:
    void listen()
    {
        if (m_windowClass.empty()) {
            return;
        }
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &MutexSingleInstance::windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = m_windowClass.c_str();
        // Registered once per process; a later instance object finds it there.
        if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            return;
        }
        m_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!m_event) {
            return;
        }
        m_window = CreateWindowExW(0, m_windowClass.c_str(), m_windowTitle.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
            GetModuleHandleW(nullptr), this);
        if (!m_window) {
            CloseHandle(m_event);
            m_event = nullptr;
        }
    }

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto *self = reinterpret_cast<MutexSingleInstance *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == activationMessage) {
            // Only queued here: the window is shown from the loop, not inside another process's
            // call.
            ++self->m_pending;
            SetEvent(self->m_event);
            return activationAccepted;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    std::wstring m_windowClass;
    std::wstring m_windowTitle;
    HANDLE m_mutex = nullptr;
    HANDLE m_event = nullptr;
    HWND m_window = nullptr;
    int m_pending = 0;
    InstanceRole m_role = InstanceRole::Unguarded;
};

} // namespace

std::unique_ptr<SingleInstance> SingleInstance::claim(const SingleInstanceOptions &options)
{
    return std::make_unique<MutexSingleInstance>(options);
}

} // namespace vq::host
