#pragma once

// The seam between the platform-free capture sessions and a platform's audio system: WASAPI on
// Windows, PulseAudio on Linux, and scripted fakes in tests.

#include "audio_capture/capture_dsp.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vq::host {

// Why a device could not be opened or read, in the terms the channel's messages tell apart.
struct CaptureFailure {
    enum class Kind { AccessDenied, NoDevice, Other };
    Kind kind = Kind::Other;
    // The system's code as text, e.g. "HRESULT 0x88890008"; ends user-facing messages.
    std::string text;
};

struct CaptureFormat {
    int sampleRate = 0;
    int channels = 0;
    CaptureSampleType sampleType = CaptureSampleType::Unsupported;
};

// The outcome of a poll of a running stream.
enum class CapturePollStatus {
    Ok,
    // The device went away (or stopped being the one in use): the session reconnects.
    DeviceLost,
    Failed,
};

struct CapturePacketSize {
    CapturePollStatus status = CapturePollStatus::Ok;
    std::uint32_t frames = 0;
    CaptureFailure failure;
};

struct CapturePacket {
    CapturePollStatus status = CapturePollStatus::Ok;
    // Interleaved samples of `frames` frames in the stream's format; null for a gap.
    const std::uint8_t *data = nullptr;
    std::uint32_t frames = 0;
    // The device marks the packet as silence: its data is to be ignored.
    bool silent = false;
};

// One opened device stream, polled by one thread at a time. Destroying it releases the device.
class CaptureStream
{
public:
    virtual ~CaptureStream() = default;
    [[nodiscard]] virtual CaptureFormat format() const = 0;
    virtual std::optional<CaptureFailure> start() = 0;
    virtual void stop() = 0;
    // Frames in the next packet; 0 when none is ready.
    virtual CapturePacketSize nextPacketSize() = 0;
    // The next packet; after a packet with status Ok, `releasePacket` with its frame count.
    virtual CapturePacket readPacket() = 0;
    virtual void releasePacket(std::uint32_t frames) = 0;
    // Whether the device now hands over its silence as packets like any sound (a PulseAudio monitor
    // does while its sink runs). A pause in its packets is then a delay, which the packets make up
    // when they come, and the system session fills no silence into it. A Windows loopback delivers
    // nothing while nothing plays.
    [[nodiscard]] virtual bool deliversItsSilence() { return false; }
};

struct CaptureOpenResult {
    std::unique_ptr<CaptureStream> stream;
    // Set when `stream` is null.
    CaptureFailure failure;
};

// Counts changes of the default playback and recording devices. Backends increment them from
// whatever thread the system notifies on; sessions compare them with what they opened.
struct CaptureDeviceGenerations {
    std::atomic<std::uint64_t> render { 0 };
    std::atomic<std::uint64_t> capture { 0 };
};

class CaptureBackend
{
public:
    virtual ~CaptureBackend() = default;
    // Opens, without starting, the default playback device's loopback (`loopback`) or the default
    // microphone. Called from the main thread and from capture threads, concurrently.
    virtual CaptureOpenResult open(bool loopback) = 0;
    // Called first and last on each capture thread (COM's apartment on Windows).
    virtual void enterCaptureThread() { }
    virtual void leaveCaptureThread() { }
    // Opens a page of the system's settings ("ms-settings:sound", "ms-settings:privacy-microphone").
    virtual void openSettingsPage(const std::string &uri) = 0;

    [[nodiscard]] CaptureDeviceGenerations &generations() { return m_generations; }

private:
    CaptureDeviceGenerations m_generations;
};

} // namespace vq::host
