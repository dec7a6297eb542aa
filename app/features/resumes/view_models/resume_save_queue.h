#pragma once

#include "api/api_client.h"
#include "interview/domain/resume.h"
#include "utils/result.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vq {

class InterviewRepository;

// The save state of one resume id. An id the queue never saw counts as `idle`.
//   idle:   no drain running and no held failure
//   saving: a drain of this id is running
//   error:  the last send failed; the newest unsent resume is held until a retry
enum class ResumeSaveStatus { idle, saving, error };

// The outcome of one drain, shared by every caller that was handed it (the update, a flush, a
// retry, the gate): settled once with the drain's result.
class ResumeSaveCompletion : public QObject
{
    Q_OBJECT

public:
    [[nodiscard]] bool isDone() const { return m_result.has_value(); }
    void settle(Result<void> result);
    // The result, once settled; waits otherwise.
    static QCoro::Task<Result<void>> wait(std::shared_ptr<ResumeSaveCompletion> completion);

Q_SIGNALS:
    void settled();

private:
    std::optional<Result<void>> m_result;
};

// One entry per resume id ever queued; entries are never removed.
struct ResumeSaveEntry {
    ResumeSaveStatus status = ResumeSaveStatus::idle;
    // The newest resume not sent yet.
    std::optional<Resume> pending;
    // The login it was queued under: it is sent only under that one.
    ApiLogin pendingLogin;
    // The failure of the last send, until a retry clears it.
    std::exception_ptr lastError;
    // The running drain, if any.
    std::shared_ptr<ResumeSaveCompletion> inFlight;
};

// The queue through which every edit of an existing resume's content reaches the server
// (PATCH /api/resumes/<id> {resume}). Per id at most one update is in flight; of the edits that
// arrive meanwhile only the newest is sent after it; a failure holds the newest unsent resume until
// an explicit retry. Ids run independently. The queue does not compare contents. Each resume is
// sent only under the login it was queued under: once that login has gone (a sign-out, or another
// account signed in), its send fails unsent (ApiLoginChangedException) like any failed send.
//
// Shared-owned: a running drain keeps the queue alive and goes on until nothing is pending or a
// send fails, also after the view model that owns it is gone. `onChanged` is told when an entry
// starts draining and when a drain ends.
class ResumeSaveQueue : public std::enable_shared_from_this<ResumeSaveQueue>
{
public:
    explicit ResumeSaveQueue(InterviewRepository &repository);

    void setOnChanged(std::function<void()> onChanged) { m_onChanged = std::move(onChanged); }

    // Queues the whole new content of one resume. In `error` nothing is sent and the stored error
    // comes back at once (the resume stays pending for a retry); otherwise the drain's result.
    QCoro::Task<Result<void>> queue(QString id, Resume resume);
    // Completes when the id has nothing left to send. In `error` the stored error, without a
    // request: a flush never retries.
    QCoro::Task<Result<void>> flush(QString id);
    // Sends the held resume again after a failure; Ok at once when nothing is pending.
    QCoro::Task<Result<void>> retry(QString id);

    [[nodiscard]] ResumeSaveStatus statusFor(const QString &id) const;
    // The last send's failure, or none.
    [[nodiscard]] std::exception_ptr errorFor(const QString &id) const;
    // Not idle, or a resume still waits.
    [[nodiscard]] bool hasPending(const QString &id) const;
    [[nodiscard]] const QHash<QString, ResumeSaveEntry> &entries() const { return m_entries; }

private:
    std::shared_ptr<ResumeSaveCompletion> startDrain(const QString &id);
    static QCoro::Task<void> runDrain(std::shared_ptr<ResumeSaveQueue> self, QString id,
                                      std::shared_ptr<ResumeSaveCompletion> completion);
    QCoro::Task<Result<void>> drain(QString id);
    void notify() const;

    InterviewRepository &m_repository;
    QHash<QString, ResumeSaveEntry> m_entries;
    std::function<void()> m_onChanged;
};

} // namespace vq
