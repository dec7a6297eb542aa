#pragma once

#include "audio_capture/capture_backend.h"
#include "audio_capture/desktop_audio_emitter.h"
#include "audio_capture/desktop_capture_session.h"

#include <channels/binary_messenger.h>

#include <memory>

namespace vq::host {

inline constexpr const char *desktopAudioCaptureChannelName = "com.tesvard.vasterquill/desktop_audio_capture";
inline constexpr const char *desktopAudioCaptureEventsChannelName = "com.tesvard.vasterquill/desktop_audio_capture/events";

// What opening the default microphone (without starting it) says about permission and presence.
enum class MicrophoneProbeResult { Ok = 0, NoDevice = 1, Denied = 2, Failed = 3 };

// The host's side of the desktop capture channels: "checkPermissions", "requestPermissions",
// "start" {"sources"} and "stop" on the method channel; audio frames, levels, statuses and errors
// on the event channel. One capture consumer at a time: a "start" replaces what runs. One per
// process in the program; its sessions end when it is destroyed.
class AudioCaptureController
{
public:
    // `emitter` is set up with its wake-up by the caller; the controller feeds it its listener.
    // The messenger and the backend must outlive the controller.
    AudioCaptureController(channels::BinaryMessenger &messenger, CaptureBackend &backend, std::shared_ptr<DesktopAudioEmitter> emitter,
        CaptureTiming timing = {});
    ~AudioCaptureController();
    AudioCaptureController(const AudioCaptureController &) = delete;
    AudioCaptureController &operator=(const AudioCaptureController &) = delete;

    [[nodiscard]] MicrophoneProbeResult probeMicrophone();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace vq::host
