#include "audio_capture/desktop_audio_emitter.h"

#include <algorithm>

namespace vq::host {

using channels::EncodableMap;
using channels::EncodableValue;

namespace {

std::string typeOf(const EncodableMap &event)
{
    const auto it = event.find("type");
    if (it == event.end()) {
        return {};
    }
    const auto *text = it->second.getIf<std::string>();
    return text ? *text : std::string();
}

} // namespace

DesktopAudioEmitter::DesktopAudioEmitter(CaptureLog log, std::size_t maxQueuedAudioEvents)
    : m_log(std::move(log))
    , m_maxQueuedAudioEvents(maxQueuedAudioEvents > 0 ? maxQueuedAudioEvents : 1)
{ }

void DesktopAudioEmitter::setWakeup(std::function<bool()> wakeup)
{
    const std::lock_guard lock(m_mutex);
    m_wakeup = std::move(wakeup);
}

void DesktopAudioEmitter::emitEvent(EncodableMap event)
{
    const std::string type = typeOf(event);
    const Kind kind = type == "audio_frame" ? Kind::Frame : type == "level" ? Kind::Level : Kind::Other;
    bool needsWakeup = false;
    std::function<bool()> wakeup;
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back({ std::move(event), kind });
        if (kind != Kind::Other) {
            ++m_queuedAudioEvents;
        }
        // Over the bound: the oldest frame or level goes. Statuses and errors are few and are
        // what the application acts on, so they stay.
        while (m_queuedAudioEvents > m_maxQueuedAudioEvents) {
            const auto oldest = std::find_if(m_queue.begin(), m_queue.end(), [](const Queued &q) { return q.kind != Kind::Other; });
            (oldest->kind == Kind::Level ? m_droppedLevels : m_droppedFrames) += 1;
            ++m_droppedTotal;
            m_queue.erase(oldest);
            --m_queuedAudioEvents;
        }
        if (!m_deliveryPending.exchange(true)) {
            needsWakeup = true;
            wakeup = m_wakeup;
        }
    }
    // Outside the lock: a wake-up may run the delivery at once.
    if (!needsWakeup || (wakeup && wakeup())) {
        return;
    }
    // Nothing will deliver: drop what is queued rather than keep it for ever.
    bool logNow = false;
    {
        const std::lock_guard lock(m_mutex);
        m_droppedTotal += m_queue.size();
        m_queue.clear();
        m_queuedAudioEvents = 0;
        m_deliveryPending.store(false);
        logNow = !m_wakeupFailed;
        m_wakeupFailed = true;
    }
    if (logNow && m_log) {
        m_log("Desktop capture: events cannot reach the main thread and are dropped");
    }
}

void DesktopAudioEmitter::deliver()
{
    m_deliveryPending.store(false);
    std::deque<Queued> batch;
    std::uint64_t droppedFrames = 0;
    std::uint64_t droppedLevels = 0;
    {
        const std::lock_guard lock(m_mutex);
        batch.swap(m_queue);
        m_queuedAudioEvents = 0;
        droppedFrames = m_droppedFrames;
        droppedLevels = m_droppedLevels;
        m_droppedFrames = 0;
        m_droppedLevels = 0;
    }
    if ((droppedFrames > 0 || droppedLevels > 0) && m_log) {
        m_log("Desktop capture: the application did not take its events in time; dropped the oldest " + std::to_string(droppedFrames)
            + " audio frames and " + std::to_string(droppedLevels) + " levels");
    }
    if (!m_sink || !m_sink->isActive()) {
        return;
    }
    for (auto &queued : batch) {
        m_sink->success(EncodableValue(std::move(queued.event)));
    }
}

void DesktopAudioEmitter::setSink(std::optional<channels::EventSink> sink)
{
    m_sink = std::move(sink);
}

std::size_t DesktopAudioEmitter::queuedCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_queue.size();
}

std::uint64_t DesktopAudioEmitter::droppedAudioEvents() const
{
    const std::lock_guard lock(m_mutex);
    return m_droppedTotal;
}

std::function<bool()> taskRunnerEmitterWakeup(std::shared_ptr<channels::TaskRunner> runner, std::weak_ptr<DesktopAudioEmitter> emitter)
{
    return [runner = std::move(runner), emitter = std::move(emitter)] {
        runner->post([emitter] {
            if (const auto alive = emitter.lock()) {
                alive->deliver();
            }
        });
        return true;
    };
}

} // namespace vq::host
