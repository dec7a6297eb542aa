#include "mock_interview_workbench_view_model.h"

#include "interview/data/resume_import_account_scope_provider.h"
#include "jd_analysis/data/jd_analysis_repository.h"
#include "resume_analysis/data/resume_analysis_repository.h"

#include "api/api_errors.h"
#include "utils/clock.h"
#include "utils/completion.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QUuid>

#include <algorithm>

namespace vq {

namespace {

const QString kUnsafeCreation = QStringLiteral("暂时无法安全创建计划，请重试。");
const QString kMissingSelection = QStringLiteral("请先选择简历、职位描述和计划档位。");
const QString kInsufficientPointsForPlan = QStringLiteral("砺点不足，请充值后再生成面试计划。");
const QString kFreeQuotaExhausted = QStringLiteral("免费额度已用完，已切换到普通档位，请确认后重试。");
const QString kPlansUnavailable = QStringLiteral("无法加载面试计划，请检查网络后重试。");
const QString kInsufficientPointsForSession = QStringLiteral("砺点不足，请充值后再开始模拟面试。");
const QString kPlanNotReady = QStringLiteral("面试计划尚未生成完成。");
const QString kSessionUnavailable = QStringLiteral("暂时无法开始模拟面试，请稍后重试。");
const QString kGeneralTier = QStringLiteral("general");

// Every workbench of the process chains one account's pending-store work here: scope → the
// completion of the last queued turn.
QHash<QString, std::shared_ptr<OneShotCompletion>> &pendingStoreTails()
{
    static QHash<QString, std::shared_ptr<OneShotCompletion>> tails;
    return tails;
}

QString newRequestId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

QList<MockInterviewPlanSummary> mergeMockInterviewPlans(const QList<std::pair<int, QList<MockInterviewPlanSummary>>> &pages,
                                                        std::optional<qint64> pinnedPlanId)
{
    // Merged and sorted as pointers into the pages; the summaries are copied once, in order.
    QHash<qint64, qsizetype> indexById;
    QList<const MockInterviewPlanSummary *> order;
    for (const auto &page : pages) {
        for (const MockInterviewPlanSummary &plan : page.second) {
            const auto found = indexById.constFind(plan.attemptId);
            if (found != indexById.constEnd()) {
                order[*found] = &plan;
            } else {
                indexById.insert(plan.attemptId, order.size());
                order.append(&plan);
            }
        }
    }
    std::sort(order.begin(), order.end(), [pinnedPlanId](const MockInterviewPlanSummary *a, const MockInterviewPlanSummary *b) {
        const bool aPinned = pinnedPlanId && a->attemptId == *pinnedPlanId;
        const bool bPinned = pinnedPlanId && b->attemptId == *pinnedPlanId;
        if (aPinned != bPinned) {
            return aPinned;
        }
        if (a->ctime != b->ctime) {
            return a->ctime > b->ctime;
        }
        return a->attemptId > b->attemptId;
    });
    QList<MockInterviewPlanSummary> merged;
    merged.reserve(order.size());
    for (const MockInterviewPlanSummary *plan : std::as_const(order)) {
        merged.append(*plan);
    }
    return merged;
}

MockInterviewWorkbenchViewModel::MockInterviewWorkbenchViewModel(MockInterviewRepository &repository,
                                                                 ResumeAnalysisRepository &resumeAnalysisRepository,
                                                                 JdAnalysisRepository &jdAnalysisRepository,
                                                                 MockInterviewPrepPendingStore &pendingStore,
                                                                 ResumeImportAccountScopeProvider &accountScopeProvider, Clock &clock,
                                                                 RequestIdFactory requestIdFactory, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_resumeAnalysisRepository(resumeAnalysisRepository)
    , m_jdAnalysisRepository(jdAnalysisRepository)
    , m_pendingStore(pendingStore)
    , m_accountScopeProvider(accountScopeProvider)
    , m_clock(clock)
    , m_requestIdFactory(requestIdFactory ? std::move(requestIdFactory) : RequestIdFactory(&newRequestId))
{
}

MockInterviewWorkbenchViewModel::~MockInterviewWorkbenchViewModel()
{
    markGone(this);
}

void MockInterviewWorkbenchViewModel::notify()
{
    if (!m_disposed) {
        Q_EMIT changed();
    }
}

// --- Currency ---------------------------------------------------------------------------------

bool MockInterviewWorkbenchViewModel::isCurrent(qint64 accountGeneration, const std::optional<QString> &scope) const
{
    return !m_disposed && accountGeneration == m_accountGeneration && scope == m_accountScope;
}

bool MockInterviewWorkbenchViewModel::isRecoveryContextCurrent(const RecoveryContext &context) const
{
    return !m_disposed && context.loadGeneration == m_loadGeneration && context.accountGeneration == m_accountGeneration
        && context.accountScope == m_accountScope;
}

bool MockInterviewWorkbenchViewModel::isObservationCurrent(qint64 accountGeneration, const std::optional<QString> &scope,
                                                           std::optional<qint64> observationGeneration) const
{
    return isCurrent(accountGeneration, scope) && (!observationGeneration || (!m_pollingPaused && *observationGeneration == m_pollGeneration));
}

bool MockInterviewWorkbenchViewModel::isLoadResultCurrent(qint64 accountGeneration, const std::optional<QString> &scope,
                                                          std::optional<qint64> observationGeneration, std::optional<qint64> obligationToken,
                                                          const std::optional<RecoveryContext> &context, std::optional<qint64> manualOwner) const
{
    if (context && !isRecoveryContextCurrent(*context)) {
        return false;
    }
    if (manualOwner && (m_disposed || manualOwner != m_loadingOwner || manualOwner != m_manualLoadingOwner)) {
        return false;
    }
    return obligationToken ? isDeferredReadyRefreshCurrent(accountGeneration, scope, *obligationToken, observationGeneration)
                           : isObservationCurrent(accountGeneration, scope, observationGeneration);
}

bool MockInterviewWorkbenchViewModel::canContinuePolling(qint64 accountGeneration, const std::optional<QString> &scope,
                                                         qint64 pollGeneration) const
{
    return !m_isLoading && !m_pollingPaused && !m_foregroundRecoveryGeneration && m_scopeResolved && pollGeneration == m_pollGeneration
        && isCurrent(accountGeneration, scope);
}

bool MockInterviewWorkbenchViewModel::isPendingObservationCurrent(const MockInterviewPrepPendingRecord &record, qint64 accountGeneration,
                                                                  std::optional<qint64> observationGeneration) const
{
    return m_scopeResolved && isCurrent(accountGeneration, record.accountScope) && m_pendingRecord == record
        && (!observationGeneration || (!m_pollingPaused && *observationGeneration == m_pollGeneration));
}

bool MockInterviewWorkbenchViewModel::isTerminalReconciliationCurrent(const MockInterviewPrepPendingRecord &record, qint64 accountGeneration) const
{
    return isCurrent(accountGeneration, record.accountScope) && m_pendingRecord == record;
}

bool MockInterviewWorkbenchViewModel::isDeferredReadyRefreshCurrent(qint64 accountGeneration, const std::optional<QString> &scope,
                                                                    qint64 obligationToken, std::optional<qint64> observationGeneration) const
{
    return m_scopeResolved && scope && m_deferredReadyScope == scope && m_deferredReadyObligation == obligationToken
        && isObservationCurrent(accountGeneration, scope, observationGeneration);
}

MockInterviewWorkbenchViewModel::RecoveryContext MockInterviewWorkbenchViewModel::takeRecoveryContext() const
{
    return RecoveryContext{m_loadGeneration, m_accountGeneration, m_accountScope, m_pollGeneration};
}

// --- Loading ownership ------------------------------------------------------------------------

qint64 MockInterviewWorkbenchViewModel::claimLoadingOwnership(bool manual)
{
    const qint64 token = ++m_loadingOwnerCounter;
    m_loadingOwner = token;
    m_manualLoadingOwner = manual ? std::optional<qint64>(token) : std::nullopt;
    m_isLoading = true;
    return token;
}

std::optional<qint64> MockInterviewWorkbenchViewModel::takeLoadingOwnershipIfActive()
{
    if (!m_isLoading) {
        return std::nullopt;
    }
    const qint64 token = ++m_loadingOwnerCounter;
    m_loadingOwner = token;
    m_manualLoadingOwner.reset();
    return token;
}

void MockInterviewWorkbenchViewModel::releaseLoadingOwnership(qint64 token, bool notifyListeners)
{
    if (m_loadingOwner != token) {
        return;
    }
    if (m_manualLoadingOwner == token) {
        m_manualLoadingOwner.reset();
    }
    m_loadingOwner.reset();
    if (m_isLoading) {
        m_isLoading = false;
        if (notifyListeners) {
            notify();
        }
    }
}

// --- Account scope ----------------------------------------------------------------------------

QCoro::Task<MockInterviewWorkbenchViewModel::ScopeResolution> MockInterviewWorkbenchViewModel::resolveAccountScope(qint64 loadGeneration)
{
    const qint64 accountGeneration = m_accountGeneration;
    m_scopeResolved = false;
    const Result<std::optional<QString>> answer = co_await guarded(this, m_accountScopeProvider.currentAccountScope());
    if (m_disposed || accountGeneration != m_accountGeneration || loadGeneration != m_loadGeneration) {
        co_return ScopeResolution{ResolutionStatus::superseded, std::nullopt, std::nullopt, false};
    }
    if (answer.isError()) {
        co_return ScopeResolution{ResolutionStatus::unavailable, accountGeneration, std::nullopt, false};
    }
    std::optional<QString> scope;
    if (answer.value() && !answer.value()->trimmed().isEmpty()) {
        scope = answer.value()->trimmed();
    }
    const bool changed = scope != m_accountScope;
    if (changed) {
        switchAccount(scope);
    }
    m_scopeResolved = true;
    co_return ScopeResolution{ResolutionStatus::resolved, m_accountGeneration, scope, changed};
}

void MockInterviewWorkbenchViewModel::switchAccount(std::optional<QString> scope)
{
    ++m_accountGeneration;
    cancelPollTimer();
    m_accountScope = std::move(scope);
    m_createOperation.reset();
    m_scopeResolved = false;
    m_pendingRestored = false;
    m_pendingRecord.reset();
    m_fitSucceeded = false;
    m_creationFailure.reset();
    m_statusRefreshFailed = false;
    m_readyPlanId.reset();
    m_pinnedPlanId.reset();
    m_deferredReadyScope.reset();
    m_deferredReadyObligation.reset();
    m_deferredReadyPlanId.reset();
    m_isCreating = false;
    m_selectedResumeAttemptId.reset();
    m_selectedJdAttemptId.reset();
    m_selectedTierId.reset();
    m_resetTierOnNextConfig = false;
    m_generationStage = MockInterviewPlanGenerationStage::idle;
    m_resumeAttempts.clear();
    m_jdAttempts.clear();
    m_tiers.clear();
    clearPlanPages();
    notify();
}

// --- Loads ------------------------------------------------------------------------------------

QCoro::Task<void> MockInterviewWorkbenchViewModel::load()
{
    if (m_disposed || m_isLoading || m_foregroundRecoveryGeneration) {
        co_return;
    }
    const qint64 generation = ++m_loadGeneration;
    cancelPollTimer();
    const qint64 owner = claimLoadingOwnership();
    m_scopeResolved = false;
    m_pendingRestored = false;
    m_errorMessage.reset();
    notify();

    const auto finish = [this, generation, owner] {
        releaseLoadingOwnership(owner);
        if (generation == m_loadGeneration && !m_disposed) {
            schedulePollingIfNeeded();
        }
    };
    try {
        const ScopeResolution resolution = co_await guarded(this, resolveAccountScope(generation));
        if (resolution.status == ResolutionStatus::superseded || m_disposed) {
            finish();
            co_return;
        }
        const RecoveryContext context = takeRecoveryContext();
        const qint64 accountGeneration = context.accountGeneration;
        const std::optional<QString> scope = context.accountScope;
        auto materials = loadSuccessfulMaterials(accountGeneration, scope, context);
        auto config = loadPrepConfig(accountGeneration, scope, std::nullopt, std::nullopt, context);
        if (resolution.status == ResolutionStatus::resolved) {
            (void)co_await guarded(this, restorePendingSelection(context));
        }
        co_await guarded(this, std::move(materials));
        (void)co_await guarded(this, std::move(config));
        if (isCurrent(accountGeneration, scope) && isRecoveryContextCurrent(context)) {
            co_await guarded(this, reloadPlansFromFirstPage(accountGeneration, scope, context));
        }
        if (isCurrent(accountGeneration, scope) && isRecoveryContextCurrent(context)) {
            releaseLoadingOwnership(owner);
            if (m_pendingRecord) {
                co_await guarded(this, createPlan());
            }
        }
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

QCoro::Task<void> MockInterviewWorkbenchViewModel::reloadPlansFromFirstPage(qint64 accountGeneration, std::optional<QString> scope,
                                                                            RecoveryContext context)
{
    clearPlanPages();
    const std::optional<RecoveryContext> given = context;
    (void)co_await guarded(this, loadPlanPage(1, accountGeneration, scope, std::nullopt, std::nullopt, given, std::nullopt));
}

bool MockInterviewWorkbenchViewModel::isListLoadCurrent(qint64 accountGeneration, const std::optional<QString> &scope, qint64 loadGeneration) const
{
    return !m_disposed && accountGeneration == m_accountGeneration && loadGeneration == m_loadGeneration && scope == m_accountScope;
}

QCoro::Task<void> MockInterviewWorkbenchViewModel::loadSuccessfulMaterials(qint64 accountGeneration, std::optional<QString> scope,
                                                                           RecoveryContext context)
{
    auto resumeTask = loadSuccessfulResumeAttempts(accountGeneration, scope, context.loadGeneration);
    auto jdTask = loadSuccessfulJdAttempts(accountGeneration, scope, context.loadGeneration);
    QList<ResumeAnalysisAttemptSummary> resumes = co_await guarded(this, std::move(resumeTask));
    QList<JdAnalysisAttemptSummary> jds = co_await guarded(this, std::move(jdTask));
    if (!isCurrent(accountGeneration, scope) || !isRecoveryContextCurrent(context)) {
        co_return;
    }
    m_resumeAttempts = std::move(resumes);
    m_jdAttempts = std::move(jds);
    if (!m_isCreating) {
        if (!m_selectedResumeAttemptId && !m_resumeAttempts.isEmpty()) {
            m_selectedResumeAttemptId = m_resumeAttempts.first().attemptId;
        }
        if (!m_selectedJdAttemptId && !m_jdAttempts.isEmpty()) {
            m_selectedJdAttemptId = m_jdAttempts.first().attemptId;
        }
    }
    notify();
}

namespace {

// The succeeded attempts of every page, one per id (the newer createdAt wins), newest first; a
// failed page ends the walk with what was gathered.
template<typename Summary>
QList<Summary> newestFirst(const QHash<qint64, Summary> &byId)
{
    QList<Summary> list = byId.values();
    std::sort(list.begin(), list.end(), [](const Summary &a, const Summary &b) {
        return a.createdAt != b.createdAt ? a.createdAt > b.createdAt : a.attemptId > b.attemptId;
    });
    return list;
}

template<typename Summary>
void keepSucceeded(QHash<qint64, Summary> &byId, const QList<Summary> &attempts, bool (*succeeded)(const Summary &))
{
    for (const Summary &attempt : attempts) {
        if (!succeeded(attempt)) {
            continue;
        }
        const auto found = byId.constFind(attempt.attemptId);
        if (found == byId.constEnd() || attempt.createdAt > found->createdAt) {
            byId.insert(attempt.attemptId, attempt);
        }
    }
}

} // namespace

QCoro::Task<QList<ResumeAnalysisAttemptSummary>> MockInterviewWorkbenchViewModel::loadSuccessfulResumeAttempts(qint64 accountGeneration,
                                                                                                             std::optional<QString> scope,
                                                                                                             qint64 loadGeneration)
{
    QHash<qint64, ResumeAnalysisAttemptSummary> byId;
    for (int page = 1;; ++page) {
        const Result<ResumeAnalysisAttemptList> answer
            = co_await guarded(this, m_resumeAnalysisRepository.listAttempts(page, std::nullopt));
        if (!isListLoadCurrent(accountGeneration, scope, loadGeneration) || answer.isError()) {
            break;
        }
        keepSucceeded<ResumeAnalysisAttemptSummary>(byId, answer.value().attempts, [](const ResumeAnalysisAttemptSummary &attempt) {
            return attempt.status == ResumeAnalysisAttemptStatus::succeeded;
        });
        if (page >= answer.value().totalPages) {
            break;
        }
    }
    co_return newestFirst(byId);
}

QCoro::Task<QList<JdAnalysisAttemptSummary>> MockInterviewWorkbenchViewModel::loadSuccessfulJdAttempts(qint64 accountGeneration,
                                                                                                     std::optional<QString> scope,
                                                                                                     qint64 loadGeneration)
{
    QHash<qint64, JdAnalysisAttemptSummary> byId;
    for (int page = 1;; ++page) {
        const Result<JdAnalysisAttemptList> answer = co_await guarded(this, m_jdAnalysisRepository.listAttempts(page));
        if (!isListLoadCurrent(accountGeneration, scope, loadGeneration) || answer.isError()) {
            break;
        }
        keepSucceeded<JdAnalysisAttemptSummary>(byId, answer.value().attempts, [](const JdAnalysisAttemptSummary &attempt) {
            return attempt.status == JdAnalysisAttemptStatus::succeeded;
        });
        if (page >= answer.value().totalPages) {
            break;
        }
    }
    co_return newestFirst(byId);
}

QCoro::Task<bool> MockInterviewWorkbenchViewModel::loadPrepConfig(qint64 accountGeneration, std::optional<QString> scope,
                                                                  std::optional<qint64> observationGeneration,
                                                                  std::optional<qint64> obligationToken, std::optional<RecoveryContext> context)
{
    const Result<MockInterviewPrepConfig> answer = co_await guarded(this, m_repository.getPrepConfig());
    if (!isLoadResultCurrent(accountGeneration, scope, observationGeneration, obligationToken, context, std::nullopt)
        || answer.isError()) {
        co_return false;
    }
    // Known tiers only, in their fixed order; of a tier given twice the last one counts.
    QHash<QString, MockInterviewPrepTier> byId;
    for (const MockInterviewPrepTier &tier : answer.value().tiers) {
        if (mockInterviewKnownTiers().contains(tier.id)) {
            byId.insert(tier.id, tier);
        }
    }
    m_tiers.clear();
    for (const QString &id : mockInterviewKnownTiers()) {
        if (byId.contains(id)) {
            m_tiers.append(byId.value(id));
        }
    }
    if (!m_isCreating) {
        const bool offered = m_selectedTierId && std::any_of(m_tiers.cbegin(), m_tiers.cend(), [this](const MockInterviewPrepTier &tier) {
                                 return tier.id == *m_selectedTierId;
                             });
        if (m_resetTierOnNextConfig || !offered) {
            m_selectedTierId = defaultTierId(answer.value().freeQuotaUsed);
            m_resetTierOnNextConfig = false;
        }
    }
    notify();
    co_return true;
}

std::optional<QString> MockInterviewWorkbenchViewModel::defaultTierId(bool freeQuotaUsed) const
{
    const QString preferred = freeQuotaUsed ? kGeneralTier : QStringLiteral("free");
    if (std::any_of(m_tiers.cbegin(), m_tiers.cend(), [&preferred](const MockInterviewPrepTier &tier) { return tier.id == preferred; })) {
        return preferred;
    }
    if (m_tiers.isEmpty()) {
        return std::nullopt;
    }
    return m_tiers.first().id;
}

QCoro::Task<bool> MockInterviewWorkbenchViewModel::loadPlanPage(int page, qint64 accountGeneration, std::optional<QString> scope,
                                                                std::optional<qint64> observationGeneration,
                                                                std::optional<qint64> obligationToken, std::optional<RecoveryContext> context,
                                                                std::optional<qint64> manualOwner)
{
    const Result<MockInterviewPlanPage> answer = co_await guarded(this, m_repository.listPlans(page));
    if (!isLoadResultCurrent(accountGeneration, scope, observationGeneration, obligationToken, context, manualOwner)) {
        co_return false;
    }
    if (answer.isError()) {
        m_errorMessage = kPlansUnavailable;
        co_return false;
    }
    storePlanPage(page, answer.value().attempts);
    m_totalPages = answer.value().totalPages;
    co_return true;
}

QCoro::Task<bool> MockInterviewWorkbenchViewModel::refreshPlanPages(qint64 accountGeneration, std::optional<QString> scope,
                                                                    std::optional<qint64> observationGeneration,
                                                                    std::optional<qint64> obligationToken, std::optional<qint64> manualOwner)
{
    QList<int> pages;
    for (const auto &page : std::as_const(m_planPages)) {
        pages.append(page.first);
    }
    std::sort(pages.begin(), pages.end());
    if (pages.isEmpty()) {
        pages.append(1);
    }
    bool allLoaded = true;
    const std::optional<RecoveryContext> noContext;
    for (const int page : std::as_const(pages)) {
        const bool loaded = co_await guarded(
            this, loadPlanPage(page, accountGeneration, scope, observationGeneration, obligationToken, noContext, manualOwner));
        if (manualOwner && (m_disposed || m_loadingOwner != manualOwner)) {
            co_return false;
        }
        const bool current = obligationToken ? isDeferredReadyRefreshCurrent(accountGeneration, scope, *obligationToken, observationGeneration)
                                             : isObservationCurrent(accountGeneration, scope, observationGeneration);
        if (!current) {
            co_return false;
        }
        allLoaded = allLoaded && loaded;
    }
    if (allLoaded) {
        // A session stops showing as saving once no plan lists it as active any more.
        QSet<qint64> stillActive;
        for (const MockInterviewPlanSummary &plan : plans()) {
            if (plan.continuation && plan.continuation->isActive()) {
                stillActive.insert(plan.continuation->sessionId);
            }
        }
        m_savingSessionIds.intersect(stillActive);
    }
    co_return allLoaded;
}

void MockInterviewWorkbenchViewModel::storePlanPage(int page, QList<MockInterviewPlanSummary> attempts)
{
    const auto found = std::find_if(m_planPages.begin(), m_planPages.end(), [page](const auto &entry) { return entry.first == page; });
    if (found != m_planPages.end()) {
        found->second = std::move(attempts);
    } else {
        m_planPages.append({page, std::move(attempts)});
    }
    m_plans.reset();
}

void MockInterviewWorkbenchViewModel::clearPlanPages()
{
    m_planPages.clear();
    m_totalPages = 0;
    m_plans.reset();
}

const QList<MockInterviewPlanSummary> &MockInterviewWorkbenchViewModel::plans() const
{
    if (!m_plans) {
        m_plans = mergeMockInterviewPlans(m_planPages, m_pinnedPlanId);
    }
    return *m_plans;
}

bool MockInterviewWorkbenchViewModel::isSavingSession(const MockInterviewPlanSummary &plan) const
{
    return plan.continuation && plan.continuation->isActive() && m_savingSessionIds.contains(plan.continuation->sessionId);
}

bool MockInterviewWorkbenchViewModel::hasActivePlans() const
{
    const QList<MockInterviewPlanSummary> &all = plans();
    return std::any_of(all.cbegin(), all.cend(), [](const MockInterviewPlanSummary &plan) {
        return plan.status == MockInterviewPrepStatus::queued || plan.status == MockInterviewPrepStatus::running;
    });
}

int MockInterviewWorkbenchViewModel::nextPlanPage() const
{
    int highest = 0;
    for (const auto &page : m_planPages) {
        highest = std::max(highest, page.first);
    }
    return highest + 1;
}

QCoro::Task<void> MockInterviewWorkbenchViewModel::refreshLoadedPlanPages()
{
    if (m_disposed || m_isLoading || m_foregroundRecoveryGeneration || m_planPages.isEmpty()) {
        co_return;
    }
    const qint64 owner = claimLoadingOwnership(true);
    notify();
    const qint64 accountGeneration = m_accountGeneration;
    const std::optional<QString> scope = m_accountScope;
    const auto finish = [this, owner, accountGeneration, &scope] {
        const bool held = m_loadingOwner == owner;
        releaseLoadingOwnership(owner);
        if (isCurrent(accountGeneration, scope) && held) {
            schedulePollingIfNeeded();
        }
    };
    try {
        (void)co_await guarded(this, refreshPlanPages(accountGeneration, scope, std::nullopt, std::nullopt, owner));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

QCoro::Task<void> MockInterviewWorkbenchViewModel::loadMorePlans()
{
    if (m_disposed || m_isLoading || m_foregroundRecoveryGeneration || !hasMorePlans()) {
        co_return;
    }
    const qint64 owner = claimLoadingOwnership(true);
    notify();
    const qint64 accountGeneration = m_accountGeneration;
    const std::optional<QString> scope = m_accountScope;
    const auto finish = [this, owner, accountGeneration, &scope] {
        const bool held = m_loadingOwner == owner;
        releaseLoadingOwnership(owner);
        if (isCurrent(accountGeneration, scope) && held) {
            schedulePollingIfNeeded();
        }
    };
    try {
        const std::optional<RecoveryContext> noContext;
        (void)co_await guarded(this, loadPlanPage(nextPlanPage(), accountGeneration, scope, std::nullopt, std::nullopt, noContext, owner));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// --- Selections -------------------------------------------------------------------------------

void MockInterviewWorkbenchViewModel::selectResumeAttempt(qint64 id)
{
    if (m_isCreating || std::none_of(m_resumeAttempts.cbegin(), m_resumeAttempts.cend(), [id](const auto &a) { return a.attemptId == id; })) {
        return;
    }
    m_selectedResumeAttemptId = id;
    notify();
}

void MockInterviewWorkbenchViewModel::selectJdAttempt(qint64 id)
{
    if (m_isCreating || std::none_of(m_jdAttempts.cbegin(), m_jdAttempts.cend(), [id](const auto &a) { return a.attemptId == id; })) {
        return;
    }
    m_selectedJdAttemptId = id;
    notify();
}

void MockInterviewWorkbenchViewModel::selectTier(const QString &id)
{
    if (m_isCreating || std::none_of(m_tiers.cbegin(), m_tiers.cend(), [&id](const auto &tier) { return tier.id == id; })) {
        return;
    }
    m_selectedTierId = id;
    m_resetTierOnNextConfig = false;
    notify();
}

// --- Sessions ---------------------------------------------------------------------------------

QCoro::Task<std::optional<MockInterviewPrepareResult>> MockInterviewWorkbenchViewModel::prepare(MockInterviewPlanSummary plan)
{
    if (m_disposed || m_preparingPlanId || plan.status != MockInterviewPrepStatus::succeeded || isSavingSession(plan)) {
        co_return std::nullopt;
    }
    m_preparingPlanId = plan.attemptId;
    m_errorMessage.reset();
    notify();
    if (plan.continuation && plan.continuation->isActive()) {
        // The session is still open on the server: go back into it.
        m_preparingPlanId.reset();
        notify();
        const qint64 sessionId = plan.continuation->sessionId;
        co_return MockInterviewPrepareResult{QStringLiteral("/api/mock-interview/session?session_id=") + QString::number(sessionId), sessionId,
                                             true, false};
    }
    Result<MockInterviewPrepareResult> answer = Result<MockInterviewPrepareResult>::error(std::exception_ptr());
    if (plan.continuation && plan.continuation->continuable) {
        answer = co_await guarded(this, m_repository.continueFrom(plan.continuation->sessionId));
    } else {
        answer = co_await guarded(this, m_repository.prepare(plan.attemptId, std::nullopt, false));
    }
    if (m_disposed) {
        co_return std::nullopt;
    }
    m_preparingPlanId.reset();
    if (answer.isOk()) {
        notify();
        co_return answer.value();
    }
    const std::optional<ApiError> apiError = answer.errorAs<ApiError>();
    const qint64 code = apiError ? apiError->businessCode() : 0;
    if (code == 401006 || code == 407002 || code == 412002) {
        m_errorMessage = kInsufficientPointsForSession;
    } else if (code == 412001) {
        m_errorMessage = kPlanNotReady;
    } else {
        m_errorMessage = kSessionUnavailable;
    }
    notify();
    co_return std::nullopt;
}

QCoro::Task<void> MockInterviewWorkbenchViewModel::onSessionClosed(qint64 sessionId, bool ended)
{
    if (m_disposed) {
        co_return;
    }
    if (ended) {
        m_savingSessionIds.insert(sessionId);
    }
    notify();
    co_await guarded(this, refreshLoadedPlanPages());
    schedulePollingIfNeeded();
}

void MockInterviewWorkbenchViewModel::clearReadyMarker()
{
    if (m_readyPlanId && !m_disposed) {
        m_readyPlanId.reset();
        notify();
    }
}

// --- Polling ----------------------------------------------------------------------------------

void MockInterviewWorkbenchViewModel::schedulePollingIfNeeded()
{
    if (m_disposed || m_isLoading || m_pollingPaused || m_foregroundRecoveryGeneration || !m_scopeResolved || m_pollTimer) {
        return;
    }
    const bool watching = (m_pendingRestored && m_pendingRecord) || hasActivePlans() || !m_savingSessionIds.isEmpty()
        || m_deferredReadyObligation.has_value();
    if (!watching) {
        return;
    }
    const qint64 accountGeneration = m_accountGeneration;
    const std::optional<QString> scope = m_accountScope;
    const qint64 pollGeneration = ++m_pollGeneration;
    m_pollTimer = m_clock.createTimer();
    m_pollTimer->setSingleShot(true);
    connect(m_pollTimer.get(), &AppTimer::timeout, this,
            [this, accountGeneration, scope, pollGeneration] { onPollTimer(accountGeneration, scope, pollGeneration); });
    m_pollTimer->start(pollInterval);
}

void MockInterviewWorkbenchViewModel::cancelPollTimer()
{
    ++m_pollGeneration;
    if (m_pollTimer) {
        m_pollTimer->stop();
        // Possibly inside its own time-out: deleted once that has returned.
        m_pollTimer.release()->deleteLater();
    }
}

void MockInterviewWorkbenchViewModel::onPollTimer(qint64 accountGeneration, std::optional<QString> scope, qint64 pollGeneration)
{
    if (m_disposed || pollGeneration != m_pollGeneration || !isCurrent(accountGeneration, scope)) {
        return;
    }
    if (m_pollTimer) {
        m_pollTimer.release()->deleteLater();
    }
    if (m_isLoading || m_pollingPaused || m_foregroundRecoveryGeneration || !m_scopeResolved) {
        return;
    }
    startDetached(pollTick(accountGeneration, std::move(scope), pollGeneration), "mock interview workbench poll");
}

QCoro::Task<void> MockInterviewWorkbenchViewModel::pollTick(qint64 accountGeneration, std::optional<QString> scope, qint64 pollGeneration)
{
    if (!canContinuePolling(accountGeneration, scope, pollGeneration)) {
        co_return;
    }
    const std::optional<qint64> observation = pollGeneration;
    const bool afterReadyPending = m_deferredReadyObligation.has_value();
    if (afterReadyPending) {
        co_await guarded(this, refreshDeferredReadyIfNeeded(accountGeneration, scope, *m_deferredReadyObligation, observation));
        if (!canContinuePolling(accountGeneration, scope, pollGeneration)) {
            co_return;
        }
    }
    if (m_pendingRestored && m_pendingRecord) {
        co_await guarded(this, pollPending(*m_pendingRecord, accountGeneration, observation));
        if (!canContinuePolling(accountGeneration, scope, pollGeneration)) {
            co_return;
        }
    }
    if ((hasActivePlans() || !m_savingSessionIds.isEmpty()) && !afterReadyPending) {
        (void)co_await guarded(this, refreshPlanPages(accountGeneration, scope, observation, std::nullopt, std::nullopt));
        if (!canContinuePolling(accountGeneration, scope, pollGeneration)) {
            co_return;
        }
    }
    notify();
    schedulePollingIfNeeded();
}

void MockInterviewWorkbenchViewModel::pausePolling()
{
    m_pollingPaused = true;
    cancelPollTimer();
}

// --- Foreground recovery ----------------------------------------------------------------------

QCoro::Task<void> MockInterviewWorkbenchViewModel::onForeground()
{
    (void)co_await guarded(this, recoverOnForeground());
}

QCoro::Task<MockInterviewWorkbenchViewModel::ForegroundRecoveryOutcome> MockInterviewWorkbenchViewModel::recoverOnForeground()
{
    if (m_disposed) {
        co_return ForegroundRecoveryOutcome{m_loadGeneration, false, false};
    }
    const qint64 generation = ++m_loadGeneration;
    std::optional<qint64> held = takeLoadingOwnershipIfActive();
    m_scopeResolved = false;
    m_pendingRestored = false;
    m_foregroundRecoveryGeneration = generation;
    m_pollingPaused = false;
    cancelPollTimer();

    std::optional<RecoveryContext> context;
    bool resumedPending = false;
    const auto finalize = [this, generation, &held, &context] {
        if (m_disposed || generation != m_loadGeneration || m_foregroundRecoveryGeneration != generation) {
            return;
        }
        m_foregroundRecoveryGeneration.reset();
        if (held) {
            releaseLoadingOwnership(*held, false);
        }
        notify();
        if (context && isRecoveryContextCurrent(*context)) {
            schedulePollingIfNeeded();
        }
    };
    try {
        const ScopeResolution resolution = co_await guarded(this, resolveAccountScope(generation));
        if (resolution.status == ResolutionStatus::unavailable) {
            failCreation(kUnsafeCreation, MockInterviewPlanCreationFailure::pendingStateUnavailable);
        } else if (resolution.status == ResolutionStatus::resolved) {
            context = takeRecoveryContext();
            if (resolution.changed && isRecoveryContextCurrent(*context) && !held) {
                held = claimLoadingOwnership();
            }
            resumedPending = co_await guarded(this, recoverResolvedForeground(*context, resolution.changed));
        }
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        finalize();
        throw;
    }
    finalize();
    co_return ForegroundRecoveryOutcome{generation, !m_disposed && generation == m_loadGeneration && !m_foregroundRecoveryGeneration,
                                        resumedPending};
}

QCoro::Task<bool> MockInterviewWorkbenchViewModel::recoverResolvedForeground(RecoveryContext context, bool scopeChanged)
{
    if (!isRecoveryContextCurrent(context)) {
        co_return false;
    }
    const qint64 accountGeneration = context.accountGeneration;
    const std::optional<QString> scope = context.accountScope;
    const std::optional<qint64> observation = context.pollGeneration;
    if (scopeChanged) {
        m_errorMessage.reset();
        notify();
        auto materials = loadSuccessfulMaterials(accountGeneration, scope, context);
        auto config = loadPrepConfig(accountGeneration, scope, std::nullopt, std::nullopt, context);
        (void)co_await guarded(this, restorePendingSelection(context));
        co_await guarded(this, std::move(materials));
        (void)co_await guarded(this, std::move(config));
        if (!isRecoveryContextCurrent(context)) {
            co_return false;
        }
        co_await guarded(this, reloadPlansFromFirstPage(accountGeneration, scope, context));
    } else {
        (void)co_await guarded(this, restorePendingSelection(context));
    }
    if (!isRecoveryContextCurrent(context)) {
        co_return false;
    }
    if (m_deferredReadyObligation) {
        co_await guarded(this, refreshDeferredReadyIfNeeded(accountGeneration, scope, *m_deferredReadyObligation, observation));
        if (!isRecoveryContextCurrent(context)) {
            co_return false;
        }
    }
    bool followed = false;
    if (m_pendingRestored && m_pendingRecord) {
        followed = true;
        co_await guarded(this, pollPending(*m_pendingRecord, accountGeneration, observation));
        if (!isRecoveryContextCurrent(context)) {
            co_return followed;
        }
    }
    if (hasActivePlans() || !m_savingSessionIds.isEmpty()) {
        (void)co_await guarded(this, refreshPlanPages(accountGeneration, scope, observation, std::nullopt, std::nullopt));
    }
    co_return followed;
}

void MockInterviewWorkbenchViewModel::dispose()
{
    m_disposed = true;
    ++m_accountGeneration;
    ++m_loadGeneration;
    m_scopeResolved = false;
    m_pendingRestored = false;
    m_foregroundRecoveryGeneration.reset();
    m_loadingOwner.reset();
    m_manualLoadingOwner.reset();
    m_isLoading = false;
    cancelPollTimer();
    m_createOperation.reset();
    m_deferredReadyScope.reset();
    m_deferredReadyObligation.reset();
    m_deferredReadyPlanId.reset();
}

// --- Plan creation ----------------------------------------------------------------------------

QCoro::Task<MockInterviewWorkbenchViewModel::StoreLock> MockInterviewWorkbenchViewModel::acquireStoreLock(QString scope)
{
    auto &tails = pendingStoreTails();
    std::shared_ptr<OneShotCompletion> previous = tails.value(scope);
    auto mine = std::make_shared<OneShotCompletion>();
    tails.insert(scope, mine);
    if (previous && !previous->isDone()) {
        // no object to guard: a static step; the caller's guard hands back a lock nobody is left to take
        (void)co_await waitForSignalOrDestroyed(previous.get(), &OneShotCompletion::finished);
    }
    co_return StoreLock{scope, mine};
}

void MockInterviewWorkbenchViewModel::releaseStoreLock(const StoreLock &lock)
{
    lock.tail->settle();
    auto &tails = pendingStoreTails();
    if (tails.value(lock.scope) == lock.tail) {
        tails.remove(lock.scope);
    }
}

void MockInterviewWorkbenchViewModel::failCreation(const QString &message, MockInterviewPlanCreationFailure failure)
{
    if (m_disposed) {
        return;
    }
    m_generationStage = MockInterviewPlanGenerationStage::failed;
    m_creationFailure = failure;
    m_errorMessage = message;
    notify();
}

void MockInterviewWorkbenchViewModel::setGenerationStage(MockInterviewPlanGenerationStage stage)
{
    if (m_generationStage != stage && !m_disposed) {
        m_generationStage = stage;
        notify();
    }
}

void MockInterviewWorkbenchViewModel::setStatusRefreshFailed(bool failed)
{
    if (m_statusRefreshFailed != failed && !m_disposed) {
        m_statusRefreshFailed = failed;
        notify();
    }
}

void MockInterviewWorkbenchViewModel::followRecord(const MockInterviewPrepPendingRecord &record)
{
    m_pendingRecord = record;
    m_fitSucceeded = false;
    m_selectedResumeAttemptId = record.resumeAnalysisAttemptId;
    m_selectedJdAttemptId = record.jdAttemptId;
    m_selectedTierId = record.tier;
    m_isCreating = true;
    m_generationStage = record.fitAttemptId ? MockInterviewPlanGenerationStage::analyzingFit : MockInterviewPlanGenerationStage::submitting;
}

QCoro::Task<bool> MockInterviewWorkbenchViewModel::restorePendingSelection(RecoveryContext context)
{
    const std::optional<QString> scope = context.accountScope;
    if (!isCurrent(context.accountGeneration, scope) || !m_scopeResolved || !isRecoveryContextCurrent(context) || !scope
        || scope->trimmed().isEmpty()) {
        co_return false;
    }
    m_pendingRestored = false;
    // A lock that arrives once nobody is left is handed straight back: the account's next turn waits for it.
    const StoreLock lock = co_await guarded(this, acquireStoreLock(*scope), &releaseStoreLock);
    if (!isCurrent(context.accountGeneration, scope) || !m_scopeResolved || !isRecoveryContextCurrent(context)) {
        releaseStoreLock(lock);
        co_return false;
    }
    std::optional<Result<std::optional<MockInterviewPrepPendingRecord>>> read;
    try {
        read = co_await guarded(this, m_pendingStore.read(*scope));
    } catch (const OwnerGone &) {
        releaseStoreLock(lock);
        throw;
    } catch (...) {
        releaseStoreLock(lock);
        throw;
    }
    releaseStoreLock(lock);
    if (!isCurrent(context.accountGeneration, scope) || !m_scopeResolved || !isRecoveryContextCurrent(context)) {
        co_return false;
    }
    if (read->isError()) {
        failCreation(kUnsafeCreation, MockInterviewPlanCreationFailure::pendingStateUnavailable);
        co_return false;
    }
    m_pendingRestored = true;
    if (!read->value()) {
        m_pendingRecord.reset();
        co_return true;
    }
    followRecord(*read->value());
    co_return true;
}

QCoro::Task<void> MockInterviewWorkbenchViewModel::createPlan()
{
    if (m_scopeResolved && m_pendingRestored) {
        co_await guarded(this, startCreate(std::nullopt));
    } else {
        failCreation(kUnsafeCreation, MockInterviewPlanCreationFailure::pendingStateUnavailable);
    }
}

QCoro::Task<void> MockInterviewWorkbenchViewModel::startCreate(std::optional<qint64> observationGeneration)
{
    if (m_createOperation) {
        const std::shared_ptr<OneShotCompletion> running = m_createOperation;
        if (!running->isDone()) {
            (void)co_await guarded(this, waitForSignalOrDestroyed(running.get(), &OneShotCompletion::finished));
        }
        co_return;
    }
    const auto operation = std::make_shared<OneShotCompletion>();
    m_createOperation = operation;
    const auto finish = [this, &operation](std::exception_ptr failure) {
        operation->settle(std::move(failure));
        if (m_createOperation == operation) {
            m_createOperation.reset();
        }
    };
    try {
        co_await guarded(this, createOrRecover(observationGeneration));
    } catch (const OwnerGone &) {
        // Whoever waits for this creation is let go, by the local alone.
        operation->settle(std::current_exception());
        throw;
    } catch (...) {
        finish(std::current_exception());
        throw;
    }
    finish({});
}

QCoro::Task<void> MockInterviewWorkbenchViewModel::createOrRecover(std::optional<qint64> observationGeneration)
{
    const qint64 accountGeneration = m_accountGeneration;
    const std::optional<QString> scope = m_accountScope;
    if (m_disposed) {
        co_return;
    }
    if (!m_scopeResolved || !m_pendingRestored) {
        failCreation(kUnsafeCreation, MockInterviewPlanCreationFailure::pendingStateUnavailable);
        co_return;
    }
    if (m_errorMessage || m_creationFailure) {
        m_errorMessage.reset();
        m_creationFailure.reset();
        notify();
    }
    if (!m_pendingRecord) {
        if (!m_selectedResumeAttemptId || !m_selectedJdAttemptId || !m_selectedTierId || !scope) {
            failCreation(kMissingSelection);
            co_return;
        }
        QString requestId = m_requestIdFactory().trimmed();
        if (requestId.isEmpty()) {
            requestId = newRequestId();
        }
        MockInterviewPrepPendingRecord record{*scope, *m_selectedResumeAttemptId, *m_selectedJdAttemptId, *m_selectedTierId, requestId,
                                              std::nullopt};
        setGenerationStage(MockInterviewPlanGenerationStage::submitting);
        // Written before anything is sent: a lost answer or a restart finds the creation again.
        const StoreLock lock = co_await guarded(this, acquireStoreLock(*scope), &releaseStoreLock);
        if (!isCurrent(accountGeneration, scope)) {
            releaseStoreLock(lock);
            co_return;
        }
        std::optional<Result<void>> written;
        try {
            written = co_await guarded(this, m_pendingStore.write(record));
        } catch (const OwnerGone &) {
            // The record is written all the same: the account's next workbench takes the creation over.
            releaseStoreLock(lock);
            throw;
        } catch (...) {
            releaseStoreLock(lock);
            throw;
        }
        releaseStoreLock(lock);
        if (!isCurrent(accountGeneration, scope)) {
            co_return;
        }
        if (written->isError()) {
            m_pendingRecord.reset();
            m_isCreating = false;
            failCreation(kUnsafeCreation, MockInterviewPlanCreationFailure::persistenceUnavailable);
            co_return;
        }
        m_pendingRecord = record;
        m_isCreating = true;
        notify();
    }
    const MockInterviewPrepPendingRecord record = *m_pendingRecord;
    if (isPendingObservationCurrent(record, accountGeneration, observationGeneration)) {
        if (!record.fitAttemptId) {
            co_await guarded(this, submitEnsure(record, accountGeneration, observationGeneration));
        } else {
            setGenerationStage(MockInterviewPlanGenerationStage::analyzingFit);
            co_await guarded(this, pollPending(record, accountGeneration, observationGeneration));
        }
        if (isObservationCurrent(accountGeneration, scope, observationGeneration)) {
            schedulePollingIfNeeded();
        }
    }
}

bool MockInterviewWorkbenchViewModel::canSubmitEnsure(const MockInterviewPrepPendingRecord &record, qint64 accountGeneration,
                                                      std::optional<qint64> observationGeneration) const
{
    return m_scopeResolved && m_pendingRestored && isPendingObservationCurrent(record, accountGeneration, observationGeneration);
}

QCoro::Task<void> MockInterviewWorkbenchViewModel::submitEnsure(MockInterviewPrepPendingRecord record, qint64 accountGeneration,
                                                                std::optional<qint64> observationGeneration)
{
    if (!canSubmitEnsure(record, accountGeneration, observationGeneration)) {
        co_return;
    }
    setGenerationStage(MockInterviewPlanGenerationStage::submitting);
    Result<MockInterviewPrepEnsureResult> answer = Result<MockInterviewPrepEnsureResult>::error(std::exception_ptr());
    try {
        answer = co_await guarded(
            this, m_repository.ensurePrep(record.jdAttemptId, record.requestId, record.resumeAnalysisAttemptId, record.tier));
    } catch (const std::exception &) {
        answer = Result<MockInterviewPrepEnsureResult>::error(std::current_exception());
    }
    if (!canSubmitEnsure(record, accountGeneration, observationGeneration)) {
        co_return;
    }
    if (answer.isError()) {
        const std::optional<ApiError> apiError = answer.errorAs<ApiError>();
        const bool passing = !apiError || apiError->businessCode() == 502001
            || (apiError->businessCode() == 0 && (apiError->httpStatusCode() == 408 || apiError->httpStatusCode() >= 500));
        if (passing) {
            // The outcome is unknown or passing: the next tick sends the same request id again.
            setGenerationStage(MockInterviewPlanGenerationStage::submitting);
            co_return;
        }
        TerminalChange change;
        if (apiError->businessCode() == 411004) {
            change = TerminalChange{TerminalChange::Kind::rejection, MockInterviewPlanCreationFailure::insufficientPoints,
                                    kInsufficientPointsForPlan, false, 0};
        } else if (apiError->businessCode() == 411005) {
            change = TerminalChange{TerminalChange::Kind::rejection, MockInterviewPlanCreationFailure::freeQuotaExhausted, kFreeQuotaExhausted,
                                    true, 0};
        }
        (void)co_await guarded(this, commitTerminalTransition(record, accountGeneration, observationGeneration, change));
        co_return;
    }
    const MockInterviewPrepEnsureResult ensured = answer.value();
    if (ensured.status == MockInterviewPrepStatus::failed || ensured.status == MockInterviewPrepStatus::abandoned) {
        (void)co_await guarded(this, commitTerminalTransition(record, accountGeneration, observationGeneration, TerminalChange{}));
        co_return;
    }
    const MockInterviewPrepPendingRecord accepted = record.withFitAttemptId(ensured.attemptId);
    const StoreLock lock = co_await guarded(this, acquireStoreLock(record.accountScope), &releaseStoreLock);
    if (!canSubmitEnsure(record, accountGeneration, observationGeneration)) {
        releaseStoreLock(lock);
        co_return;
    }
    std::optional<Result<void>> written;
    try {
        written = co_await guarded(this, m_pendingStore.write(accepted));
    } catch (const OwnerGone &) {
        releaseStoreLock(lock);
        throw;
    } catch (...) {
        releaseStoreLock(lock);
        throw;
    }
    releaseStoreLock(lock);
    if (!canSubmitEnsure(record, accountGeneration, observationGeneration)) {
        co_return;
    }
    if (written->isError()) {
        // Still without a fit attempt in memory: the next tick repeats the ensure request.
        setGenerationStage(MockInterviewPlanGenerationStage::submitting);
        co_return;
    }
    m_pendingRecord = accepted;
    setStatusRefreshFailed(false);
    if (ensured.status == MockInterviewPrepStatus::succeeded) {
        m_fitSucceeded = true;
        setGenerationStage(MockInterviewPlanGenerationStage::generatingProtocol);
        co_await guarded(this, pollProtocol(accepted, accountGeneration, observationGeneration));
    } else {
        m_fitSucceeded = false;
        setGenerationStage(MockInterviewPlanGenerationStage::analyzingFit);
    }
}

QCoro::Task<void> MockInterviewWorkbenchViewModel::pollPending(MockInterviewPrepPendingRecord record, qint64 accountGeneration,
                                                               std::optional<qint64> observationGeneration)
{
    if (!isPendingObservationCurrent(record, accountGeneration, observationGeneration)) {
        co_return;
    }
    if (!record.fitAttemptId) {
        co_await guarded(this, startCreate(observationGeneration));
        co_return;
    }
    if (m_fitSucceeded) {
        co_await guarded(this, pollProtocol(record, accountGeneration, observationGeneration));
        co_return;
    }
    Result<MockInterviewFitStatus> answer = Result<MockInterviewFitStatus>::error(std::exception_ptr());
    try {
        answer = co_await guarded(this, m_repository.getFitStatus(*record.fitAttemptId));
    } catch (const std::exception &) {
        answer = Result<MockInterviewFitStatus>::error(std::current_exception());
    }
    if (!isPendingObservationCurrent(record, accountGeneration, observationGeneration)) {
        co_return;
    }
    if (answer.isError()) {
        setStatusRefreshFailed(true);
        co_return;
    }
    setStatusRefreshFailed(false);
    switch (answer.value().status) {
    case MockInterviewPrepStatus::queued:
    case MockInterviewPrepStatus::running:
        setGenerationStage(MockInterviewPlanGenerationStage::analyzingFit);
        break;
    case MockInterviewPrepStatus::succeeded:
        m_fitSucceeded = true;
        setGenerationStage(MockInterviewPlanGenerationStage::generatingProtocol);
        co_await guarded(this, pollProtocol(record, accountGeneration, observationGeneration));
        break;
    case MockInterviewPrepStatus::failed:
    case MockInterviewPrepStatus::abandoned:
        (void)co_await guarded(this, commitTerminalTransition(record, accountGeneration, observationGeneration, TerminalChange{}));
        break;
    }
}

QCoro::Task<void> MockInterviewWorkbenchViewModel::pollProtocol(MockInterviewPrepPendingRecord record, qint64 accountGeneration,
                                                                std::optional<qint64> observationGeneration)
{
    if (!record.fitAttemptId || !isPendingObservationCurrent(record, accountGeneration, observationGeneration)) {
        co_return;
    }
    Result<MockInterviewProtocolStatus> answer = Result<MockInterviewProtocolStatus>::error(std::exception_ptr());
    try {
        answer = co_await guarded(this, m_repository.getProtocolStatusByFit(*record.fitAttemptId));
    } catch (const std::exception &) {
        answer = Result<MockInterviewProtocolStatus>::error(std::current_exception());
    }
    if (!isPendingObservationCurrent(record, accountGeneration, observationGeneration)) {
        co_return;
    }
    if (answer.isError()) {
        setStatusRefreshFailed(true);
        setGenerationStage(MockInterviewPlanGenerationStage::generatingProtocol);
        co_return;
    }
    setStatusRefreshFailed(false);
    switch (answer.value().status) {
    case MockInterviewPrepStatus::queued:
    case MockInterviewPrepStatus::running:
        setGenerationStage(MockInterviewPlanGenerationStage::generatingProtocol);
        break;
    case MockInterviewPrepStatus::succeeded: {
        TerminalChange ready;
        ready.kind = TerminalChange::Kind::ready;
        ready.planId = answer.value().attemptId;
        const bool applied = co_await guarded(this, commitTerminalTransition(record, accountGeneration, observationGeneration, ready));
        if (applied && m_deferredReadyObligation) {
            co_await guarded(this, refreshDeferredReadyIfNeeded(accountGeneration, record.accountScope, *m_deferredReadyObligation,
                                                                observationGeneration));
        }
        break;
    }
    case MockInterviewPrepStatus::failed:
    case MockInterviewPrepStatus::abandoned:
        (void)co_await guarded(this, commitTerminalTransition(record, accountGeneration, observationGeneration, TerminalChange{}));
        break;
    }
}

QCoro::Task<MockInterviewWorkbenchViewModel::CleanupOutcome>
MockInterviewWorkbenchViewModel::clearPendingIfExact(MockInterviewPrepPendingStore &store, MockInterviewPrepPendingRecord record)
{
    // Once begun, this runs to its end: the record of a finished creation goes even when nobody is left to show the end.
    // no object to guard: a static step over the application's store
    const Result<std::optional<MockInterviewPrepPendingRecord>> stored = co_await store.read(record.accountScope);
    if (stored.isError()) {
        co_return CleanupOutcome{CleanupDisposition::failed, std::nullopt};
    }
    if (!stored.value()) {
        co_return CleanupOutcome{CleanupDisposition::completed, std::nullopt};
    }
    if (stored.value() != record) {
        co_return CleanupOutcome{CleanupDisposition::superseded, stored.value()};
    }
    // no object to guard: as the read above
    const Result<void> cleared = co_await store.clear(record.accountScope);
    co_return CleanupOutcome{cleared.isOk() ? CleanupDisposition::completed : CleanupDisposition::failed, std::nullopt};
}

QCoro::Task<bool> MockInterviewWorkbenchViewModel::commitTerminalTransition(MockInterviewPrepPendingRecord record, qint64 accountGeneration,
                                                                            std::optional<qint64> observationGeneration, TerminalChange change)
{
    if (!isPendingObservationCurrent(record, accountGeneration, observationGeneration)) {
        co_return false;
    }
    // The stored record goes first: the end is shown only once a restart can no longer resume it.
    const StoreLock lock = co_await guarded(this, acquireStoreLock(record.accountScope), &releaseStoreLock);
    std::optional<CleanupOutcome> outcome;
    try {
        if (isPendingObservationCurrent(record, accountGeneration, observationGeneration)) {
            // Once begun, the clean-up runs to its end even when nobody is left to show the outcome.
            outcome = co_await guarded(this, clearPendingIfExact(m_pendingStore, record));
        }
    } catch (const OwnerGone &) {
        releaseStoreLock(lock);
        throw;
    } catch (...) {
        releaseStoreLock(lock);
        throw;
    }
    releaseStoreLock(lock);
    if (!outcome || !isTerminalReconciliationCurrent(record, accountGeneration)) {
        co_return false;
    }
    switch (outcome->disposition) {
    case CleanupDisposition::completed:
        applyTerminalChange(record, change);
        notify();
        co_return true;
    case CleanupDisposition::superseded:
        // Another workbench of this account started a creation since: follow that one instead.
        followRecord(*outcome->storedRecord);
        m_statusRefreshFailed = false;
        notify();
        co_return false;
    case CleanupDisposition::failed:
        setStatusRefreshFailed(true);
        co_return false;
    }
    co_return false;
}

void MockInterviewWorkbenchViewModel::applyTerminalChange(const MockInterviewPrepPendingRecord &record, const TerminalChange &change)
{
    m_pendingRecord.reset();
    m_isCreating = false;
    m_fitSucceeded = false;
    m_statusRefreshFailed = false;
    switch (change.kind) {
    case TerminalChange::Kind::failure:
        m_generationStage = MockInterviewPlanGenerationStage::failed;
        m_creationFailure = MockInterviewPlanCreationFailure::service;
        break;
    case TerminalChange::Kind::rejection:
        m_generationStage = MockInterviewPlanGenerationStage::failed;
        m_creationFailure = change.failure;
        m_errorMessage = change.message;
        if (change.selectGeneralTier) {
            const bool offered = std::any_of(m_tiers.cbegin(), m_tiers.cend(), [](const MockInterviewPrepTier &tier) { return tier.id == kGeneralTier; });
            m_selectedTierId = offered ? std::optional<QString>(kGeneralTier) : std::nullopt;
            m_resetTierOnNextConfig = false;
        }
        break;
    case TerminalChange::Kind::ready:
        m_generationStage = MockInterviewPlanGenerationStage::ready;
        m_creationFailure.reset();
        m_errorMessage.reset();
        if (record.tier == QLatin1String("free")) {
            // The free plan is used: the next configuration moves the selection off it.
            m_resetTierOnNextConfig = true;
        }
        m_readyPlanId = change.planId;
        m_pinnedPlanId = change.planId;
        m_plans.reset();
        m_deferredReadyScope = record.accountScope;
        m_deferredReadyObligation = ++m_deferredReadyCounter;
        m_deferredReadyPlanId = change.planId;
        break;
    }
}

QCoro::Task<void> MockInterviewWorkbenchViewModel::refreshDeferredReadyIfNeeded(qint64 accountGeneration, std::optional<QString> scope,
                                                                                qint64 obligationToken,
                                                                                std::optional<qint64> observationGeneration)
{
    if (!isDeferredReadyRefreshCurrent(accountGeneration, scope, obligationToken, observationGeneration)) {
        co_return;
    }
    const std::optional<qint64> token = obligationToken;
    const std::optional<RecoveryContext> noContext;
    const bool configLoaded = co_await guarded(this, loadPrepConfig(accountGeneration, scope, observationGeneration, token, noContext));
    if (!isDeferredReadyRefreshCurrent(accountGeneration, scope, obligationToken, observationGeneration)) {
        co_return;
    }
    const bool pagesLoaded = co_await guarded(this, refreshPlanPages(accountGeneration, scope, observationGeneration, token, std::nullopt));
    if (!isDeferredReadyRefreshCurrent(accountGeneration, scope, obligationToken, observationGeneration)) {
        co_return;
    }
    const QList<MockInterviewPlanSummary> &all = plans();
    const bool listed = std::any_of(all.cbegin(), all.cend(), [this](const MockInterviewPlanSummary &plan) {
        return plan.attemptId == m_deferredReadyPlanId;
    });
    if (configLoaded && pagesLoaded && listed) {
        m_deferredReadyScope.reset();
        m_deferredReadyObligation.reset();
        m_deferredReadyPlanId.reset();
    }
    notify();
}

QCoro::Task<void> MockInterviewWorkbenchViewModel::retryCreate()
{
    if (m_foregroundRecoveryGeneration || (m_manualLoadingOwner && m_manualLoadingOwner == m_loadingOwner)) {
        failCreation(kUnsafeCreation, MockInterviewPlanCreationFailure::pendingStateUnavailable);
        co_return;
    }
    if (!m_scopeResolved) {
        const ForegroundRecoveryOutcome outcome = co_await guarded(this, recoverOnForeground());
        if (!outcome.completed || outcome.generation != m_loadGeneration || m_disposed || m_foregroundRecoveryGeneration
            || !m_scopeResolved || outcome.resumedPending) {
            co_return;
        }
    }
    if (!m_pendingRestored) {
        ++m_loadGeneration;
        const RecoveryContext context = takeRecoveryContext();
        const std::optional<qint64> taken = takeLoadingOwnershipIfActive();
        bool restored = false;
        try {
            restored = co_await guarded(this, restorePendingSelection(context));
        } catch (const OwnerGone &) {
            throw;
        } catch (...) {
            if (taken) {
                releaseLoadingOwnership(*taken);
            }
            throw;
        }
        if (taken) {
            releaseLoadingOwnership(*taken);
        }
        if (!restored || !isRecoveryContextCurrent(context)) {
            co_return;
        }
    }
    co_await guarded(this, createPlan());
}

} // namespace vq
