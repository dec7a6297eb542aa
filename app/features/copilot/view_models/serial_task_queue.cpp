#include "serial_task_queue.h"

#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/type_error.h"

#include <QCoro/QCoroSignal>

namespace vq {

namespace {
class JobSignal : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void done();
};
} // namespace

struct SerialTaskQueue::Job {
    Work work;
    std::optional<Result<void>> result;
    // The work ended because the object it waited for went (guarded.h): nothing failed, and its
    // awaiter ends the same way.
    bool ownerGone = false;
    JobSignal signal;
};

QCoro::Task<Result<void>> SerialTaskQueue::enqueue(Work work)
{
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    m_pending.append(job);
    if (!m_running) {
        startDetached(drain(), "answer prompt persistence");
    }
    if (!job->result && !job->ownerGone) {
        // no object to guard: the job is held here, and its signal goes with it
        co_await qCoro(&job->signal, &JobSignal::done);
    }
    if (job->ownerGone) {
        throw OwnerGone();
    }
    co_return Result<void>(*job->result);
}

QCoro::Task<void> SerialTaskQueue::drain()
{
    auto self = shared_from_this();
    m_running = true;
    while (!m_pending.isEmpty()) {
        std::shared_ptr<Job> job = m_pending.takeFirst();
        try {
            // no object to guard: the queue holds itself (`self`) and the job while the work runs
            job->result.emplace(co_await job->work());
        } catch (const OwnerGone &) {
            job->ownerGone = true;
        } catch (const TypeError &error) {
            job->result.emplace(Result<void>::error(std::current_exception()));
        } catch (const std::exception &) {
            job->result.emplace(Result<void>::error(std::current_exception()));
        } catch (...) {
            job->result.emplace(Result<void>::error(Exception(QStringLiteral("Unknown failure"))));
        }
        Q_EMIT job->signal.done();
    }
    m_running = false;
}

} // namespace vq

#include "serial_task_queue.moc"
