#pragma once

#include "resume_analysis/data/resume_analysis_pending_create_store.h"
#include "resume_analysis/domain/resume_analysis_records.h"
#include "resume_analysis/domain/resume_analysis_summary.h"

#include "resumes/view_models/resume_save_queue.h"

#include "analytics/app_analytics_service.h"
#include "utils/result.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vq {

class AppTimer;
class Clock;
class ResumeAnalysisRepository;
class ResumeViewModel;
class UserRepository;

// The one problem the analysis screens show, chosen by its kind.
enum class ResumeAnalysisIssueKind {
    invalidResumeId,
    saveFailed,
    configLoadFailed,
    balanceLoadFailed,
    attemptsLoadFailed,
    attemptLoadFailed,
    attemptResumeMismatch,
    createFailed,
    insufficientPoints,
    freeQuotaChanged,
    pollingTimedOut,
    pollingInterrupted,
};

// The kind's name ("createFailed" …), also sent as the reason of a failed creation.
[[nodiscard]] QString nameOf(ResumeAnalysisIssueKind kind);

struct ResumeAnalysisIssue {
    ResumeAnalysisIssueKind kind = ResumeAnalysisIssueKind::createFailed;
    std::exception_ptr error;
    std::optional<qint64> businessCode;
};

// A creation whose outcome is not yet known: the stored record with its display tier resolved.
struct PendingResumeAnalysisCreate {
    qint64 resumeId = 0;
    QString requestId;
    ResumeAnalysisDisplayTier displayTier = ResumeAnalysisDisplayTier::standard;
    QString backendTierId;
    qint64 points = 0;
    QList<qint64> baselineAttemptIds;

    // FormatException "Unknown resume analysis display tier" for a tier name of none of the three.
    static PendingResumeAnalysisCreate fromRecord(const ResumeAnalysisPendingCreateRecord &record);
    [[nodiscard]] ResumeAnalysisPendingCreateRecord toRecord() const;
};

// The state behind one resume's analysis tab: the configuration (tiers and prices), the 砺点
// balance and every attempt of the resume, the attempt shown, the idempotent creation of a new
// analysis (a pending record written before the order, re-sent with the same request id until
// its outcome is known, and the one new attempt adopted after a lost answer or a restart), and
// the poll of a running attempt (1 s, then 3 s after 30 s, then 5 s after 120 s; it gives up
// after 26 minutes or three failed reads in a row). Every change emits changed(); after dispose()
// nothing does and no late answer is applied.
class ResumeAnalysisViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the resume detail for its resume")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isCreating READ isCreating NOTIFY changed)
    Q_PROPERTY(bool showsSetup READ showsSetup NOTIFY changed)
    Q_PROPERTY(bool hasLoadedAttempts READ hasLoadedAttempts NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    Q_PROPERTY(QVariant selectedAttemptId READ selectedAttemptIdValue NOTIFY changed)
    Q_PROPERTY(QVariant pointsBalance READ pointsBalanceValue NOTIFY changed)
    Q_PROPERTY(QString selectedDisplayTier READ selectedDisplayTierName NOTIFY changed)
    Q_PROPERTY(QString issueKind READ issueKind NOTIFY changed)
    Q_PROPERTY(QString summaryStatus READ summaryStatusName NOTIFY changed)
    Q_PROPERTY(qint64 pollElapsedMs READ pollElapsedMs NOTIFY changed)

public:
    using RequestIdGenerator = std::function<QString()>;

    ResumeAnalysisViewModel(AppAnalyticsService &analytics, ResumeAnalysisPendingCreateStore &pendingStore, ResumeAnalysisRepository &repository,
                            ResumeViewModel &resumes, QString resumeIdText, UserRepository &users, Clock &clock,
                            RequestIdGenerator requestIds = {}, QObject *parent = nullptr);
    ~ResumeAnalysisViewModel() override;

    QCoro::Task<void> load();
    QCoro::Task<void> refreshConfig(bool clearActionIssue = false);
    QCoro::Task<void> refreshBalance();
    QCoro::Task<void> refreshAttempts(bool applyDefaultSelection = true);
    QCoro::Task<void> selectAttempt(qint64 attemptId, bool userInitiated = true);
    QCoro::Task<void> retrySelectedAttempt();
    QCoro::Task<Result<void>> retryResumeSave();
    // Single-flight: a call while one runs waits for that one.
    QCoro::Task<void> createAnalysis();
    void selectDisplayTier(ResumeAnalysisDisplayTier tier);
    Q_INVOKABLE void startNew();
    Q_INVOKABLE void clearActionIssue();
    Q_INVOKABLE void pausePolling();
    Q_INVOKABLE void resumePolling();
    Q_INVOKABLE void pollAttemptUntilTerminal(qint64 attemptId);
    Q_INVOKABLE void trackHistoryOpened();
    Q_INVOKABLE void trackTopUpClicked();
    void trackStartInterview(std::optional<qint64> attemptId);
    void dispose();

    // The screens' actions, each starting its task.
    Q_INVOKABLE void start();
    Q_INVOKABLE void create();
    Q_INVOKABLE void select(qint64 attemptId);
    Q_INVOKABLE void chooseTier(const QString &name);
    Q_INVOKABLE void retry();

    // State.
    [[nodiscard]] const std::optional<ResumeAnalysisConfig> &config() const { return m_config; }
    [[nodiscard]] const QList<ResumeAnalysisAttemptSummary> &attempts() const { return m_attempts; }
    [[nodiscard]] const std::optional<ResumeAnalysisAttemptDetail> &selectedAttempt() const { return m_selectedAttempt; }
    [[nodiscard]] std::optional<qint64> selectedAttemptId() const { return m_selectedAttemptId; }
    [[nodiscard]] ResumeAnalysisDisplayTier selectedDisplayTier() const { return m_selectedDisplayTier; }
    [[nodiscard]] std::optional<qint64> pointsBalance() const { return m_pointsBalance; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isLoadingConfig() const { return m_isLoadingConfig; }
    [[nodiscard]] bool isLoadingBalance() const { return m_isLoadingBalance; }
    [[nodiscard]] bool isLoadingAttempts() const { return m_isLoadingAttempts; }
    [[nodiscard]] bool isLoadingAttempt() const { return m_isLoadingAttempt; }
    [[nodiscard]] bool hasLoadedAttempts() const { return m_hasLoadedAttempts; }
    [[nodiscard]] bool isCreating() const { return m_isCreating; }
    [[nodiscard]] bool showsSetup() const { return m_showsSetup; }
    [[nodiscard]] const std::optional<PendingResumeAnalysisCreate> &pendingCreate() const { return m_pendingCreate; }
    [[nodiscard]] const std::exception_ptr &configError() const { return m_configError; }
    [[nodiscard]] const std::exception_ptr &balanceError() const { return m_balanceError; }
    [[nodiscard]] const std::exception_ptr &attemptsError() const { return m_attemptsError; }
    [[nodiscard]] const std::exception_ptr &attemptError() const { return m_attemptError; }
    [[nodiscard]] const std::optional<ResumeAnalysisIssue> &actionIssue() const { return m_actionIssue; }
    [[nodiscard]] const std::optional<ResumeAnalysisIssue> &pollingIssue() const { return m_pollingIssue; }
    [[nodiscard]] bool isPollingPaused() const { return m_isPollingPaused; }
    [[nodiscard]] std::optional<qint64> watchedAttemptId() const { return m_watchedAttemptId; }
    // A poll read is on its way; the next poll is scheduled.
    [[nodiscard]] bool hasPollReadInFlight() const { return !m_readsInFlight.isEmpty(); }
    [[nodiscard]] bool isPollScheduled() const;
    // Since polling of the watched attempt began; zero when none is watched or the clock went back.
    [[nodiscard]] std::chrono::milliseconds pollElapsed() const;
    [[nodiscard]] bool isDisposed() const { return m_disposed; }

    // Derived, computed on every read.
    [[nodiscard]] std::optional<qint64> resumeId() const;
    [[nodiscard]] bool hasValidResumeId() const { return resumeId().has_value(); }
    [[nodiscard]] ResumeAnalysisResumeSummary summary() const;
    [[nodiscard]] std::optional<ResumeAnalysisAttemptSummary> previousSuccessfulAttempt() const;
    [[nodiscard]] bool showingPreviousReportWhileActive() const;
    [[nodiscard]] bool hasFailedUpdateWarning() const;
    [[nodiscard]] QList<ResumeAnalysisTierOption> tierOptions() const;
    [[nodiscard]] std::optional<ResumeAnalysisTierOption> selectedTierOption() const;
    [[nodiscard]] qint64 selectedTierCost() const;
    [[nodiscard]] bool selectedTierAffordable() const;
    [[nodiscard]] bool selectedTierBalanceReady() const;
    [[nodiscard]] bool hasKnownInsufficientPoints() const;
    [[nodiscard]] ResumeSaveStatus resumeSaveStatus() const;
    [[nodiscard]] std::exception_ptr resumeSaveError() const;
    [[nodiscard]] bool resumeReadyForAnalysis() const;
    [[nodiscard]] bool canCreate() const;
    [[nodiscard]] std::optional<ResumeAnalysisIssue> issue() const;
    // The name of issue()'s kind, "" without an issue.
    [[nodiscard]] QString issueKind() const;

    static const ResumeAnalysisPollingPolicy &pollingPolicy();

Q_SIGNALS:
    void changed();
    // A creation has ended (internal: later callers of createAnalysis wait for it).
    void creationFinished();

private:
    QCoro::Task<void> createAnalysisBody();
    QCoro::Task<void> handleCreateError(std::exception_ptr error, PendingResumeAnalysisCreate pending);
    QCoro::Task<bool> recoverUncertainCreate(PendingResumeAnalysisCreate pending);
    QCoro::Task<bool> recoverPendingCreateFromLoadedAttempts(std::optional<PendingResumeAnalysisCreate> operation = std::nullopt);
    QCoro::Task<void> restorePendingCreate();
    QCoro::Task<void> clearPendingCreate(PendingResumeAnalysisCreate pending);
    QCoro::Task<void> revalidateSelectedReport();
    void ensureCreatedAttempt(const ResumeAnalysisCreateResult &result);
    QCoro::Task<void> applyDefaultSelection();
    void updateRowFrom(const ResumeAnalysisAttemptDetail &detail);
    [[nodiscard]] bool belongsToThisResume(const ResumeAnalysisAttemptDetail &detail) const;
    QString nextRequestId();

    void startPolling(qint64 attemptId);
    void scheduleNextPoll(qint64 attemptId);
    QCoro::Task<void> pollOnce(qint64 attemptId, bool allowAfterTimeout = false);
    void cancelPolling();
    void finishPollingWithIssue(ResumeAnalysisIssueKind kind, std::exception_ptr error = {});

    void onResumeViewModelChanged();
    void track(const QString &action, AnalyticsProperties extra = {});
    void notify();

    [[nodiscard]] QVariant selectedAttemptIdValue() const;
    [[nodiscard]] QVariant pointsBalanceValue() const;
    [[nodiscard]] QString selectedDisplayTierName() const { return nameOf(m_selectedDisplayTier); }
    [[nodiscard]] QString summaryStatusName() const { return nameOf(summary().status); }
    [[nodiscard]] qint64 pollElapsedMs() const { return pollElapsed().count(); }

    AppAnalyticsService &m_analytics;
    ResumeAnalysisPendingCreateStore &m_pendingStore;
    ResumeAnalysisRepository &m_repository;
    QPointer<ResumeViewModel> m_resumes;
    QString m_resumeIdText;
    UserRepository &m_users;
    Clock &m_clock;
    RequestIdGenerator m_requestIds;

    std::optional<ResumeAnalysisConfig> m_config;
    QList<ResumeAnalysisAttemptSummary> m_attempts;
    std::optional<ResumeAnalysisAttemptDetail> m_selectedAttempt;
    std::optional<qint64> m_selectedAttemptId;
    ResumeAnalysisDisplayTier m_selectedDisplayTier = ResumeAnalysisDisplayTier::standard;
    std::optional<qint64> m_pointsBalance;
    bool m_isLoading = false;
    bool m_isLoadingConfig = false;
    bool m_isLoadingBalance = false;
    bool m_isLoadingAttempts = false;
    bool m_isLoadingAttempt = false;
    bool m_hasLoadedAttempts = false;
    bool m_isCreating = false;
    bool m_createRunning = false;
    bool m_showsSetup = true;
    bool m_defaultSelectionApplied = false;
    quint64 m_selectionGeneration = 0;
    std::optional<PendingResumeAnalysisCreate> m_pendingCreate;
    std::exception_ptr m_configError;
    std::exception_ptr m_balanceError;
    std::exception_ptr m_attemptsError;
    std::exception_ptr m_attemptError;
    std::optional<ResumeAnalysisIssue> m_actionIssue;
    std::optional<ResumeAnalysisIssue> m_pollingIssue;

    std::unique_ptr<AppTimer> m_pollTimer;
    std::optional<qint64> m_watchedAttemptId;
    std::optional<QDateTime> m_pollStart;
    int m_consecutivePollErrors = 0;
    QSet<qint64> m_readsInFlight;
    bool m_isPollingPaused = false;

    ResumeSaveStatus m_lastResumeSaveStatus = ResumeSaveStatus::idle;
    bool m_disposed = false;
};

} // namespace vq
