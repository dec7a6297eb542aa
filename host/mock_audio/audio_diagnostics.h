#pragma once

#include <atomic>
#include <cstdint>

namespace vq::host::mock_interview {

// Counters of the streams' health, kept for the engine's whole life. Each counter has one writing
// thread (capture counters: the capture thread; stall counters: the render thread) and is read
// without a lock: a snapshot need not be consistent across counters.
struct AudioDiagnostics {
    struct Snapshot {
        std::int64_t discontinuities = 0;
        std::int64_t lostFrames = 0;
        std::int64_t filledFrames = 0;
        std::int32_t captureRate = 0;
        std::int64_t qpcGaps = 0;
        std::int64_t maxQpcGapMs = 0;
        std::int64_t maxWakeupMs = 0;
        std::int64_t maxPostMs = 0;
        std::int64_t renderClockStalls = 0;
        std::int64_t maxRenderStallMs = 0;
    };

    std::atomic<std::int64_t> discontinuities { 0 };
    std::atomic<std::int64_t> lostFrames { 0 };
    std::atomic<std::int64_t> filledFrames { 0 };
    std::atomic<std::int32_t> captureRate { 0 };
    std::atomic<std::int64_t> qpcGaps { 0 };
    std::atomic<std::int64_t> maxQpcGapMs { 0 };
    std::atomic<std::int64_t> maxWakeupMs { 0 };
    std::atomic<std::int64_t> maxPostMs { 0 };
    std::atomic<std::int64_t> renderClockStalls { 0 };
    std::atomic<std::int64_t> maxRenderStallMs { 0 };

    // Tracking state of the current run (capture thread, render thread).
    bool packetSeen = false;
    std::uint64_t expectedPosition = 0;
    std::int64_t expectedTimeNs = -1;
    std::int64_t lastWakeNs = -1;
    bool renderSeen = false;
    std::uint64_t renderLastPosition = 0;
    std::int64_t renderSinceNs = 0;
    bool stallCounted = false;

    // Before a run: only the tracking state restarts; the counters go on accumulating.
    void resetForStart(std::int32_t sampleRate)
    {
        captureRate = sampleRate;
        packetSeen = false;
        expectedPosition = 0;
        renderSeen = false;
        stallCounted = false;
        expectedTimeNs = -1;
        lastWakeNs = -1;
    }

    [[nodiscard]] Snapshot snapshot() const
    {
        return { discontinuities.load(), lostFrames.load(), filledFrames.load(), captureRate.load(), qpcGaps.load(), maxQpcGapMs.load(),
            maxWakeupMs.load(), maxPostMs.load(), renderClockStalls.load(), maxRenderStallMs.load() };
    }

    [[nodiscard]] static std::int64_t framesToMs(std::int64_t frames, std::int32_t rate) { return rate > 0 ? frames * 1000 / rate : 0; }

    // Capture thread: one packet's timing. `timeNs` is -1 when the device gave no valid timestamp.
    void notePacket(std::int64_t timeNs, std::uint64_t devicePosition, std::uint32_t frames, bool discontinuity)
    {
        if (packetSeen) {
            if (discontinuity) {
                ++discontinuities;
            }
            if (devicePosition > expectedPosition) {
                lostFrames += std::int64_t(devicePosition - expectedPosition);
            }
            if (timeNs >= 0 && expectedTimeNs >= 0) {
                const std::int64_t latenessMs = (timeNs - expectedTimeNs) / 1000000;
                if (latenessMs > 50) {
                    ++qpcGaps;
                    raise(maxQpcGapMs, latenessMs);
                }
            }
        }
        packetSeen = true;
        expectedPosition = devicePosition + frames;
        const std::int32_t rate = captureRate.load();
        expectedTimeNs = (timeNs >= 0 && rate > 0) ? timeNs + std::int64_t(frames) * 1000000000 / rate : -1;
    }

    // Capture thread: a wake-up at `nowNs`.
    void noteWakeup(std::int64_t nowNs)
    {
        if (lastWakeNs >= 0) {
            raise(maxWakeupMs, (nowNs - lastWakeNs) / 1000000);
        }
        lastWakeNs = nowNs;
    }

    // Render thread: the raw clock position read at `nowNs`, and whether the device buffer held frames.
    void noteRenderClock(std::uint64_t rawPosition, bool bufferHoldsFrames, std::int64_t nowNs)
    {
        if (!renderSeen || rawPosition != renderLastPosition || !bufferHoldsFrames) {
            renderSeen = true;
            renderLastPosition = rawPosition;
            renderSinceNs = nowNs;
            stallCounted = false;
            return;
        }
        const std::int64_t stalledMs = (nowNs - renderSinceNs) / 1000000;
        if (stalledMs > 200) {
            if (!stallCounted) {
                ++renderClockStalls;
                stallCounted = true;
            }
            raise(maxRenderStallMs, stalledMs);
        }
    }

    static void raise(std::atomic<std::int64_t> &counter, std::int64_t value)
    {
        if (value > counter.load()) {
            counter.store(value);
        }
    }
};

} // namespace vq::host::mock_interview
