#include "mock_audio/platform_dispatcher.h"

namespace vq::host::mock_interview {

void QueuedDispatcher::post(Task task)
{
    bool alreadyPending = false;
    {
        std::unique_lock lock(m_mutex);
        if (m_stopped || !m_hasWindow) {
            lock.unlock();
            task = nullptr;
            return;
        }
        m_tasks.push_back(std::move(task));
        alreadyPending = m_wakePending;
        m_wakePending = true;
    }
    if (!alreadyPending) {
        wake();
    }
}

void QueuedDispatcher::drain()
{
    std::deque<Task> taken;
    {
        const std::lock_guard lock(m_mutex);
        taken.swap(m_tasks);
        m_wakePending = false;
    }
    while (!taken.empty()) {
        if (stopped()) {
            return;
        }
        Task task = std::move(taken.front());
        taken.pop_front();
        task();
    }
}

bool QueuedDispatcher::stopped() const
{
    const std::lock_guard lock(m_mutex);
    return m_stopped;
}

void QueuedDispatcher::scheduleTimer(std::uint64_t id, std::chrono::milliseconds delay, Task task)
{
    if (stopped() || !m_hasWindow) {
        return;
    }
    m_timers[id] = std::move(task);
    startPlatformTimer(id, delay);
}

void QueuedDispatcher::cancelTimer(std::uint64_t id)
{
    if (m_timers.erase(id) > 0) {
        killPlatformTimer(id);
    }
}

void QueuedDispatcher::fireTimer(std::uint64_t id)
{
    killPlatformTimer(id);
    const auto it = m_timers.find(id);
    if (it == m_timers.end()) {
        return;
    }
    Task task = std::move(it->second);
    m_timers.erase(it);
    task();
}

void QueuedDispatcher::stop()
{
    std::deque<Task> dropped;
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopped) {
            return;
        }
        m_stopped = true;
        dropped.swap(m_tasks);
    }
    dropped.clear();
    stopPlatform();
    for (const auto &[id, task] : m_timers) {
        killPlatformTimer(id);
    }
    m_timers.clear();
}

TaskRunnerDispatcher::TaskRunnerDispatcher(std::shared_ptr<channels::TaskRunner> runner, TimerFactory timers)
    : m_runner(std::move(runner))
    , m_timerFactory(std::move(timers))
    , m_token(std::make_shared<Token>(Token { this, true }))
{
    setHasWindow(m_runner != nullptr);
}

TaskRunnerDispatcher::~TaskRunnerDispatcher()
{
    stop();
}

void TaskRunnerDispatcher::wake()
{
    ++m_wakes;
    // The runner may run the drain after this dispatcher has stopped or gone; the token tells. The
    // token itself is never replaced, and its flag is read and cleared on the UI thread only.
    m_runner->post([token = m_token] {
        if (token->alive) {
            token->dispatcher->drain();
        }
    });
}

void TaskRunnerDispatcher::startPlatformTimer(std::uint64_t id, std::chrono::milliseconds delay)
{
    auto &timer = m_platformTimers[id];
    if (!timer) {
        timer = m_timerFactory();
    }
    timer->start(delay, [this, id] { fireTimer(id); });
}

void TaskRunnerDispatcher::killPlatformTimer(std::uint64_t id)
{
    const auto it = m_platformTimers.find(id);
    if (it != m_platformTimers.end()) {
        it->second->stop();
    }
}

void TaskRunnerDispatcher::stopPlatform()
{
    m_token->alive = false;
}

} // namespace vq::host::mock_interview
