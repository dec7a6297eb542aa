#pragma once

#include "jd_analysis/domain/jd_analysis_records.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace vq {

class AppTimer;
class Clock;
class JdAnalysisRepository;

// The job-description section of the materials page: page 1 of the user's analyses, how many
// there are in all, and an 8-second poll while one of the three most recent is still waiting or
// running (and the application is in front). One per visit of the page.
class MaterialsJdAttemptsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the materials page")
    // Rows for MaterialsJdAttemptRow: {attemptId, status, title, createdAt}.
    Q_PROPERTY(QVariantList recent READ recentRows NOTIFY changed)
    // The number of analyses in all, or null when it could not be worked out.
    Q_PROPERTY(QVariant total READ totalValue NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)

public:
    static constexpr int recentCount = 3;
    static constexpr std::chrono::milliseconds pollInterval{8'000};

    MaterialsJdAttemptsViewModel(JdAnalysisRepository &repository, Clock &clock, QObject *parent = nullptr);
    ~MaterialsJdAttemptsViewModel() override;

    // Page 1 again; a call while a refresh runs is dropped and completes at once.
    QCoro::Task<void> refresh();
    Q_INVOKABLE void startRefresh();
    void pause();
    void resume();
    void dispose();

    [[nodiscard]] const QList<JdAnalysisAttemptSummary> &attempts() const { return m_attempts; }
    [[nodiscard]] QList<JdAnalysisAttemptSummary> recent() const { return m_attempts.mid(0, recentCount); }
    [[nodiscard]] std::optional<qint64> total() const { return m_total; }
    [[nodiscard]] bool hasMore() const;
    [[nodiscard]] bool hasActiveAttempts() const;
    [[nodiscard]] bool hasLoaded() const { return m_hasLoaded; }
    [[nodiscard]] bool failed() const { return bool(m_error); }
    [[nodiscard]] std::exception_ptr error() const { return m_error; }
    [[nodiscard]] bool isRefreshing() const { return m_refreshing; }
    [[nodiscard]] bool isPaused() const { return m_paused; }
    [[nodiscard]] bool isPolling() const;

    [[nodiscard]] QVariantList recentRows() const;
    [[nodiscard]] QVariant totalValue() const;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> refreshNow(bool polling);
    QCoro::Task<void> resolveTotal(int totalPages, int firstPageCount, bool polling);
    void schedulePoll();
    void cancelPoll();

    JdAnalysisRepository &m_repository;
    Clock &m_clock;
    std::unique_ptr<AppTimer> m_pollTimer;
    QList<JdAnalysisAttemptSummary> m_attempts;
    std::optional<qint64> m_total;
    std::exception_ptr m_error;
    bool m_hasLoaded = false;
    bool m_refreshing = false;
    bool m_paused = false;
    bool m_disposed = false;
    // The page shape the present total was worked out from.
    int m_totalPagesSeen = -1;
    int m_firstPageCountSeen = -1;
};

} // namespace vq
