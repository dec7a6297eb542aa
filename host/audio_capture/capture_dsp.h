#pragma once

// The platform-free signal path of desktop capture: whatever a device delivers (any rate, any
// channel count, four sample types) becomes 16 kHz mono signed 16-bit frames with their levels.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vq::host {

inline constexpr int captureOutputRate = 16000;
// A frame is cut as soon as this many 16 kHz samples (10 ms) are pending.
inline constexpr std::size_t captureMinimumFrameSamples = 160;
// Levels of one session are at least this far apart (wall clock).
inline constexpr std::int64_t captureLevelIntervalMs = 100;
// The system stream is topped up with silence once this many samples are missing...
inline constexpr std::int64_t captureSilenceFillThreshold = 320;
// ...and only once the device has delivered nothing for this long. A loopback device delivers
// nothing while nothing plays; a late packet while something plays must not become a gap of
// zeros in the middle of the sound (nor must a device clock a little slower than the system's).
inline constexpr std::int64_t captureSilenceIdleMs = 100;

enum class CaptureSampleType { Float32 = 0, Int16 = 1, Int24 = 2, Int32 = 3, Unsupported = 4 };

// Bytes of one sample of one channel; 0 for an unsupported type.
[[nodiscard]] int captureSampleBytes(CaptureSampleType type);

// The fields of a device's mix format that decide its sample type. `bitsPerSample` is the
// container's size (a 24-bit sample in a 32-bit container is 32).
struct CaptureWaveFormat {
    enum class Tag { Pcm, IeeeFloat, Extensible, Other };
    enum class SubFormat { Pcm, IeeeFloat, Other };
    Tag tag = Tag::Other;
    int bitsPerSample = 0;
    // Bytes after the base format; an extensible format needs at least 22 to carry its sub-format.
    int extraSize = 0;
    SubFormat subFormat = SubFormat::Other;
};
[[nodiscard]] CaptureSampleType captureSampleType(const CaptureWaveFormat &format);

// Replaces `mono` with one float per frame of the interleaved `data`: the channels' mean, each
// sample scaled to [-1, 1). An unsupported type gives nothing.
void mixToMono(const std::uint8_t *data, std::size_t frames, int channels, CaptureSampleType type, std::vector<float> &mono);

// Converts a mono stream of any rate to 16 kHz: a moving average over floor(rate / 16 kHz) inputs
// (for rates of at least 32 kHz) against aliasing, then linear interpolation at steps of
// rate / 16 kHz. The last sample of each block and the fractional position carry over, so blocks
// of any size join without a seam.
class CaptureResampler
{
public:
    explicit CaptureResampler(int inputRate = captureOutputRate) { reset(inputRate); }

    // Starts over for a stream of `inputRate` Hz.
    void reset(int inputRate);
    // Appends the 16 kHz samples of one block of input to `out`.
    void process(const float *input, std::size_t count, std::vector<float> &out);

    [[nodiscard]] double step() const { return m_step; }
    [[nodiscard]] std::size_t boxLength() const { return m_boxLength; }

private:
    double m_step = 1.0;
    std::size_t m_boxLength = 1;
    // The last inputs (at most the box length) as a ring, and their sum.
    std::vector<float> m_window;
    std::size_t m_windowStart = 0;
    std::size_t m_windowCount = 0;
    double m_windowSum = 0.0;
    std::vector<float> m_work;
    double m_position = 0.0;
    float m_carry = 0.0F;
    bool m_hasCarry = false;
};

struct CaptureLevel {
    double rms = 0.0;
    double peak = 0.0;
};

// rms and peak of the samples, each clamped to [0, 1]; zeros for none.
[[nodiscard]] CaptureLevel measureCaptureLevel(const float *samples, std::size_t count);

// Appends the samples as signed 16-bit little-endian: clamped to [-1, 1], times 32,767, truncated.
void appendPcm16(const float *samples, std::size_t count, std::vector<std::uint8_t> &out);

// The 16 kHz side of one capture session: the samples not yet sent, the cutting of frames with
// their levels, and the silence that keeps a quiet system stream flowing.
class CaptureFrameCutter
{
public:
    using LevelHandler = std::function<void(const CaptureLevel &level, std::int64_t timestampMs)>;
    // `pcm` is the frame's 16-bit little-endian bytes; the handler may move them away.
    using FrameHandler = std::function<void(std::vector<std::uint8_t> &pcm, std::int64_t sequence, std::int64_t timestampMs)>;

    CaptureFrameCutter(LevelHandler onLevel, FrameHandler onFrame);

    // A stream was (re)opened at `nowMs` (a monotonic clock): unsent samples are dropped and the
    // count of sent ones restarts. The sequence and the time of the last level carry on.
    void streamOpened(std::int64_t nowMs);
    // The device delivered a packet at `nowMs`: the stream is live, and time is counted anew
    // from here.
    void deviceDelivered(std::int64_t nowMs);
    void append(const std::vector<float> &samples);
    // When the device has been idle for 100 ms, adds the silence missing up to `nowMs` (at least
    // 320 samples at a time) so that frames keep flowing at 16,000 samples per second. Returns
    // how many zero samples were added.
    std::size_t fillSilence(std::int64_t nowMs);
    // Cuts a frame of everything pending when at least 160 samples are (or, with `force`, when
    // any is), preceded by a level when the last one is at least 100 ms old. Returns whether a
    // frame was cut.
    bool cut(bool force, std::int64_t nowMs);

    [[nodiscard]] std::size_t pendingCount() const { return m_pending.size(); }
    [[nodiscard]] std::int64_t sentSamples() const { return m_sentSamples; }
    [[nodiscard]] std::int64_t nextSequence() const { return m_sequence; }

private:
    LevelHandler m_onLevel;
    FrameHandler m_onFrame;
    std::vector<float> m_pending;
    std::vector<std::uint8_t> m_pcm;
    std::int64_t m_sentSamples = 0;
    std::int64_t m_sequence = 0;
    std::int64_t m_lastLevelMs = 0;
    // The moment from which silence is counted, and the samples (sent and pending) by then.
    std::int64_t m_baselineMs = 0;
    std::int64_t m_baselineSamples = 0;
    std::int64_t m_lastDeliveryMs = 0;
};

} // namespace vq::host
