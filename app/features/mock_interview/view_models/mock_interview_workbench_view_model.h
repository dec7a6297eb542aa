#pragma once

#include "mock_interview/data/mock_interview_prep_pending_store.h"
#include "mock_interview/data/mock_interview_repository.h"
#include "mock_interview/domain/mock_interview_plan_records.h"

#include "jd_analysis/domain/jd_analysis_records.h"
#include "resume_analysis/domain/resume_analysis_records.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vq {

class AppTimer;
class Clock;
class JdAnalysisRepository;
class OneShotCompletion;
class ResumeAnalysisRepository;
class ResumeImportAccountScopeProvider;

// Progress of the current or last plan creation.
enum class MockInterviewPlanGenerationStage {
    idle,               // no creation in this account since the start or the last account change
    submitting,         // the record is being written, or the ensure request is sent or will be again
    analyzingFit,       // the server accepted the creation; the fit is queued or running
    generatingProtocol, // the fit succeeded; the protocol is being generated
    ready,
    failed,
};

// Why the last creation failed.
enum class MockInterviewPlanCreationFailure {
    insufficientPoints,
    freeQuotaExhausted,
    pendingStateUnavailable, // the scope or the pending record could not be read
    persistenceUnavailable,  // the new pending record could not be written
    service,
};

// Every plan of the loaded pages (each in the order first stored), one per attempt id (a later page
// replaces an earlier one's copy), the pinned plan first, then newest first (larger ctime; equal
// ctimes by larger id).
[[nodiscard]] QList<MockInterviewPlanSummary> mergeMockInterviewPlans(const QList<std::pair<int, QList<MockInterviewPlanSummary>>> &pages,
                                                                      std::optional<qint64> pinnedPlanId);

// The state behind the mock-interview workbench: for the signed-in account, the finished resume and
// job-description analyses a plan can be made from, the tiers and the plans page by page; the
// three selections; the creation of a plan and its recovery after a restart (written to the
// pending store before anything is sent, the ensure request repeated with the same request id,
// the fit and then the protocol polled every 2 s); and the hand-over of a plan to a live session.
//
// Everything runs on the UI thread. Results that arrive for an account, a load or a polling tick
// that is no longer current are dropped: every step re-checks its generations after each wait.
// `changed` is the only notification: listeners re-read the state.
class MockInterviewWorkbenchViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isCreating READ isCreating NOTIFY changed)
    Q_PROPERTY(bool hasMorePlans READ hasMorePlans NOTIFY changed)
    Q_PROPERTY(bool statusRefreshFailed READ statusRefreshFailed NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)

public:
    using RequestIdFactory = std::function<QString()>;

    // `requestIdFactory` names new creations (a v4 UUID by default); `clock` drives the 2 s poll.
    MockInterviewWorkbenchViewModel(MockInterviewRepository &repository, ResumeAnalysisRepository &resumeAnalysisRepository,
                                    JdAnalysisRepository &jdAnalysisRepository, MockInterviewPrepPendingStore &pendingStore,
                                    ResumeImportAccountScopeProvider &accountScopeProvider, Clock &clock,
                                    RequestIdFactory requestIdFactory = {}, QObject *parent = nullptr);
    ~MockInterviewWorkbenchViewModel() override;

    static constexpr std::chrono::milliseconds pollInterval{2000};

    // --- State ---
    [[nodiscard]] const QList<ResumeAnalysisAttemptSummary> &resumeAttempts() const { return m_resumeAttempts; }
    [[nodiscard]] const QList<JdAnalysisAttemptSummary> &jdAttempts() const { return m_jdAttempts; }
    // In the order "free", "general", "good", "best".
    [[nodiscard]] const QList<MockInterviewPrepTier> &tiers() const { return m_tiers; }
    [[nodiscard]] std::optional<qint64> selectedResumeAttemptId() const { return m_selectedResumeAttemptId; }
    [[nodiscard]] std::optional<qint64> selectedJdAttemptId() const { return m_selectedJdAttemptId; }
    [[nodiscard]] std::optional<QString> selectedTierId() const { return m_selectedTierId; }
    [[nodiscard]] bool isCreating() const { return m_isCreating; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] std::optional<qint64> preparingPlanId() const { return m_preparingPlanId; }
    [[nodiscard]] std::optional<QString> errorMessage() const { return m_errorMessage; }
    [[nodiscard]] QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    [[nodiscard]] MockInterviewPlanGenerationStage generationStage() const { return m_generationStage; }
    [[nodiscard]] std::optional<MockInterviewPlanCreationFailure> creationFailure() const { return m_creationFailure; }
    // The plan that has just become ready, until clearReadyMarker().
    [[nodiscard]] std::optional<qint64> readyPlanId() const { return m_readyPlanId; }
    [[nodiscard]] bool statusRefreshFailed() const { return m_statusRefreshFailed; }

    // Derived once per change of the pages or the pin (see mergeMockInterviewPlans).
    [[nodiscard]] const QList<MockInterviewPlanSummary> &plans() const;
    [[nodiscard]] bool hasMorePlans() const { return m_planPages.size() < m_totalPages; }
    // The plan's latest session has ended here but is still listed as active.
    [[nodiscard]] bool isSavingSession(const MockInterviewPlanSummary &plan) const;

    // --- Operations ---
    QCoro::Task<void> load();
    QCoro::Task<void> refreshLoadedPlanPages();
    QCoro::Task<void> loadMorePlans();
    // Ignored while a creation runs or for an id not offered.
    void selectResumeAttempt(qint64 id);
    void selectJdAttempt(qint64 id);
    void selectTier(const QString &id);
    QCoro::Task<void> createPlan();
    QCoro::Task<void> retryCreate();
    // Where the plan's live session is (re-entered, continued or new); none on a failure (then in
    // errorMessage) or when the plan cannot be prepared now.
    QCoro::Task<std::optional<MockInterviewPrepareResult>> prepare(MockInterviewPlanSummary plan);
    QCoro::Task<void> onSessionClosed(qint64 sessionId, bool ended);
    void clearReadyMarker();
    void pausePolling();
    QCoro::Task<void> onForeground();
    void dispose();

Q_SIGNALS:
    void changed();

private:
    struct RecoveryContext {
        qint64 loadGeneration = 0;
        qint64 accountGeneration = 0;
        std::optional<QString> accountScope;
        qint64 pollGeneration = 0;
    };
    enum class ResolutionStatus { resolved, unavailable, superseded };
    struct ScopeResolution {
        ResolutionStatus status = ResolutionStatus::superseded;
        std::optional<qint64> accountGeneration;
        std::optional<QString> accountScope;
        bool changed = false;
    };
    struct ForegroundRecoveryOutcome {
        qint64 generation = 0;
        bool completed = false;
        bool resumedPending = false;
    };
    enum class CleanupDisposition { completed, superseded, failed };
    struct CleanupOutcome {
        CleanupDisposition disposition = CleanupDisposition::failed;
        std::optional<MockInterviewPrepPendingRecord> storedRecord;
    };
    // The end of a creation, applied only once its stored record is gone.
    struct TerminalChange {
        enum class Kind { failure, rejection, ready } kind = Kind::failure;
        MockInterviewPlanCreationFailure failure = MockInterviewPlanCreationFailure::service;
        QString message;
        bool selectGeneralTier = false;
        qint64 planId = 0;
    };
    // One turn in an account's chain of pending-store work (shared by every instance).
    struct StoreLock {
        QString scope;
        std::shared_ptr<OneShotCompletion> tail;
    };

    void notify();
    // Currency tests.
    [[nodiscard]] bool isCurrent(qint64 accountGeneration, const std::optional<QString> &scope) const;
    [[nodiscard]] bool isRecoveryContextCurrent(const RecoveryContext &context) const;
    [[nodiscard]] bool isObservationCurrent(qint64 accountGeneration, const std::optional<QString> &scope,
                                            std::optional<qint64> observationGeneration) const;
    [[nodiscard]] bool isLoadResultCurrent(qint64 accountGeneration, const std::optional<QString> &scope,
                                           std::optional<qint64> observationGeneration, std::optional<qint64> obligationToken,
                                           const std::optional<RecoveryContext> &context, std::optional<qint64> manualOwner) const;
    [[nodiscard]] bool canContinuePolling(qint64 accountGeneration, const std::optional<QString> &scope, qint64 pollGeneration) const;
    [[nodiscard]] bool isPendingObservationCurrent(const MockInterviewPrepPendingRecord &record, qint64 accountGeneration,
                                                   std::optional<qint64> observationGeneration) const;
    [[nodiscard]] bool isTerminalReconciliationCurrent(const MockInterviewPrepPendingRecord &record, qint64 accountGeneration) const;
    [[nodiscard]] bool isDeferredReadyRefreshCurrent(qint64 accountGeneration, const std::optional<QString> &scope, qint64 obligationToken,
                                                     std::optional<qint64> observationGeneration) const;
    [[nodiscard]] RecoveryContext takeRecoveryContext() const;

    // Loading ownership.
    qint64 claimLoadingOwnership(bool manual = false);
    std::optional<qint64> takeLoadingOwnershipIfActive();
    void releaseLoadingOwnership(qint64 token, bool notifyListeners = true);

    QCoro::Task<ScopeResolution> resolveAccountScope(qint64 loadGeneration);
    void switchAccount(std::optional<QString> scope);

    // Loads.
    QCoro::Task<void> loadSuccessfulMaterials(qint64 accountGeneration, std::optional<QString> scope, RecoveryContext context);
    QCoro::Task<QList<ResumeAnalysisAttemptSummary>> loadSuccessfulResumeAttempts(qint64 accountGeneration, std::optional<QString> scope,
                                                                                   qint64 loadGeneration);
    QCoro::Task<QList<JdAnalysisAttemptSummary>> loadSuccessfulJdAttempts(qint64 accountGeneration, std::optional<QString> scope,
                                                                           qint64 loadGeneration);
    [[nodiscard]] bool isListLoadCurrent(qint64 accountGeneration, const std::optional<QString> &scope, qint64 loadGeneration) const;
    QCoro::Task<bool> loadPrepConfig(qint64 accountGeneration, std::optional<QString> scope, std::optional<qint64> observationGeneration,
                                     std::optional<qint64> obligationToken, std::optional<RecoveryContext> context);
    [[nodiscard]] std::optional<QString> defaultTierId(bool freeQuotaUsed) const;
    QCoro::Task<bool> loadPlanPage(int page, qint64 accountGeneration, std::optional<QString> scope, std::optional<qint64> observationGeneration,
                                   std::optional<qint64> obligationToken, std::optional<RecoveryContext> context,
                                   std::optional<qint64> manualOwner);
    QCoro::Task<bool> refreshPlanPages(qint64 accountGeneration, std::optional<QString> scope, std::optional<qint64> observationGeneration,
                                       std::optional<qint64> obligationToken, std::optional<qint64> manualOwner);
    QCoro::Task<void> reloadPlansFromFirstPage(qint64 accountGeneration, std::optional<QString> scope, RecoveryContext context);
    void storePlanPage(int page, QList<MockInterviewPlanSummary> attempts);
    void clearPlanPages();
    [[nodiscard]] bool hasActivePlans() const;
    [[nodiscard]] int nextPlanPage() const;

    // Polling.
    void schedulePollingIfNeeded();
    void cancelPollTimer();
    void onPollTimer(qint64 accountGeneration, std::optional<QString> scope, qint64 pollGeneration);
    QCoro::Task<void> pollTick(qint64 accountGeneration, std::optional<QString> scope, qint64 pollGeneration);

    // Foreground recovery.
    QCoro::Task<ForegroundRecoveryOutcome> recoverOnForeground();
    QCoro::Task<bool> recoverResolvedForeground(RecoveryContext context, bool scopeChanged);

    // Plan creation.
    static QCoro::Task<StoreLock> acquireStoreLock(QString scope);
    static void releaseStoreLock(const StoreLock &lock);
    void failCreation(const QString &message, MockInterviewPlanCreationFailure failure = MockInterviewPlanCreationFailure::service);
    void setGenerationStage(MockInterviewPlanGenerationStage stage);
    void setStatusRefreshFailed(bool failed);
    QCoro::Task<bool> restorePendingSelection(RecoveryContext context);
    void followRecord(const MockInterviewPrepPendingRecord &record);
    QCoro::Task<void> startCreate(std::optional<qint64> observationGeneration);
    QCoro::Task<void> createOrRecover(std::optional<qint64> observationGeneration);
    QCoro::Task<void> submitEnsure(MockInterviewPrepPendingRecord record, qint64 accountGeneration, std::optional<qint64> observationGeneration);
    [[nodiscard]] bool canSubmitEnsure(const MockInterviewPrepPendingRecord &record, qint64 accountGeneration,
                                       std::optional<qint64> observationGeneration) const;
    QCoro::Task<void> pollPending(MockInterviewPrepPendingRecord record, qint64 accountGeneration, std::optional<qint64> observationGeneration);
    QCoro::Task<void> pollProtocol(MockInterviewPrepPendingRecord record, qint64 accountGeneration, std::optional<qint64> observationGeneration);
    QCoro::Task<bool> commitTerminalTransition(MockInterviewPrepPendingRecord record, qint64 accountGeneration,
                                               std::optional<qint64> observationGeneration, TerminalChange change);
    static QCoro::Task<CleanupOutcome> clearPendingIfExact(MockInterviewPrepPendingStore &store, MockInterviewPrepPendingRecord record);
    void applyTerminalChange(const MockInterviewPrepPendingRecord &record, const TerminalChange &change);
    QCoro::Task<void> refreshDeferredReadyIfNeeded(qint64 accountGeneration, std::optional<QString> scope, qint64 obligationToken,
                                                   std::optional<qint64> observationGeneration);

    // Dependencies.
    MockInterviewRepository &m_repository;
    ResumeAnalysisRepository &m_resumeAnalysisRepository;
    JdAnalysisRepository &m_jdAnalysisRepository;
    MockInterviewPrepPendingStore &m_pendingStore;
    ResumeImportAccountScopeProvider &m_accountScopeProvider;
    Clock &m_clock;
    RequestIdFactory m_requestIdFactory;

    // Plans: the loaded pages in the order first stored, and the merge of them.
    QList<std::pair<int, QList<MockInterviewPlanSummary>>> m_planPages;
    qint64 m_totalPages = 0;
    mutable std::optional<QList<MockInterviewPlanSummary>> m_plans;

    QList<ResumeAnalysisAttemptSummary> m_resumeAttempts;
    QList<JdAnalysisAttemptSummary> m_jdAttempts;
    QList<MockInterviewPrepTier> m_tiers;
    std::optional<qint64> m_selectedResumeAttemptId;
    std::optional<qint64> m_selectedJdAttemptId;
    std::optional<QString> m_selectedTierId;
    bool m_resetTierOnNextConfig = false;
    bool m_isCreating = false;
    bool m_isLoading = false;
    std::optional<qint64> m_preparingPlanId;
    QSet<qint64> m_savingSessionIds;
    std::optional<QString> m_errorMessage;
    MockInterviewPlanGenerationStage m_generationStage = MockInterviewPlanGenerationStage::idle;
    std::optional<MockInterviewPlanCreationFailure> m_creationFailure;
    std::optional<qint64> m_readyPlanId;
    std::optional<qint64> m_pinnedPlanId;
    std::optional<QString> m_deferredReadyScope;
    std::optional<qint64> m_deferredReadyObligation;
    std::optional<qint64> m_deferredReadyPlanId;
    qint64 m_deferredReadyCounter = 0;
    bool m_statusRefreshFailed = false;

    std::optional<QString> m_accountScope;
    qint64 m_accountGeneration = 0;
    bool m_scopeResolved = false;
    bool m_pendingRestored = false;
    qint64 m_loadGeneration = 0;
    std::optional<qint64> m_foregroundRecoveryGeneration;
    qint64 m_loadingOwnerCounter = 0;
    std::optional<qint64> m_loadingOwner;
    std::optional<qint64> m_manualLoadingOwner;
    std::optional<MockInterviewPrepPendingRecord> m_pendingRecord;
    bool m_fitSucceeded = false;
    std::shared_ptr<OneShotCompletion> m_createOperation;
    std::unique_ptr<AppTimer> m_pollTimer;
    qint64 m_pollGeneration = 0;
    bool m_pollingPaused = false;
    bool m_disposed = false;
};

} // namespace vq
