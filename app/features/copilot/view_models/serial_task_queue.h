#pragma once

#include "utils/result.h"

#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vq {

// Runs queued pieces of work one after another, in the order they were queued: a piece starts only
// when every earlier one has finished. A piece that throws ends with Error holding what it threw,
// except OwnerGone (guarded.h), which ends its enqueue with OwnerGone too; the queue goes on after
// either. UI thread only.
class SerialTaskQueue : public std::enable_shared_from_this<SerialTaskQueue>
{
public:
    using Work = std::function<QCoro::Task<Result<void>>()>;

    // Completes with the work's own result once it has run.
    QCoro::Task<Result<void>> enqueue(Work work);
    [[nodiscard]] bool idle() const { return !m_running && m_pending.isEmpty(); }

private:
    struct Job;
    QCoro::Task<void> drain();

    QList<std::shared_ptr<Job>> m_pending;
    bool m_running = false;
};

} // namespace vq
