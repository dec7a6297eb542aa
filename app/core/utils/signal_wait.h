#pragma once

#include "clock.h"
#include "detached_task.h"

#include <QCoro/QCoroSignal>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

namespace vq {

namespace detail {
class SignalRace : public QObject
{
    Q_OBJECT
public:
    [[nodiscard]] bool done() const { return m_done; }
    [[nodiscard]] bool fired() const { return m_fired; }
    void settle(bool fired)
    {
        if (!m_done) {
            m_done = true;
            m_fired = fired;
            Q_EMIT finished(fired);
        }
    }
Q_SIGNALS:
    void finished(bool fired);

private:
    bool m_done = false;
    bool m_fired = false;
};
} // namespace detail

// Waits for `signal` of `sender` for at most `timeout` on `clock`. True when the signal came,
// false on time-out or when the sender was destroyed first.
template<typename Sender, typename Signal>
QCoro::Task<bool> waitForSignal(Clock &clock, Sender *sender, Signal signal, std::chrono::milliseconds timeout)
{
    auto race = std::make_unique<detail::SignalRace>();
    detail::SignalRace *r = race.get();
    auto timer = clock.createTimer();
    timer->setSingleShot(true);
    QObject::connect(sender, signal, r, [r] { r->settle(true); });
    QObject::connect(sender, &QObject::destroyed, r, [r] { r->settle(false); });
    QObject::connect(timer.get(), &AppTimer::timeout, r, [r] { r->settle(false); });
    timer->start(timeout);
    // no object to guard: only the race, the task's own, is read after it
    const bool fired = co_await qCoro(r, &detail::SignalRace::finished);
    co_return fired;
}

// Waits for `signal` of `sender` with no time limit of its own (the caller bounds the wait): true
// when the signal came, false when the sender was destroyed first. Unlike a bare qCoro() await,
// it resumes when the sender goes, so the waiting coroutine is never left suspended for ever.
template<typename Sender, typename Signal>
QCoro::Task<bool> waitForSignalOrDestroyed(Sender *sender, Signal signal)
{
    if (!sender) {
        co_return false;
    }
    auto race = std::make_unique<detail::SignalRace>();
    detail::SignalRace *r = race.get();
    QObject::connect(sender, signal, r, [r] { r->settle(true); });
    QObject::connect(sender, &QObject::destroyed, r, [r] { r->settle(false); });
    // no object to guard: as above
    const bool fired = co_await qCoro(r, &detail::SignalRace::finished);
    co_return fired;
}

// The same for a signal with one argument, such as a dialog's answer: its value, or none when the
// sender was destroyed first (the dialog's owner went away without an answer).
template<typename Value, typename Sender, typename Signal>
QCoro::Task<std::optional<Value>> waitForSignalValueOrDestroyed(Sender *sender, Signal signal)
{
    if (!sender) {
        co_return std::nullopt;
    }
    auto race = std::make_unique<detail::SignalRace>();
    detail::SignalRace *r = race.get();
    auto value = std::make_shared<std::optional<Value>>();
    QObject::connect(sender, signal, r, [r, value](const Value &answer) {
        if (!r->done()) {
            *value = answer;
        }
        r->settle(true);
    });
    QObject::connect(sender, &QObject::destroyed, r, [r] { r->settle(false); });
    // no object to guard: only the race and the value, the task's own, are read after it
    co_await qCoro(r, &detail::SignalRace::finished);
    co_return *value;
}

// Awaits `task` for at most `timeout` on `clock`: its value, or none after the time-out. The task
// itself goes on after a time-out; its late value is dropped. Its exception reaches the caller when
// it fails in time.
template<typename T>
QCoro::Task<std::optional<T>> awaitWithTimeout(Clock &clock, QCoro::Task<T> task, std::chrono::milliseconds timeout)
{
    struct State {
        detail::SignalRace race;
        std::optional<T> value;
        std::exception_ptr error;
    };
    auto state = std::make_shared<State>();
    auto timer = clock.createTimer();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &AppTimer::timeout, &state->race, [s = state.get()] { s->race.settle(false); });
    timer->start(timeout);
    auto runner = [](QCoro::Task<T> t, std::shared_ptr<State> s) -> QCoro::Task<void> {
        try {
            // no object to guard: the state is shared with the waiter
            s->value = co_await std::move(t);
        } catch (...) { // no object to guard: it keeps the failure, OwnerGone too, for the waiter to rethrow
            s->error = std::current_exception();
        }
        s->race.settle(true);
    };
    startDetached(runner(std::move(task), state), "awaitWithTimeout");
    if (!state->race.done()) {
        // no object to guard: only the shared state is read after it
        co_await qCoro(&state->race, &detail::SignalRace::finished);
    }
    if (!state->race.fired()) {
        co_return std::nullopt;
    }
    if (state->error) {
        std::rethrow_exception(state->error);
    }
    co_return state->value;
}

} // namespace vq
