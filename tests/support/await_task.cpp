#include "await_task.h"

#include "utils/exceptions.h"

namespace vq::test {

namespace awaiting {
QCoro::Task<bool> asBool(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}
} // namespace awaiting

std::shared_ptr<Completion<bool>> launch(QCoro::Task<void> task)
{
    return launch(awaiting::asBool(std::move(task)));
}

void failTimedOut(int timeoutMs, const std::source_location &where)
{
    const std::string text = "the awaited task did not complete within " + std::to_string(timeoutMs) + " ms";
    QTest::qFail(text.c_str(), where.file_name(), int(where.line()));
}

bool awaitTask(QCoro::Task<void> task, int timeoutMs, std::source_location where)
{
    return awaitTask(awaiting::asBool(std::move(task)), timeoutMs, where).has_value();
}

void completed(QCoro::Task<void> task, int timeoutMs, std::source_location where)
{
    completed(awaiting::asBool(std::move(task)), timeoutMs, where);
}

bool succeeds(QCoro::Task<void> task, int timeoutMs, std::source_location where)
{
    const Completion<bool> outcome = complete(awaiting::asBool(std::move(task)), timeoutMs);
    if (outcome.raised) {
        const QByteArray text = "the task failed: " + exceptionText(outcome.raised).toUtf8();
        QTest::qFail(text.constData(), where.file_name(), int(where.line()));
        return false;
    }
    if (!outcome.done) {
        failTimedOut(timeoutMs, where);
        return false;
    }
    return true;
}

} // namespace vq::test
