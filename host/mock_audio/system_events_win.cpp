#include "mock_audio/engine_streams_win.h"

#include <windows.h>

#include <mmdeviceapi.h>

#include <atomic>
#include <string>

namespace vq::host::mock_interview {

namespace {

// The suspend and resume notification with a callback. Resolved at run time: the function is
// missing from older systems (and from some compatibility layers), where the engine simply goes
// without power notifications.
using PowerCallback = ULONG(CALLBACK *)(PVOID context, ULONG type, PVOID setting);
struct SuspendResumeSubscription {
    PowerCallback callback;
    PVOID context;
};
using RegisterSuspendResume = DWORD(WINAPI *)(DWORD flags, HANDLE recipient, PVOID *registration);
using UnregisterSuspendResume = DWORD(WINAPI *)(PVOID registration);
constexpr DWORD deviceNotifyCallback = 2;
constexpr ULONG powerSuspend = 4; // PBT_APMSUSPEND
constexpr ULONG powerResumeAutomatic = 18; // PBT_APMRESUMEAUTOMATIC

std::string toUtf8(LPCWSTR text)
{
    if (!text) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 1 ? std::size_t(size - 1) : 0, '\0');
    if (size > 1) {
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    }
    return out;
}

class Win32SystemEventMonitor final : public IMMNotificationClient
{
public:
    Win32SystemEventMonitor(std::weak_ptr<PlatformDispatcher> dispatcher, SystemEventHandler &handler)
        : m_dispatcher(std::move(dispatcher))
        , m_handler(handler)
    { }

    void registerAll()
    {
        if (SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                reinterpret_cast<void **>(&m_enumerator)))) {
            if (FAILED(m_enumerator->RegisterEndpointNotificationCallback(this))) {
                m_enumerator->Release();
                m_enumerator = nullptr;
            }
        }
        if (HMODULE power = LoadLibraryW(L"powrprof.dll")) {
            const auto registerFunction = reinterpret_cast<RegisterSuspendResume>(
                reinterpret_cast<void *>(GetProcAddress(power, "PowerRegisterSuspendResumeNotification")));
            m_unregister = reinterpret_cast<UnregisterSuspendResume>(
                reinterpret_cast<void *>(GetProcAddress(power, "PowerUnregisterSuspendResumeNotification")));
            if (registerFunction && m_unregister) {
                m_subscription = { &Win32SystemEventMonitor::onPower, this };
                if (registerFunction(deviceNotifyCallback, &m_subscription, &m_powerRegistration) != ERROR_SUCCESS) {
                    m_powerRegistration = nullptr;
                }
            }
        }
    }

    void unregisterAll()
    {
        if (m_enumerator) {
            m_enumerator->UnregisterEndpointNotificationCallback(this);
            m_enumerator->Release();
            m_enumerator = nullptr;
        }
        if (m_powerRegistration) {
            m_unregister(m_powerRegistration);
            m_powerRegistration = nullptr;
        }
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IMMNotificationClient))) {
            *object = static_cast<IMMNotificationClient *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) {
            if (m_enumerator) {
                m_enumerator->Release();
            }
            delete this;
        }
        return left;
    }

    // IMMNotificationClient: copy, post, return.
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR id, DWORD state) override
    {
        if (state != DEVICE_STATE_ACTIVE && id) {
            post([&handler = m_handler, device = toUtf8(id)] { handler.onDeviceGone(device); });
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR id) override
    {
        if (id) {
            post([&handler = m_handler, device = toUtf8(id)] { handler.onDeviceGone(device); });
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR id) override
    {
        if (role == eCommunications && (flow == eRender || flow == eCapture)) {
            const DataFlow which = flow == eRender ? DataFlow::render : DataFlow::capture;
            post([&handler = m_handler, which, device = toUtf8(id)] { handler.onDefaultDeviceChanged(which, device); });
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

private:
    ~Win32SystemEventMonitor() = default;

    static ULONG CALLBACK onPower(PVOID context, ULONG type, PVOID)
    {
        auto *monitor = static_cast<Win32SystemEventMonitor *>(context);
        if (type == powerSuspend) {
            monitor->post([&handler = monitor->m_handler] { handler.onSystemWillSleep(); });
        } else if (type == powerResumeAutomatic) {
            monitor->post([&handler = monitor->m_handler] { handler.onSystemDidWake(); });
        }
        return 0;
    }

    // Tasks hold the engine, never the monitor: the engine outlives them (it stops the dispatcher
    // before it goes), the monitor may not.
    void post(PlatformDispatcher::Task task) { postIfAlive(m_dispatcher, std::move(task)); }

    std::atomic<ULONG> m_references { 1 };
    std::weak_ptr<PlatformDispatcher> m_dispatcher;
    SystemEventHandler &m_handler;
    IMMDeviceEnumerator *m_enumerator = nullptr;
    SuspendResumeSubscription m_subscription {};
    PVOID m_powerRegistration = nullptr;
    UnregisterSuspendResume m_unregister = nullptr;
};

// Owns one reference of the COM object.
class MonitorHandle final : public SystemEventMonitor
{
public:
    explicit MonitorHandle(Win32SystemEventMonitor *monitor)
        : m_monitor(monitor)
    { }
    ~MonitorHandle() override
    {
        unregister();
        m_monitor->Release();
    }
    void unregister() override { m_monitor->unregisterAll(); }

private:
    Win32SystemEventMonitor *m_monitor;
};

} // namespace

std::unique_ptr<SystemEventMonitor> createWindowsSystemEventMonitor(std::weak_ptr<PlatformDispatcher> dispatcher, SystemEventHandler &handler)
{
    auto *monitor = new Win32SystemEventMonitor(std::move(dispatcher), handler);
    monitor->registerAll();
    return std::make_unique<MonitorHandle>(monitor);
}

} // namespace vq::host::mock_interview
