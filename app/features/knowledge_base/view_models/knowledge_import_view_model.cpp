#include "knowledge_import_view_model.h"
#include "knowledge_import_flow.h"

#include "knowledge_base/knowledge_base_logging.h"

#include "interview/data/interview_repository.h"

#include "api/api_errors.h"
#include "storage/preferences_store.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/timeout_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>

namespace vq {

namespace {

const QList<KnowledgeImportBatchStatus> kAllStatuses{KnowledgeImportBatchStatus::queued, KnowledgeImportBatchStatus::running,
                                                     KnowledgeImportBatchStatus::succeeded, KnowledgeImportBatchStatus::failed};

bool isActive(KnowledgeImportBatchStatus status)
{
    return status == KnowledgeImportBatchStatus::queued || status == KnowledgeImportBatchStatus::running;
}

bool isFinal(KnowledgeImportSaveAttemptStatus status)
{
    return status == KnowledgeImportSaveAttemptStatus::succeeded || status == KnowledgeImportSaveAttemptStatus::failed;
}

// The words of a failure: the server's for an API error, the message of our own failures, else the
// exception's text.
QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &) {
        return shownErrorText(error);
    } catch (const Exception &e) {
        return e.message();
    } catch (...) {
        return exceptionText(error);
    }
}

// What is being saved: the scope and every candidate's three texts, as one JSON text.
QString candidateSnapshotKey(const QString &scope, const QList<KnowledgeImportCandidate> &candidates)
{
    QJsonArray rows;
    for (const KnowledgeImportCandidate &candidate : candidates) {
        rows.append(QJsonArray{candidate.q, candidate.a, candidate.evidence});
    }
    return QString::fromUtf8(QJsonDocument(QJsonArray{scope, rows}).toJson(QJsonDocument::Compact));
}

} // namespace

QString knowledgeImportUploadStageText(KnowledgeImportUploadStage stage)
{
    switch (stage) {
    case KnowledgeImportUploadStage::idle:
        return QStringLiteral("KnowledgeImportUploadStage.idle");
    case KnowledgeImportUploadStage::preparing:
        return QStringLiteral("KnowledgeImportUploadStage.preparing");
    case KnowledgeImportUploadStage::uploading:
        return QStringLiteral("KnowledgeImportUploadStage.uploading");
    case KnowledgeImportUploadStage::submitting:
        return QStringLiteral("KnowledgeImportUploadStage.submitting");
    }
    return {};
}

std::chrono::milliseconds knowledgeImportBackoff(int failures)
{
    return KnowledgeImportViewModel::pollInterval * (1 << std::min(std::max(failures, 0), 4));
}

KnowledgeImportViewModel::KnowledgeImportViewModel(InterviewRepository &repository, PreferencesStore &preferences, Clock &clock,
                                                   RequestIdFactory requestIds, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_preferences(preferences)
    , m_clock(clock)
    , m_requestIds(requestIds ? std::move(requestIds) : RequestIdFactory(&KnowledgeImportViewModel::randomRequestId))
    , m_pollTimer(clock.createTimer())
{
    m_pollTimer->setSingleShot(true);
    connect(m_pollTimer.get(), &AppTimer::timeout, this, [this] { startDetached(refreshBatches(), "knowledge import poll"); });
}

KnowledgeImportViewModel::~KnowledgeImportViewModel()
{
    markGone(this);
}

QString KnowledgeImportViewModel::randomRequestId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void KnowledgeImportViewModel::notify()
{
    if (!m_disposed) {
        Q_EMIT changed();
    }
}

void KnowledgeImportViewModel::setError(const std::exception_ptr &error)
{
    m_errorMessage = errorText(error);
}

QList<KnowledgeImportBatch> KnowledgeImportViewModel::batches() const
{
    QList<KnowledgeImportBatch> out;
    for (const KnowledgeImportBatch &batch : m_allBatches) {
        if (!m_dismissed.contains(batch.id)) {
            out.append(batch);
        }
    }
    return out;
}

bool KnowledgeImportViewModel::hasActiveBatches() const
{
    return std::any_of(m_allBatches.cbegin(), m_allBatches.cend(), [](const KnowledgeImportBatch &batch) { return isActive(batch.status); });
}

bool KnowledgeImportViewModel::isPollScheduled() const
{
    return m_pollTimer->isActive();
}

bool KnowledgeImportViewModel::deadlineReached(qint64 deadline) const
{
    return m_clock.elapsedMs() >= deadline;
}

// --- Import ------------------------------------------------------------------------------------------

QCoro::Task<Result<KnowledgeImportBatch>> KnowledgeImportViewModel::importFiles(QList<KnowledgeImportFile> files)
{
    using R = Result<KnowledgeImportBatch>;
    if (m_uploadStage != KnowledgeImportUploadStage::idle) {
        co_return R::error(StateException(QStringLiteral("A knowledge import is already running")));
    }
    if (files.isEmpty() || files.size() > maxFiles) {
        co_return R::error(FormatException(QStringLiteral("Select between 1 and 5 files")));
    }
    for (const KnowledgeImportFile &file : files) {
        if (!isSupportedKnowledgeImportFile(file.name, file.contentType)) {
            co_return R::error(FormatException(QStringLiteral("Only PDF and Markdown files are supported")));
        }
        if (file.size <= 0 || file.size > knowledgeImportMaxBytesFor(file.name)) {
            co_return R::error(FormatException(QStringLiteral("A selected file is empty or too large")));
        }
    }
    co_return co_await runImport(std::move(files));
}

Result<KnowledgeImportBatch> KnowledgeImportViewModel::failImport(std::exception_ptr error)
{
    if (m_cancellation && m_cancellation->isCancelled()) {
        error = std::make_exception_ptr(KnowledgeImportCancelledException());
        m_errorMessage.reset();
    } else {
        setError(error);
    }
    m_uploadStage = KnowledgeImportUploadStage::idle;
    m_uploadProgress = 0;
    if (m_cancellation) {
        m_cancellation->deleteLater();
        m_cancellation.clear();
    }
    notify();
    return Result<KnowledgeImportBatch>::error(std::move(error));
}

QCoro::Task<Result<KnowledgeImportBatch>> KnowledgeImportViewModel::runImport(QList<KnowledgeImportFile> files)
{
    using R = Result<KnowledgeImportBatch>;
    try {
        m_uploadStage = KnowledgeImportUploadStage::preparing;
        m_uploadProgress = 0;
        m_errorMessage.reset();
        m_cancellation = new KnowledgeImportUploadCancellation(this);
        notify();
        const auto cancelled = [this] { return m_cancellation && m_cancellation->isCancelled(); };

        const qsizetype count = files.size();
        QStringList refs;
        for (qsizetype i = 0; i < count; ++i) {
            const KnowledgeImportFile &file = files.at(i);
            if (cancelled()) {
                co_return failImport(std::make_exception_ptr(KnowledgeImportCancelledException()));
            }
            auto target = co_await guarded(this, m_repository.createKnowledgeImportUpload(file));
            if (target.isError()) {
                co_return failImport(target.error());
            }
            if (target.value().maxBytes < file.size) {
                co_return failImport(std::make_exception_ptr(FormatException(QStringLiteral("File exceeds the server upload limit"))));
            }
            if (cancelled()) {
                co_return failImport(std::make_exception_ptr(KnowledgeImportCancelledException()));
            }
            m_uploadStage = KnowledgeImportUploadStage::uploading;
            notify();
            const GuardedPointer<KnowledgeImportViewModel> self(this);
            std::function<void(double)> onProgress = [self, i, count](double fraction) {
                if (!self) {
                    return;
                }
                self->m_uploadProgress = (double(i) + std::clamp(fraction, 0.0, 1.0)) / double(count);
                self->notify();
            };
            QPointer<KnowledgeImportUploadCancellation> token = m_cancellation;
            auto uploaded = co_await guarded(this, m_repository.uploadKnowledgeImportFile(target.value(), file, onProgress, token));
            if (uploaded.isError()) {
                co_return failImport(uploaded.error());
            }
            refs.append(target.value().uploadRef);
        }
        if (cancelled()) {
            co_return failImport(std::make_exception_ptr(KnowledgeImportCancelledException()));
        }
        m_uploadStage = KnowledgeImportUploadStage::submitting;
        m_uploadProgress = 1;
        notify();

        auto created = co_await guarded(this, m_repository.createKnowledgeImportBatch(m_requestIds(), refs));
        if (created.isError()) {
            co_return failImport(created.error());
        }
        m_uploadStage = KnowledgeImportUploadStage::idle;
        m_uploadProgress = 0;
        if (m_cancellation) {
            m_cancellation->deleteLater();
            m_cancellation.clear();
        }
        upsertBatch(created.value());
        schedulePollIfNeeded();
        notify();
        co_return R::ok(created.value());
    } catch (const std::exception &) {
        co_return failImport(std::current_exception());
    }
}

void KnowledgeImportViewModel::cancelUpload()
{
    if ((m_uploadStage == KnowledgeImportUploadStage::preparing || m_uploadStage == KnowledgeImportUploadStage::uploading) && m_cancellation) {
        m_cancellation->cancel();
    }
}

void KnowledgeImportViewModel::upsertBatch(const KnowledgeImportBatch &batch)
{
    for (KnowledgeImportBatch &existing : m_allBatches) {
        if (existing.id == batch.id) {
            existing = batch;
            return;
        }
    }
    m_allBatches.prepend(batch);
}

// --- Batch list and polling --------------------------------------------------------------------------

QCoro::Task<Result<void>> KnowledgeImportViewModel::refreshBatches()
{
    if (m_disposed) {
        co_return Result<void>::ok();
    }
    ensureDismissedBatchIdsLoaded();
    if (m_isLoadingBatches) {
        co_return Result<void>::ok();
    }
    m_isLoadingBatches = true;
    notify();

    std::optional<Result<QList<KnowledgeImportBatch>>> listed;
    try {
        listed.emplace(co_await guarded(this, m_repository.listKnowledgeImportBatches(batchListLimit, kAllStatuses)));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        m_isLoadingBatches = false;
        notify();
        throw;
    }
    std::optional<std::exception_ptr> failure;
    if (!m_disposed) {
        if (listed->isOk()) {
            m_allBatches = listed->value();
            m_pollFailureCount = 0;
            m_errorMessage.reset();
        } else {
            ++m_pollFailureCount;
            setError(listed->error());
            failure = listed->error();
        }
        m_isLoadingBatches = false;
        schedulePollIfNeeded();
    } else {
        m_isLoadingBatches = false;
    }
    notify();
    if (failure) {
        co_return Result<void>::error(*failure);
    }
    co_return Result<void>::ok();
}

void KnowledgeImportViewModel::schedulePollIfNeeded()
{
    m_pollTimer->stop();
    if (m_isMonitoring && !m_disposed && hasActiveBatches()) {
        m_pollTimer->start(knowledgeImportBackoff(m_pollFailureCount));
    }
}

void KnowledgeImportViewModel::startMonitoring()
{
    if (m_disposed || m_isMonitoring) {
        return;
    }
    m_isMonitoring = true;
    startDetached(refreshBatches(), "knowledge import monitoring");
}

void KnowledgeImportViewModel::stopMonitoring()
{
    m_isMonitoring = false;
    m_pollTimer->stop();
}

QCoro::Task<Result<KnowledgeImportBatch>> KnowledgeImportViewModel::loadBatch(qint64 id)
{
    auto fetched = co_await guarded(this, m_repository.getKnowledgeImportBatch(id));
    if (!m_disposed) {
        if (fetched.isOk()) {
            upsertBatch(fetched.value());
            m_errorMessage.reset();
            schedulePollIfNeeded();
        } else {
            setError(fetched.error());
        }
        notify();
    }
    co_return fetched;
}

// --- Dismissed batches -------------------------------------------------------------------------------

void KnowledgeImportViewModel::ensureDismissedBatchIdsLoaded()
{
    if (m_dismissedLoaded) {
        return;
    }
    m_dismissedLoaded = true;
    try {
        const QStringList stored = m_preferences.getStringList(dismissedBatchIdsKey).value_or(QStringList());
        for (const QString &item : stored) {
            bool ok = false;
            const qint64 id = item.toLongLong(&ok);
            if (ok) {
                m_dismissed.insert(id);
            }
        }
        notify();
    } catch (const std::exception &) {
        qCDebug(lcKnowledgeImport).noquote() << "Failed to load dismissed knowledge imports: " + exceptionText(std::current_exception());
    }
}

void KnowledgeImportViewModel::dismissBatch(qint64 id)
{
    ensureDismissedBatchIdsLoaded();
    if (m_dismissed.contains(id)) {
        return;
    }
    m_dismissed.insert(id);
    notify();
    // The store answers at once, so writes land one after another in call order.
    persistDismissedBatchIds(m_dismissed);
}

void KnowledgeImportViewModel::persistDismissedBatchIds(QSet<qint64> snapshot)
{
    QList<qint64> ids(snapshot.cbegin(), snapshot.cend());
    std::sort(ids.begin(), ids.end(), std::greater<>());
    QStringList texts;
    for (qsizetype i = 0; i < std::min<qsizetype>(ids.size(), maxStoredDismissedIds); ++i) {
        texts.append(QString::number(ids.at(i)));
    }
    try {
        if (!m_preferences.setStringList(dismissedBatchIdsKey, texts)) {
            qCDebug(lcKnowledgeImport) << "Failed to persist dismissed knowledge imports";
        }
    } catch (const std::exception &) {
        qCDebug(lcKnowledgeImport).noquote() << "Failed to persist dismissed knowledge imports: " + exceptionText(std::current_exception());
    }
}

// --- Saving ------------------------------------------------------------------------------------------

QCoro::Task<Result<qint64>> KnowledgeImportViewModel::saveCandidates(QList<KnowledgeImportCandidate> candidates, QString scope)
{
    using R = Result<qint64>;
    if (m_isSaving) {
        co_return R::error(StateException(QStringLiteral("Knowledge candidates are already saving")));
    }
    if (candidates.isEmpty()) {
        co_return R::error(FormatException(QStringLiteral("No candidates selected")));
    }
    std::optional<R> outcome;
    try {
        outcome.emplace(co_await guarded(this, runSave(std::move(candidates), std::move(scope))));
    } catch (const std::exception &) {
        setError(std::current_exception());
        outcome.emplace(R::error(std::current_exception()));
    }
    m_isSaving = false;
    notify();
    co_return std::move(*outcome);
}

Result<qint64> KnowledgeImportViewModel::saveTimeoutResult()
{
    TimeoutException timeout(QStringLiteral("Knowledge import save timed out"));
    m_errorMessage = timeout.message();
    return Result<qint64>::error(timeout);
}

QCoro::Task<Result<qint64>> KnowledgeImportViewModel::runSave(QList<KnowledgeImportCandidate> candidates, QString scope)
{
    using R = Result<qint64>;
    const QString key = candidateSnapshotKey(scope, candidates);
    if (!m_save || m_save->snapshotKey != key) {
        m_save = SaveOperation{key, m_requestIds(), candidates, std::nullopt, std::nullopt};
    }
    const qint64 deadline = m_clock.elapsedMs() + saveTimeout.count();
    m_isSaving = true;
    m_errorMessage.reset();
    notify();

    if (!m_save->attemptId) {
        if (deadlineReached(deadline)) {
            co_return saveTimeoutResult();
        }
        auto created = co_await guarded(this, m_repository.createKnowledgeImportSaveAttempt(m_save->requestId, m_save->candidates));
        if (created.isError()) {
            setError(created.error());
            co_return R::error(created.error());
        }
        m_save->attempt = created.value();
        m_save->attemptId = created.value().id;
        notify();
    }

    int errors = 0;
    while (!isFinal(m_save->attempt->status)) {
        if (m_disposed) {
            break;
        }
        if (deadlineReached(deadline)) {
            co_return saveTimeoutResult();
        }
        const qint64 remaining = deadline - m_clock.elapsedMs();
        co_await guarded(this, m_clock.sleep(std::min(knowledgeImportBackoff(errors), std::chrono::milliseconds(remaining))));
        if (m_disposed) {
            break;
        }
        if (deadlineReached(deadline)) {
            co_return saveTimeoutResult();
        }
        auto read = co_await guarded(this, m_repository.getKnowledgeImportSaveAttempt(*m_save->attemptId));
        if (read.isError()) {
            setError(read.error());
            ++errors;
            notify();
        } else {
            m_save->attempt = read.value();
            m_errorMessage.reset();
            errors = 0;
            notify();
        }
    }
    if (!isFinal(m_save->attempt->status)) {
        // Disposed while the attempt was still open: nobody waits for its outcome any more.
        co_return R::error(KnowledgeImportCancelledException());
    }
    const KnowledgeImportSaveAttempt attempt = *m_save->attempt;
    if (attempt.status == KnowledgeImportSaveAttemptStatus::succeeded) {
        m_errorMessage.reset();
        co_return R::ok(attempt.insertedCount);
    }
    KnowledgeImportSaveException failure(attempt.errorCode, attempt.errorMessage.value_or(QStringLiteral("Knowledge candidates could not be saved")));
    m_save.reset();
    m_errorMessage = failure.message();
    co_return R::error(failure);
}

void KnowledgeImportViewModel::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_pollTimer->stop();
    if ((m_uploadStage == KnowledgeImportUploadStage::preparing || m_uploadStage == KnowledgeImportUploadStage::uploading) && m_cancellation) {
        m_cancellation->cancel();
    }
}

void KnowledgeImportViewModel::reloadBatches()
{
    startDetached(refreshBatches(), "knowledge import batch list");
}

QString KnowledgeImportViewModel::actionLabelZh() const
{
    return knowledgeImportActionLabel(true, m_uploadStage, m_uploadProgress);
}

QString KnowledgeImportViewModel::actionLabelEn() const
{
    return knowledgeImportActionLabel(false, m_uploadStage, m_uploadProgress);
}

} // namespace vq
