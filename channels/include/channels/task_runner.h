#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace vq::channels {

// Runs tasks on the main thread, in the order they were posted. `post` may be called from any
// thread; the tasks run on the thread that owns the runner's loop.
class TaskRunner
{
public:
    virtual ~TaskRunner() = default;
    virtual void post(std::function<void()> task) = 0;
};

// A runner whose loop is driven by hand: tests and programs without an event loop call
// `runPending` or `runUntilIdle`.
class ManualTaskRunner final : public TaskRunner
{
public:
    void post(std::function<void()> task) override
    {
        const std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }

    // Runs the tasks queued right now (not those they post). Returns how many ran.
    std::size_t runPending()
    {
        std::size_t count = 0;
        {
            const std::lock_guard lock(m_mutex);
            count = m_tasks.size();
        }
        for (std::size_t i = 0; i < count; ++i) {
            runOne();
        }
        return count;
    }

    // Runs tasks until none is left, at most `limit` of them. Returns how many ran.
    std::size_t runUntilIdle(std::size_t limit = 100000)
    {
        std::size_t count = 0;
        while (count < limit && runOne()) {
            ++count;
        }
        return count;
    }

    [[nodiscard]] std::size_t pendingCount() const
    {
        const std::lock_guard lock(m_mutex);
        return m_tasks.size();
    }

private:
    bool runOne()
    {
        std::function<void()> task;
        {
            const std::lock_guard lock(m_mutex);
            if (m_tasks.empty()) {
                return false;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
        return true;
    }

    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
};

} // namespace vq::channels
