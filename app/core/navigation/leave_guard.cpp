#include "leave_guard.h"

#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QPointer>

namespace vq {

void LeaveGuard::setActive(bool active)
{
    if (active == m_active) {
        return;
    }
    m_active = active;
    Q_EMIT activeChanged();
}

QCoro::Task<bool> LeaveGuard::check()
{
    GuardedPointer<LeaveGuard> self(this);
    if (!m_asking) {
        if (!m_active) {
            co_return true;
        }
        m_asking = true;
        m_answer.reset();
        Q_EMIT askingChanged();
        Q_EMIT leaveRequested();
        // A screen may answer at once, within the signal.
        if (!self) {
            co_return true;
        }
        if (m_answer) {
            co_return *m_answer;
        }
    }
    // no object to guard: only the answer is read after it
    const std::optional<bool> answer = co_await waitForSignalValueOrDestroyed<bool>(this, &LeaveGuard::answered);
    co_return answer.value_or(true);
}

void LeaveGuard::allow()
{
    answer(true);
}

void LeaveGuard::refuse()
{
    answer(false);
}

void LeaveGuard::answer(bool allowed)
{
    if (!m_asking) {
        return;
    }
    m_asking = false;
    m_answer = allowed;
    Q_EMIT askingChanged();
    Q_EMIT answered(allowed);
}

} // namespace vq
