#include "serial_task_queue.h"

#include "utils/detached_task.h"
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
    if (!job->result) {
        co_await qCoro(&job->signal, &JobSignal::done);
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
            job->result.emplace(co_await job->work());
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
