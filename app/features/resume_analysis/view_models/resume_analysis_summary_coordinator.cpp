#include "resume_analysis_summary_coordinator.h"

#include "resume_analysis/data/resume_analysis_repository.h"

#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

namespace vq {

namespace {

std::optional<qint64> positiveId(const QString &text)
{
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (!ok || id < 1 || text.trimmed() != text) {
        return std::nullopt;
    }
    return id;
}

} // namespace

ResumeAnalysisSummaryCoordinator::ResumeAnalysisSummaryCoordinator(ResumeAnalysisRepository &repository, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_pollTimer(clock.createTimer())
{
    m_pollTimer->setSingleShot(true);
    connect(m_pollTimer.get(), &AppTimer::timeout, this, [this] {
        m_pollTimer->stop();
        startRefreshTask(false);
    });
}

ResumeAnalysisSummaryCoordinator::~ResumeAnalysisSummaryCoordinator()
{
    markGone(this);
}

void ResumeAnalysisSummaryCoordinator::setResumeIds(const QSet<QString> &ids)
{
    QSet<qint64> parsed;
    for (const QString &id : ids) {
        if (const std::optional<qint64> value = positiveId(id)) {
            parsed.insert(*value);
        }
    }
    if (parsed != m_resumeIds) {
        m_resumeIds = parsed;
    }
}

QCoro::Task<void> ResumeAnalysisSummaryCoordinator::load()
{
    co_await guarded(this, refresh(!m_hasLoaded));
}

void ResumeAnalysisSummaryCoordinator::startRefreshTask(bool showLoading)
{
    startDetached(refresh(showLoading), "resume analysis summary refresh");
}

QCoro::Task<void> ResumeAnalysisSummaryCoordinator::refresh(bool showLoading)
{
    if (m_disposed || m_isRefreshing) {
        co_return;
    }
    m_isRefreshing = true;
    if (showLoading) {
        m_isLoading = true;
    }
    notify();

    // Whatever happens below, the flags are cleared, polling is scheduled and listeners hear it.
    auto settle = [this] {
        m_isLoading = false;
        m_isRefreshing = false;
        schedulePolling();
        notify();
    };

    try {
        QList<ResumeAnalysisAttemptSummary> collected;
        std::exception_ptr failure;
        qint64 pageCount = 1;
        for (int page = 1; page <= pageCount; ++page) {
            QCoro::Task<Result<ResumeAnalysisAttemptList>> reading = m_repository.listAttempts(page);
            Result<ResumeAnalysisAttemptList> result = co_await guarded(this, std::move(reading));
            if (m_disposed) {
                m_isLoading = false;
                m_isRefreshing = false;
                co_return;
            }
            if (result.isError()) {
                failure = result.error();
                break;
            }
            collected.append(result.value().attempts);
            pageCount = std::max<qint64>(1, result.value().totalPages);
        }
        if (failure) {
            m_loadError = failure;
        } else {
            QHash<qint64, QList<ResumeAnalysisAttemptSummary>> grouped;
            for (const ResumeAnalysisAttemptSummary &attempt : collected) {
                grouped[attempt.resumeId].append(attempt);
            }
            m_attemptsByResumeId = std::move(grouped);
            m_hasLoaded = true;
            m_loadError = nullptr;
        }
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        if (!m_disposed) {
            settle();
        }
        throw;
    }
    settle();
}

void ResumeAnalysisSummaryCoordinator::schedulePolling()
{
    m_pollTimer->stop();
    if (!m_disposed && hasActiveAttempts()) {
        m_pollTimer->start(pollInterval);
    }
}

void ResumeAnalysisSummaryCoordinator::notify()
{
    // A disposed coordinator is silent.
    if (m_disposed) {
        return;
    }
    ++m_revision;
    Q_EMIT changed();
}

bool ResumeAnalysisSummaryCoordinator::isPollArmed() const
{
    return m_pollTimer->isActive();
}

ResumeAnalysisResumeSummary ResumeAnalysisSummaryCoordinator::summaryFor(const QString &resumeId) const
{
    const std::optional<qint64> id = positiveId(resumeId);
    if (!id) {
        return ResumeAnalysisResumeSummary::unavailable();
    }
    if (!m_hasLoaded && m_loadError) {
        return ResumeAnalysisResumeSummary::unavailable();
    }
    return summarizeResumeAnalysis(m_attemptsByResumeId.value(*id));
}

QString ResumeAnalysisSummaryCoordinator::statusFor(const QString &resumeId) const
{
    return nameOf(summaryFor(resumeId).status);
}

bool ResumeAnalysisSummaryCoordinator::hasActiveAttempts() const
{
    for (const QList<ResumeAnalysisAttemptSummary> &attempts : m_attemptsByResumeId) {
        for (const ResumeAnalysisAttemptSummary &attempt : attempts) {
            if (isActive(attempt.status)) {
                return true;
            }
        }
    }
    return false;
}

void ResumeAnalysisSummaryCoordinator::resume()
{
    if (!m_disposed && hasActiveAttempts()) {
        startRefreshTask(false);
    }
}

void ResumeAnalysisSummaryCoordinator::pause()
{
    m_pollTimer->stop();
}

void ResumeAnalysisSummaryCoordinator::dispose()
{
    m_disposed = true;
    m_pollTimer->stop();
}

} // namespace vq
