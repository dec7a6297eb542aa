#include "resume_import_coordinator.h"

#include "resumes_logging.h"

#include "interview/data/resume_import_account_scope_provider.h"
#include "interview/domain/resume_summary.h"

#include "api/api_errors.h"
#include "api/sse.h"
#include "utils/completion.h"
#include "utils/detached_task.h"
#include "utils/exceptions.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"
#include "utils/timeout_exception.h"
#include "utils/type_error.h"

#include <QCoreApplication>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace vq {

namespace {

// The document could not be read from the disk.
class ResumeImportFileException : public Exception
{
public:
    using Exception::Exception;
};

QString importLine(const char *message, const std::exception_ptr &failure)
{
    return QLatin1String(message) + QStringLiteral("; failure=") + resumeImportSafeFailureCategory(failure);
}

std::chrono::milliseconds clampedPollDelay(qint64 pollAfterMs)
{
    return std::chrono::milliseconds(std::clamp<qint64>(pollAfterMs, 500, 30'000));
}

std::chrono::milliseconds eventRetryDelay(int failures)
{
    qint64 delay = 750;
    for (int i = 1; i < failures && delay < 8000; ++i) {
        delay *= 2;
    }
    return std::chrono::milliseconds(std::min<qint64>(delay, 8000));
}

// Whether a failed event stream is worth reopening, by the HTTP status it was refused with.
bool streamRetryable(const std::exception_ptr &failure)
{
    std::optional<int> status;
    try {
        std::rethrow_exception(failure);
    } catch (const SseResponseException &e) {
        status = e.statusCode();
    } catch (const ApiError &e) {
        status = e.httpStatusCode();
    } catch (...) {
    }
    if (!status) {
        return true;
    }
    if (*status == 408 || *status == 425 || *status == 429) {
        return true;
    }
    if (*status == 400 || *status == 401 || *status == 501) {
        return false;
    }
    return *status >= 500;
}

QString createRefusalText(qint64 code)
{
    switch (code) {
    case 413003:
        return QStringLiteral("导入次数已用完");
    case 413004:
        return QStringLiteral("砺点不足，请充值后重试");
    case 413005:
        return QStringLiteral("导入价格已更新，请重新确认");
    default:
        return QStringLiteral("简历导入请求失败");
    }
}

bool samePendingRecord(const ResumeImportPendingRecord &a, const ResumeImportPendingRecord &b)
{
    return a.accountScope == b.accountScope && a.requestId == b.requestId && a.uploadRef == b.uploadRef && a.phase == b.phase
        && a.createdAt == b.createdAt && a.expiresAt == b.expiresAt && a.jobId == b.jobId;
}

ResumeImportClientPhase phaseOfJob(ResumeImportJobStatus status, bool hasThread)
{
    switch (status) {
    case ResumeImportJobStatus::queued:
        return ResumeImportClientPhase::queued;
    case ResumeImportJobStatus::running:
        return ResumeImportClientPhase::processing;
    case ResumeImportJobStatus::succeeded:
        return hasThread ? ResumeImportClientPhase::completed : ResumeImportClientPhase::loadingResult;
    case ResumeImportJobStatus::failed:
        break;
    }
    return ResumeImportClientPhase::failed;
}

} // namespace

QString resumeImportSafeFailureCategory(const std::exception_ptr &failure)
{
    if (!failure) {
        return QStringLiteral("unexpected");
    }
    try {
        std::rethrow_exception(failure);
    } catch (const SseResponseException &e) {
        return QStringLiteral("sse_http_") + QString::number(e.statusCode());
    } catch (const ApiRequestCancelledException &) {
        return QStringLiteral("cancelled");
    } catch (const ApiError &e) {
        return QStringLiteral("api_http_%1_business_%2").arg(e.httpStatusCode()).arg(e.businessCode());
    } catch (const TimeoutException &) {
        return QStringLiteral("timeout");
    } catch (const ResumeImportFileException &) {
        return QStringLiteral("file_io");
    } catch (const NetworkException &) {
        return QStringLiteral("network");
    } catch (const WebSocketConnectException &) {
        return QStringLiteral("network");
    } catch (const ResumeImportUploadException &e) {
        return e.code() == QLatin1String("transport_failed") ? QStringLiteral("network") : QStringLiteral("unexpected");
    } catch (const FormatException &) {
        return QStringLiteral("malformed_data");
    } catch (const TypeError &) {
        return QStringLiteral("malformed_data");
    } catch (...) {
        return QStringLiteral("unexpected");
    }
}

// The tail of the chain of pending-record actions; none when the last one has finished.
struct ResumeImportCoordinator::PendingLock {
    std::shared_ptr<OneShotCompletion> tail;
};

// One open event stream of a job, with what its end is judged by.
struct ResumeImportCoordinator::OpenStream {
    ResumeImportJob job;
    quint64 epoch = 0;
    qint64 openedAt = 0; // monotonic ms
    bool previewArrived = false;
    StreamResponse<ResumeImportStreamEvent> response;
};

namespace {

// Runs `action` once every action queued before it has finished (whatever its outcome).
template<typename T>
QCoro::Task<T> runUnderPendingLock(std::shared_ptr<OneShotCompletion> previous, std::shared_ptr<OneShotCompletion> mine,
                                   std::function<QCoro::Task<T>()> action)
{
    if (previous && !previous->isDone()) {
        // no object to guard: only the completions, which the task holds, are read after it
        const bool finished = co_await waitForSignalOrDestroyed(previous.get(), &OneShotCompletion::finished);
        Q_UNUSED(finished);
    }
    std::exception_ptr error;
    std::optional<T> value;
    try {
        auto task = action();
        // no object to guard: as above
        value.emplace(co_await std::move(task));
    } catch (...) { // no object to guard: it keeps the failure to rethrow once the lock is let go
        error = std::current_exception();
    }
    mine->settle();
    if (error) {
        std::rethrow_exception(error);
    }
    co_return std::move(*value);
}

} // namespace

ResumeImportCoordinator::ResumeImportCoordinator(ResumeImportAccountScopeProvider &accountScopes, ResumeReader readResume,
                                                 ResumeImportPendingStore &pendingStore, ResumeImportRepository &repository, Clock &clock,
                                                 RequestIdGenerator requestIds, QObject *parent)
    : QObject(parent)
    , m_accountScopes(accountScopes)
    , m_readResume(std::move(readResume))
    , m_pendingStore(pendingStore)
    , m_repository(repository)
    , m_clock(clock)
    , m_requestIds(std::move(requestIds))
    , m_pendingLock(std::make_shared<PendingLock>())
{
    if (!m_requestIds) {
        m_requestIds = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    }
}

ResumeImportCoordinator::~ResumeImportCoordinator()
{
    markGone(this);
    if (!m_disposed) {
        dispose();
    }
}

bool ResumeImportCoordinator::isCurrent(const QString &accountScope, quint64 epoch) const
{
    return !m_disposed && m_accountScope == accountScope && m_epoch == epoch;
}

bool ResumeImportCoordinator::importGoesOn(const QString &requestId, const QString &accountScope, quint64 epoch)
{
    return isCurrent(accountScope, epoch) && findSession(requestId) != nullptr;
}

void ResumeImportCoordinator::notify()
{
    if (!m_disposed) {
        Q_EMIT changed();
    }
}

ResumeImportSession *ResumeImportCoordinator::findSession(const QString &requestId)
{
    for (auto &session : m_sessions) {
        if (session.requestId == requestId) {
            return &session;
        }
    }
    return nullptr;
}

ResumeImportSession *ResumeImportCoordinator::sessionForJob(qint64 jobId)
{
    for (auto &session : m_sessions) {
        if (session.job && session.job->jobId == jobId) {
            return &session;
        }
    }
    return nullptr;
}

void ResumeImportCoordinator::putSession(ResumeImportSession session)
{
    if (ResumeImportSession *existing = findSession(session.requestId)) {
        *existing = std::move(session);
    } else {
        m_sessions.append(std::move(session));
    }
}

std::optional<ResumeImportSession> ResumeImportCoordinator::sessionForRequest(const QString &requestId) const
{
    for (const auto &session : m_sessions) {
        if (session.requestId == requestId) {
            return session;
        }
    }
    return std::nullopt;
}

std::optional<ResumeImportSession> ResumeImportCoordinator::activeSession() const
{
    for (const auto &session : m_sessions) {
        if (!session.isTerminal()) {
            return session;
        }
    }
    return std::nullopt;
}

QList<ResumeImportSession> ResumeImportCoordinator::sessions() const
{
    QList<ResumeImportSession> out = m_sessions;
    std::stable_sort(out.begin(), out.end(), [](const ResumeImportSession &a, const ResumeImportSession &b) {
        return (a.job ? a.job->updatedAt : 0) > (b.job ? b.job->updatedAt : 0);
    });
    return out;
}

template<typename T>
QCoro::Task<Result<T>> ResumeImportCoordinator::bounded(QCoro::Task<Result<T>> request, std::chrono::milliseconds limit)
{
    try {
        // no object to guard: only the outcome is read after it
        std::optional<Result<T>> outcome = co_await awaitWithTimeout(m_clock, std::move(request), limit);
        if (!outcome) {
            co_return Result<T>::error(TimeoutException(QStringLiteral("resume import request timed out")));
        }
        co_return std::move(*outcome);
    } catch (...) { // no object to guard: it turns the failure into the answer; nothing of the coordinator is read
        co_return Result<T>::error(std::current_exception());
    }
}

// --- Timers ------------------------------------------------------------------------------------

void ResumeImportCoordinator::startTimer(TimerMap &timers, const QString &key, std::chrono::milliseconds delay, std::function<void()> onFire)
{
    cancelTimer(timers, key);
    std::unique_ptr<AppTimer> timer = m_clock.createTimer();
    timer->setSingleShot(true);
    AppTimer *raw = timer.get();
    connect(raw, &AppTimer::timeout, this, [&timers, key, raw, onFire = std::move(onFire)] {
        const auto it = timers.find(key);
        if (it == timers.end() || it->second.get() != raw) {
            return;
        }
        // The timer forgets itself; it goes after this signal has been delivered.
        it->second.release()->deleteLater();
        timers.erase(it);
        onFire();
    });
    raw->start(delay);
    timers[key] = std::move(timer);
}

void ResumeImportCoordinator::cancelTimer(TimerMap &timers, const QString &key)
{
    const auto it = timers.find(key);
    if (it == timers.end()) {
        return;
    }
    it->second->stop();
    it->second.release()->deleteLater();
    timers.erase(it);
}

void ResumeImportCoordinator::cancelAllTimers(TimerMap &timers)
{
    for (auto &entry : timers) {
        entry.second->stop();
        entry.second.release()->deleteLater();
    }
    timers.clear();
}

void ResumeImportCoordinator::cancelRequestTimers(const QString &requestId)
{
    cancelTimer(m_pollTimers, requestId);
    cancelTimer(m_resumeFetchTimers, requestId);
    cancelTimer(m_eventRetryTimers, requestId);
    cancelTimer(m_previewNotifyTimers, requestId);
}

// --- Pending record under the lock ----------------------------------------------------------------

QCoro::Task<Result<void>> ResumeImportCoordinator::writePending(ResumeImportPendingRecord record)
{
    ResumeImportPendingStore *store = &m_pendingStore;
    std::function<QCoro::Task<Result<void>>()> action = [store, record]() { return store->write(record); };
    auto previous = std::exchange(m_pendingLock->tail, std::make_shared<OneShotCompletion>());
    auto task = runUnderPendingLock<Result<void>>(previous, m_pendingLock->tail, action);
    co_return co_await std::move(task);
}

QCoro::Task<Result<std::optional<ResumeImportPendingRecord>>> ResumeImportCoordinator::readPending(QString accountScope)
{
    using R = Result<std::optional<ResumeImportPendingRecord>>;
    ResumeImportPendingStore *store = &m_pendingStore;
    std::function<QCoro::Task<R>()> action = [store, accountScope]() { return store->read(accountScope); };
    auto previous = std::exchange(m_pendingLock->tail, std::make_shared<OneShotCompletion>());
    auto task = runUnderPendingLock<R>(previous, m_pendingLock->tail, action);
    co_return co_await std::move(task);
}

QCoro::Task<void> ResumeImportCoordinator::clearPending(QString accountScope)
{
    ResumeImportPendingStore *store = &m_pendingStore;
    std::function<QCoro::Task<Result<void>>()> action = [store, accountScope]() { return store->clear(accountScope); };
    auto previous = std::exchange(m_pendingLock->tail, std::make_shared<OneShotCompletion>());
    auto task = runUnderPendingLock<Result<void>>(previous, m_pendingLock->tail, action);
    const Result<void> cleared = co_await std::move(task); // no object to guard: nothing follows
    Q_UNUSED(cleared);
}

QCoro::Task<void> ResumeImportCoordinator::clearPendingIfExact(ResumeImportPendingRecord record)
{
    ResumeImportPendingStore *store = &m_pendingStore;
    std::function<QCoro::Task<Result<void>>()> action = [store, record]() -> QCoro::Task<Result<void>> {
        const auto stored = co_await store->read(record.accountScope); // no object to guard: the store is the application's
        if (stored.isOk() && stored.value() && samePendingRecord(*stored.value(), record)) {
            co_return co_await store->clear(record.accountScope);
        }
        co_return Result<void>::ok();
    };
    auto previous = std::exchange(m_pendingLock->tail, std::make_shared<OneShotCompletion>());
    auto task = runUnderPendingLock<Result<void>>(previous, m_pendingLock->tail, action);
    const Result<void> cleared = co_await std::move(task); // no object to guard: nothing follows
    Q_UNUSED(cleared);
}

QCoro::Task<void> ResumeImportCoordinator::clearPendingIfMatching(QString accountScope, QString requestId)
{
    ResumeImportPendingStore *store = &m_pendingStore;
    std::function<QCoro::Task<Result<void>>()> action = [store, accountScope, requestId]() -> QCoro::Task<Result<void>> {
        const auto stored = co_await store->read(accountScope); // no object to guard: the store is the application's
        if (stored.isOk() && stored.value() && stored.value()->requestId == requestId) {
            co_return co_await store->clear(accountScope);
        }
        co_return Result<void>::ok();
    };
    auto previous = std::exchange(m_pendingLock->tail, std::make_shared<OneShotCompletion>());
    auto task = runUnderPendingLock<Result<void>>(previous, m_pendingLock->tail, action);
    const Result<void> cleared = co_await std::move(task); // no object to guard: nothing follows
    Q_UNUSED(cleared);
}

// --- Starting an import ---------------------------------------------------------------------------

QString ResumeImportCoordinator::beginImport(const QString &filePath, ResumeImportPaymentPolicy paymentPolicy,
                                             std::optional<qint64> expectedPointPrice)
{
    if (paymentPolicy == ResumeImportPaymentPolicy::quotaThenPoints && (!expectedPointPrice || *expectedPointPrice <= 0)) {
        throw std::invalid_argument("expectedPointPrice must be above 0 with quota_then_points");
    }
    if (const auto active = activeSession()) {
        return active->requestId;
    }
    const QString requestId = m_requestIds();
    ResumeImportSession session;
    session.requestId = requestId;
    session.status = ResumeImportJobStatus::queued;
    session.phase = ResumeImportClientPhase::preparing;
    putSession(session);
    notify();
    startDetached(uploadAndCreate(requestId, filePath, paymentPolicy, expectedPointPrice), "resume import upload");
    return requestId;
}

QCoro::Task<void> ResumeImportCoordinator::uploadAndCreate(QString requestId, QString filePath, ResumeImportPaymentPolicy paymentPolicy,
                                                           std::optional<qint64> expectedPointPrice)
{
    GuardedPointer<ResumeImportCoordinator> self(this);
    co_await activate(); // no object to guard: `self` is looked at before the coordinator is read
    if (!self) {
        co_return;
    }
    // While the activation waited (on a profile load, say), the account may have signed out and
    // another one signed in and bound: the sign-out took this import's session with it, and none of
    // its file, record or job may land under the account bound now.
    if (!findSession(requestId)) {
        co_return;
    }
    if (m_disposed || !m_accountScope) {
        failLocally(requestId, accountUnknownText());
        co_return;
    }
    const QString scope = *m_accountScope;
    const quint64 epoch = m_epoch;
    for (const auto &other : std::as_const(m_sessions)) {
        if (other.requestId != requestId && !other.isTerminal()) {
            failLocally(requestId, importRunningText());
            co_return;
        }
    }

    try {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly)) {
            throw ResumeImportFileException(QStringLiteral("resume file cannot be opened"));
        }
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            throw ResumeImportFileException(QStringLiteral("resume file cannot be read"));
        }
        file.close();
        QString name = filePath;
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        name = name.section(QLatin1Char('/'), -1).trimmed();
        if (name.isEmpty()) {
            throw FormatException(QStringLiteral("resume filename is empty"));
        }
        const QString lower = name.toLower();
        QString contentType;
        if (lower.endsWith(QLatin1String(".pdf"))) {
            contentType = QStringLiteral("application/pdf");
        } else if (lower.endsWith(QLatin1String(".docx"))) {
            contentType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
        } else {
            throw FormatException(QStringLiteral("unsupported resume file type"));
        }
        const ResumeImportUploadFile upload{name, contentType, bytes};
        setClientProgress(requestId, ResumeImportClientPhase::preparing, 0.0);

        auto targetTask = bounded(m_repository.createUploadTarget(upload));
        // no object to guard: as above
        const Result<ResumeImportUploadTarget> target = co_await std::move(targetTask);
        if (!self || !importGoesOn(requestId, scope, epoch)) {
            co_return;
        }
        target.valueOrThrow();
        setClientProgress(requestId, ResumeImportClientPhase::uploading, 0.0);

        // 90 s plus 1 ms per 20 bytes; past it the connection is aborted.
        const std::chrono::milliseconds uploadLimit(90'000 + bytes.size() / 20);
        QPointer<ResumeImportUploadCancellation> cancellation = new ResumeImportUploadCancellation(this);
        m_uploads.insert(requestId, cancellation);
        ResumeImportRepository::Progress onProgress = [self, requestId, scope, epoch](qint64 sent, qint64 total) {
            if (self && total > 0 && self->isCurrent(scope, epoch)) {
                self->setClientProgress(requestId, ResumeImportClientPhase::uploading, double(sent) / double(total));
            }
        };
        auto uploadTask = m_repository.uploadToTarget(target.value(), upload, onProgress, cancellation);
        // no object to guard: only the cancellation, through its QPointer, is read before `self` is looked at
        std::optional<Result<void>> uploaded = co_await awaitWithTimeout(m_clock, std::move(uploadTask), uploadLimit);
        if (cancellation) {
            if (!uploaded) {
                cancellation->cancel();
            }
            cancellation->deleteLater();
        }
        if (!self || !importGoesOn(requestId, scope, epoch)) {
            co_return;
        }
        m_uploads.remove(requestId);
        if (!uploaded) {
            throw TimeoutException(QStringLiteral("resume upload timed out"));
        }
        uploaded->valueOrThrow();
        setClientProgress(requestId, ResumeImportClientPhase::submitting, 1.0);

        if (m_clock.nowMs() >= target.value().expiresAt) {
            throw FormatException(QStringLiteral("resume upload reference is expired"));
        }
        ResumeImportPendingRecord record;
        record.accountScope = scope;
        record.requestId = requestId;
        record.uploadRef = target.value().uploadRef;
        record.phase = ResumeImportPendingPhase::awaitingCreate;
        record.createdAt = m_clock.nowMs();
        record.expiresAt = target.value().expiresAt;
        record.paymentPolicy = paymentPolicy;
        record.expectedPointPrice = paymentPolicy == ResumeImportPaymentPolicy::quotaThenPoints ? expectedPointPrice : std::nullopt;
        auto writeTask = writePending(record);
        // no object to guard: `self` is looked at before the coordinator is read
        const Result<void> written = co_await std::move(writeTask);
        if (!self) {
            co_return;
        }
        if (!importGoesOn(requestId, scope, epoch)) {
            startDetached(clearPendingIfExact(record), "resume import pending clear");
            co_return;
        }
        if (written.isError()) {
            qCWarning(lcResumeImportCoordinator).noquote() << importLine("Refusing unsafe resume import create", written.error());
            failLocally(requestId, unsafeStateText());
            co_return;
        }
        auto submitTask = submitCreate(record, epoch, true);
        co_await std::move(submitTask); // no object to guard: nothing follows but the handler below
    } catch (...) { // no object to guard: it reads the coordinator only after `self`
        if (self && isCurrent(scope, epoch)) {
            qCWarning(lcResumeImportCoordinator).noquote() << importLine("Resume upload failed", std::current_exception());
            failLocally(requestId, uploadFailedText());
        }
    }
}

void ResumeImportCoordinator::setClientProgress(const QString &requestId, ResumeImportClientPhase phase, double progress)
{
    ResumeImportSession *session = findSession(requestId);
    if (!session || session->isTerminal()) {
        return;
    }
    const double value = std::max(std::clamp(progress, 0.0, 1.0), session->uploadProgress);
    if (session->phase == phase && session->uploadProgress == value) {
        return;
    }
    session->phase = phase;
    session->uploadProgress = value;
    notify();
}

// --- Creating the job -------------------------------------------------------------------------------

QCoro::Task<void> ResumeImportCoordinator::submitCreate(ResumeImportPendingRecord record, quint64 epoch, bool lookupMayFollow)
{
    GuardedPointer<ResumeImportCoordinator> self(this);
    if (!isCurrent(record.accountScope, epoch)) {
        co_return;
    }
    auto createTask = bounded(m_repository.createJob(record.requestId, record.uploadRef, record.paymentPolicy, record.expectedPointPrice));
    // no object to guard: `self` is looked at before the coordinator is read
    const Result<ResumeImportJobCreate> created = co_await std::move(createTask);
    if (!self || !isCurrent(record.accountScope, epoch)) {
        co_return;
    }
    if (created.isOk()) {
        auto acceptTask = acceptJob(record, created.value().job, epoch);
        co_await std::move(acceptTask); // no object to guard: nothing follows
        co_return;
    }
    qCWarning(lcResumeImportCoordinator).noquote() << importLine("Resume import create rejected", created.error());
    const std::optional<ApiError> apiError = created.errorAs<ApiError>();
    if (apiError && apiError->businessCode() == 402009) {
        auto lookupTask = lookupUnknownCreate(record, epoch, false);
        co_await std::move(lookupTask); // no object to guard: nothing follows
        co_return;
    }
    if (apiError && apiError->httpStatusCode() != 408 && apiError->httpStatusCode() < 500) {
        auto clearTask = clearPending(record.accountScope);
        co_await std::move(clearTask); // no object to guard: `self` is looked at before the coordinator is read
        if (!self) {
            co_return;
        }
        const qint64 code = apiError->businessCode();
        failLocally(record.requestId, createRefusalText(code), code != 0 ? std::optional<qint64>(code) : std::nullopt);
        co_return;
    }
    if (lookupMayFollow) {
        auto lookupTask = lookupUnknownCreate(record, epoch, true);
        co_await std::move(lookupTask); // no object to guard: nothing follows
    } else {
        scheduleUnknownRecovery(record, epoch);
    }
}

QCoro::Task<void> ResumeImportCoordinator::lookupUnknownCreate(ResumeImportPendingRecord record, quint64 epoch, bool mayCreate)
{
    GuardedPointer<ResumeImportCoordinator> self(this);
    if (!isCurrent(record.accountScope, epoch)) {
        co_return;
    }
    auto lookupTask = bounded(m_repository.getJobByRequest(record.requestId));
    // no object to guard: `self` is looked at before the coordinator is read
    const Result<ResumeImportJob> found = co_await std::move(lookupTask);
    if (!self || !isCurrent(record.accountScope, epoch)) {
        co_return;
    }
    if (found.isOk()) {
        auto acceptTask = acceptJob(record, found.value(), epoch);
        co_await std::move(acceptTask); // no object to guard: nothing follows
        co_return;
    }
    const std::optional<ApiError> apiError = found.errorAs<ApiError>();
    const bool noJob = apiError && (apiError->httpStatusCode() == 404 || apiError->businessCode() == 413001);
    if (noJob && mayCreate) {
        if (m_clock.nowMs() < record.expiresAt) {
            auto submitTask = submitCreate(record, epoch, false);
            co_await std::move(submitTask); // no object to guard: nothing follows
        } else {
            auto clearTask = clearPending(record.accountScope);
            co_await std::move(clearTask); // no object to guard: `self` is looked at before the coordinator is read
            if (self && isCurrent(record.accountScope, epoch)) {
                failLocally(record.requestId, uploadExpiredText());
            }
        }
        co_return;
    }
    scheduleUnknownRecovery(record, epoch);
}

void ResumeImportCoordinator::scheduleUnknownRecovery(const ResumeImportPendingRecord &record, quint64 epoch)
{
    startTimer(m_pollTimers, record.requestId, recoveryDelay,
               [this, record, epoch] { startDetached(lookupUnknownCreate(record, epoch, true), "resume import lookup"); });
}

QCoro::Task<void> ResumeImportCoordinator::acceptJob(ResumeImportPendingRecord record, ResumeImportJob job, quint64 epoch)
{
    GuardedPointer<ResumeImportCoordinator> self(this);
    if (job.requestId != record.requestId) {
        qCWarning(lcResumeImportCoordinator).noquote() << "Resume import job does not match its request";
        failLocally(record.requestId, mismatchedJobText());
        co_return;
    }
    const ResumeImportPendingRecord accepted = record.accepted(job.jobId);
    auto writeTask = writePending(accepted);
    // no object to guard: as above
    const Result<void> written = co_await std::move(writeTask);
    if (!self) {
        co_return;
    }
    if (isCurrent(record.accountScope, epoch)) {
        if (written.isError()) {
            qCWarning(lcResumeImportCoordinator).noquote() << importLine("Unable to persist accepted resume import", written.error());
        }
        mergeJob(job, epoch);
    } else {
        startDetached(clearPendingIfExact(accepted), "resume import pending clear");
    }
}

void ResumeImportCoordinator::failLocally(const QString &requestId, const QString &message, std::optional<qint64> createFailureCode)
{
    ResumeImportSession *session = findSession(requestId);
    if (!session || (session->job && session->job->isTerminal())) {
        return;
    }
    cancelRequestTimers(requestId);
    session->status = ResumeImportJobStatus::failed;
    session->phase = ResumeImportClientPhase::failed;
    session->message = message;
    if (createFailureCode) {
        session->createFailureCode = createFailureCode;
    }
    notify();
}

// --- Account binding and recovery -----------------------------------------------------------------

QCoro::Task<void> ResumeImportCoordinator::activate(bool forceRecovery)
{
    GuardedPointer<ResumeImportCoordinator> self(this);
    if (m_disposed || !m_authenticated) {
        co_return;
    }
    const quint64 epoch = m_epoch;
    Result<std::optional<QString>> resolved = Result<std::optional<QString>>::ok(std::nullopt);
    try {
        auto scopeTask = m_accountScopes.currentAccountScope();
        // no object to guard: as above
        resolved = co_await std::move(scopeTask);
    } catch (...) { // no object to guard: it keeps the failure; the coordinator is read only after `self`
        resolved = Result<std::optional<QString>>::error(std::current_exception());
    }
    if (!self || m_disposed || !m_authenticated || epoch != m_epoch) {
        co_return;
    }
    if (resolved.isError()) {
        qCWarning(lcResumeImportCoordinator).noquote() << importLine("Unable to resolve resume import account", resolved.error());
        co_return;
    }
    if (!resolved.value() || resolved.value()->isEmpty()) {
        co_return;
    }
    const QString scope = *resolved.value();
    if (m_accountScope != scope) {
        switchToAccount(scope);
    }
    if (!m_recoveryDone || forceRecovery) {
        auto recoveryTask = recover();
        co_await std::move(recoveryTask); // no object to guard: `self` is looked at before the coordinator is read
        if (self && m_accountScope == scope) {
            m_recoveryDone = true;
        }
    }
}

void ResumeImportCoordinator::switchToAccount(const QString &accountScope)
{
    ++m_epoch;
    cancelAsyncWork();
    if (m_accountScope) {
        m_sessions.clear();
    }
    clearInFlight();
    m_recovery.reset();
    m_recoveryDone = false;
    m_accountScope = accountScope;
    notify();
}

void ResumeImportCoordinator::clearInFlight()
{
    m_pollsInFlight.clear();
    m_resumeFetchesInFlight.clear();
    m_acknowledgementsInFlight.clear();
}

QCoro::Task<void> ResumeImportCoordinator::onAuthenticationChanged(bool signedIn)
{
    if (signedIn) {
        m_authenticated = true;
        auto activation = activate();
        co_await std::move(activation); // no object to guard: nothing follows
        co_return;
    }
    m_authenticated = false;
    const std::optional<QString> previous = std::exchange(m_accountScope, std::nullopt);
    ++m_epoch;
    m_recovery.reset();
    m_recoveryDone = false;
    cancelAsyncWork();
    m_sessions.clear();
    clearInFlight();
    notify();
    if (previous) {
        // An import interrupted by the sign-out is not resumed at the next sign-in.
        auto clearTask = clearPending(*previous);
        co_await std::move(clearTask); // no object to guard: nothing follows
    }
}

QCoro::Task<void> ResumeImportCoordinator::onForeground()
{
    auto activation = activate(true);
    co_await std::move(activation); // no object to guard: nothing follows
}

void ResumeImportCoordinator::cancelAsyncWork()
{
    cancelAllTimers(m_pollTimers);
    cancelAllTimers(m_resumeFetchTimers);
    cancelAllTimers(m_eventRetryTimers);
    cancelAllTimers(m_previewNotifyTimers);
    const auto streams = std::exchange(m_eventStreams, {});
    for (const auto &entry : streams) {
        closeStreamLater(entry.second);
    }
    m_streamFailureCounts.clear();
    m_streamsGivenUp.clear();
    // An upload whose outcome would be dropped need not go on.
    const auto uploads = std::exchange(m_uploads, {});
    for (const auto &upload : uploads) {
        if (upload) {
            upload->cancel();
        }
    }
}

QCoro::Task<void> ResumeImportCoordinator::recover()
{
    if (m_disposed || !m_accountScope) {
        co_return;
    }
    std::shared_ptr<OneShotCompletion> running = m_recovery;
    if (!running) {
        running = std::make_shared<OneShotCompletion>();
        m_recovery = running;
        startDetached(runRecovery(*m_accountScope, m_epoch, running), "resume import recovery");
    }
    if (!running->isDone()) {
        // no object to guard: only the recovery, which the task holds, is read after it
        const bool finished = co_await waitForSignalOrDestroyed(running.get(), &OneShotCompletion::finished);
        Q_UNUSED(finished);
    }
}

QCoro::Task<void> ResumeImportCoordinator::runRecovery(QString accountScope, quint64 epoch, std::shared_ptr<OneShotCompletion> done)
{
    GuardedPointer<ResumeImportCoordinator> self(this);
    try {
        auto task = recoverAccount(accountScope, epoch);
        co_await std::move(task); // no object to guard: the coordinator is read only through `self`
    } catch (...) { // no object to guard: it settles the recovery, which the task holds
        done->settle(std::current_exception());
    }
    done->settle();
    if (self && self->m_recovery == done) {
        self->m_recovery.reset();
    }
}

QCoro::Task<void> ResumeImportCoordinator::recoverAccount(QString accountScope, quint64 epoch)
{
    GuardedPointer<ResumeImportCoordinator> self(this);
    auto readTask = readPending(accountScope);
    // no object to guard: `self` is looked at before the coordinator is read
    const Result<std::optional<ResumeImportPendingRecord>> stored = co_await std::move(readTask);
    if (!self || !isCurrent(accountScope, epoch)) {
        co_return;
    }
    if (stored.isError()) {
        qCWarning(lcResumeImportCoordinator).noquote() << importLine("Failed to read pending resume import", stored.error());
    } else if (stored.value()) {
        const ResumeImportPendingRecord record = *stored.value();
        if (!findSession(record.requestId)) {
            ResumeImportSession placeholder;
            placeholder.requestId = record.requestId;
            placeholder.status = ResumeImportJobStatus::queued;
            placeholder.phase = ResumeImportClientPhase::queued;
            placeholder.uploadProgress = 1.0;
            putSession(placeholder);
            notify();
        }
        if (record.phase == ResumeImportPendingPhase::accepted && record.jobId) {
            auto pollTask = pollJob(*record.jobId, epoch, record.requestId);
            co_await std::move(pollTask); // no object to guard: `self` is looked at before the coordinator is read
        } else {
            auto lookupTask = lookupUnknownCreate(record, epoch, true);
            co_await std::move(lookupTask); // no object to guard: as above
        }
    }
    if (!self || !isCurrent(accountScope, epoch)) {
        co_return;
    }
    auto listTask = bounded(m_repository.listRecoverableJobs(20));
    // no object to guard: as above
    const Result<ResumeImportJobList> listed = co_await std::move(listTask);
    if (!self || !isCurrent(accountScope, epoch)) {
        co_return;
    }
    if (listed.isError()) {
        qCDebug(lcResumeImportCoordinator).noquote() << importLine("Recoverable resume import list unavailable", listed.error());
        co_return;
    }
    for (const ResumeImportJob &job : listed.value().jobs) {
        mergeJob(job, epoch);
    }
}

// --- Acknowledgement, dismissal, disposal -----------------------------------------------------------

QCoro::Task<void> ResumeImportCoordinator::acknowledge(QString requestId)
{
    GuardedPointer<ResumeImportCoordinator> self(this);
    ResumeImportSession *session = findSession(requestId);
    if (!session || !session->isTerminal() || session->acknowledged) {
        co_return;
    }
    if (!session->job) {
        session->acknowledged = true;
        notify();
        co_return;
    }
    const qint64 jobId = session->job->jobId;
    if (m_acknowledgementsInFlight.contains(jobId)) {
        co_return;
    }
    m_acknowledgementsInFlight.insert(jobId);
    const quint64 epoch = m_epoch;
    auto ackTask = bounded(m_repository.acknowledgeJob(jobId));
    // no object to guard: as above
    const Result<ResumeImportJob> answered = co_await std::move(ackTask);
    if (!self) {
        co_return;
    }
    m_acknowledgementsInFlight.remove(jobId);
    if (epoch != m_epoch) {
        co_return;
    }
    if (answered.isError()) {
        co_return;
    }
    const ResumeImportJob &job = answered.value();
    if (job.jobId != jobId || job.requestId != requestId) {
        qCWarning(lcResumeImportCoordinator).noquote() << "Resume import acknowledgement returned a mismatch";
        co_return;
    }
    mergeJob(job, epoch);
    ResumeImportSession *current = findSession(requestId);
    if (current && current->job && current->job->jobId == jobId) {
        current->acknowledged = true;
        notify();
    }
}

void ResumeImportCoordinator::dismiss(const QString &requestId)
{
    const ResumeImportSession *session = findSession(requestId);
    if (!session || !session->isTerminal() || !session->acknowledged) {
        return;
    }
    m_sessions.removeIf([&requestId](const ResumeImportSession &s) { return s.requestId == requestId; });
    cancelRequestTimers(requestId);
    m_streamFailureCounts.remove(requestId);
    notify();
}

void ResumeImportCoordinator::dispose()
{
    m_disposed = true;
    ++m_epoch;
    cancelAsyncWork();
}

// --- Following a created job ------------------------------------------------------------------------

void ResumeImportCoordinator::mergeJob(const ResumeImportJob &job, quint64 epoch)
{
    if (!m_accountScope || epoch != m_epoch || m_disposed) {
        return;
    }
    const ResumeImportSession *session = findSession(job.requestId);
    const std::optional<ResumeImportJob> existing = session ? session->job : std::nullopt;
    if (existing && existing->version >= job.version) {
        // Stale or repeated: keep the session, but keep observing what it holds.
        if (existing->status == ResumeImportJobStatus::succeeded && !session->thread) {
            startDetached(fetchImportedResume(*existing, epoch), "imported resume read");
        } else if (!existing->isTerminal()) {
            schedulePoll(*existing, epoch);
            ensureEventStream(*existing, epoch);
        }
        return;
    }
    if (existing && existing->isTerminal() && !job.isTerminal()) {
        return;
    }
    ResumeImportSession next;
    next.requestId = job.requestId;
    next.status = job.status;
    next.phase = phaseOfJob(job.status, session && session->thread);
    next.job = job;
    next.thread = session ? session->thread : std::nullopt;
    next.message = job.error ? std::optional<QString>(job.error->message) : std::nullopt;
    next.uploadProgress = 1.0;
    next.preview = session ? session->preview : ResumeImportPreviewState{};
    next.acknowledged = session ? session->acknowledged : false;
    putSession(next);
    notify();
    if (job.isTerminal()) {
        cancelJobObservation(job);
        startDetached(clearPendingIfMatching(*m_accountScope, job.requestId), "resume import pending clear");
        if (job.status == ResumeImportJobStatus::succeeded) {
            startDetached(fetchImportedResume(job, epoch), "imported resume read");
        }
    } else {
        schedulePoll(job, epoch);
        ensureEventStream(job, epoch);
    }
}

void ResumeImportCoordinator::schedulePoll(const ResumeImportJob &job, quint64 epoch)
{
    const qint64 jobId = job.jobId;
    startTimer(m_pollTimers, job.requestId, clampedPollDelay(job.pollAfterMs),
               [this, jobId, epoch] { startDetached(pollJob(jobId, epoch, std::nullopt), "resume import poll"); });
}

void ResumeImportCoordinator::scheduleAcceptedRecovery(qint64 jobId, const QString &requestId, quint64 epoch)
{
    startTimer(m_pollTimers, requestId, recoveryDelay,
               [this, jobId, requestId, epoch] { startDetached(pollJob(jobId, epoch, requestId), "resume import poll"); });
}

QCoro::Task<void> ResumeImportCoordinator::pollJob(qint64 jobId, quint64 epoch, std::optional<QString> unresolvedRequestId)
{
    GuardedPointer<ResumeImportCoordinator> self(this);
    if (m_pollsInFlight.contains(jobId)) {
        co_return;
    }
    m_pollsInFlight.insert(jobId);
    const ResumeImportSession *before = sessionForJob(jobId);
    const std::optional<QString> expected = unresolvedRequestId ? unresolvedRequestId
                                                                : (before ? std::optional<QString>(before->requestId) : std::nullopt);
    auto readTask = bounded(m_repository.getJob(jobId));
    // no object to guard: as above
    const Result<ResumeImportJob> read = co_await std::move(readTask);
    if (!self) {
        co_return;
    }
    m_pollsInFlight.remove(jobId);
    if (epoch != m_epoch || !m_accountScope || m_disposed) {
        co_return;
    }
    if (read.isOk() && read.value().jobId == jobId && (!expected || read.value().requestId == *expected)) {
        mergeJob(read.value(), epoch);
        co_return;
    }
    if (read.isOk()) {
        qCWarning(lcResumeImportCoordinator).noquote() << "Resume import poll returned a mismatched job";
    } else {
        qCDebug(lcResumeImportCoordinator).noquote() << importLine("Resume import poll failed", read.error());
    }
    const ResumeImportSession *session = sessionForJob(jobId);
    if (session && session->job) {
        schedulePoll(*session->job, epoch);
    } else if (unresolvedRequestId) {
        scheduleAcceptedRecovery(jobId, *unresolvedRequestId, epoch);
    }
}

void ResumeImportCoordinator::ensureEventStream(const ResumeImportJob &job, quint64 epoch)
{
    if (job.isTerminal() || epoch != m_epoch || m_disposed || m_eventStreams.count(job.jobId) > 0
        || m_eventRetryTimers.count(job.requestId) > 0 || m_streamsGivenUp.contains(job.requestId)) {
        return;
    }
    std::optional<QString> lastEventId;
    if (const ResumeImportSession *session = findSession(job.requestId); session && !session->preview.gap) {
        lastEventId = session->preview.lastEventId;
    }
    auto open = std::make_shared<OpenStream>();
    open->job = job;
    open->epoch = epoch;
    open->openedAt = m_clock.elapsedMs();
    try {
        open->response = m_repository.streamJobEvents(job.jobId, lastEventId);
    } catch (...) {
        qCDebug(lcResumeImportCoordinator).noquote() << importLine("Resume import event stream unavailable", std::current_exception());
        m_streamsGivenUp.insert(job.requestId);
        return;
    }
    m_eventStreams[job.jobId] = open;
    std::weak_ptr<OpenStream> weak = open;
    const auto registered = [this, weak]() -> std::shared_ptr<OpenStream> {
        auto stream = weak.lock();
        if (!stream || stream->epoch != m_epoch || m_disposed) {
            return nullptr;
        }
        const auto it = m_eventStreams.find(stream->job.jobId);
        return it != m_eventStreams.end() && it->second == stream ? stream : nullptr;
    };
    open->response.stream.listen(
        this, {[this, registered](const ResumeImportStreamEvent &event) {
                   const auto stream = registered();
                   if (!stream) {
                       return;
                   }
                   if (const auto *jobEvent = std::get_if<ResumeImportJobStreamEvent>(&event)) {
                       if (jobEvent->job.jobId == stream->job.jobId && jobEvent->job.requestId == stream->job.requestId) {
                           mergeJob(jobEvent->job, stream->epoch);
                       }
                       return;
                   }
                   stream->previewArrived = true;
                   mergePreview(stream->job, std::get<ResumeImportPreviewStreamEvent>(event), stream->epoch);
               },
               [this, weak](const std::exception_ptr &error) {
                   qCDebug(lcResumeImportCoordinator).noquote() << importLine("Resume import event stream unavailable", error);
                   if (auto stream = weak.lock()) {
                       finishEventStream(stream, streamRetryable(error));
                   }
               },
               [this, weak] {
                   if (auto stream = weak.lock()) {
                       finishEventStream(stream, true);
                   }
               }});
}

void ResumeImportCoordinator::closeStreamLater(const std::shared_ptr<OpenStream> &stream)
{
    // Often called from inside one of the stream's own callbacks: closing it there would tear down
    // the stream (and the callback running) under the caller's feet. Unregistered already, so
    // anything it still delivers is ignored; closed on the next turn of the event loop.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [stream] {
            if (stream->response.cancel) {
                stream->response.cancel();
            }
            stream->response.stream.cancel();
        },
        Qt::QueuedConnection);
}

void ResumeImportCoordinator::finishEventStream(const std::shared_ptr<OpenStream> &stream, bool retry)
{
    const auto it = m_eventStreams.find(stream->job.jobId);
    if (it == m_eventStreams.end() || it->second != stream) {
        return;
    }
    m_eventStreams.erase(it);
    closeStreamLater(stream);
    if (stream->epoch != m_epoch || m_disposed) {
        return;
    }
    const QString requestId = stream->job.requestId;
    if (retry) {
        const ResumeImportSession *session = findSession(requestId);
        if (!session || session->isTerminal() || !session->job || session->job->jobId != stream->job.jobId) {
            return;
        }
        const qint64 lived = m_clock.elapsedMs() - stream->openedAt;
        const int failures = (!stream->previewArrived && lived < 10'000) ? m_streamFailureCounts.value(requestId) + 1 : 0;
        m_streamFailureCounts.insert(requestId, failures);
        if (failures < 6) {
            const quint64 epoch = stream->epoch;
            startTimer(m_eventRetryTimers, requestId, eventRetryDelay(failures), [this, requestId, epoch] {
                const ResumeImportSession *current = findSession(requestId);
                if (current && current->job) {
                    ensureEventStream(*current->job, epoch);
                }
            });
            return;
        }
    }
    // Polling goes on alone.
    m_streamsGivenUp.insert(requestId);
}

void ResumeImportCoordinator::mergePreview(const ResumeImportJob &job, const ResumeImportPreviewStreamEvent &event, quint64 epoch)
{
    if (epoch != m_epoch || m_disposed) {
        return;
    }
    ResumeImportSession *session = findSession(job.requestId);
    if (!session || !session->job || session->job->jobId != job.jobId || session->isTerminal()) {
        return;
    }
    std::optional<ResumeImportPreviewState> next = std::move(session->preview).reduce(event);
    if (!next) {
        return;
    }
    session->preview = std::move(*next);
    // Bursts of deltas: one notification per 120 ms.
    if (m_previewNotifyTimers.count(job.requestId) == 0) {
        startTimer(m_previewNotifyTimers, job.requestId, previewNotifyDelay, [this] { notify(); });
    }
}

QCoro::Task<void> ResumeImportCoordinator::fetchImportedResume(ResumeImportJob job, quint64 epoch)
{
    GuardedPointer<ResumeImportCoordinator> self(this);
    const QString requestId = job.requestId;
    if (m_resumeFetchesInFlight.contains(requestId) || !job.resumeId) {
        co_return;
    }
    m_resumeFetchesInFlight.insert(requestId);
    auto readTask = bounded(m_readResume(QString::number(*job.resumeId)));
    // no object to guard: as above
    const Result<Thread> read = co_await std::move(readTask);
    if (!self) {
        co_return;
    }
    m_resumeFetchesInFlight.remove(requestId);
    if (epoch != m_epoch || m_disposed) {
        co_return;
    }
    // The reads end with the session: a dismissed import (or one whose job was replaced) is not
    // read again, however its last read ended.
    ResumeImportSession *session = findSession(requestId);
    if (!session || !session->job || session->job->jobId != job.jobId) {
        co_return;
    }
    if (read.isOk() && read.value().resume) {
        session->thread = read.value();
        session->phase = ResumeImportClientPhase::completed;
        notify();
        co_return;
    }
    if (read.isError()) {
        qCDebug(lcResumeImportCoordinator).noquote() << importLine("Imported resume is not readable yet", read.error());
    }
    scheduleResumeFetch(job, epoch);
}

void ResumeImportCoordinator::scheduleResumeFetch(const ResumeImportJob &job, quint64 epoch)
{
    startTimer(m_resumeFetchTimers, job.requestId, clampedPollDelay(job.pollAfterMs),
               [this, job, epoch] { startDetached(fetchImportedResume(job, epoch), "imported resume read"); });
}

void ResumeImportCoordinator::cancelJobObservation(const ResumeImportJob &job)
{
    cancelTimer(m_pollTimers, job.requestId);
    cancelTimer(m_eventRetryTimers, job.requestId);
    cancelTimer(m_previewNotifyTimers, job.requestId);
    if (const auto it = m_eventStreams.find(job.jobId); it != m_eventStreams.end()) {
        const std::shared_ptr<OpenStream> stream = it->second;
        m_eventStreams.erase(it);
        closeStreamLater(stream);
    }
    m_streamFailureCounts.remove(job.requestId);
    m_streamsGivenUp.remove(job.requestId);
}

} // namespace vq
