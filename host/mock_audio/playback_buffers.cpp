#include "mock_audio/playback_buffers.h"

#include <algorithm>
#include <cstring>

namespace vq::host::mock_interview {

ReferenceRing::ReferenceRing()
    : m_storage(capacity, 0)
{ }

std::size_t ReferenceRing::write(const std::int16_t *samples, std::size_t count)
{
    const std::uint64_t written = m_writtenCount.load(std::memory_order_relaxed);
    const std::uint64_t read = m_readCount.load(std::memory_order_acquire);
    const std::size_t freeSpace = capacity - std::size_t(written - read);
    const std::size_t stored = std::min(count, freeSpace);
    std::size_t index = std::size_t(written % capacity);
    std::size_t done = 0;
    while (done < stored) {
        const std::size_t run = std::min(stored - done, capacity - index);
        std::memcpy(m_storage.data() + index, samples + done, run * sizeof(std::int16_t));
        done += run;
        index = (index + run) % capacity;
    }
    m_writtenCount.store(written + stored, std::memory_order_release);
    return stored;
}

std::size_t ReferenceRing::available() const
{
    return std::size_t(m_writtenCount.load(std::memory_order_acquire) - m_readCount.load(std::memory_order_relaxed));
}

bool ReferenceRing::readAsFloat(float *out, std::size_t count)
{
    if (available() < count) {
        return false;
    }
    const std::uint64_t read = m_readCount.load(std::memory_order_relaxed);
    std::size_t index = std::size_t(read % capacity);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = float(m_storage[index]) / 32768.0F;
        index = index + 1 == capacity ? 0 : index + 1;
    }
    m_readCount.store(read + count, std::memory_order_release);
    return true;
}

void ReferenceRing::skip(std::size_t count)
{
    const std::size_t n = std::min(count, available());
    m_readCount.store(m_readCount.load(std::memory_order_relaxed) + n, std::memory_order_release);
}

void PlaybackSource::write(std::int64_t timelinePosition, const std::uint8_t *bytes, std::size_t byteCount)
{
    const std::size_t samples = byteCount / 2;
    if (samples == 0) {
        return;
    }
    Chunk chunk { timelinePosition, std::vector<std::int16_t>(samples), 0 };
    for (std::size_t i = 0; i < samples; ++i) {
        chunk.pcm[i] = std::int16_t(std::uint16_t(bytes[2 * i]) | std::uint16_t(std::uint16_t(bytes[2 * i + 1]) << 8));
    }
    const std::lock_guard lock(m_mutex);
    m_chunks.push_back(std::move(chunk));
}

std::size_t PlaybackSource::read(std::int16_t *out, std::size_t count)
{
    const std::lock_guard lock(m_mutex);
    std::size_t done = 0;
    while (done < count && !m_chunks.empty()) {
        Chunk &chunk = m_chunks.front();
        const std::size_t take = std::min(count - done, chunk.pcm.size() - chunk.readOffset);
        std::memcpy(out + done, chunk.pcm.data() + chunk.readOffset, take * sizeof(std::int16_t));
        appendSegment(std::int64_t(take), chunk.startPosition + std::int64_t(chunk.readOffset), true);
        chunk.readOffset += take;
        done += take;
        if (chunk.readOffset == chunk.pcm.size()) {
            m_chunks.pop_front();
        }
    }
    const std::size_t audio = done;
    if (done < count) {
        std::fill(out + done, out + count, std::int16_t(0));
        appendSegment(std::int64_t(count - done), m_sourceEnd, false);
    }
    return audio;
}

void PlaybackSource::appendSegment(std::int64_t length, std::int64_t sourcePosition, bool isAudio)
{
    if (length <= 0) {
        return;
    }
    const std::int64_t renderedStart = m_renderedTotal;
    m_renderedTotal += length;
    if (isAudio) {
        m_lastAudioEnd = m_renderedTotal;
        m_sourceEnd = sourcePosition + length;
    }
    if (!m_segments.empty()) {
        Segment &last = m_segments.back();
        const bool continues = isAudio ? last.sourcePosition + last.length == sourcePosition : last.sourcePosition == sourcePosition;
        if (last.isAudio == isAudio && last.cap == noCap && continues) {
            last.length += length;
            return;
        }
    }
    m_segments.push_back({ renderedStart, length, sourcePosition, isAudio, noCap });
}

std::int64_t PlaybackSource::playedPositionAt(std::int64_t renderedPosition)
{
    const std::lock_guard lock(m_mutex);
    std::int64_t result = m_playedPosition;
    for (const Segment &segment : m_segments) {
        if (segment.renderedStart >= renderedPosition) {
            break;
        }
        const std::int64_t elapsed = renderedPosition - segment.renderedStart;
        std::int64_t candidate = segment.sourcePosition + (segment.isAudio ? std::min(segment.length, elapsed) : 0);
        candidate = std::min(candidate, segment.cap);
        result = std::max(result, candidate);
    }
    m_playedPosition = result;
    while (m_segments.size() > 1 && m_segments[1].renderedStart <= renderedPosition) {
        m_segments.pop_front();
    }
    return result;
}

void PlaybackSource::clear(std::int64_t cap)
{
    const std::lock_guard lock(m_mutex);
    m_chunks.clear();
    for (Segment &segment : m_segments) {
        segment.cap = std::min(cap, segment.cap);
    }
    m_sourceEnd = std::min(cap, m_sourceEnd);
}

std::int64_t PlaybackSource::lastAudioEnd() const
{
    const std::lock_guard lock(m_mutex);
    return m_lastAudioEnd;
}

std::size_t PlaybackSource::segmentCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_segments.size();
}

} // namespace vq::host::mock_interview
