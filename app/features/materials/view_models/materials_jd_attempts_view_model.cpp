#include "materials_jd_attempts_view_model.h"

#include "jd_analysis/data/jd_analysis_repository.h"

#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/helpers/paged_total.h"

#include <QVariantMap>

namespace vq {

MaterialsJdAttemptsViewModel::MaterialsJdAttemptsViewModel(JdAnalysisRepository &repository, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_clock(clock)
{
}

MaterialsJdAttemptsViewModel::~MaterialsJdAttemptsViewModel()
{
    markGone(this);
}

bool MaterialsJdAttemptsViewModel::hasMore() const
{
    return m_total.value_or(m_attempts.size()) > recentCount;
}

bool MaterialsJdAttemptsViewModel::hasActiveAttempts() const
{
    for (const JdAnalysisAttemptSummary &attempt : m_attempts.mid(0, recentCount)) {
        if (attempt.status == JdAnalysisAttemptStatus::queued || attempt.status == JdAnalysisAttemptStatus::running) {
            return true;
        }
    }
    return false;
}

bool MaterialsJdAttemptsViewModel::isPolling() const
{
    return m_pollTimer && m_pollTimer->isActive();
}

QVariantList MaterialsJdAttemptsViewModel::recentRows() const
{
    QVariantList rows;
    for (const JdAnalysisAttemptSummary &attempt : recent()) {
        rows.append(QVariantMap{{QStringLiteral("attemptId"), attempt.attemptId},
                                {QStringLiteral("status"), int(attempt.status)},
                                {QStringLiteral("title"), attempt.title},
                                {QStringLiteral("createdAt"), attempt.createdAt}});
    }
    return rows;
}

QVariant MaterialsJdAttemptsViewModel::totalValue() const
{
    return m_total ? QVariant(*m_total) : QVariant();
}

QCoro::Task<void> MaterialsJdAttemptsViewModel::refresh()
{
    return refreshNow(false);
}

void MaterialsJdAttemptsViewModel::startRefresh()
{
    startDetached(refresh(), "materials jd refresh");
}

QCoro::Task<void> MaterialsJdAttemptsViewModel::refreshNow(bool polling)
{
    if (m_refreshing || m_disposed) {
        co_return;
    }
    m_refreshing = true;
    cancelPoll();
    if (!m_hasLoaded && m_error) {
        // The section leaves its failure and shows loading again.
        m_error = nullptr;
        Q_EMIT changed();
    }
    Result<JdAnalysisAttemptList> page = co_await guarded(this, m_repository.listAttempts(1));
    if (m_disposed) {
        m_refreshing = false;
        co_return;
    }
    if (page.isOk()) {
        m_attempts = page.value().attempts;
        m_hasLoaded = true;
        m_error = nullptr;
        co_await guarded(this, resolveTotal(page.value().totalPages, int(page.value().attempts.size()), polling));
    } else {
        m_error = page.error();
    }
    m_refreshing = false;
    if (!m_disposed) {
        Q_EMIT changed();
        schedulePoll();
    }
}

QCoro::Task<void> MaterialsJdAttemptsViewModel::resolveTotal(int totalPages, int firstPageCount, bool polling)
{
    if (polling && totalPages == m_totalPagesSeen && firstPageCount == m_firstPageCountSeen) {
        co_return;
    }
    PageCountAction pageCount = [this](int page) -> QCoro::Task<Result<int>> {
        Result<JdAnalysisAttemptList> list = co_await guarded(this, m_repository.listAttempts(page));
        if (list.isError()) {
            co_return Result<int>::error(list.error());
        }
        co_return Result<int>::ok(int(list.value().attempts.size()));
    };
    QCoro::Task<std::optional<qint64>> resolving = resolvePagedTotal(firstPageCount, pageCount, totalPages);
    const std::optional<qint64> total = co_await guarded(this, std::move(resolving));
    if (m_disposed) {
        co_return;
    }
    m_total = total;
    m_totalPagesSeen = totalPages;
    m_firstPageCountSeen = firstPageCount;
}

void MaterialsJdAttemptsViewModel::schedulePoll()
{
    cancelPoll();
    if (m_paused || !hasActiveAttempts()) {
        return;
    }
    m_pollTimer = m_clock.createTimer();
    m_pollTimer->setSingleShot(true);
    connect(m_pollTimer.get(), &AppTimer::timeout, this, [this] {
        // Forget the timer after this call returns: it is the sender.
        m_pollTimer.release()->deleteLater();
        startDetached(refreshNow(true), "materials jd poll");
    });
    m_pollTimer->start(pollInterval);
}

void MaterialsJdAttemptsViewModel::cancelPoll()
{
    if (m_pollTimer) {
        m_pollTimer->stop();
        m_pollTimer.reset();
    }
}

void MaterialsJdAttemptsViewModel::pause()
{
    m_paused = true;
    cancelPoll();
}

void MaterialsJdAttemptsViewModel::resume()
{
    if (!m_paused) {
        return;
    }
    m_paused = false;
    if (hasActiveAttempts() && !m_disposed) {
        startDetached(refreshNow(true), "materials jd poll");
    }
}

void MaterialsJdAttemptsViewModel::dispose()
{
    m_disposed = true;
    cancelPoll();
}

} // namespace vq
