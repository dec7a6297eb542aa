#pragma once

// A scripted audio system for the desktop capture sessions and channels: devices that open or
// fail as told, and streams fed packet by packet by the test.

#include "audio_capture/capture_backend.h"
#include "audio_capture/desktop_capture_session.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vq::host::test {

// What the capture threads did, in order, as lines ("open microphone", "microphone pause 350").
class CaptureTrace
{
public:
    void add(std::string line)
    {
        const std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
    }
    [[nodiscard]] std::vector<std::string> lines()
    {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Pauses that are traced and not waited: each lasts a millisecond at most, whatever it asks for.
class TracedCapturePauses final : public CapturePauses
{
public:
    TracedCapturePauses(std::shared_ptr<CaptureTrace> trace, std::string source)
        : m_trace(std::move(trace))
        , m_source(std::move(source))
    { }

    // Pauses for CaptureTiming::pauses, traced in `trace`.
    static std::function<std::unique_ptr<CapturePauses>(const std::string &)> maker(std::shared_ptr<CaptureTrace> trace)
    {
        return [trace](const std::string &source) { return std::make_unique<TracedCapturePauses>(trace, source); };
    }

    bool pause(std::chrono::milliseconds duration) override
    {
        m_trace->add(m_source + " pause " + std::to_string(duration.count()));
        std::unique_lock lock(m_mutex);
        return m_wake.wait_for(lock, std::chrono::milliseconds(1), [this] { return m_stopped; });
    }
    void stop() override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
    }

private:
    std::shared_ptr<CaptureTrace> m_trace;
    std::string m_source;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
};

// What the test feeds one opened stream, and what the stream tells the session.
struct FakeStreamFeed {
    std::mutex mutex;
    struct Packet {
        std::vector<std::uint8_t> bytes;
        std::uint32_t frames = 0;
        bool silent = false;
    };
    std::deque<Packet> packets;
    // The device went away: polls say so.
    bool lost = false;
    // The device went away but still announces packets that cannot be read.
    bool lostOnRead = false;
    std::optional<CaptureFailure> pollFailure;
    // The device hands over its silence as packets (no silence is filled in between).
    bool deliversItsSilence = false;
    bool started = false;
    bool stopped = false;
    bool alive = true;

    void push(std::vector<std::uint8_t> bytes, std::uint32_t frames, bool silent = false)
    {
        const std::lock_guard lock(mutex);
        packets.push_back({ std::move(bytes), frames, silent });
    }
    template<typename Sample> void pushSamples(const std::vector<Sample> &interleaved, int channels)
    {
        std::vector<std::uint8_t> bytes(interleaved.size() * sizeof(Sample));
        std::memcpy(bytes.data(), interleaved.data(), bytes.size());
        push(std::move(bytes), std::uint32_t(interleaved.size() / std::size_t(channels)));
    }
    std::size_t pendingPackets()
    {
        const std::lock_guard lock(mutex);
        return packets.size();
    }
    void setPollFailure(CaptureFailure failure)
    {
        const std::lock_guard lock(mutex);
        pollFailure = std::move(failure);
    }
    void setLost(bool onRead = false)
    {
        const std::lock_guard lock(mutex);
        (onRead ? lostOnRead : lost) = true;
    }
};

class FakeCaptureStream final : public CaptureStream
{
public:
    FakeCaptureStream(std::shared_ptr<FakeStreamFeed> feed, CaptureFormat format, std::optional<CaptureFailure> startFailure)
        : m_feed(std::move(feed))
        , m_format(format)
        , m_startFailure(std::move(startFailure))
    { }
    ~FakeCaptureStream() override
    {
        const std::lock_guard lock(m_feed->mutex);
        m_feed->alive = false;
    }

    [[nodiscard]] CaptureFormat format() const override { return m_format; }
    std::optional<CaptureFailure> start() override
    {
        const std::lock_guard lock(m_feed->mutex);
        m_feed->started = !m_startFailure;
        return m_startFailure;
    }
    void stop() override
    {
        const std::lock_guard lock(m_feed->mutex);
        m_feed->stopped = true;
    }
    CapturePacketSize nextPacketSize() override
    {
        const std::lock_guard lock(m_feed->mutex);
        if (m_feed->lost) {
            return { CapturePollStatus::DeviceLost, 0, {} };
        }
        if (m_feed->pollFailure) {
            return { CapturePollStatus::Failed, 0, *m_feed->pollFailure };
        }
        if (m_feed->lostOnRead) {
            return { CapturePollStatus::Ok, 480, {} };
        }
        return { CapturePollStatus::Ok, m_feed->packets.empty() ? 0 : m_feed->packets.front().frames, {} };
    }
    CapturePacket readPacket() override
    {
        const std::lock_guard lock(m_feed->mutex);
        if (m_feed->lost || m_feed->lostOnRead) {
            return { CapturePollStatus::DeviceLost, nullptr, 0, false };
        }
        if (m_feed->packets.empty()) {
            return { CapturePollStatus::Failed, nullptr, 0, false };
        }
        m_current = std::move(m_feed->packets.front());
        m_feed->packets.pop_front();
        return { CapturePollStatus::Ok, m_current.bytes.empty() ? nullptr : m_current.bytes.data(), m_current.frames, m_current.silent };
    }
    void releasePacket(std::uint32_t) override { }
    bool deliversItsSilence() override
    {
        const std::lock_guard lock(m_feed->mutex);
        return m_feed->deliversItsSilence;
    }

private:
    std::shared_ptr<FakeStreamFeed> m_feed;
    CaptureFormat m_format;
    std::optional<CaptureFailure> m_startFailure;
    FakeStreamFeed::Packet m_current;
};

// Two default devices (playback loopback and microphone) whose opening the test scripts.
class FakeCaptureBackend final : public CaptureBackend
{
public:
    struct Device {
        CaptureFormat format { 48000, 2, CaptureSampleType::Float32 };
        std::optional<CaptureFailure> openFailure;
        std::optional<CaptureFailure> startFailure;
        bool deliversItsSilence = false;
        int opens = 0;
        std::vector<std::shared_ptr<FakeStreamFeed>> feeds;
    };

    CaptureOpenResult open(bool loopback) override
    {
        const std::lock_guard lock(m_mutex);
        Device &d = loopback ? system : microphone;
        ++d.opens;
        trace->add(loopback ? "open system" : "open microphone");
        if (d.openFailure) {
            return { nullptr, *d.openFailure };
        }
        auto feed = std::make_shared<FakeStreamFeed>();
        feed->deliversItsSilence = d.deliversItsSilence;
        d.feeds.push_back(feed);
        return { std::make_unique<FakeCaptureStream>(feed, d.format, d.startFailure), {} };
    }
    void openSettingsPage(const std::string &uri) override { pages.push_back(uri); }

    // The feed of the device's latest stream; null before the first.
    std::shared_ptr<FakeStreamFeed> feed(bool loopback)
    {
        const std::lock_guard lock(m_mutex);
        const Device &d = loopback ? system : microphone;
        return d.feeds.empty() ? nullptr : d.feeds.back();
    }
    int opens(bool loopback)
    {
        const std::lock_guard lock(m_mutex);
        return (loopback ? system : microphone).opens;
    }
    int aliveStreams()
    {
        const std::lock_guard lock(m_mutex);
        int alive = 0;
        for (const Device *d : { &system, &microphone }) {
            for (const auto &feed : d->feeds) {
                const std::lock_guard feedLock(feed->mutex);
                alive += feed->alive ? 1 : 0;
            }
        }
        return alive;
    }
    void setOpenFailure(bool loopback, std::optional<CaptureFailure> failure)
    {
        const std::lock_guard lock(m_mutex);
        (loopback ? system : microphone).openFailure = std::move(failure);
    }

    Device system;
    Device microphone;
    std::vector<std::string> pages;
    // Where the opens are traced; a test shares it with its pauses.
    std::shared_ptr<CaptureTrace> trace = std::make_shared<CaptureTrace>();

private:
    std::mutex m_mutex;
};

} // namespace vq::host::test
