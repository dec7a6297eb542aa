// Desktop capture's shared path. Cost: one second of a 48 kHz stereo float device, in 10 ms
// packets, mixed to mono, resampled to 16 kHz, cut into frames with levels (and, in the second
// case, turned into the events the channel carries); "core_percent" is that second's share of one core.
// Latency: a capture session polling a device that delivers a 10 ms packet every 10 ms in real
// time; from the moment a packet is read off the device (and from the moment the device had it)
// to the moment its frame event is handed to the main thread.
#include "audio_capture/capture_backend.h"
#include "audio_capture/capture_dsp.h"
#include "audio_capture/desktop_audio_emitter.h"
#include "audio_capture/desktop_capture_session.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <numeric>
#include <optional>

using namespace vq::host;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kPacketFrames = kRate / 100;

std::vector<std::uint8_t> tonePacket()
{
    std::vector<float> samples;
    for (int i = 0; i < kPacketFrames; ++i) {
        const auto v = float(0.5 * std::sin(2 * M_PI * 1000 * i / kRate));
        samples.push_back(v);
        samples.push_back(v);
    }
    std::vector<std::uint8_t> bytes(samples.size() * sizeof(float));
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// Seconds per iteration as a percentage of one core, an iteration being one second of audio.
benchmark::Counter coreShare()
{
    return benchmark::Counter(0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SignalPathOneSecond(benchmark::State &state)
{
    const auto packet = tonePacket();
    CaptureResampler resampler(kRate);
    std::vector<float> mono;
    std::vector<float> resampled;
    std::int64_t now = 0;
    std::size_t bytesOut = 0;
    CaptureFrameCutter cutter([](const CaptureLevel &level, std::int64_t) { benchmark::DoNotOptimize(level.rms); },
        [&](std::vector<std::uint8_t> &pcm, std::int64_t, std::int64_t) { bytesOut += pcm.size(); });
    for (auto _ : state) {
        for (int p = 0; p < 100; ++p) {
            mixToMono(packet.data(), kPacketFrames, kChannels, CaptureSampleType::Float32, mono);
            resampled.clear();
            resampler.process(mono.data(), mono.size(), resampled);
            cutter.append(resampled);
            now += 10;
            cutter.cut(false, now);
        }
    }
    benchmark::DoNotOptimize(bytesOut);
    state.counters["core_percent"] = coreShare();
}
BENCHMARK(BM_SignalPathOneSecond)->Unit(benchmark::kMicrosecond);

void BM_SignalPathWithEventsOneSecond(benchmark::State &state)
{
    const auto packet = tonePacket();
    auto emitter = std::make_shared<DesktopAudioEmitter>();
    // Delivered at once, to no listener: the cost of building and queueing the events stays in.
    DesktopAudioEmitter *raw = emitter.get();
    emitter->setWakeup([raw] {
        raw->deliver();
        return true;
    });
    CaptureResampler resampler(kRate);
    std::vector<float> mono;
    std::vector<float> resampled;
    std::int64_t now = 0;
    CaptureFrameCutter cutter(
        [&](const CaptureLevel &level, std::int64_t timestamp) {
            emitter->emitEvent({ { "type", "level" }, { "source", "system" }, { "rms", level.rms }, { "peak", level.peak },
                { "timestamp_ms", timestamp } });
        },
        [&](std::vector<std::uint8_t> &pcm, std::int64_t sequence, std::int64_t timestamp) {
            emitter->emitEvent({ { "type", "audio_frame" }, { "source", "system" }, { "format", "pcm_s16le_16k_mono" },
                { "sequence", sequence }, { "timestamp_ms", timestamp }, { "bytes", std::move(pcm) } });
        });
    for (auto _ : state) {
        for (int p = 0; p < 100; ++p) {
            mixToMono(packet.data(), kPacketFrames, kChannels, CaptureSampleType::Float32, mono);
            resampled.clear();
            resampler.process(mono.data(), mono.size(), resampled);
            cutter.append(resampled);
            now += 10;
            cutter.cut(false, now);
        }
    }
    state.counters["core_percent"] = coreShare();
}
BENCHMARK(BM_SignalPathWithEventsOneSecond)->Unit(benchmark::kMicrosecond);

// A device that has a new 10 ms packet every 10 ms of real time, and remembers when each packet
// became available and when the session read it.
struct RealTimeDevice {
    std::mutex mutex;
    Clock::time_point start = Clock::now();
    std::int64_t taken = 0;
    std::vector<std::uint8_t> packet = tonePacket();
    // The first packet of the frame being filled: when the device had it, when it was read.
    std::optional<Clock::time_point> batchRead;
    Clock::time_point batchAvailable;
    // The events of the last cut; the last of them (the frame) counts.
    bool eventSeen = false;
    double lastFromRead = 0;
    double lastFromDevice = 0;
    std::vector<double> fromRead;
    std::vector<double> fromDevice;

    std::int64_t ready(Clock::time_point now) const { return (now - start) / std::chrono::milliseconds(10); }
};

class RealTimeStream final : public CaptureStream
{
public:
    explicit RealTimeStream(RealTimeDevice &device)
        : m_device(device)
    { }
    [[nodiscard]] CaptureFormat format() const override { return { kRate, kChannels, CaptureSampleType::Float32 }; }
    std::optional<CaptureFailure> start() override { return std::nullopt; }
    void stop() override { }
    CapturePacketSize nextPacketSize() override
    {
        const std::lock_guard lock(m_device.mutex);
        return { CapturePollStatus::Ok, m_device.ready(Clock::now()) > m_device.taken ? std::uint32_t(kPacketFrames) : 0U, {} };
    }
    CapturePacket readPacket() override
    {
        const std::lock_guard lock(m_device.mutex);
        if (m_device.eventSeen) {
            m_device.fromRead.push_back(m_device.lastFromRead);
            m_device.fromDevice.push_back(m_device.lastFromDevice);
            m_device.eventSeen = false;
            m_device.batchRead.reset();
        }
        if (!m_device.batchRead) {
            m_device.batchRead = Clock::now();
            m_device.batchAvailable = m_device.start + std::chrono::milliseconds(10) * (m_device.taken + 1);
        }
        ++m_device.taken;
        return { CapturePollStatus::Ok, m_device.packet.data(), kPacketFrames, false };
    }
    void releasePacket(std::uint32_t) override { }

private:
    RealTimeDevice &m_device;
};

class RealTimeBackend final : public CaptureBackend
{
public:
    CaptureOpenResult open(bool) override { return { std::make_unique<RealTimeStream>(device), {} }; }
    void openSettingsPage(const std::string &) override { }
    RealTimeDevice device;
};

void BM_FrameLatency(benchmark::State &state)
{
    std::vector<double> fromRead;
    std::vector<double> fromDevice;
    for (auto _ : state) {
        RealTimeBackend backend;
        auto emitter = std::make_shared<DesktopAudioEmitter>();
        DesktopAudioEmitter *raw = emitter.get();
        // The wake-up runs on the capture thread as the event is queued: that is the moment
        // measured.
        emitter->setWakeup([&, raw] {
            const auto now = Clock::now();
            {
                const std::lock_guard lock(backend.device.mutex);
                RealTimeDevice &d = backend.device;
                if (d.batchRead) {
                    d.lastFromRead = std::chrono::duration<double, std::milli>(now - *d.batchRead).count();
                    d.lastFromDevice = std::chrono::duration<double, std::milli>(now - d.batchAvailable).count();
                    d.eventSeen = true;
                }
            }
            raw->deliver();
            return true;
        });
        {
            DesktopCaptureSession session("microphone", false, backend, *emitter, backend.generations().capture);
            session.start();
            // Two seconds of capture.
            std::unique_lock lock(backend.device.mutex);
            std::condition_variable never;
            never.wait_until(lock, Clock::now() + std::chrono::seconds(2), [] { return false; });
        }
        emitter->setWakeup({});
        fromRead = backend.device.fromRead;
        fromDevice = backend.device.fromDevice;
    }
    const auto mean
        = [](const std::vector<double> &v) { return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); };
    const auto max = [](const std::vector<double> &v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
    state.counters["read_to_event_mean_ms"] = mean(fromRead);
    state.counters["read_to_event_max_ms"] = max(fromRead);
    state.counters["device_to_event_mean_ms"] = mean(fromDevice);
    state.counters["device_to_event_max_ms"] = max(fromDevice);
    state.counters["events"] = double(fromRead.size());
}
BENCHMARK(BM_FrameLatency)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
