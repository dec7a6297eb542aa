#pragma once

#include <channels/encodable_value.h>
#include <channels/event_channel.h>
#include <channels/task_runner.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vq::host {

using CaptureLog = std::function<void(const std::string &line)>;

// Carries capture events from the capture threads to the main thread, where they go out on the
// event channel in the order each thread emitted them.
//
// The queue is bounded: when the main thread does not take events in time, the oldest audio
// frames and levels are dropped (statuses and errors never are) and counted; the count is logged
// at the next delivery. A capture thread holds the lock only to append, never while events are
// encoded or sent, so capture never waits on the application.
class DesktopAudioEmitter
{
public:
    // About ten seconds of one source's frames (five of two).
    static constexpr std::size_t defaultMaxQueuedAudioEvents = 1000;

    explicit DesktopAudioEmitter(CaptureLog log = {}, std::size_t maxQueuedAudioEvents = defaultMaxQueuedAudioEvents);

    // How a queued event reaches the main thread: called on the emitting thread when the queue
    // changes from nothing-to-deliver to something; it arranges one call of `deliver()` on the
    // main thread and answers whether it could. Without a wake-up events are dropped.
    void setWakeup(std::function<bool()> wakeup);

    // Any thread.
    void emitEvent(channels::EncodableMap event);

    // Main thread: sends every queued event to the sink, or drops them when there is none.
    void deliver();
    // Main thread: the event channel's current listener; none while the application does not
    // listen.
    void setSink(std::optional<channels::EventSink> sink);

    [[nodiscard]] std::size_t queuedCount() const;
    // Audio frames and levels dropped since the emitter was made.
    [[nodiscard]] std::uint64_t droppedAudioEvents() const;

private:
    enum class Kind { Frame, Level, Other };
    struct Queued {
        channels::EncodableMap event;
        Kind kind = Kind::Other;
    };

    CaptureLog m_log;
    const std::size_t m_maxQueuedAudioEvents;
    std::function<bool()> m_wakeup;

    mutable std::mutex m_mutex;
    std::deque<Queued> m_queue;
    std::size_t m_queuedAudioEvents = 0;
    std::uint64_t m_droppedTotal = 0;
    // Dropped frames and levels not yet logged.
    std::uint64_t m_droppedFrames = 0;
    std::uint64_t m_droppedLevels = 0;
    bool m_wakeupFailed = false;
    std::atomic<bool> m_deliveryPending { false };

    std::optional<channels::EventSink> m_sink;
};

// A wake-up that posts the delivery to a task runner (the Qt main loop, or a test's runner). The
// posted task does nothing once the emitter is gone.
[[nodiscard]] std::function<bool()> taskRunnerEmitterWakeup(
    std::shared_ptr<channels::TaskRunner> runner, std::weak_ptr<DesktopAudioEmitter> emitter);

} // namespace vq::host
