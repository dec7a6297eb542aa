#pragma once

#include <QCoro/QCoroTask>
#include <QTest>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vq::test {

// How a task run from a test ended: with a value, with a raised error, or not yet (time-out).
template<typename T>
struct Completion {
    std::optional<T> value;
    std::exception_ptr raised;
    bool done = false;

    [[nodiscard]] bool returned() const { return value.has_value(); }
    // The raised error as E, if it is one.
    template<typename E>
    [[nodiscard]] std::optional<E> raisedAs() const
    {
        if (!raised) {
            return std::nullopt;
        }
        try {
            std::rethrow_exception(raised);
        } catch (const E &e) {
            return e;
        } catch (...) {
            return std::nullopt;
        }
    }
};

namespace awaiting {
inline QCoro::Task<bool> asBool(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}
} // namespace awaiting

// Runs `task` to its end from a test function: at once when it never suspends, else by processing
// events for at most `timeoutMs`. The state is shared with the task, so one that finishes after the
// time-out writes into memory that is still alive.
template<typename T>
Completion<T> complete(QCoro::Task<T> task, int timeoutMs = 5000)
{
    auto state = std::make_shared<Completion<T>>();
    auto runner = [](QCoro::Task<T> t, std::shared_ptr<Completion<T>> s) -> QCoro::Task<void> {
        try {
            s->value.emplace(co_await std::move(t));
        } catch (...) {
            s->raised = std::current_exception();
        }
        s->done = true;
    };
    runner(std::move(task), state);
    if (!state->done) {
        (void)QTest::qWaitFor([&state] { return state->done; }, timeoutMs);
    }
    return std::move(*state);
}

// The task's value, none when it did not end in time; an error it raised is raised again here.
template<typename T>
std::optional<T> awaitTask(QCoro::Task<T> task, int timeoutMs = 5000)
{
    Completion<T> outcome = complete(std::move(task), timeoutMs);
    if (outcome.raised) {
        std::rethrow_exception(outcome.raised);
    }
    return std::move(outcome.value);
}

// Whether the task ended in time; an error it raised is raised again here.
inline bool awaitTask(QCoro::Task<void> task, int timeoutMs = 5000)
{
    return awaitTask(awaiting::asBool(std::move(task)), timeoutMs).has_value();
}

// The task's value; an error it raised is raised again here, and a task still running after
// `timeoutMs` raises std::runtime_error.
template<typename T>
T completed(QCoro::Task<T> task, int timeoutMs = 5000)
{
    std::optional<T> value = awaitTask(std::move(task), timeoutMs);
    if (!value) {
        throw std::runtime_error("the task did not complete");
    }
    return std::move(*value);
}

inline void completed(QCoro::Task<void> task, int timeoutMs = 5000)
{
    completed(awaiting::asBool(std::move(task)), timeoutMs);
}

} // namespace vq::test
