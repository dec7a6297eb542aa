#include "resume_analysis_view_model.h"

#include "resume_analysis/api/resume_analysis_api_models.h"
#include "resume_analysis/data/resume_analysis_repository.h"

#include "account/data/user_repository.h"
#include "resumes/view_models/resume_view_model.h"

#include "api/api_errors.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/exceptions.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"
#include "utils/type_error.h"

#include <QUuid>

namespace vq {

namespace {

const QString kResumeAnalysisAction = QStringLiteral("resume_analysis_action");

// Sends one event for nobody to wait on; the analytics service's own exceptions stay here.
QCoro::Task<void> sendResumeAnalysisEvent(AppAnalyticsService &analytics, QString event, AnalyticsProperties properties)
{
    try {
        // no object to guard: an event sent for nobody to wait on; nothing is read after it
        co_await analytics.track(std::move(event), std::move(properties));
    } catch (const Exception &) {
    } catch (const TypeError &) {
    }
}

QString defaultAnalysisRequestId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::optional<qint64> businessCodeOf(const std::exception_ptr &error)
{
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &apiError) {
        return apiError.businessCode();
    } catch (...) {
        return std::nullopt;
    }
}

bool isAnalysisFormatError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FormatException &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

QString nameOf(ResumeAnalysisIssueKind kind)
{
    switch (kind) {
    case ResumeAnalysisIssueKind::invalidResumeId: return QStringLiteral("invalidResumeId");
    case ResumeAnalysisIssueKind::saveFailed: return QStringLiteral("saveFailed");
    case ResumeAnalysisIssueKind::configLoadFailed: return QStringLiteral("configLoadFailed");
    case ResumeAnalysisIssueKind::balanceLoadFailed: return QStringLiteral("balanceLoadFailed");
    case ResumeAnalysisIssueKind::attemptsLoadFailed: return QStringLiteral("attemptsLoadFailed");
    case ResumeAnalysisIssueKind::attemptLoadFailed: return QStringLiteral("attemptLoadFailed");
    case ResumeAnalysisIssueKind::attemptResumeMismatch: return QStringLiteral("attemptResumeMismatch");
    case ResumeAnalysisIssueKind::createFailed: return QStringLiteral("createFailed");
    case ResumeAnalysisIssueKind::insufficientPoints: return QStringLiteral("insufficientPoints");
    case ResumeAnalysisIssueKind::freeQuotaChanged: return QStringLiteral("freeQuotaChanged");
    case ResumeAnalysisIssueKind::pollingTimedOut: return QStringLiteral("pollingTimedOut");
    case ResumeAnalysisIssueKind::pollingInterrupted: return QStringLiteral("pollingInterrupted");
    }
    return {};
}

PendingResumeAnalysisCreate PendingResumeAnalysisCreate::fromRecord(const ResumeAnalysisPendingCreateRecord &record)
{
    const std::optional<ResumeAnalysisDisplayTier> tier = displayTierNamed(record.displayTier());
    if (!tier) {
        throw FormatException(QStringLiteral("Unknown resume analysis display tier"));
    }
    return {record.resumeId(), record.requestId(), *tier, record.backendTierId(), record.points(), record.baselineAttemptIds()};
}

ResumeAnalysisPendingCreateRecord PendingResumeAnalysisCreate::toRecord() const
{
    return {resumeId, requestId, nameOf(displayTier), backendTierId, points, baselineAttemptIds};
}

const ResumeAnalysisPollingPolicy &ResumeAnalysisViewModel::pollingPolicy()
{
    static const ResumeAnalysisPollingPolicy policy;
    return policy;
}

ResumeAnalysisViewModel::ResumeAnalysisViewModel(AppAnalyticsService &analytics, ResumeAnalysisPendingCreateStore &pendingStore,
                                                 ResumeAnalysisRepository &repository, ResumeViewModel &resumes, QString resumeIdText,
                                                 UserRepository &users, Clock &clock, RequestIdGenerator requestIds, QObject *parent)
    : QObject(parent)
    , m_analytics(analytics)
    , m_pendingStore(pendingStore)
    , m_repository(repository)
    , m_resumes(&resumes)
    , m_resumeIdText(std::move(resumeIdText))
    , m_users(users)
    , m_clock(clock)
    , m_requestIds(requestIds ? std::move(requestIds) : RequestIdGenerator(&defaultAnalysisRequestId))
{
    m_lastResumeSaveStatus = resumes.saveStatusFor(m_resumeIdText);
    connect(&resumes, &ResumeViewModel::changed, this, &ResumeAnalysisViewModel::onResumeViewModelChanged);
}

ResumeAnalysisViewModel::~ResumeAnalysisViewModel()
{
    markGone(this);
    dispose();
}

// --- derived -------------------------------------------------------------------------------------

std::optional<qint64> ResumeAnalysisViewModel::resumeId() const
{
    bool ok = false;
    const qint64 id = m_resumeIdText.toLongLong(&ok);
    if (!ok || id < 1) {
        return std::nullopt;
    }
    return id;
}

ResumeAnalysisResumeSummary ResumeAnalysisViewModel::summary() const
{
    return summarizeResumeAnalysis(m_attempts);
}

std::optional<ResumeAnalysisAttemptSummary> ResumeAnalysisViewModel::previousSuccessfulAttempt() const
{
    const ResumeAnalysisResumeSummary s = summary();
    return s.activeAttempt ? s.latestSuccessfulAttempt : std::nullopt;
}

bool ResumeAnalysisViewModel::showingPreviousReportWhileActive() const
{
    const ResumeAnalysisResumeSummary s = summary();
    return s.activeAttempt && m_selectedAttempt && m_selectedAttempt->status == ResumeAnalysisAttemptStatus::succeeded
        && m_selectedAttempt->attemptId != s.activeAttempt->attemptId;
}

bool ResumeAnalysisViewModel::hasFailedUpdateWarning() const
{
    return summary().status == ResumeAnalysisResumeStatus::readyUpdateFailed;
}

QList<ResumeAnalysisTierOption> ResumeAnalysisViewModel::tierOptions() const
{
    return m_config ? resumeAnalysisTierOptions(*m_config) : QList<ResumeAnalysisTierOption>{};
}

std::optional<ResumeAnalysisTierOption> ResumeAnalysisViewModel::selectedTierOption() const
{
    for (const ResumeAnalysisTierOption &option : tierOptions()) {
        if (option.displayTier == m_selectedDisplayTier) {
            return option;
        }
    }
    return std::nullopt;
}

qint64 ResumeAnalysisViewModel::selectedTierCost() const
{
    const std::optional<ResumeAnalysisTierOption> option = selectedTierOption();
    return option ? option->tier.points : 0;
}

bool ResumeAnalysisViewModel::selectedTierAffordable() const
{
    const qint64 cost = selectedTierCost();
    return cost == 0 || (m_pointsBalance && *m_pointsBalance >= cost);
}

bool ResumeAnalysisViewModel::selectedTierBalanceReady() const
{
    return selectedTierCost() == 0 || (m_pointsBalance && !m_balanceError && !m_isLoadingBalance);
}

bool ResumeAnalysisViewModel::hasKnownInsufficientPoints() const
{
    const qint64 cost = selectedTierCost();
    return cost > 0 && m_pointsBalance && *m_pointsBalance < cost;
}

ResumeSaveStatus ResumeAnalysisViewModel::resumeSaveStatus() const
{
    return m_resumes ? m_resumes->saveStatusFor(m_resumeIdText) : ResumeSaveStatus::idle;
}

std::exception_ptr ResumeAnalysisViewModel::resumeSaveError() const
{
    return m_resumes ? m_resumes->saveErrorFor(m_resumeIdText) : std::exception_ptr{};
}

bool ResumeAnalysisViewModel::resumeReadyForAnalysis() const
{
    return m_resumes && m_resumes->canAnalyzeResume(m_resumeIdText);
}

bool ResumeAnalysisViewModel::canCreate() const
{
    if (!hasValidResumeId() || m_isCreating || m_isLoadingAttempts || !m_hasLoadedAttempts || m_attemptsError) {
        return false;
    }
    if (summary().activeAttempt) {
        return false;
    }
    if (!resumeReadyForAnalysis()) {
        return false;
    }
    if (m_pendingCreate) {
        return true;
    }
    if (m_isLoadingConfig || !selectedTierOption()) {
        return false;
    }
    return selectedTierBalanceReady() && selectedTierAffordable();
}

std::optional<ResumeAnalysisIssue> ResumeAnalysisViewModel::issue() const
{
    using K = ResumeAnalysisIssueKind;
    if (m_actionIssue) {
        return m_actionIssue;
    }
    if (!hasValidResumeId()) {
        return ResumeAnalysisIssue{K::invalidResumeId, {}, {}};
    }
    if (resumeSaveStatus() == ResumeSaveStatus::error) {
        return ResumeAnalysisIssue{K::saveFailed, resumeSaveError(), {}};
    }
    if (m_pollingIssue) {
        return m_pollingIssue;
    }
    const std::pair<const std::exception_ptr *, K> reads[] = {
        {&m_attemptError, K::attemptLoadFailed},
        {&m_attemptsError, K::attemptsLoadFailed},
        {&m_configError, K::configLoadFailed},
        {&m_balanceError, K::balanceLoadFailed},
    };
    for (const auto &[error, kind] : reads) {
        if (*error) {
            return ResumeAnalysisIssue{kind, *error, {}};
        }
    }
    return std::nullopt;
}

std::chrono::milliseconds ResumeAnalysisViewModel::pollElapsed() const
{
    if (!m_watchedAttemptId || !m_pollStart) {
        return std::chrono::milliseconds(0);
    }
    const qint64 ms = m_pollStart->msecsTo(m_clock.now());
    return std::chrono::milliseconds(std::max<qint64>(ms, 0));
}

// --- loading ---------------------------------------------------------------------------------------

QCoro::Task<void> ResumeAnalysisViewModel::load()
{
    if (m_isLoading || m_disposed) {
        co_return;
    }
    if (!hasValidResumeId()) {
        notify();
        co_return;
    }
    m_isLoading = true;
    notify();
    track(QStringLiteral("workspace_opened"));
    try {
        co_await guarded(this, restorePendingCreate());
        if (!m_disposed) {
            auto config = refreshConfig();
            auto balance = refreshBalance();
            auto attempts = refreshAttempts(false);
            co_await guarded(this, std::move(config));
            co_await guarded(this, std::move(balance));
            co_await guarded(this, std::move(attempts));
            if (!m_disposed) {
                const bool adopted = co_await guarded(this, recoverPendingCreateFromLoadedAttempts());
                if (!adopted && !m_disposed) {
                    co_await guarded(this, applyDefaultSelection());
                }
            }
        }
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        m_isLoading = false;
        notify();
        throw;
    }
    m_isLoading = false;
    notify();
}

QCoro::Task<void> ResumeAnalysisViewModel::refreshConfig(bool clearActionIssue)
{
    if (m_isLoadingConfig || m_disposed) {
        co_return;
    }
    m_isLoadingConfig = true;
    m_configError = nullptr;
    if (clearActionIssue) {
        m_actionIssue.reset();
    }
    notify();
    const Result<ResumeAnalysisConfig> result = co_await guarded(this, m_repository.getConfig());
    if (m_disposed) {
        co_return;
    }
    if (result.isOk()) {
        m_config = result.value();
        const QList<ResumeAnalysisTierOption> options = resumeAnalysisTierOptions(*m_config);
        const bool offered = std::any_of(options.cbegin(), options.cend(),
                                         [this](const ResumeAnalysisTierOption &o) { return o.displayTier == m_selectedDisplayTier; });
        if (!offered) {
            m_selectedDisplayTier = options.isEmpty() ? ResumeAnalysisDisplayTier::standard : options.first().displayTier;
        }
    } else {
        m_configError = result.error();
    }
    m_isLoadingConfig = false;
    notify();
}

QCoro::Task<void> ResumeAnalysisViewModel::refreshBalance()
{
    if (m_isLoadingBalance || m_disposed) {
        co_return;
    }
    m_isLoadingBalance = true;
    m_balanceError = nullptr;
    notify();
    const Result<UserProfile> profile = co_await guarded(this, m_users.getUserProfile());
    if (m_disposed) {
        co_return;
    }
    if (profile.isOk()) {
        m_pointsBalance = profile.value().point;
    } else {
        m_balanceError = profile.error();
    }
    m_isLoadingBalance = false;
    notify();
}

QCoro::Task<void> ResumeAnalysisViewModel::refreshAttempts(bool applyDefault)
{
    const std::optional<qint64> id = resumeId();
    if (!id || m_isLoadingAttempts || m_disposed) {
        co_return;
    }
    m_isLoadingAttempts = true;
    m_attemptsError = nullptr;
    notify();
    QList<ResumeAnalysisAttemptSummary> collected;
    qint64 pageCount = 1;
    for (int page = 1; page <= pageCount; ++page) {
        const Result<ResumeAnalysisAttemptList> result = co_await guarded(this, m_repository.listAttempts(page, *id));
        if (m_disposed) {
            co_return;
        }
        if (result.isError()) {
            m_attemptsError = result.error();
            m_isLoadingAttempts = false;
            notify();
            co_return;
        }
        for (const ResumeAnalysisAttemptSummary &attempt : result.value().attempts) {
            if (attempt.resumeId == *id) {
                collected.append(attempt);
            }
        }
        pageCount = std::max<qint64>(result.value().totalPages, 1);
    }
    m_attempts = sortedNewestFirst(collected);
    m_hasLoadedAttempts = true;
    m_isLoadingAttempts = false;
    notify();
    if (applyDefault) {
        co_await guarded(this, applyDefaultSelection());
    }
}

QCoro::Task<void> ResumeAnalysisViewModel::applyDefaultSelection()
{
    if (m_defaultSelectionApplied || m_disposed || !m_hasLoadedAttempts || m_attemptsError) {
        co_return;
    }
    m_defaultSelectionApplied = true;
    const ResumeAnalysisResumeSummary s = summary();
    const std::optional<ResumeAnalysisAttemptSummary> choice =
        s.activeAttempt ? s.activeAttempt : (s.latestSuccessfulAttempt ? s.latestSuccessfulAttempt : s.latestFailedAttempt);
    if (choice) {
        co_await guarded(this, selectAttempt(choice->attemptId, false));
    }
}

bool ResumeAnalysisViewModel::belongsToThisResume(const ResumeAnalysisAttemptDetail &detail) const
{
    return detail.resumeId && resumeId() && *detail.resumeId == *resumeId();
}

QCoro::Task<void> ResumeAnalysisViewModel::selectAttempt(qint64 attemptId, bool userInitiated)
{
    if (!hasValidResumeId() || attemptId < 1 || m_disposed) {
        co_return;
    }
    if (userInitiated) {
        m_defaultSelectionApplied = true;
    }
    m_showsSetup = false;
    m_actionIssue.reset();
    m_selectedAttemptId = attemptId;
    const quint64 generation = ++m_selectionGeneration;
    m_isLoadingAttempt = true;
    m_attemptError = nullptr;
    notify();
    const Result<ResumeAnalysisAttemptDetail> result = co_await guarded(this, m_repository.getAttempt(attemptId));
    if (m_disposed || generation != m_selectionGeneration) {
        co_return;
    }
    if (result.isOk()) {
        const ResumeAnalysisAttemptDetail &detail = result.value();
        if (belongsToThisResume(detail)) {
            m_selectedAttempt = detail;
            updateRowFrom(detail);
            if (isActive(detail.status)) {
                startPolling(detail.attemptId);
            } else if (detail.status == ResumeAnalysisAttemptStatus::succeeded) {
                track(QStringLiteral("report_viewed"), {{QStringLiteral("attempt_id"), detail.attemptId}});
            }
        } else {
            m_actionIssue = ResumeAnalysisIssue{ResumeAnalysisIssueKind::attemptResumeMismatch, {}, {}};
        }
    } else {
        m_attemptError = result.error();
    }
    if (generation == m_selectionGeneration) {
        m_isLoadingAttempt = false;
        notify();
    }
}

void ResumeAnalysisViewModel::updateRowFrom(const ResumeAnalysisAttemptDetail &detail)
{
    const auto row = std::find_if(m_attempts.cbegin(), m_attempts.cend(),
                                  [&detail](const ResumeAnalysisAttemptSummary &a) { return a.attemptId == detail.attemptId; });
    if (row == m_attempts.cend()) {
        return;
    }
    QList<ResumeAnalysisAttemptSummary> updated = m_attempts;
    ResumeAnalysisAttemptSummary &target = updated[row - m_attempts.cbegin()];
    target = ResumeAnalysisAttemptSummary{target.attemptId, detail.status, target.title, resumeId().value_or(0), target.createdAt};
    m_attempts = sortedNewestFirst(updated);
}

void ResumeAnalysisViewModel::selectDisplayTier(ResumeAnalysisDisplayTier tier)
{
    if (m_disposed || m_pendingCreate || tier == m_selectedDisplayTier) {
        return;
    }
    m_selectedDisplayTier = tier;
    m_actionIssue.reset();
    notify();
    track(QStringLiteral("tier_selected"), {{QStringLiteral("tier"), nameOf(tier)}});
}

void ResumeAnalysisViewModel::startNew()
{
    if (m_disposed) {
        return;
    }
    m_defaultSelectionApplied = true;
    m_showsSetup = true;
    ++m_selectionGeneration;
    m_isLoadingAttempt = false;
    m_selectedAttempt.reset();
    m_attemptError = nullptr;
    m_actionIssue.reset();
    notify();
    track(QStringLiteral("analyze_another_clicked"));
}

QCoro::Task<void> ResumeAnalysisViewModel::retrySelectedAttempt()
{
    std::optional<qint64> id = m_selectedAttemptId;
    if (!id) {
        const ResumeAnalysisResumeSummary s = summary();
        for (const auto &candidate : {s.activeAttempt, s.latestSuccessfulAttempt, s.latestFailedAttempt}) {
            if (candidate) {
                id = candidate->attemptId;
                break;
            }
        }
    }
    if (id) {
        co_await guarded(this, selectAttempt(*id, true));
    } else {
        co_await guarded(this, refreshAttempts(true));
    }
}

QCoro::Task<Result<void>> ResumeAnalysisViewModel::retryResumeSave()
{
    if (!m_resumes) {
        co_return Result<void>::error(StateException(QStringLiteral("the resume list is gone")));
    }
    Result<void> result = co_await guarded(this, m_resumes->retryResumeSave(m_resumeIdText));
    if (m_disposed) {
        co_return result;
    }
    if (result.isOk()) {
        if (m_actionIssue && m_actionIssue->kind == ResumeAnalysisIssueKind::saveFailed) {
            m_actionIssue.reset();
        }
    } else {
        m_actionIssue = ResumeAnalysisIssue{ResumeAnalysisIssueKind::saveFailed, result.error(), {}};
    }
    notify();
    co_return result;
}

void ResumeAnalysisViewModel::clearActionIssue()
{
    if (m_actionIssue) {
        m_actionIssue.reset();
        notify();
    }
}

// --- creation and recovery ----------------------------------------------------------------------

QString ResumeAnalysisViewModel::nextRequestId()
{
    const QString id = resume_analysis_json::trimWhiteSpace(m_requestIds());
    return id.isEmpty() ? defaultAnalysisRequestId() : id;
}

QCoro::Task<void> ResumeAnalysisViewModel::createAnalysis()
{
    if (m_createRunning) {
        co_await guarded(this, waitForSignalOrDestroyed(this, &ResumeAnalysisViewModel::creationFinished));
        co_return;
    }
    m_createRunning = true;
    try {
        co_await guarded(this, createAnalysisBody());
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        m_createRunning = false;
        Q_EMIT creationFinished();
        throw;
    }
    m_createRunning = false;
    Q_EMIT creationFinished();
}

QCoro::Task<void> ResumeAnalysisViewModel::createAnalysisBody()
{
    const std::optional<qint64> id = resumeId();
    if (!id || m_disposed || (!m_pendingCreate && !selectedTierOption()) || !m_hasLoadedAttempts || m_attemptsError
        || summary().activeAttempt) {
        co_return;
    }
    const bool retry = m_pendingCreate.has_value();
    if (!retry && (!selectedTierBalanceReady() || !selectedTierAffordable())) {
        if (hasKnownInsufficientPoints()) {
            m_actionIssue = ResumeAnalysisIssue{ResumeAnalysisIssueKind::insufficientPoints, {}, 410001};
            notify();
        }
        co_return;
    }
    m_isCreating = true;
    m_actionIssue.reset();
    m_pollingIssue.reset();
    notify();
    const auto finish = [this] {
        m_isCreating = false;
        notify();
    };
    try {
        // Edits made while the save ran are sent first: the analysis reads the latest saved resume.
        while (true) {
            if (!m_resumes) {
                finish();
                co_return;
            }
            const Result<void> flushed = co_await guarded(this, m_resumes->flushResumeSave(m_resumeIdText));
            if (m_disposed) {
                finish();
                co_return;
            }
            if (flushed.isError()) {
                m_actionIssue = ResumeAnalysisIssue{ResumeAnalysisIssueKind::saveFailed, flushed.error(), {}};
                track(QStringLiteral("submit_failed"), {{QStringLiteral("reason"), QStringLiteral("resume_save_failed")}});
                finish();
                co_return;
            }
            if (m_resumes && m_resumes->saveStatusFor(m_resumeIdText) == ResumeSaveStatus::idle
                && !m_resumes->hasPendingResumeSave(m_resumeIdText)) {
                break;
            }
        }
        if (!retry) {
            const ResumeAnalysisTierOption option = *selectedTierOption();
            QList<qint64> baseline;
            for (const ResumeAnalysisAttemptSummary &attempt : std::as_const(m_attempts)) {
                baseline.append(attempt.attemptId);
            }
            PendingResumeAnalysisCreate fresh{*id, nextRequestId(), option.displayTier, option.tier.id, option.tier.points, baseline};
            const Result<void> written = co_await guarded(this, m_pendingStore.write(fresh.toRecord()));
            if (m_disposed) {
                finish();
                co_return;
            }
            if (written.isError()) {
                m_actionIssue = ResumeAnalysisIssue{ResumeAnalysisIssueKind::createFailed, written.error(), {}};
                track(QStringLiteral("submit_failed"), {{QStringLiteral("reason"), QStringLiteral("idempotency_persistence_failed")}});
                finish();
                co_return;
            }
            m_pendingCreate = fresh;
        }
        const PendingResumeAnalysisCreate pending = *m_pendingCreate;
        track(QStringLiteral("submit_clicked"), {{QStringLiteral("tier"), nameOf(pending.displayTier)},
                                                 {QStringLiteral("backend_tier"), pending.backendTierId},
                                                 {QStringLiteral("points"), pending.points},
                                                 {QStringLiteral("retry"), retry}});
        const Result<ResumeAnalysisCreateResult> created
            = co_await guarded(this, m_repository.createAnalysis(pending.requestId, pending.resumeId, pending.backendTierId));
        if (m_disposed) {
            finish();
            co_return;
        }
        if (created.isOk()) {
            co_await guarded(this, clearPendingCreate(pending));
            if (m_disposed) {
                finish();
                co_return;
            }
            m_defaultSelectionApplied = true;
            auto attempts = refreshAttempts(true);
            auto balance = refreshBalance();
            co_await guarded(this, std::move(attempts));
            co_await guarded(this, std::move(balance));
            if (m_disposed) {
                finish();
                co_return;
            }
            ensureCreatedAttempt(created.value());
            m_showsSetup = false;
            co_await guarded(this, selectAttempt(created.value().attemptId, false));
        } else {
            co_await guarded(this, handleCreateError(created.error(), pending));
        }
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

QCoro::Task<void> ResumeAnalysisViewModel::handleCreateError(std::exception_ptr error, PendingResumeAnalysisCreate pending)
{
    using K = ResumeAnalysisIssueKind;
    const std::optional<qint64> code = businessCodeOf(error);
    K kind = K::createFailed;
    if (code == 402001 || code == 402002) {
        co_await guarded(this, clearPendingCreate(pending));
    } else if (code == 410001) {
        kind = K::insufficientPoints;
        co_await guarded(this, clearPendingCreate(pending));
        if (m_disposed) {
            co_return;
        }
        m_actionIssue = ResumeAnalysisIssue{kind, error, code};
        co_await guarded(this, refreshBalance());
    } else if (code == 410002) {
        kind = K::freeQuotaChanged;
        co_await guarded(this, clearPendingCreate(pending));
        if (m_disposed) {
            co_return;
        }
        m_selectedDisplayTier = ResumeAnalysisDisplayTier::standard;
        m_actionIssue = ResumeAnalysisIssue{kind, error, code};
        co_await guarded(this, refreshConfig(false));
    } else {
        const bool recovered = co_await guarded(this, recoverUncertainCreate(pending));
        if (recovered || m_disposed) {
            co_return;
        }
    }
    if (m_disposed) {
        co_return;
    }
    m_actionIssue = ResumeAnalysisIssue{kind, error, code};
    AnalyticsProperties properties{{QStringLiteral("reason"), nameOf(kind)}};
    if (code) {
        properties.append({QStringLiteral("business_code"), *code});
    }
    track(QStringLiteral("submit_failed"), properties);
    notify();
}

QCoro::Task<bool> ResumeAnalysisViewModel::recoverUncertainCreate(PendingResumeAnalysisCreate pending)
{
    co_await guarded(this, refreshAttempts(false));
    if (m_disposed || m_attemptsError) {
        co_return false;
    }
    const bool adopted = co_await guarded(this, recoverPendingCreateFromLoadedAttempts(pending));
    co_return adopted;
}

QCoro::Task<bool> ResumeAnalysisViewModel::recoverPendingCreateFromLoadedAttempts(std::optional<PendingResumeAnalysisCreate> operation)
{
    const std::optional<PendingResumeAnalysisCreate> pending = operation ? operation : m_pendingCreate;
    if (!pending || !m_hasLoadedAttempts || m_attemptsError) {
        co_return false;
    }
    QList<ResumeAnalysisAttemptSummary> candidates;
    for (const ResumeAnalysisAttemptSummary &attempt : std::as_const(m_attempts)) {
        if (attempt.resumeId == pending->resumeId && !pending->baselineAttemptIds.contains(attempt.attemptId)) {
            candidates.append(attempt);
        }
    }
    if (candidates.size() == 1) {
            const ResumeAnalysisAttemptSummary candidate = candidates.first();
        co_await guarded(this, clearPendingCreate(*pending));
        if (m_disposed) {
            co_return true;
        }
        m_defaultSelectionApplied = true;
        m_showsSetup = false;
        co_await guarded(this, selectAttempt(candidate.attemptId, false));
        if (!m_disposed) {
            track(QStringLiteral("submit_recovered"),
                  {{QStringLiteral("attempt_id"), candidate.attemptId}, {QStringLiteral("status"), nameOf(candidate.status)}});
        }
        co_return true;
    }
    if (!operation) {
        m_defaultSelectionApplied = true;
        m_showsSetup = true;
        m_selectedAttempt.reset();
        if (!m_actionIssue) {
            m_actionIssue = ResumeAnalysisIssue{ResumeAnalysisIssueKind::createFailed, {}, {}};
        }
        notify();
    }
    co_return false;
}

QCoro::Task<void> ResumeAnalysisViewModel::restorePendingCreate()
{
    const std::optional<qint64> id = resumeId();
    if (!id || m_pendingCreate) {
        co_return;
    }
    const Result<std::optional<ResumeAnalysisPendingCreateRecord>> stored = co_await guarded(this, m_pendingStore.read(*id));
    if (m_disposed) {
        co_return;
    }
    std::exception_ptr failure;
    if (stored.isError()) {
        failure = stored.error();
    } else if (stored.value()) {
        try {
            if (stored.value()->resumeId() != *id) {
                throw FormatException(QStringLiteral("Pending create resume mismatch"));
            }
            m_pendingCreate = PendingResumeAnalysisCreate::fromRecord(*stored.value());
            m_selectedDisplayTier = m_pendingCreate->displayTier;
        } catch (const Exception &) {
            failure = std::current_exception();
        }
    }
    if (!failure) {
        co_return;
    }
    m_actionIssue = ResumeAnalysisIssue{ResumeAnalysisIssueKind::createFailed, failure, {}};
    if (isAnalysisFormatError(failure)) {
        co_await guarded(this, m_pendingStore.clear(*id));
    }
}

QCoro::Task<void> ResumeAnalysisViewModel::clearPendingCreate(PendingResumeAnalysisCreate pending)
{
    m_pendingCreate.reset();
    co_await guarded(this, m_pendingStore.clear(pending.resumeId));
}

void ResumeAnalysisViewModel::ensureCreatedAttempt(const ResumeAnalysisCreateResult &result)
{
    const std::optional<qint64> id = resumeId();
    if (!id) {
        return;
    }
    const bool known = std::any_of(m_attempts.cbegin(), m_attempts.cend(),
                                   [&result](const ResumeAnalysisAttemptSummary &a) { return a.attemptId == result.attemptId; });
    if (!known) {
        QList<ResumeAnalysisAttemptSummary> updated{ResumeAnalysisAttemptSummary{result.attemptId, result.status, QString(), *id, m_clock.nowMs()}};
        updated.append(m_attempts);
        m_attempts = updated;
    }
}

// --- polling ---------------------------------------------------------------------------------------

void ResumeAnalysisViewModel::pollAttemptUntilTerminal(qint64 attemptId)
{
    if (attemptId < 1 || m_disposed) {
        return;
    }
    if (m_watchedAttemptId == attemptId && m_pollingIssue) {
        // A retry after a polling issue opens a fresh window.
        cancelPolling();
    }
    startPolling(attemptId);
}

bool ResumeAnalysisViewModel::isPollScheduled() const
{
    return m_pollTimer && m_pollTimer->isActive();
}

void ResumeAnalysisViewModel::startPolling(qint64 attemptId)
{
    if (m_watchedAttemptId != attemptId) {
        cancelPolling();
        m_watchedAttemptId = attemptId;
        m_pollStart = m_clock.now();
        m_consecutivePollErrors = 0;
        m_pollingIssue.reset();
        if (!m_isPollingPaused) {
            scheduleNextPoll(attemptId);
        }
        notify();
        return;
    }
    if (!m_isPollingPaused && !m_readsInFlight.contains(attemptId) && !(m_pollTimer && m_pollTimer->isActive())) {
        scheduleNextPoll(attemptId);
    }
}

void ResumeAnalysisViewModel::scheduleNextPoll(qint64 attemptId)
{
    if (m_pollTimer) {
        m_pollTimer->stop();
    }
    if (m_disposed || m_isPollingPaused || m_watchedAttemptId != attemptId) {
        return;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(pollElapsed());
    if (elapsed >= pollingPolicy().maxDuration) {
        finishPollingWithIssue(ResumeAnalysisIssueKind::pollingTimedOut);
        return;
    }
    if (!m_pollTimer) {
        m_pollTimer = m_clock.createTimer();
        m_pollTimer->setSingleShot(true);
        connect(m_pollTimer.get(), &AppTimer::timeout, this, [this] {
            if (m_watchedAttemptId) {
                startDetached(pollOnce(*m_watchedAttemptId), "resume analysis poll");
            }
        });
    }
    m_pollTimer->start(std::chrono::duration_cast<std::chrono::milliseconds>(pollingPolicy().intervalAt(elapsed)));
}

QCoro::Task<void> ResumeAnalysisViewModel::pollOnce(qint64 attemptId, bool allowAfterTimeout)
{
    if (m_disposed || m_isPollingPaused || m_watchedAttemptId != attemptId) {
        co_return;
    }
    if (m_readsInFlight.contains(attemptId)) {
        scheduleNextPoll(attemptId);
        co_return;
    }
    if (!allowAfterTimeout && std::chrono::duration_cast<std::chrono::microseconds>(pollElapsed()) >= pollingPolicy().maxDuration) {
        finishPollingWithIssue(ResumeAnalysisIssueKind::pollingTimedOut);
        co_return;
    }
    m_readsInFlight.insert(attemptId);
    const Result<ResumeAnalysisAttemptDetail> result = co_await guarded(this, m_repository.getAttempt(attemptId));
    m_readsInFlight.remove(attemptId);
    if (m_disposed || m_watchedAttemptId != attemptId) {
        co_return;
    }
    if (result.isOk()) {
        const ResumeAnalysisAttemptDetail &detail = result.value();
        if (!belongsToThisResume(detail)) {
            m_actionIssue = ResumeAnalysisIssue{ResumeAnalysisIssueKind::attemptResumeMismatch, {}, {}};
            cancelPolling();
            notify();
            co_return;
        }
        m_consecutivePollErrors = 0;
        m_pollingIssue.reset();
        updateRowFrom(detail);
        if (m_selectedAttempt && m_selectedAttempt->attemptId == attemptId) {
            m_selectedAttempt = detail;
        }
        if (isTerminal(detail.status)) {
            cancelPolling();
            track(QStringLiteral("analysis_completed"),
                  {{QStringLiteral("attempt_id"), detail.attemptId}, {QStringLiteral("status"), nameOf(detail.status)}});
            startDetached(refreshAttempts(true), "resume analysis list after completion");
            startDetached(refreshBalance(), "resume analysis balance after completion");
            notify();
            co_return;
        }
    } else {
        ++m_consecutivePollErrors;
        if (m_consecutivePollErrors >= pollingPolicy().maxConsecutiveErrors) {
            finishPollingWithIssue(ResumeAnalysisIssueKind::pollingInterrupted, result.error());
            co_return;
        }
    }
    notify();
    scheduleNextPoll(attemptId);
}

void ResumeAnalysisViewModel::cancelPolling()
{
    if (m_pollTimer) {
        m_pollTimer->stop();
    }
    m_watchedAttemptId.reset();
    m_pollStart.reset();
}

void ResumeAnalysisViewModel::finishPollingWithIssue(ResumeAnalysisIssueKind kind, std::exception_ptr error)
{
    m_pollingIssue = ResumeAnalysisIssue{kind, std::move(error), {}};
    cancelPolling();
    notify();
}

void ResumeAnalysisViewModel::pausePolling()
{
    if (m_disposed) {
        return;
    }
    m_isPollingPaused = true;
    if (m_pollTimer) {
        m_pollTimer->stop();
    }
    notify();
}

void ResumeAnalysisViewModel::resumePolling()
{
    if (!m_isPollingPaused || m_disposed) {
        return;
    }
    m_isPollingPaused = false;
    notify();
    if (m_watchedAttemptId) {
        startDetached(pollOnce(*m_watchedAttemptId, true), "resume analysis poll on return");
    }
}

// --- resume saves, analytics, lifetime ---------------------------------------------------------

void ResumeAnalysisViewModel::onResumeViewModelChanged()
{
    if (m_disposed || !m_resumes) {
        return;
    }
    const ResumeSaveStatus status = m_resumes->saveStatusFor(m_resumeIdText);
    if (m_lastResumeSaveStatus == ResumeSaveStatus::saving && status == ResumeSaveStatus::idle) {
        startDetached(revalidateSelectedReport(), "resume analysis report after a save");
    }
    m_lastResumeSaveStatus = status;
    notify();
}

QCoro::Task<void> ResumeAnalysisViewModel::revalidateSelectedReport()
{
    if (!m_selectedAttempt || m_selectedAttempt->status != ResumeAnalysisAttemptStatus::succeeded) {
        co_return;
    }
    const quint64 generation = m_selectionGeneration;
    const qint64 attemptId = m_selectedAttempt->attemptId;
    const Result<ResumeAnalysisAttemptDetail> result = co_await guarded(this, m_repository.getAttempt(attemptId));
    if (m_disposed || generation != m_selectionGeneration || !m_selectedAttempt || m_selectedAttempt->attemptId != attemptId
        || result.isError() || !belongsToThisResume(result.value())) {
        co_return;
    }
    m_selectedAttempt = result.value();
    updateRowFrom(result.value());
    notify();
}

void ResumeAnalysisViewModel::track(const QString &action, AnalyticsProperties extra)
{
    AnalyticsProperties properties{{QStringLiteral("screen"), QStringLiteral("resume_analysis")}, {QStringLiteral("action"), action}};
    if (const std::optional<qint64> id = resumeId()) {
        properties.append({QStringLiteral("resume_id"), *id});
    }
    properties.append(extra);
    startDetached(sendResumeAnalysisEvent(m_analytics, kResumeAnalysisAction, std::move(properties)), "resume analysis analytics");
}

void ResumeAnalysisViewModel::trackHistoryOpened()
{
    track(QStringLiteral("history_opened"));
}

void ResumeAnalysisViewModel::trackTopUpClicked()
{
    track(QStringLiteral("topup_clicked"));
}

void ResumeAnalysisViewModel::trackStartInterview(std::optional<qint64> attemptId)
{
    AnalyticsProperties extra;
    if (attemptId) {
        extra.append({QStringLiteral("attempt_id"), *attemptId});
    }
    track(QStringLiteral("go_interview_clicked"), extra);
}

void ResumeAnalysisViewModel::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    ++m_selectionGeneration;
    if (m_resumes) {
        disconnect(m_resumes.data(), nullptr, this, nullptr);
    }
    cancelPolling();
}

void ResumeAnalysisViewModel::notify()
{
    if (!m_disposed) {
        Q_EMIT changed();
    }
}

void ResumeAnalysisViewModel::start()
{
    startDetached(load(), "resume analysis load");
}

void ResumeAnalysisViewModel::create()
{
    startDetached(createAnalysis(), "resume analysis creation");
}

void ResumeAnalysisViewModel::select(qint64 attemptId)
{
    startDetached(selectAttempt(attemptId, true), "resume analysis selection");
}

void ResumeAnalysisViewModel::chooseTier(const QString &name)
{
    if (const std::optional<ResumeAnalysisDisplayTier> tier = displayTierNamed(name)) {
        selectDisplayTier(*tier);
    }
}

void ResumeAnalysisViewModel::retry()
{
    startDetached(retrySelectedAttempt(), "resume analysis retry");
}

QVariant ResumeAnalysisViewModel::selectedAttemptIdValue() const
{
    return m_selectedAttemptId ? QVariant::fromValue(*m_selectedAttemptId) : QVariant();
}

QVariant ResumeAnalysisViewModel::pointsBalanceValue() const
{
    return m_pointsBalance ? QVariant::fromValue(*m_pointsBalance) : QVariant();
}

QString ResumeAnalysisViewModel::issueKind() const
{
    const std::optional<ResumeAnalysisIssue> current = issue();
    return current ? nameOf(current->kind) : QString();
}

} // namespace vq
