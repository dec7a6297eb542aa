#include "audio_capture/capture_backend_win.h"

#include "audio_capture/capture_format_win.h"

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmreg.h>
#include <shellapi.h>

#include <cstdio>

namespace vq::host {

namespace {

constexpr REFERENCE_TIME requestedBufferDuration = 2000000; // 200 ms in 100-ns units
constexpr HRESULT elementNotFound = HRESULT(0x80070490);

template<typename T> void release(T *&pointer)
{
    if (pointer) {
        pointer->Release();
        pointer = nullptr;
    }
}

class WasapiCaptureStream final : public CaptureStream
{
public:
    WasapiCaptureStream(IAudioClient *client, IAudioCaptureClient *capture, CaptureFormat format)
        : m_client(client)
        , m_capture(capture)
        , m_format(format)
    { }
    ~WasapiCaptureStream() override
    {
        release(m_capture);
        release(m_client);
    }

    [[nodiscard]] CaptureFormat format() const override { return m_format; }

    std::optional<CaptureFailure> start() override
    {
        const HRESULT hr = m_client->Start();
        if (FAILED(hr)) {
            return wasapiFailure(hr);
        }
        return std::nullopt;
    }

    void stop() override { m_client->Stop(); }

    CapturePacketSize nextPacketSize() override
    {
        UINT32 frames = 0;
        const HRESULT hr = m_capture->GetNextPacketSize(&frames);
        if (hr == AUDCLNT_E_DEVICE_INVALIDATED) {
            return { CapturePollStatus::DeviceLost, 0, wasapiFailure(hr) };
        }
        if (FAILED(hr)) {
            return { CapturePollStatus::Failed, 0, wasapiFailure(hr) };
        }
        if (frames == 0) {
            // A stream whose device went away may go on answering "no packet" (Wine's does);
            // the padding query does tell, and without it the session would record nothing
            // for ever.
            UINT32 padding = 0;
            const HRESULT state = m_client->GetCurrentPadding(&padding);
            if (state == AUDCLNT_E_DEVICE_INVALIDATED) {
                return { CapturePollStatus::DeviceLost, 0, wasapiFailure(state) };
            }
        }
        return { CapturePollStatus::Ok, frames, {} };
    }

    CapturePacket readPacket() override
    {
        BYTE *data = nullptr;
        UINT32 frames = 0;
        DWORD flags = 0;
        const HRESULT hr = m_capture->GetBuffer(&data, &frames, &flags, nullptr, nullptr);
        if (hr == AUDCLNT_E_DEVICE_INVALIDATED) {
            return { CapturePollStatus::DeviceLost, nullptr, 0, false };
        }
        if (FAILED(hr)) {
            return { CapturePollStatus::Failed, nullptr, 0, false };
        }
        return { CapturePollStatus::Ok, data, frames, (flags & AUDCLNT_BUFFERFLAGS_SILENT) != 0 };
    }

    void releasePacket(std::uint32_t frames) override { m_capture->ReleaseBuffer(frames); }

private:
    IAudioClient *m_client;
    IAudioCaptureClient *m_capture;
    CaptureFormat m_format;
};

// Whether this capture thread's COM initialisation succeeded (and must be undone).
thread_local bool comInitialisedHere = false;

} // namespace

std::string hresultText(HRESULT hr)
{
    char text[32];
    std::snprintf(text, sizeof text, "HRESULT 0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

CaptureFailure wasapiFailure(HRESULT hr)
{
    CaptureFailure failure;
    failure.text = hresultText(hr);
    if (hr == E_ACCESSDENIED) {
        failure.kind = CaptureFailure::Kind::AccessDenied;
    } else if (hr == elementNotFound) {
        failure.kind = CaptureFailure::Kind::NoDevice;
    }
    return failure;
}

// Counts default-device changes of the console role. Owned by the backend, never by COM: its
// reference count is a constant 1.
class WasapiCaptureBackend::Notifications final : public IMMNotificationClient
{
public:
    explicit Notifications(CaptureDeviceGenerations &generations)
        : m_generations(generations)
    { }
    virtual ~Notifications() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override
    {
        if (!object) {
            return E_POINTER;
        }
        if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(IMMNotificationClient))) {
            *object = static_cast<IMMNotificationClient *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override
    {
        if (role == eConsole) {
            if (flow == eRender) {
                m_generations.render.fetch_add(1);
            } else if (flow == eCapture) {
                m_generations.capture.fetch_add(1);
            }
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

private:
    CaptureDeviceGenerations &m_generations;
};

WasapiCaptureBackend::WasapiCaptureBackend(CaptureLog log)
    : m_log(std::move(log))
    , m_notifications(std::make_unique<Notifications>(generations()))
{
    const HRESULT hr = CoCreateInstance(
        __uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator), reinterpret_cast<void **>(&m_enumerator));
    if (FAILED(hr)) {
        m_enumerator = nullptr;
        if (m_log) {
            m_log("Desktop capture: no device enumerator, default-device changes are not followed (" + hresultText(hr) + ")");
        }
        return;
    }
    const HRESULT registered = m_enumerator->RegisterEndpointNotificationCallback(m_notifications.get());
    if (FAILED(registered) && m_log) {
        m_log("Desktop capture: endpoint notifications unavailable (" + hresultText(registered) + ")");
    }
}

WasapiCaptureBackend::~WasapiCaptureBackend()
{
    if (m_enumerator) {
        m_enumerator->UnregisterEndpointNotificationCallback(m_notifications.get());
        release(m_enumerator);
    }
}

IMMNotificationClient *WasapiCaptureBackend::notificationClient() const
{
    return m_enumerator ? m_notifications.get() : nullptr;
}

CaptureOpenResult WasapiCaptureBackend::open(bool loopback)
{
    IMMDeviceEnumerator *enumerator = nullptr;
    IMMDevice *device = nullptr;
    IAudioClient *client = nullptr;
    IAudioCaptureClient *capture = nullptr;
    WAVEFORMATEX *mixFormat = nullptr;
    const auto fail = [&](HRESULT hr) {
        release(capture);
        release(client);
        release(device);
        release(enumerator);
        if (mixFormat) {
            CoTaskMemFree(mixFormat);
        }
        return CaptureOpenResult { nullptr, wasapiFailure(hr) };
    };

    HRESULT hr = CoCreateInstance(
        __uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator), reinterpret_cast<void **>(&enumerator));
    if (FAILED(hr)) {
        return fail(hr);
    }
    hr = enumerator->GetDefaultAudioEndpoint(loopback ? eRender : eCapture, eConsole, &device);
    if (FAILED(hr)) {
        return fail(hr);
    }
    hr = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void **>(&client));
    if (FAILED(hr)) {
        return fail(hr);
    }
    hr = client->GetMixFormat(&mixFormat);
    if (FAILED(hr)) {
        return fail(hr);
    }
    const CaptureSampleType sampleType = captureSampleTypeOf(*mixFormat);
    hr = client->Initialize(
        AUDCLNT_SHAREMODE_SHARED, loopback ? AUDCLNT_STREAMFLAGS_LOOPBACK : 0, requestedBufferDuration, 0, mixFormat, nullptr);
    if (FAILED(hr)) {
        return fail(hr);
    }
    if (sampleType == CaptureSampleType::Unsupported) {
        return fail(AUDCLNT_E_UNSUPPORTED_FORMAT);
    }
    hr = client->GetService(__uuidof(IAudioCaptureClient), reinterpret_cast<void **>(&capture));
    if (FAILED(hr)) {
        return fail(hr);
    }
    const CaptureFormat format { int(mixFormat->nSamplesPerSec), int(mixFormat->nChannels), sampleType };
    CoTaskMemFree(mixFormat);
    release(device);
    release(enumerator);
    return { std::make_unique<WasapiCaptureStream>(client, capture, format), {} };
}

void WasapiCaptureBackend::enterCaptureThread()
{
    // Not fatal when it fails: the thread goes on and does not undo it.
    comInitialisedHere = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
}

void WasapiCaptureBackend::leaveCaptureThread()
{
    if (comInitialisedHere) {
        CoUninitialize();
        comInitialisedHere = false;
    }
}

void WasapiCaptureBackend::openSettingsPage(const std::string &uri)
{
    const std::wstring wide(uri.begin(), uri.end());
    ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

Win32EmitterWindow::Win32EmitterWindow(std::shared_ptr<DesktopAudioEmitter> emitter)
    : m_emitter(std::move(emitter))
{
    static const wchar_t *className = L"VelmotinDesktopAudioEmitter";
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32EmitterWindow::windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    // A second window of the class (tests make several) finds it registered already.
    RegisterClassExW(&windowClass);
    m_window = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!m_window) {
        m_emitter->setWakeup([] { return false; });
        return;
    }
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    const HWND window = m_window;
    m_emitter->setWakeup([window] { return PostMessageW(window, desktopAudioEmitterMessage, 0, 0) != FALSE; });
}

Win32EmitterWindow::~Win32EmitterWindow()
{
    m_emitter->setWakeup({});
    if (m_window) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

LRESULT CALLBACK Win32EmitterWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == desktopAudioEmitterMessage) {
        if (auto *self = reinterpret_cast<Win32EmitterWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
            self->m_emitter->deliver();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace vq::host
