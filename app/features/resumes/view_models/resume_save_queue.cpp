#include "resume_save_queue.h"

#include "interview/data/interview_repository.h"
#include "resumes/resumes_logging.h"
#include "utils/detached_task.h"
#include "utils/exceptions.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"
#include "utils/type_error.h"

namespace vq {

namespace {

QCoro::Task<Result<void>> settled(Result<void> result)
{
    co_return result;
}

} // namespace

void ResumeSaveCompletion::settle(Result<void> result)
{
    if (!m_result) {
        m_result.emplace(std::move(result));
        Q_EMIT settled();
    }
}

QCoro::Task<Result<void>> ResumeSaveCompletion::wait(std::shared_ptr<ResumeSaveCompletion> completion)
{
    if (!completion->isDone()) {
        // The shared pointer keeps the completion alive, so the signal comes.
        co_await guarded(completion.get(), waitForSignalOrDestroyed(completion.get(), &ResumeSaveCompletion::settled));
    }
    co_return Result<void>(*completion->m_result);
}

ResumeSaveQueue::ResumeSaveQueue(InterviewRepository &repository)
    : m_repository(repository)
{
}

QCoro::Task<Result<void>> ResumeSaveQueue::queue(QString id, Resume resume)
{
    ResumeSaveEntry &entry = m_entries[id];
    // Of several edits that arrive before a send begins, only the newest is ever sent.
    entry.pending = std::move(resume);
    entry.pendingLogin = m_repository.currentLogin();
    if (entry.status == ResumeSaveStatus::error) {
        return settled(Result<void>::error(entry.lastError));
    }
    return ResumeSaveCompletion::wait(startDrain(id));
}

QCoro::Task<Result<void>> ResumeSaveQueue::flush(QString id)
{
    const auto it = m_entries.constFind(id);
    if (it == m_entries.cend()) {
        return settled(Result<void>::ok());
    }
    if (it->status == ResumeSaveStatus::error) {
        return settled(Result<void>::error(it->lastError));
    }
    if (it->inFlight) {
        return ResumeSaveCompletion::wait(it->inFlight);
    }
    if (it->pending) {
        return ResumeSaveCompletion::wait(startDrain(id));
    }
    return settled(Result<void>::ok());
}

QCoro::Task<Result<void>> ResumeSaveQueue::retry(QString id)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end() || !it->pending) {
        return settled(Result<void>::ok());
    }
    if (it->inFlight) {
        return ResumeSaveCompletion::wait(it->inFlight);
    }
    it->lastError = nullptr;
    // A retry is asked for from the resume's page, which only the account that queued it sees:
    // sent under the login in place now (the same account's, its token maybe replaced meanwhile).
    it->pendingLogin = m_repository.currentLogin();
    return ResumeSaveCompletion::wait(startDrain(id));
}

ResumeSaveStatus ResumeSaveQueue::statusFor(const QString &id) const
{
    const auto it = m_entries.constFind(id);
    return it == m_entries.cend() ? ResumeSaveStatus::idle : it->status;
}

std::exception_ptr ResumeSaveQueue::errorFor(const QString &id) const
{
    const auto it = m_entries.constFind(id);
    return it == m_entries.cend() ? nullptr : it->lastError;
}

bool ResumeSaveQueue::hasPending(const QString &id) const
{
    const auto it = m_entries.constFind(id);
    return it != m_entries.cend() && (it->status != ResumeSaveStatus::idle || it->pending.has_value());
}

std::shared_ptr<ResumeSaveCompletion> ResumeSaveQueue::startDrain(const QString &id)
{
    ResumeSaveEntry &entry = m_entries[id];
    // A running drain sends the new pending resume after its current request.
    if (entry.inFlight) {
        return entry.inFlight;
    }
    auto completion = std::make_shared<ResumeSaveCompletion>();
    entry.inFlight = completion;
    entry.status = ResumeSaveStatus::saving;
    entry.lastError = nullptr;
    notify();
    startDetached(runDrain(shared_from_this(), id, completion), "resume save");
    return completion;
}

QCoro::Task<void> ResumeSaveQueue::runDrain(std::shared_ptr<ResumeSaveQueue> self, QString id,
                                            std::shared_ptr<ResumeSaveCompletion> completion)
{
    // no object to guard: the drain holds the queue itself, so an edit queued by a page that has gone still reaches the cloud
    Result<void> result = co_await self->drain(id);
    self->m_entries[id].inFlight.reset();
    self->notify();
    completion->settle(std::move(result));
}

QCoro::Task<Result<void>> ResumeSaveQueue::drain(QString id)
{
    for (;;) {
        std::optional<Resume> next = std::exchange(m_entries[id].pending, std::nullopt);
        const ApiLogin login = m_entries[id].pendingLogin;
        if (!next) {
            m_entries[id].status = ResumeSaveStatus::idle;
            co_return Result<void>::ok();
        }
        Result<void> sent = Result<void>::ok();
        try {
            // no object to guard: runDrain holds the queue (see there)
            sent = co_await m_repository.updateResume(id, *next, login);
        } catch (const OwnerGone &) {
            // The queue is no page's: a send that ever ended this way failed like any other, and
            // its edit is held for a retry.
            sent = Result<void>::error(Exception(exceptionText(std::current_exception())));
        } catch (const TypeError &error) {
            sent = Result<void>::error(FormatException(error.message()));
        } catch (const std::exception &) {
            sent = Result<void>::error(std::current_exception());
        } catch (...) {
            sent = Result<void>::error(Exception(exceptionText(std::current_exception())));
        }
        if (sent.isOk()) {
            // An edit that arrived during the request is sent next.
            continue;
        }
        ResumeSaveEntry &entry = m_entries[id];
        // A newer resume that arrived during the request stays pending; otherwise the failed one
        // waits for the retry.
        // The failed one keeps the login it was queued under: taking it left the entry's login as it was.
        if (!entry.pending) {
            entry.pending = std::move(next);
        }
        entry.status = ResumeSaveStatus::error;
        entry.lastError = sent.error();
        qCInfo(lcResumeViewModel) << "Saving resume" << id << "failed";
        co_return sent;
    }
}

void ResumeSaveQueue::notify() const
{
    if (m_onChanged) {
        m_onChanged();
    }
}

} // namespace vq
