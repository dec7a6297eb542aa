#pragma once

#include <QObject>

#include <exception>

namespace vq {

// A one-time outcome that several waiters share (an operation in flight, a cancellation): settled
// once, with the failure that ended it, if any. Waiters check isDone() and otherwise await
// `finished` (waitForSignalOrDestroyed, utils/signal_wait.h).
class OneShotCompletion : public QObject
{
    Q_OBJECT

public:
    [[nodiscard]] bool isDone() const { return m_done; }
    [[nodiscard]] const std::exception_ptr &failure() const { return m_failure; }
    // Only the first call counts.
    void settle(std::exception_ptr failure = {})
    {
        if (!m_done) {
            m_done = true;
            m_failure = std::move(failure);
            Q_EMIT finished();
        }
    }

Q_SIGNALS:
    void finished();

private:
    bool m_done = false;
    std::exception_ptr m_failure;
};

} // namespace vq
