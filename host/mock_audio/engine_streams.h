#pragma once

#include "audio_capture/capture_dsp.h"
#include "mock_audio/audio_diagnostics.h"
#include "mock_audio/audio_status.h"
#include "mock_audio/playback_buffers.h"
#include "mock_audio/voice_processing.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vq::host::mock_interview {

enum class DataFlow { render = 0, capture = 1 };

// An audio endpoint as the platform knows it; the streams open it.
class AudioEndpoint
{
public:
    virtual ~AudioEndpoint() = default;
};

struct EndpointLookup {
    HResult hr = hrFail;
    std::shared_ptr<AudioEndpoint> device;
    // The endpoint's id; empty when it could not be read (no failure).
    std::string id;
};

using ProgressCallback = std::function<void()>;
using ErrorCallback = std::function<void(HResult)>;
using OutputCallback = std::function<void(CaptureOutput &&)>;

// The interviewer's voice to the default communications output: 24 kHz 16-bit mono, from the
// playback source, every rendered sample (silence included) copied into the reference ring.
class RenderStream
{
public:
    virtual ~RenderStream() = default;
    virtual HResult open(AudioEndpoint &device) = 0;
    // Fills once, starts the device and the render thread. `progress` fires once per `rearm` after
    // the clock has passed the mark while audio was still to come; `error` ends the thread.
    virtual HResult start(ProgressCallback progress, ErrorCallback error) = 0;
    virtual void stop() = 0;
    // UI thread: 24 kHz frames played so far.
    virtual std::int64_t position() = 0;
    // UI thread: allows the next progress notification; returns the new mark.
    virtual std::int64_t rearm() = 0;
    // Frames waiting in the device buffer as last seen, and the stream latency.
    [[nodiscard]] virtual std::int32_t paddingFrames() const = 0;
    [[nodiscard]] virtual std::int32_t latencyMs() const = 0;
};

// The user's voice from the default communications microphone, mixed to mono, repaired across
// gaps and handed to voice processing on the capture thread.
class CaptureStream
{
public:
    virtual ~CaptureStream() = default;
    virtual HResult open(AudioEndpoint &device) = 0;
    // Takes the processor over (also when starting fails it stays with the stream).
    virtual HResult start(std::unique_ptr<VoiceProcessor> processor, OutputCallback output, ErrorCallback error) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual std::int32_t sampleRate() const = 0;
    [[nodiscard]] virtual std::int32_t latencyMs() const = 0;
    [[nodiscard]] virtual std::int32_t devicePeriodMs() const = 0;
    [[nodiscard]] virtual std::int32_t bufferMs() const = 0;
};

// The platform's audio devices: Core Audio on Windows, PulseAudio on Linux.
class AudioStreamBackend
{
public:
    virtual ~AudioStreamBackend() = default;
    // The default endpoint of the communications role.
    virtual EndpointLookup defaultEndpoint(DataFlow flow) = 0;
    // Opens the default microphone without starting it: E_ACCESSDENIED means no permission.
    virtual HResult probeMicrophoneAccess() = 0;
    virtual std::unique_ptr<RenderStream> createRenderStream(PlaybackSource &source, ReferenceRing &ring, AudioDiagnostics &diagnostics) = 0;
    virtual std::unique_ptr<CaptureStream> createCaptureStream(ReferenceRing &ring, RenderStream &render, AudioDiagnostics &diagnostics) = 0;
};

// One run's streams, the endpoints they opened and the buffers between them.
struct EngineStreamSession {
    std::unique_ptr<PlaybackSource> playbackSource;
    std::unique_ptr<ReferenceRing> referenceRing;
    std::unique_ptr<RenderStream> renderStream;
    std::unique_ptr<CaptureStream> captureStream;
    std::string renderDeviceId;
    std::string captureDeviceId;
};

std::unique_ptr<EngineStreamSession> createSession(AudioStreamBackend &backend, AudioDiagnostics &diagnostics);
// Stops the capture stream, then the render stream, then frees the buffers.
void destroySession(std::unique_ptr<EngineStreamSession> session);

// Pieces both platforms' stream threads share.
namespace stream_core {

// The render fill level: about two device periods, at least 40 ms, within the buffer.
[[nodiscard]] std::uint32_t renderTargetFrames(std::uint32_t bufferFrames, std::int64_t defaultPeriod100ns);
// A clock position in `frequency` units as 24 kHz frames, without overflow.
[[nodiscard]] std::int64_t clockToFrames(std::uint64_t position, std::uint64_t frequency);

// Render thread: `count` samples from the source into `out`, the same samples into the ring.
void renderFrom(PlaybackSource &source, ReferenceRing &ring, std::int16_t *out, std::size_t count);

// The one-shot progress notification of the render thread and its re-arm from the UI thread.
class ProgressGate
{
public:
    // Render thread: true once when the clock has passed the mark and audio is still to be heard.
    bool shouldNotify(std::int64_t positionFrames, std::int64_t lastAudioEnd);
    // UI thread.
    std::int64_t rearm(std::int64_t positionFrames);

private:
    std::atomic<std::int64_t> m_notifyMark { 0 };
    std::atomic<bool> m_notified { false };
};

// Finds device-position jumps at discontinuities; at most two seconds of silence fill one.
class CaptureGapDetector
{
public:
    explicit CaptureGapDetector(std::uint64_t maxGapFrames);
    // Frames of silence to insert before this packet.
    std::uint64_t onPacket(std::uint64_t devicePosition, std::uint64_t frames, bool discontinuity);

private:
    std::uint64_t m_maxGapFrames;
    bool m_tracking = false;
    std::uint64_t m_expectedPosition = 0;
};

// One captured packet as the capture thread hands it on.
struct CapturePacket {
    const std::uint8_t *data = nullptr; // null or `silent`: zeros
    std::size_t frames = 0;
    bool silent = false;
    bool discontinuity = false;
    std::uint64_t devicePosition = 0;
    std::int64_t timeNs = -1; // -1: unknown (then the caller's clock is used for the frames)
    std::int64_t nowNs = 0;
    bool anotherWaiting = false;
};

// The capture thread's pass over packets: timing diagnostics, gap filling, mono mix, framing.
class CapturePipeline
{
public:
    // The device's samples are read and mixed by desktop capture's signal path (capture_dsp.h).
    CapturePipeline(VoiceProcessor &processor, ReferenceRing &ring, AudioDiagnostics &diagnostics, std::uint32_t channels,
        CaptureSampleType kind, std::uint32_t sampleRate, bool gapFilling);
    // While the device buffer is held: timing diagnostics, the gap and the mono samples.
    void take(const CapturePacket &packet);
    // After the buffer went back: silence for the gap, then the samples, through the framer;
    // `anotherWaiting`: a further packet is already there (the thread is catching up). Returns the
    // pass's output (possibly empty).
    CaptureOutput process(int delayMs, bool anotherWaiting);
    CaptureOutput process(const CapturePacket &packet, int delayMs)
    {
        take(packet);
        return process(delayMs, packet.anotherWaiting);
    }

private:
    CaptureFramer m_framer;
    AudioDiagnostics &m_diagnostics;
    std::uint32_t m_channels;
    CaptureSampleType m_kind;
    CaptureGapDetector m_gaps;
    std::vector<float> m_mono;
    std::uint64_t m_gap = 0;
    std::int64_t m_timeNs = 0;
};

// The echo path delay the capture side reports: what waits in the render buffer plus both latencies.
[[nodiscard]] int streamDelayMs(std::int32_t renderPaddingFrames, std::int32_t renderLatencyMs, std::int32_t captureLatencyMs);

// The steady clock in nanoseconds: the time base of the stream threads' diagnostics.
[[nodiscard]] std::int64_t nowNs();

// Capture thread: hands a pass's output on (nothing when it is empty) and notes how long that took.
// False when the pass failed: the capture thread ends.
bool deliver(CaptureOutput &&output, const OutputCallback &callback, AudioDiagnostics &diagnostics);

} // namespace stream_core

} // namespace vq::host::mock_interview
