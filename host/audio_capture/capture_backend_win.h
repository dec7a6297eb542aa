#pragma once

#include "audio_capture/capture_backend.h"
#include "audio_capture/desktop_audio_emitter.h"

#include <windows.h>

#include <memory>

struct IMMDeviceEnumerator;
struct IMMNotificationClient;

namespace vq::host {

// The private message that carries capture events to the main thread.
inline constexpr UINT desktopAudioEmitterMessage = WM_APP + 41;

// "HRESULT 0x" and eight upper-case hexadecimal digits.
[[nodiscard]] std::string hresultText(HRESULT hr);
// E_ACCESSDENIED is a denial, 0x80070490 (element not found) a missing device, anything else
// another failure.
[[nodiscard]] CaptureFailure wasapiFailure(HRESULT hr);

// Desktop capture through WASAPI: loopback of the default render endpoint for the system sound,
// the default capture endpoint for the microphone (role eConsole), polled shared-mode streams in
// the endpoint's own mix format. An endpoint-notification client counts default-device changes.
// Made on a thread with COM initialised; capture threads join the multithreaded apartment.
class WasapiCaptureBackend : public CaptureBackend
{
public:
    explicit WasapiCaptureBackend(CaptureLog log = {});
    ~WasapiCaptureBackend() override;
    WasapiCaptureBackend(const WasapiCaptureBackend &) = delete;
    WasapiCaptureBackend &operator=(const WasapiCaptureBackend &) = delete;

    CaptureOpenResult open(bool loopback) override;
    void enterCaptureThread() override;
    void leaveCaptureThread() override;
    // Through the shell, without an owner window.
    void openSettingsPage(const std::string &uri) override;

    // The client registered for endpoint notifications; the system calls it on a thread of its
    // own. Null when the device enumerator could not be made.
    [[nodiscard]] IMMNotificationClient *notificationClient() const;

private:
    class Notifications;
    CaptureLog m_log;
    std::unique_ptr<Notifications> m_notifications;
    IMMDeviceEnumerator *m_enumerator = nullptr;
};

// The message-only window of the class "VelmotinDesktopAudioEmitter" through which capture
// threads wake the main thread: each posted WM_APP + 41 delivers the emitter's queue. Without the
// window (it could not be made) the emitter drops its events.
class Win32EmitterWindow
{
public:
    explicit Win32EmitterWindow(std::shared_ptr<DesktopAudioEmitter> emitter);
    ~Win32EmitterWindow();
    Win32EmitterWindow(const Win32EmitterWindow &) = delete;
    Win32EmitterWindow &operator=(const Win32EmitterWindow &) = delete;

    [[nodiscard]] HWND window() const { return m_window; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::shared_ptr<DesktopAudioEmitter> m_emitter;
    HWND m_window = nullptr;
};

} // namespace vq::host
