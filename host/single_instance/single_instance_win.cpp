#include "single_instance/single_instance.h"

#include <windows.h>

namespace vq::host {

namespace {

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
        }
    }

    ~MutexSingleInstance() override
    {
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
        HWND window = FindWindowW(m_windowClass.empty() ? nullptr : m_windowClass.c_str(), m_windowTitle.c_str());
        if (!window) {
            return false;
        }
        ShowWindow(window, SW_SHOW);
        if (IsIconic(window)) {
            ShowWindow(window, SW_RESTORE);
        }
        SetForegroundWindow(window);
        return true;
    }

    [[nodiscard]] int activationHandle() const override { return -1; }
    bool takeActivation() override { return false; }

private:
    std::wstring m_windowClass;
    std::wstring m_windowTitle;
    HANDLE m_mutex = nullptr;
    InstanceRole m_role = InstanceRole::Unguarded;
};

} // namespace

std::unique_ptr<SingleInstance> SingleInstance::claim(const SingleInstanceOptions &options)
{
    return std::make_unique<MutexSingleInstance>(options);
}

} // namespace vq::host
