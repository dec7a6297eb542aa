#pragma once

#include "utils/detached_task.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <exception>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>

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
// The task as one that returns true once it ended.
QCoro::Task<bool> asBool(QCoro::Task<void> task);
} // namespace awaiting

// Starts `task` and lets the test go on; the completion fills in when it ends. The state is shared
// with the task, so one that ends after the test stopped looking writes into memory that is alive.
template<typename T>
std::shared_ptr<Completion<T>> launch(QCoro::Task<T> task)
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
    startDetached(runner(std::move(task), state), "test task");
    return state;
}

std::shared_ptr<Completion<bool>> launch(QCoro::Task<void> task);

// Runs `task` to its end from a test function: at once when it never suspends, else by processing
// events for at most `timeoutMs`.
template<typename T>
Completion<T> complete(QCoro::Task<T> task, int timeoutMs = 5000)
{
    const std::shared_ptr<Completion<T>> state = launch(std::move(task));
    if (!state->done) {
        (void)QTest::qWaitFor([&state] { return state->done; }, timeoutMs);
    }
    return std::move(*state);
}

// Records a failure of the running test at `where`: the task did not end within `timeoutMs`.
void failTimedOut(int timeoutMs, const std::source_location &where);

// The value of an awaited task, or none after a time-out. The time-out has already failed the
// test with its message; reading the missing value then throws instead of reading nothing (Qt Test
// reports the exception and stops), so `*awaitTask(…)` never dereferences an empty result.
template<typename T>
class Awaited : public std::optional<T>
{
public:
    using std::optional<T>::optional;
    Awaited(std::optional<T> value) // NOLINT(google-explicit-constructor): a drop-in optional
        : std::optional<T>(std::move(value))
    {
    }

    T &operator*() & { return get(); }
    const T &operator*() const & { return get(); }
    T &&operator*() && { return std::move(get()); }
    T *operator->() { return &get(); }
    const T *operator->() const { return &get(); }
    T &value() & { return get(); }
    const T &value() const & { return get(); }

private:
    T &get() const
    {
        if (!this->has_value()) {
            throw std::runtime_error("the awaited task did not complete: its value is missing");
        }
        return const_cast<T &>(std::optional<T>::operator*());
    }
};

// The task's value, none when it did not end in time (which fails the test at the caller's line);
// an error it raised is raised again here.
template<typename T>
Awaited<T> awaitTask(QCoro::Task<T> task, int timeoutMs = 5000, std::source_location where = std::source_location::current())
{
    Completion<T> outcome = complete(std::move(task), timeoutMs);
    if (outcome.raised) {
        std::rethrow_exception(outcome.raised);
    }
    if (!outcome.done) {
        failTimedOut(timeoutMs, where);
    }
    return Awaited<T>(std::move(outcome.value));
}

// Whether the task ended in time (a time-out fails the test at the caller's line); an error it
// raised is raised again here.
bool awaitTask(QCoro::Task<void> task, int timeoutMs = 5000, std::source_location where = std::source_location::current());

// The task's value; an error it raised is raised again here, and a task still running after
// `timeoutMs` fails the test at the caller's line, then throws.
template<typename T>
T completed(QCoro::Task<T> task, int timeoutMs = 5000, std::source_location where = std::source_location::current())
{
    return *awaitTask(std::move(task), timeoutMs, where);
}

void completed(QCoro::Task<void> task, int timeoutMs = 5000, std::source_location where = std::source_location::current());

// Whether the task ended without an error within `timeoutMs`. An error it raised fails the test at
// the caller's line with the error's text, as a time-out does: for a step that must succeed, so
// that a failure reports why instead of leaving the test function as an exception.
bool succeeds(QCoro::Task<void> task, int timeoutMs = 5000, std::source_location where = std::source_location::current());

} // namespace vq::test
