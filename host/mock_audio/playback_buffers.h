#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <vector>

namespace vq::host::mock_interview {

// One second of the rendered signal (24 kHz mono, silence included), handed from the render thread
// to the capture thread as the echo reference. One writer and one reader, no lock: each side
// moves only its own count, after copying, and reads the other's.
class ReferenceRing
{
public:
    static constexpr std::size_t capacity = 24000;

    ReferenceRing();

    // Render thread. Stores what fits; the rest is lost. Returns how many were stored.
    std::size_t write(const std::int16_t *samples, std::size_t count);
    // Capture thread.
    [[nodiscard]] std::size_t available() const;
    // Reads `count` samples scaled to -1 … 1; false (nothing read) when fewer are readable.
    bool readAsFloat(float *out, std::size_t count);
    // Drops up to `count` readable samples.
    void skip(std::size_t count);

private:
    std::vector<std::int16_t> m_storage;
    std::atomic<std::uint64_t> m_writtenCount { 0 };
    std::atomic<std::uint64_t> m_readCount { 0 };
};

// The interviewer's accepted PCM until the render thread plays it, and the map from the rendered
// stream (the render clock's frames) back to the playback timeline, so that the device clock
// tells how much of each response has been heard. 24 kHz mono; one mutex, never held while
// calling out.
class PlaybackSource
{
public:
    static constexpr std::int64_t noCap = std::numeric_limits<std::int64_t>::max();

    // UI thread: the chunk's little-endian samples go to the end of the pending chunks.
    void write(std::int64_t timelinePosition, const std::uint8_t *bytes, std::size_t byteCount);
    // Render thread: fills `count` samples, chunk audio first, then silence. Returns the number of
    // chunk samples delivered.
    std::size_t read(std::int16_t *out, std::size_t count);
    // UI thread: the timeline position played once the render clock stands at `renderedPosition`.
    // Never decreases.
    std::int64_t playedPositionAt(std::int64_t renderedPosition);
    // UI thread, after an interrupt: drops every pending chunk; what was rendered already reports no
    // timeline position beyond `cap`.
    void clear(std::int64_t cap);
    // Render thread: the rendered-stream position just after the last chunk audio.
    [[nodiscard]] std::int64_t lastAudioEnd() const;

    // Test seam: the number of segments kept.
    [[nodiscard]] std::size_t segmentCount() const;

private:
    struct Chunk {
        std::int64_t startPosition;
        std::vector<std::int16_t> pcm;
        std::size_t readOffset = 0;
    };
    struct Segment {
        std::int64_t renderedStart;
        std::int64_t length;
        std::int64_t sourcePosition;
        bool isAudio;
        std::int64_t cap;
    };
    void appendSegment(std::int64_t length, std::int64_t sourcePosition, bool isAudio);

    mutable std::mutex m_mutex;
    std::deque<Chunk> m_chunks;
    std::deque<Segment> m_segments;
    std::int64_t m_renderedTotal = 0;
    std::int64_t m_lastAudioEnd = 0;
    std::int64_t m_sourceEnd = 0;
    std::int64_t m_playedPosition = 0;
};

} // namespace vq::host::mock_interview
