#pragma once

#include "common/host_timer.h"

#include <channels/task_runner.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace vq::host::mock_interview {

// Brings work from any thread onto the UI thread and runs one-shot timers there.
class PlatformDispatcher
{
public:
    using Task = std::function<void()>;

    virtual ~PlatformDispatcher() = default;
    // False when the dispatcher could not be set up; it then runs nothing.
    [[nodiscard]] virtual bool hasWindow() const = 0;
    // Any thread. Tasks run in the order posted; after `stop` they are destroyed unrun.
    virtual void post(Task task) = 0;
    // UI thread. Replaces the task under `id` and restarts its delay.
    virtual void scheduleTimer(std::uint64_t id, std::chrono::milliseconds delay, Task task) = 0;
    // UI thread. Allowed when nothing is scheduled under `id`.
    virtual void cancelTimer(std::uint64_t id) = 0;
    // UI thread. Nothing queued or scheduled runs afterwards.
    virtual void stop() = 0;
};

// The queue, the single pending wake-up and the timer tasks that every dispatcher shares; the
// platform part wakes the UI thread (`wake`) and keeps the platform timers.
class QueuedDispatcher : public PlatformDispatcher
{
public:
    [[nodiscard]] bool hasWindow() const override { return m_hasWindow; }
    void post(Task task) override;
    void scheduleTimer(std::uint64_t id, std::chrono::milliseconds delay, Task task) override;
    void cancelTimer(std::uint64_t id) override;
    void stop() override;

protected:
    // Any thread: asks the UI thread to call `drain` once. Called once per batch of posts.
    virtual void wake() = 0;
    virtual void startPlatformTimer(std::uint64_t id, std::chrono::milliseconds delay) = 0;
    virtual void killPlatformTimer(std::uint64_t id) = 0;
    // UI thread, during `stop`: the platform part ends its wake-up path.
    virtual void stopPlatform() = 0;

    // UI thread: runs every task posted before this call.
    void drain();
    // UI thread: the platform timer `id` went off.
    void fireTimer(std::uint64_t id);

    void setHasWindow(bool value) { m_hasWindow = value; }
    [[nodiscard]] bool stopped() const;

private:
    bool m_hasWindow = false;
    mutable std::mutex m_mutex;
    std::deque<Task> m_tasks;
    bool m_wakePending = false;
    bool m_stopped = false;
    std::map<std::uint64_t, Task> m_timers;
};

// The dispatcher over the host's main-thread task runner and its timers (the Linux host, tests).
class TaskRunnerDispatcher final : public QueuedDispatcher
{
public:
    using TimerFactory = std::function<std::unique_ptr<HostTimer>()>;

    TaskRunnerDispatcher(std::shared_ptr<channels::TaskRunner> runner, TimerFactory timers);
    ~TaskRunnerDispatcher() override;

    // Test seam: the number of wake-ups asked for.
    [[nodiscard]] int wakeCount() const { return m_wakes; }

protected:
    void wake() override;
    void startPlatformTimer(std::uint64_t id, std::chrono::milliseconds delay) override;
    void killPlatformTimer(std::uint64_t id) override;
    void stopPlatform() override;

private:
    struct Token {
        TaskRunnerDispatcher *dispatcher;
        bool alive;
    };
    std::shared_ptr<channels::TaskRunner> m_runner;
    TimerFactory m_timerFactory;
    std::map<std::uint64_t, std::unique_ptr<HostTimer>> m_platformTimers;
    const std::shared_ptr<Token> m_token;
    std::atomic<int> m_wakes { 0 };
};

} // namespace vq::host::mock_interview
