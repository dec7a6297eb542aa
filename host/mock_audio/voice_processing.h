#pragma once

#include "mock_audio/playback_buffers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vq::host::mock_interview {

struct VoiceProcessorSettings {
    std::int32_t captureRate = 48000;
    std::int32_t outputRate = 16000;
    std::int32_t reverseRate = 24000;
    bool echoCancellation = true;
    bool noiseSuppression = true;
};

// Echo cancellation against the engine's own playback, noise suppression, a high-pass filter and
// the conversion of the microphone rate to the output rate, on mono frames of 10 ms. One instance
// is used by one thread at a time.
class VoiceProcessor
{
public:
    virtual ~VoiceProcessor() = default;
    // One far-end frame of `reverseFrameSize()` samples in -1 … 1.
    virtual bool processReverse(const float *frame) = 0;
    // One microphone frame of `captureFrameSize()` samples into `outputFrameSize()` samples; false
    // when processing failed. `delayMs`: how long the played signal takes to come back in.
    virtual bool processCapture(const float *frame, int delayMs, float *output) = 0;
    [[nodiscard]] virtual std::size_t captureFrameSize() const = 0;
    [[nodiscard]] virtual std::size_t reverseFrameSize() const = 0;
    [[nodiscard]] virtual std::size_t outputFrameSize() const = 0;
};

using VoiceProcessorFactory = std::function<std::unique_ptr<VoiceProcessor>(const VoiceProcessorSettings &)>;

// The library-backed processor; none when the rates are not whole multiples of 100 Hz from 8 kHz up,
// or when the library refuses the configuration.
std::unique_ptr<VoiceProcessor> createVoiceProcessor(const VoiceProcessorSettings &settings);

// What one pass of the capture thread hands to the engine.
struct CaptureOutput {
    struct Frame {
        std::vector<std::uint8_t> pcm; // 3,200 bytes: 100 ms of 16 kHz mono S16LE
        std::int64_t sequence = 0; // 1 for the first frame of a run
        std::int64_t capturedFrames = 0; // output samples up to the end of this frame
        std::int64_t hostTimeNs = 0;
    };
    struct Level {
        double rms = 0;
        double peak = 0;
    };
    std::vector<Frame> frames;
    std::vector<Level> levels;
    bool failed = false;

    [[nodiscard]] bool empty() const { return frames.empty() && levels.empty() && !failed; }
};

// Cuts the mono microphone signal into 10 ms frames, feeds the echo reference before each, and turns
// the processed 16 kHz signal into 100 ms PCM frames and levels. Lives on the capture thread.
class CaptureFramer
{
public:
    static constexpr std::size_t bytesPerFrame = 3200;
    static constexpr std::size_t samplesPerLevel = 1600;

    CaptureFramer(VoiceProcessor &processor, ReferenceRing &ring);

    // `samples` null means `count` samples of silence.
    void push(const float *samples, std::size_t count, std::int64_t timeNs, int delayMs, CaptureOutput &output);
    void pushSilence(std::size_t count, std::int64_t timeNs, int delayMs, CaptureOutput &output)
    {
        push(nullptr, count, timeNs, delayMs, output);
    }
    // Set before each packet: the capture side is catching up, so only one reference frame is fed
    // per capture frame.
    void setBacklog(bool backlog) { m_backlog = backlog; }

private:
    void processFrame(std::int64_t timeNs, int delayMs, CaptureOutput &output);

    VoiceProcessor &m_processor;
    ReferenceRing &m_ring;
    std::vector<float> m_captureFrame;
    std::size_t m_captureFill = 0;
    std::vector<float> m_reverseFrame;
    std::vector<float> m_outputFrame;
    std::vector<std::uint8_t> m_pcm;
    std::int64_t m_sequence = 0;
    std::int64_t m_capturedFrames = 0;
    double m_sumSquares = 0;
    double m_peak = 0;
    std::uint64_t m_levelCount = 0;
    bool m_backlog = false;
};

} // namespace vq::host::mock_interview
