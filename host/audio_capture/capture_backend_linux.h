#pragma once

#include "audio_capture/capture_backend.h"
#include "audio_capture/desktop_audio_emitter.h"

#include <memory>
#include <mutex>
#include <string>

namespace vq::host {

// The Linux stand-in of desktop capture, over PulseAudio: the default sink's monitor is the system
// sound, the default source the microphone. Streams record in the device's own rate, channels and
// sample format and never follow a device elsewhere, so a lost device reconnects like on Windows;
// a watcher counts changes of the default sink and source. The watcher connects to the server at
// the first capture, not when the program starts: a program that never captures never talks to
// the sound server.
class PulseCaptureBackend final : public CaptureBackend
{
public:
    // `server` as PulseAudio writes it ("unix:/path/native"); empty for the user's own server.
    explicit PulseCaptureBackend(std::string server = {}, CaptureLog log = {});
    ~PulseCaptureBackend() override;

    CaptureOpenResult open(bool loopback) override;
    // There are no such pages here: the request is logged.
    void openSettingsPage(const std::string &uri) override;

private:
    struct Watcher;
    std::string m_server;
    CaptureLog m_log;
    std::mutex m_watcherMutex;
    std::unique_ptr<Watcher> m_watcher;
};

} // namespace vq::host
