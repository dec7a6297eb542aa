#pragma once

#include "resume_analysis/domain/resume_analysis_records.h"
#include "resume_analysis/domain/resume_analysis_summary.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <memory>

namespace vq {

class AppTimer;
class Clock;
class ResumeAnalysisRepository;

// One analysis status per resume for the resume list, without opening each resume: it reads every
// attempt of the account (page by page, no resume filter), groups them by resume and answers
// summaryFor(id). While some attempt is queued or running it reads everything again 2 s after the
// previous read ended, so the list's badges move on by themselves. A read asked for while one runs
// is dropped (the running one reads everything anyway). A failed read keeps the previous map; before
// any read succeeded a failure makes every resume "unavailable". Nothing is applied or notified
// after dispose().
class ResumeAnalysisSummaryCoordinator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the resume list's route")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY changed)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY changed)
    // The list's first read is running: every badge shows its preparing form.
    Q_PROPERTY(bool isPreparing READ isPreparing NOTIFY changed)
    // Counts the notifications, so that a binding over statusFor() follows them.
    Q_PROPERTY(int revision READ revision NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds pollInterval{2000};

    ResumeAnalysisSummaryCoordinator(ResumeAnalysisRepository &repository, Clock &clock, QObject *parent = nullptr);
    ~ResumeAnalysisSummaryCoordinator() override;

    // The ids the list shows: those that are integers of at least 1. No read, no notification.
    void setResumeIds(const QSet<QString> &ids);
    [[nodiscard]] const QSet<qint64> &resumeIds() const { return m_resumeIds; }

    // A refresh, with the loading indicator until the first read has completed.
    QCoro::Task<void> load();
    // One complete read of every attempt.
    QCoro::Task<void> refresh(bool showLoading = false);
    Q_INVOKABLE void startRefresh() { startRefreshTask(false); }

    [[nodiscard]] ResumeAnalysisResumeSummary summaryFor(const QString &resumeId) const;
    // The name of summaryFor(id)'s status ("ready", "unavailable" …).
    Q_INVOKABLE QString statusFor(const QString &resumeId) const;
    [[nodiscard]] bool hasActiveAttempts() const;

    // Back in the foreground: reads again when an attempt is still active.
    Q_INVOKABLE void resume();
    // In the background: the armed timer is cancelled (a read already running completes).
    Q_INVOKABLE void pause();
    void dispose();

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool hasLoaded() const { return m_hasLoaded; }
    [[nodiscard]] bool isRefreshing() const { return m_isRefreshing; }
    [[nodiscard]] bool isPreparing() const { return m_isLoading && !m_hasLoaded; }
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] const std::exception_ptr &loadError() const { return m_loadError; }
    [[nodiscard]] bool isDisposed() const { return m_disposed; }
    [[nodiscard]] bool isPollArmed() const;
    [[nodiscard]] const QHash<qint64, QList<ResumeAnalysisAttemptSummary>> &attemptsByResumeId() const { return m_attemptsByResumeId; }

Q_SIGNALS:
    void changed();

private:
    void startRefreshTask(bool showLoading);
    void schedulePolling();
    void notify();

    ResumeAnalysisRepository &m_repository;
    std::unique_ptr<AppTimer> m_pollTimer;
    QSet<qint64> m_resumeIds;
    QHash<qint64, QList<ResumeAnalysisAttemptSummary>> m_attemptsByResumeId;
    bool m_isLoading = false;
    bool m_hasLoaded = false;
    bool m_isRefreshing = false;
    std::exception_ptr m_loadError;
    bool m_disposed = false;
    int m_revision = 0;
};

} // namespace vq
