#include "onboarding_flow_view_model.h"

#include "onboarding/api/onboarding_api.h"
#include "onboarding/data/onboarding_progress_store.h"

#include "copilot/home/home_interview_controller.h"
#include "interview/data/interview_default_jd_store.h"
#include "interview/data/interview_repository.h"
#include "interview/data/resume_import_account_scope_provider.h"
#include "jd_analysis/data/jd_analysis_repository.h"
#include "mock_interview/data/mock_interview_repository.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "resumes/import/resume_import_coordinator.h"

#include "api/api_errors.h"
#include "services/service_registry.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QUuid>

#include <exception>

namespace vq {

namespace {

const QString accountUnreadableText = QStringLiteral("暂时无法读取账号信息，请稍后重试");
const QString otherImportRunningText = QStringLiteral("已有一份简历正在导入，请稍候再试");
const QString importInterruptedText = QStringLiteral("简历导入中断了，请重新导入");
const QString importFailedText = QStringLiteral("简历导入失败，请换一份重新导入");
const QString tooManyImagesText = QStringLiteral("最多上传 3 张截图");
const QString imageTypeText = QStringLiteral("只支持 PNG、JPG 格式的截图");
const QString imageTooLargeText = QStringLiteral("截图太大了，每张不能超过 10MB");
const QString imageUploadFailedText = QStringLiteral("截图上传失败，请删掉后重新添加");
const QString jdRefusedText = QStringLiteral("岗位分析没能开始，请检查 JD 后重试");
const QString jdNetworkText = QStringLiteral("网络不太稳定，请稍后重试");
const QString mockRefusedText = QStringLiteral("面试官暂时没准备好，请稍后再试");
const QString mockNetworkText = QStringLiteral("网络不太稳定，请稍后再试");
const QString trialNotCountedText = QStringLiteral("面试官没能接通，请再点一次开始");
const QString settleNetworkText = QStringLiteral("网络不太稳定，请再点一次开始");

// "free" while the free quota is unused, else "general", when offered; else the first tier.
std::optional<QString> chooseTier(const QStringList &ids, bool freeQuotaUsed)
{
    const QString preferred = freeQuotaUsed ? QStringLiteral("general") : QStringLiteral("free");
    if (ids.contains(preferred)) {
        return preferred;
    }
    if (!ids.isEmpty()) {
        return ids.first();
    }
    return std::nullopt;
}

template<typename Config>
std::optional<QString> tierOf(const Result<Config> &config)
{
    if (config.isError()) {
        return std::nullopt;
    }
    QStringList ids;
    for (const auto &tier : config.value().tiers) {
        ids.append(tier.id);
    }
    return chooseTier(ids, config.value().freeQuotaUsed);
}

template<typename Status>
OnboardingTaskStatus taskStatusOf(Status status)
{
    switch (status) {
    case Status::succeeded:
        return OnboardingTaskStatus::succeeded;
    case Status::failed:
    case Status::abandoned:
        return OnboardingTaskStatus::failed;
    default:
        return OnboardingTaskStatus::running;
    }
}

template<typename T>
bool isBusinessRefusal(const Result<T> &result)
{
    const auto apiError = result.template errorAs<ApiError>();
    return apiError && apiError->businessCode() != 0;
}

template<typename T>
bool isApiError(const Result<T> &result)
{
    return result.template errorAs<ApiError>().has_value();
}

// The flow's results handed to Home, and the account's record cleared: it belongs to no flow, so
// that it ends even when the screen has gone meanwhile. The stores are the application's.
QCoro::Task<void> deliverHandOver(std::optional<InterviewJdAttachment> attachment, std::optional<QString> resumeId,
                                  std::optional<QString> scope, InterviewDefaultJdStore *defaultJdStore,
                                  QPointer<InterviewHomeHandoff> handoff, OnboardingProgressStore &store)
{
    if (attachment && defaultJdStore) {
        // no object to guard: the hand-over reads only what it was given
        co_await defaultJdStore->write(attachment);
    }
    if (handoff) {
        handoff->hand(attachment, resumeId);
    }
    if (scope) {
        // no object to guard: as above
        (void)co_await store.clear(*scope);
    }
}

} // namespace

OnboardingResumeSummary OnboardingResumeSummary::fromResume(const Resume &resume)
{
    OnboardingResumeSummary summary;
    summary.name = resume.personalInfo.name.trimmed();
    summary.experienceCount = resume.professionalExperience ? int(resume.professionalExperience->size()) : 0;
    summary.projectCount = resume.projects ? int(resume.projects->size()) : 0;
    summary.educationCount = resume.education ? int(resume.education->size()) : 0;
    if (resume.professionalExperience && !resume.professionalExperience->isEmpty()) {
        summary.firstExperience = resume.professionalExperience->first();
    }
    return summary;
}

OnboardingFlowViewModel::OnboardingFlowViewModel(OnboardingFlowDependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_homeHandoff(m_deps.homeHandoff)
    , m_pollTimer(m_deps.clock.createTimer())
{
    m_pollTimer->setSingleShot(true);
    connect(m_pollTimer.get(), &AppTimer::timeout, this, [this] { startDetached(pollCycle(), "onboarding poll cycle"); });
}

OnboardingFlowViewModel::~OnboardingFlowViewModel()
{
    markGone(this);
    dispose();
}

void OnboardingFlowViewModel::dispose()
{
    if (!*m_alive) {
        return;
    }
    *m_alive = false;
    m_pollTimer->stop();
    disconnect(m_importConnection);
}

QString OnboardingFlowViewModel::screenName(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::importResume:
        return QStringLiteral("import_resume");
    case OnboardingStep::targetJob:
        return QStringLiteral("target_job");
    case OnboardingStep::analysis:
        return QStringLiteral("analysis");
    case OnboardingStep::ready:
        return QStringLiteral("ready");
    case OnboardingStep::finished:
        return QStringLiteral("finished");
    }
    return QStringLiteral("import_resume");
}

bool OnboardingFlowViewModel::isPollScheduled() const
{
    return m_pollTimer->isActive();
}

bool OnboardingFlowViewModel::canSubmitJd() const
{
    if (m_submittingJd) {
        return false;
    }
    bool anyKey = false;
    for (const OnboardingJdImage &image : m_jdImages) {
        if (image.uploading) {
            return false;
        }
        anyKey = anyKey || image.imageKey.has_value();
    }
    return !m_jdDraft.trimmed().isEmpty() || anyKey;
}

std::optional<QString> OnboardingFlowViewModel::jobTitle() const
{
    if (m_jdAnalysis && m_jdAnalysis->reportV2) {
        const QString title = m_jdAnalysis->reportV2->displayTitle().trimmed();
        if (!title.isEmpty()) {
            return title;
        }
    }
    if (m_progress && m_progress->jdPresetLabel) {
        return m_progress->jdPresetLabel;
    }
    return std::nullopt;
}

std::optional<ResumeImportClientPhase> OnboardingFlowViewModel::importPhase() const
{
    if (!m_progress || !m_progress->resumeImportRequestId || m_progress->resumeId || m_importError) {
        return std::nullopt;
    }
    const auto session = m_deps.importCoordinator.sessionForRequest(*m_progress->resumeImportRequestId);
    return session ? std::optional(session->phase) : std::nullopt;
}

void OnboardingFlowViewModel::notify()
{
    if (*m_alive) {
        Q_EMIT changed();
    }
}

QString OnboardingFlowViewModel::newRequestId()
{
    return m_deps.requestIds ? m_deps.requestIds() : QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QCoro::Task<void> OnboardingFlowViewModel::save()
{
    // Once disposed or left, the record belongs to nobody here: the hand-over may have cleared it.
    if (!m_progress || !*m_alive) {
        co_return;
    }
    // A failed write is ignored: the flow goes on and the next change writes the whole record again.
    const OnboardingProgress copy = *m_progress;
    (void)co_await guarded(this, m_deps.progressStore.write(copy));
}

void OnboardingFlowViewModel::saveDetached()
{
    if (m_progress) {
        startDetached(m_deps.progressStore.write(*m_progress), "onboarding progress write");
    }
}

QCoro::Task<void> OnboardingFlowViewModel::goTo(OnboardingStep step)
{
    if (!*m_alive || !m_progress || m_progress->step == step) {
        co_return;
    }
    m_progress = m_progress->copyWith({.step = step});
    co_await guarded(this, save());
    if (!*m_alive) {
        co_return;
    }
    recordPageView();
    notify();
}

void OnboardingFlowViewModel::recordPageView()
{
    const OnboardingStep current = step();
    if (m_lastTrackedStep == current) {
        return;
    }
    m_lastTrackedStep = current;
    track(QStringLiteral("page_viewed"));
}

void OnboardingFlowViewModel::track(const QString &action, const std::optional<QString> &screen, const AnalyticsProperties &properties)
{
    AnalyticsProperties all{{QStringLiteral("screen"), QStringLiteral("onboarding_") + screen.value_or(screenName(step()))},
                            {QStringLiteral("action"), action}};
    all.append(properties);
    startDetached(m_deps.analytics.track(QStringLiteral("onboarding_action"), all), "onboarding analytics");
}

void OnboardingFlowViewModel::trackOutcome(const QString &action, qint64 attemptId, const AnalyticsProperties &properties)
{
    if (!m_progress) {
        return;
    }
    const QString key = action + QLatin1Char(':') + QString::number(attemptId);
    if (m_progress->reportedEvents.contains(key)) {
        return;
    }
    QStringList reported = m_progress->reportedEvents;
    reported.append(key);
    m_progress = m_progress->copyWith({.reportedEvents = reported});
    saveDetached();
    track(action, QStringLiteral("analysis"), properties);
}

AnalyticsProperties OnboardingFlowViewModel::elapsedSince(const std::optional<qint64> &startedAt) const
{
    if (!startedAt) {
        return {};
    }
    return {{QStringLiteral("elapsed_seconds"), (m_deps.clock.elapsedMs() - *startedAt) / 1000}};
}

// ---- Start, import ----

QCoro::Task<void> OnboardingFlowViewModel::start()
{
    if (!*m_alive) {
        co_return;
    }
    m_loading = true;
    m_loadError.reset();
    notify();

    const Result<std::optional<QString>> scope = co_await guarded(this, m_deps.accountScope.currentAccountScope());
    if (!*m_alive) {
        co_return;
    }
    if (scope.isError() || !scope.value() || scope.value()->trimmed().isEmpty()) {
        m_loading = false;
        m_loadError = accountUnreadableText;
        notify();
        co_return;
    }
    const QString accountScope = *scope.value();

    const Result<std::optional<OnboardingProgress>> read = co_await guarded(this, m_deps.progressStore.read(accountScope));
    if (!*m_alive) {
        co_return;
    }
    std::optional<OnboardingProgress> progress = read.isOk() ? read.value() : std::nullopt;
    const bool created = !progress;
    if (created) {
        OnboardingProgress fresh;
        fresh.accountScope = accountScope;
        fresh.step = OnboardingStep::importResume;
        fresh.startedAtMs = m_deps.clock.now().toMSecsSinceEpoch();
        m_progress = fresh;
        co_await guarded(this, save());
        if (!*m_alive) {
            co_return;
        }
    } else {
        m_progress = progress;
    }

    if (!m_importConnection) {
        m_importConnection = connect(&m_deps.importCoordinator, &ResumeImportCoordinator::changed, this, [this] { onImportChanged(); });
    }
    startDetached(recoverImport(), "onboarding import recovery");
    m_loading = false;
    track(created ? QStringLiteral("flow_started") : QStringLiteral("flow_resumed"));
    recordPageView();
    notify();
    onImportChanged();
    restoreTasks();
}

QCoro::Task<void> OnboardingFlowViewModel::recoverImport()
{
    co_await guarded(this, m_deps.importCoordinator.activate());
    if (!*m_alive || !m_progress || !m_progress->resumeImportRequestId || m_progress->resumeId) {
        co_return;
    }
    if (!m_deps.importCoordinator.sessionForRequest(*m_progress->resumeImportRequestId)) {
        m_importError = importInterruptedText;
        notify();
    }
}

QCoro::Task<void> OnboardingFlowViewModel::importResume(QString filePath, QString fileName)
{
    if (!m_progress || !*m_alive) {
        co_return;
    }
    const OnboardingStep target = m_progress->jdAttemptId ? OnboardingStep::analysis : OnboardingStep::targetJob;
    if (const auto active = m_deps.importCoordinator.activeSession()) {
        if (active->requestId == m_progress->resumeImportRequestId) {
            co_await guarded(this, goTo(target));
        } else {
            m_importError = otherImportRunningText;
            notify();
        }
        co_return;
    }

    const QString requestId = m_deps.importCoordinator.beginImport(filePath);
    m_importError.reset();
    m_resumeSummary.reset();
    m_resumeAnalysis.reset();
    m_resumeAnalysisStatus = OnboardingTaskStatus::idle;
    resetPlan();
    m_progress = m_progress->copyWith({.step = target,
                                       .resumeImportRequestId = requestId,
                                       .resumeId = clearField<qint64>(),
                                       .resumeFileName = fileName,
                                       .resumeAnalysisRequestId = clearField<QString>(),
                                       .resumeAnalysisAttemptId = clearField<qint64>(),
                                       .prepRequestId = clearField<QString>(),
                                       .fitAttemptId = clearField<qint64>(),
                                       .mockRequestId = clearField<QString>(),
                                       .mockSessionId = clearField<qint64>()});
    co_await guarded(this, save());
    if (!*m_alive) {
        co_return;
    }
    track(QStringLiteral("resume_import_started"), QStringLiteral("import_resume"));
    recordPageView();
    notify();
    onImportChanged();
}

QCoro::Task<void> OnboardingFlowViewModel::restartImport()
{
    if (m_importError) {
        co_await guarded(this, goTo(OnboardingStep::importResume));
    }
}

void OnboardingFlowViewModel::onImportChanged()
{
    if (!*m_alive || !m_progress || !m_progress->resumeImportRequestId || m_progress->resumeId) {
        return;
    }
    const QString requestId = *m_progress->resumeImportRequestId;
    const auto session = m_deps.importCoordinator.sessionForRequest(requestId);
    if (!session) {
        return;
    }
    switch (session->phase) {
    case ResumeImportClientPhase::completed: {
        const auto resumeId = session->resumeId();
        if (!resumeId) {
            return;
        }
        m_progress = m_progress->copyWith({.resumeId = *resumeId});
        saveDetached();
        if (session->thread && session->thread->resume) {
            m_resumeSummary = OnboardingResumeSummary::fromResume(*session->thread->resume);
        } else {
            startDetached(loadResumeSummary(*resumeId), "onboarding resume summary");
        }
        track(QStringLiteral("resume_import_result"), QStringLiteral("import_resume"), {{QStringLiteral("result"), QStringLiteral("succeeded")}});
        startDetached(m_deps.importCoordinator.acknowledge(requestId), "onboarding import acknowledgement");
        startDetached(createResumeAnalysis(), "onboarding resume analysis");
        notify();
        return;
    }
    case ResumeImportClientPhase::failed:
        if (!m_importError) {
            m_importError = session->message.value_or(importFailedText);
            track(QStringLiteral("resume_import_result"), QStringLiteral("import_resume"), {{QStringLiteral("result"), QStringLiteral("failed")}});
            notify();
        }
        return;
    default:
        if (m_lastImportPhase != session->phase) {
            m_lastImportPhase = session->phase;
            notify();
        }
        return;
    }
}

QCoro::Task<void> OnboardingFlowViewModel::loadResumeSummary(qint64 resumeId)
{
    const QString id = QString::number(resumeId);
    const Result<Thread> thread = co_await guarded(this, m_deps.interview.getResume(id));
    if (!*m_alive || !m_progress || m_progress->resumeId != resumeId || thread.isError() || !thread.value().resume) {
        co_return;
    }
    m_resumeSummary = OnboardingResumeSummary::fromResume(*thread.value().resume);
    notify();
}

// ---- The job description ----

void OnboardingFlowViewModel::updateJdDraft(const QString &text)
{
    if (text == m_jdDraft) {
        return;
    }
    m_jdDraft = text;
    if (const auto preset = onboardingJdPresetById(m_selectedPresetId); preset && preset->jdText != text) {
        m_selectedPresetId.reset();
    }
    m_jdError.reset();
    notify();
}

void OnboardingFlowViewModel::selectPreset(const OnboardingJdPreset &preset)
{
    m_selectedPresetId = preset.id;
    m_jdDraft = preset.jdText;
    m_jdError.reset();
    notify();
}

void OnboardingFlowViewModel::selectPresetById(const QString &id)
{
    if (const auto preset = onboardingJdPresetById(id)) {
        selectPreset(*preset);
    }
}

QCoro::Task<void> OnboardingFlowViewModel::attachJdImage(QByteArray bytes, QString contentType)
{
    if (!*m_alive) {
        co_return;
    }
    QString refusal;
    if (m_jdImages.size() >= maxJdImages) {
        refusal = tooManyImagesText;
    } else if (contentType != QLatin1String("image/png") && contentType != QLatin1String("image/jpeg")) {
        refusal = imageTypeText;
    } else if (bytes.size() > maxJdImageBytes) {
        refusal = imageTooLargeText;
    }
    if (!refusal.isEmpty()) {
        m_jdError = refusal;
        notify();
        co_return;
    }
    OnboardingJdImage image;
    image.localId = newRequestId();
    image.bytes = bytes;
    image.contentType = contentType;
    image.uploading = true;
    m_jdImages.append(image);
    m_jdError.reset();
    notify();
    co_await guarded(this, uploadJdImage(image.localId, std::move(bytes), std::move(contentType)));
}

QCoro::Task<void> OnboardingFlowViewModel::uploadJdImage(QString localId, QByteArray bytes, QString contentType)
{
    JdAnalysisImageUploadInput input{std::move(bytes), std::move(contentType)};
    const Result<QString> key = co_await guarded(this, m_deps.jdAnalysis.uploadImage(std::move(input)));
    if (!*m_alive) {
        co_return;
    }
    for (OnboardingJdImage &image : m_jdImages) {
        if (image.localId != localId) {
            continue;
        }
        OnboardingJdImage updated = image;
        updated.uploading = false;
        if (key.isOk()) {
            updated.imageKey = key.value();
        } else {
            updated.failed = true;
            m_jdError = imageUploadFailedText;
        }
        image = updated;
        notify();
        co_return;
    }
}

void OnboardingFlowViewModel::removeJdImage(const QString &localId)
{
    m_jdImages.removeIf([&localId](const OnboardingJdImage &image) { return image.localId == localId; });
    const bool anyFailed = std::any_of(m_jdImages.cbegin(), m_jdImages.cend(), [](const OnboardingJdImage &image) { return image.failed; });
    if (!anyFailed) {
        m_jdError.reset();
    }
    notify();
}

QCoro::Task<void> OnboardingFlowViewModel::submitJd()
{
    if (!m_progress || !canSubmitJd()) {
        co_return;
    }
    const QString text = m_jdDraft.trimmed();
    QStringList keys;
    for (const OnboardingJdImage &image : m_jdImages) {
        if (image.imageKey) {
            keys.append(*image.imageKey);
        }
    }
    if (m_progress->jdAttemptId && m_submittedJdText == text && m_submittedJdImageKeys == keys) {
        co_await guarded(this, goTo(OnboardingStep::analysis));
        co_return;
    }
    const auto preset = onboardingJdPresetById(m_selectedPresetId);
    OnboardingJdSource source = OnboardingJdSource::mixed;
    if (preset) {
        source = OnboardingJdSource::preset;
    } else if (keys.isEmpty()) {
        source = OnboardingJdSource::text;
    } else if (text.isEmpty()) {
        source = OnboardingJdSource::screenshot;
    }
    std::optional<QString> presetLabel;
    if (preset) {
        presetLabel = preset->title;
    }
    const bool created = co_await guarded(this, createJdAnalysis(keys, presetLabel, source, text));
    Q_UNUSED(created);
}

QCoro::Task<bool> OnboardingFlowViewModel::createJdAnalysis(QStringList keys, std::optional<QString> presetLabel, OnboardingJdSource source,
                                                            QString text)
{
    if (!m_progress) {
        co_return false;
    }
    m_submittingJd = true;
    m_jdError.reset();
    notify();

    // A retry of the same input reuses the request id, so a creation whose answer was lost is
    // answered with the same attempt.
    QString requestId;
    if (m_progress->jdPendingRequestId && text == m_progress->jdText.value_or(QString()) && keys == m_progress->jdImageKeys) {
        requestId = *m_progress->jdPendingRequestId;
    } else {
        requestId = newRequestId();
    }
    m_progress = m_progress->copyWith({.jdPendingRequestId = requestId,
                                       .jdText = text.isEmpty() ? clearField<QString>() : OnboardingField<QString>(text),
                                       .jdImageKeys = keys});
    co_await guarded(this, save());
    if (!*m_alive) {
        co_return false;
    }
    const Result<JdAnalysisConfig> config = co_await guarded(this, m_deps.jdAnalysis.getConfig());
    const auto tier = tierOf(config);
    if (!*m_alive) {
        co_return false;
    }
    const Result<JdAnalysisCreateResult> created = co_await guarded(this, m_deps.jdAnalysis.createAnalysis(keys, text, requestId, tier));
    if (!*m_alive) {
        co_return false;
    }
    m_submittingJd = false;
    if (created.isError() || !m_progress) {
        m_jdError = isBusinessRefusal(created) ? jdRefusedText : jdNetworkText;
        notify();
        co_return false;
    }
    m_submittedJdText = text;
    m_submittedJdImageKeys = keys;
    m_jdAnalysis.reset();
    m_jdAnalysisStatus = OnboardingTaskStatus::running;
    m_jdAnalysisStartedAt = m_deps.clock.elapsedMs();
    resetPlan();
    m_progress = m_progress->copyWith({.step = OnboardingStep::analysis,
                                       .jdRequestId = requestId,
                                       .jdPendingRequestId = clearField<QString>(),
                                       .jdAttemptId = created.value().attemptId,
                                       .jdSource = source,
                                       .jdPresetLabel = presetLabel ? OnboardingField<QString>(*presetLabel) : clearField<QString>(),
                                       .prepRequestId = clearField<QString>(),
                                       .fitAttemptId = clearField<qint64>(),
                                       .mockRequestId = clearField<QString>(),
                                       .mockSessionId = clearField<qint64>()});
    co_await guarded(this, save());
    if (!*m_alive) {
        co_return false;
    }
    recordPageView();
    track(QStringLiteral("jd_submitted"), QStringLiteral("target_job"),
          {{QStringLiteral("jd_source"), onboardingJdSourceName(source)}, {QStringLiteral("image_count"), int(keys.size())}});
    schedulePoll(std::chrono::milliseconds(0));
    notify();
    co_return true;
}

// ---- Navigation, leaving ----

QCoro::Task<void> OnboardingFlowViewModel::openInterviewer()
{
    if (m_prepStatus == OnboardingTaskStatus::succeeded && m_interviewPlan) {
        co_await guarded(this, goTo(OnboardingStep::ready));
    }
}

QCoro::Task<void> OnboardingFlowViewModel::goBack()
{
    if (step() == OnboardingStep::ready) {
        co_await guarded(this, goTo(OnboardingStep::analysis));
    }
}

QCoro::Task<bool> OnboardingFlowViewModel::skip(QString reason)
{
    if (m_skipping || !*m_alive) {
        co_return false;
    }
    m_skipping = true;
    notify();
    const Result<OnboardingState> dismissed = co_await guarded(this, m_deps.api.dismiss());
    if (!*m_alive) {
        co_return false;
    }
    m_skipping = false;
    if (dismissed.isError()) {
        notify();
        co_return false;
    }
    track(QStringLiteral("skipped"), std::nullopt, {{QStringLiteral("reason"), reason}});
    // The flow is over: the hand-over clears the record, and nothing still under way may write it
    // again (a trial session in it would reopen the flow at the next entry without asking the
    // server) or start more work on the server.
    dispose();
    co_await guarded(this, handOver());
    co_return true;
}

QCoro::Task<void> OnboardingFlowViewModel::complete()
{
    track(QStringLiteral("completed"), QStringLiteral("finished"));
    if (!m_jdAnalysis && m_progress && m_progress->jdAttemptId) {
        const Result<JdAnalysisAttemptDetail> attempt = co_await guarded(this, m_deps.jdAnalysis.getAttempt(*m_progress->jdAttemptId));
        if (!*m_alive) {
            co_return;
        }
        if (attempt.isOk() && attempt.value().status == JdAnalysisAttemptStatus::succeeded && !m_jdAnalysis) {
            m_jdAnalysis = attempt.value();
        }
    }
    // Over, as after a skip.
    dispose();
    co_await guarded(this, handOver());
}

QCoro::Task<void> OnboardingFlowViewModel::handOver()
{
    // Everything is taken here, before the hand-over waits: the screen may go away meanwhile, and
    // the hand-over still has to reach Home and clear the record.
    std::optional<InterviewJdAttachment> attachment;
    if (m_jdAnalysis) {
        if (const auto title = jobTitle()) {
            attachment = InterviewJdAttachment{m_jdAnalysis->attemptId, *title};
        }
    }
    const std::optional<QString> resumeId = m_progress && m_progress->resumeId ? std::optional(QString::number(*m_progress->resumeId)) : std::nullopt;
    const std::optional<QString> scope = m_progress ? std::optional(m_progress->accountScope) : std::nullopt;
    return deliverHandOver(attachment, resumeId, scope, m_deps.defaultJdStore, m_homeHandoff, m_deps.progressStore);
}

// ---- Background tasks ----

void OnboardingFlowViewModel::resetPlan()
{
    m_prepStatus = OnboardingTaskStatus::idle;
    m_prepStartedAt.reset();
    m_interviewPlan.reset();
}

void OnboardingFlowViewModel::restoreTasks()
{
    if (!*m_alive || !m_progress) {
        return;
    }
    if (m_progress->resumeId) {
        startDetached(loadResumeSummary(*m_progress->resumeId), "onboarding resume summary");
    }
    if (m_progress->resumeAnalysisAttemptId) {
        m_resumeAnalysisStatus = OnboardingTaskStatus::running;
    } else if (m_progress->resumeId) {
        startDetached(createResumeAnalysis(), "onboarding resume analysis");
    }
    if (m_progress->jdAttemptId) {
        m_jdAnalysisStatus = OnboardingTaskStatus::running;
    }
    if (m_progress->fitAttemptId) {
        m_prepStatus = OnboardingTaskStatus::running;
    }
    notify();
    schedulePoll(std::chrono::milliseconds(0));
}

QCoro::Task<void> OnboardingFlowViewModel::createResumeAnalysis()
{
    if (!m_progress || !m_progress->resumeId || m_progress->resumeAnalysisAttemptId || m_resumeAnalysisStatus == OnboardingTaskStatus::running) {
        co_return;
    }
    const qint64 resumeId = *m_progress->resumeId;
    m_resumeAnalysisStatus = OnboardingTaskStatus::running;
    m_resumeAnalysisStartedAt = m_deps.clock.elapsedMs();
    notify();

    QString requestId;
    if (m_progress->resumeAnalysisRequestId) {
        requestId = *m_progress->resumeAnalysisRequestId;
    } else {
        requestId = newRequestId();
        m_progress = m_progress->copyWith({.resumeAnalysisRequestId = requestId});
        co_await guarded(this, save());
        if (!*m_alive) {
            co_return;
        }
    }
    const Result<ResumeAnalysisConfig> config = co_await guarded(this, m_deps.resumeAnalysis.getConfig());
    const auto tier = tierOf(config);
    if (!*m_alive) {
        co_return;
    }
    const Result<ResumeAnalysisCreateResult> created
        = co_await guarded(this, m_deps.resumeAnalysis.createAnalysis(requestId, resumeId, tier));
    if (!*m_alive || !m_progress || m_progress->resumeId != resumeId) {
        co_return;
    }
    if (created.isOk()) {
        m_progress = m_progress->copyWith({.resumeAnalysisAttemptId = created.value().attemptId});
        co_await guarded(this, save());
        if (!*m_alive) {
            co_return;
        }
        schedulePoll(std::chrono::milliseconds(0));
    } else {
        m_resumeAnalysisStatus = OnboardingTaskStatus::failed;
        track(QStringLiteral("resume_analysis_failed"), QStringLiteral("analysis"));
    }
    notify();
}

void OnboardingFlowViewModel::schedulePoll(std::chrono::milliseconds delay)
{
    if (!*m_alive) {
        return;
    }
    m_pollTimer->stop();
    m_pollTimer->start(delay);
}

QCoro::Task<void> OnboardingFlowViewModel::pollCycle()
{
    if (!*m_alive || m_polling) {
        co_return;
    }
    m_polling = true;
    try {
        QCoro::Task<void> resume = pollResumeAnalysis();
        QCoro::Task<void> jd = pollJdAnalysis();
        QCoro::Task<void> plan = pollPlan();
        co_await guarded(this, std::move(resume));
        co_await guarded(this, std::move(jd));
        co_await guarded(this, std::move(plan));
        if (*m_alive) {
            co_await guarded(this, requestPlanIfDue());
        }
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        if (*m_alive) {
            m_polling = false;
        }
        throw;
    }
    if (!*m_alive) {
        co_return;
    }
    m_polling = false;
    if (m_resumeAnalysisStatus == OnboardingTaskStatus::running || m_jdAnalysisStatus == OnboardingTaskStatus::running
        || m_prepStatus == OnboardingTaskStatus::running) {
        schedulePoll(pollInterval);
    }
}

QCoro::Task<void> OnboardingFlowViewModel::pollResumeAnalysis()
{
    if (!m_progress || !m_progress->resumeAnalysisAttemptId || m_resumeAnalysisStatus != OnboardingTaskStatus::running) {
        co_return;
    }
    const qint64 attemptId = *m_progress->resumeAnalysisAttemptId;
    const Result<ResumeAnalysisAttemptDetail> attempt = co_await guarded(this, m_deps.resumeAnalysis.getAttempt(attemptId));
    if (!*m_alive || !m_progress || m_progress->resumeAnalysisAttemptId != attemptId || attempt.isError()) {
        co_return;
    }
    m_resumeAnalysisStatus = taskStatusOf(attempt.value().status);
    if (m_resumeAnalysisStatus == OnboardingTaskStatus::succeeded) {
        m_resumeAnalysis = attempt.value();
        trackOutcome(QStringLiteral("resume_analysis_ready"), attemptId, elapsedSince(m_resumeAnalysisStartedAt));
    } else if (m_resumeAnalysisStatus == OnboardingTaskStatus::failed) {
        trackOutcome(QStringLiteral("resume_analysis_failed"), attemptId);
    }
    notify();
}

QCoro::Task<void> OnboardingFlowViewModel::pollJdAnalysis()
{
    if (!m_progress || !m_progress->jdAttemptId || m_submittingJd || m_jdAnalysisStatus != OnboardingTaskStatus::running) {
        co_return;
    }
    const qint64 attemptId = *m_progress->jdAttemptId;
    const Result<JdAnalysisAttemptDetail> attempt = co_await guarded(this, m_deps.jdAnalysis.getAttempt(attemptId));
    if (!*m_alive || !m_progress || m_progress->jdAttemptId != attemptId || attempt.isError()) {
        co_return;
    }
    m_jdAnalysisStatus = taskStatusOf(attempt.value().status);
    if (m_jdAnalysisStatus == OnboardingTaskStatus::succeeded) {
        m_jdAnalysis = attempt.value();
        trackOutcome(QStringLiteral("jd_analysis_ready"), attemptId, elapsedSince(m_jdAnalysisStartedAt));
    } else if (m_jdAnalysisStatus == OnboardingTaskStatus::failed) {
        trackOutcome(QStringLiteral("jd_analysis_failed"), attemptId);
    }
    notify();
}

QCoro::Task<void> OnboardingFlowViewModel::requestPlanIfDue()
{
    if (!m_progress || !m_progress->resumeAnalysisAttemptId || !m_progress->jdAttemptId || m_progress->fitAttemptId
        || m_resumeAnalysisStatus != OnboardingTaskStatus::succeeded || m_jdAnalysisStatus != OnboardingTaskStatus::succeeded
        || m_prepStatus == OnboardingTaskStatus::running) {
        co_return;
    }
    const qint64 jdAttemptId = *m_progress->jdAttemptId;
    const qint64 resumeAnalysisAttemptId = *m_progress->resumeAnalysisAttemptId;
    m_prepStatus = OnboardingTaskStatus::running;
    m_prepStartedAt = m_deps.clock.elapsedMs();
    notify();

    QString requestId;
    if (m_progress->prepRequestId) {
        requestId = *m_progress->prepRequestId;
    } else {
        requestId = newRequestId();
        m_progress = m_progress->copyWith({.prepRequestId = requestId});
        co_await guarded(this, save());
        if (!*m_alive) {
            co_return;
        }
    }
    const Result<MockInterviewPrepConfig> config = co_await guarded(this, m_deps.mockInterview.getPrepConfig());
    const auto tier = tierOf(config);
    if (!*m_alive) {
        co_return;
    }
    if (!tier) {
        m_prepStatus = OnboardingTaskStatus::failed;
        notify();
        co_return;
    }
    const Result<MockInterviewPrepEnsureResult> ensured =
        co_await guarded(this, m_deps.mockInterview.ensurePrep(jdAttemptId, requestId, resumeAnalysisAttemptId, *tier));
    if (!*m_alive || !m_progress || m_progress->jdAttemptId != jdAttemptId) {
        co_return;
    }
    if (ensured.isOk()) {
        m_progress = m_progress->copyWith({.fitAttemptId = ensured.value().attemptId});
        co_await guarded(this, save());
        if (!*m_alive) {
            co_return;
        }
        track(QStringLiteral("prep_started"), QStringLiteral("analysis"));
        schedulePoll(std::chrono::milliseconds(0));
    } else {
        m_prepStatus = OnboardingTaskStatus::failed;
        track(QStringLiteral("prep_failed"), QStringLiteral("analysis"));
    }
    notify();
}

QCoro::Task<void> OnboardingFlowViewModel::pollPlan()
{
    if (!m_progress || !m_progress->fitAttemptId || m_prepStatus != OnboardingTaskStatus::running) {
        co_return;
    }
    const qint64 fitId = *m_progress->fitAttemptId;
    const Result<MockInterviewFitStatus> fit = co_await guarded(this, m_deps.mockInterview.getFitStatus(fitId));
    if (!*m_alive || !m_progress || m_progress->fitAttemptId != fitId || fit.isError() || !isTerminal(fit.value().status)) {
        co_return;
    }
    if (fit.value().status != MockInterviewPrepStatus::succeeded) {
        m_prepStatus = OnboardingTaskStatus::failed;
        trackOutcome(QStringLiteral("prep_failed"), fitId);
        notify();
        co_return;
    }
    const Result<MockInterviewProtocolStatus> protocol = co_await guarded(this, m_deps.mockInterview.getProtocolStatusByFit(fitId));
    if (!*m_alive || !m_progress || m_progress->fitAttemptId != fitId || protocol.isError()) {
        co_return;
    }
    switch (taskStatusOf(protocol.value().status)) {
    case OnboardingTaskStatus::succeeded:
        m_interviewPlan = protocol.value();
        m_prepStatus = OnboardingTaskStatus::succeeded;
        trackOutcome(QStringLiteral("interviewer_ready"), fitId, elapsedSince(m_prepStartedAt));
        break;
    case OnboardingTaskStatus::failed:
        m_prepStatus = OnboardingTaskStatus::failed;
        trackOutcome(QStringLiteral("prep_failed"), fitId);
        break;
    default:
        break;
    }
    notify();
}

QCoro::Task<void> OnboardingFlowViewModel::retryResumeAnalysis()
{
    if (!m_progress) {
        co_return;
    }
    m_progress = m_progress->copyWith({.resumeAnalysisRequestId = newRequestId(), .resumeAnalysisAttemptId = clearField<qint64>()});
    m_resumeAnalysisStatus = OnboardingTaskStatus::idle;
    m_resumeAnalysis.reset();
    co_await guarded(this, save());
    if (!*m_alive) {
        co_return;
    }
    co_await guarded(this, createResumeAnalysis());
}

QCoro::Task<void> OnboardingFlowViewModel::retryJdAnalysis()
{
    if (!m_progress || m_submittingJd) {
        co_return;
    }
    m_jdAnalysisStatus = OnboardingTaskStatus::running;
    notify();
    const QStringList keys = m_progress->jdImageKeys;
    const std::optional<QString> presetLabel = m_progress->jdPresetLabel;
    const OnboardingJdSource source = m_progress->jdSource.value_or(OnboardingJdSource::text);
    const QString text = m_progress->jdText.value_or(QString());
    const bool created = co_await guarded(this, createJdAnalysis(keys, presetLabel, source, text));
    if (!created && *m_alive) {
        m_jdAnalysisStatus = OnboardingTaskStatus::failed;
        notify();
    }
}

QCoro::Task<void> OnboardingFlowViewModel::retryPrep()
{
    if (!m_progress) {
        co_return;
    }
    m_progress = m_progress->copyWith({.prepRequestId = clearField<QString>(), .fitAttemptId = clearField<qint64>()});
    resetPlan();
    co_await guarded(this, save());
    if (!*m_alive) {
        co_return;
    }
    notify();
    co_await guarded(this, requestPlanIfDue());
}

QCoro::Task<void> OnboardingFlowViewModel::markResumeInsightSeen()
{
    if (!*m_alive || m_valueSeenMarked || !m_resumeAnalysis || m_resumeAnalysisStatus != OnboardingTaskStatus::succeeded) {
        co_return;
    }
    m_valueSeenMarked = true;
    const QString kind = m_resumeAnalysis->reportV5 ? QStringLiteral("topic") : QStringLiteral("probe_map");
    (void)co_await guarded(this, m_deps.api.markValueSeen(kind, m_resumeAnalysis->attemptId));
}

// ---- The trial interview ----

QCoro::Task<std::optional<OnboardingMockLaunch>> OnboardingFlowViewModel::prepareMock()
{
    if (!*m_alive || !m_progress || !m_interviewPlan || m_preparingMock) {
        co_return std::nullopt;
    }
    if (m_pendingMockEndReason) {
        const std::optional<QString> endReason = *m_pendingMockEndReason;
        co_await guarded(this, onMockClosed(endReason));
        co_return std::nullopt;
    }
    m_preparingMock = true;
    m_mockError.reset();
    notify();

    QString requestId;
    if (m_progress->mockRequestId) {
        requestId = *m_progress->mockRequestId;
    } else {
        requestId = newRequestId();
        m_progress = m_progress->copyWith({.mockRequestId = requestId});
        co_await guarded(this, save());
        if (!*m_alive) {
            co_return std::nullopt;
        }
    }
    const Result<MockInterviewPrepareResult> prepared
        = co_await guarded(this, m_deps.mockInterview.prepare(m_interviewPlan->attemptId, requestId, true));
    if (!*m_alive) {
        co_return std::nullopt;
    }
    m_preparingMock = false;
    if (prepared.isError() || !m_progress) {
        m_mockError = isApiError(prepared) ? mockRefusedText : mockNetworkText;
        track(QStringLiteral("mock_prepare_failed"), QStringLiteral("ready"));
        notify();
        co_return std::nullopt;
    }
    const MockInterviewPrepareResult result = prepared.value();
    m_progress = m_progress->copyWith({.mockSessionId = result.sessionId});
    co_await guarded(this, save());
    if (!*m_alive) {
        co_return std::nullopt;
    }
    if (result.reused) {
        co_await guarded(this, loadSessionDetail());
        if (!*m_alive) {
            co_return std::nullopt;
        }
        if (m_mockSession && !m_mockSession->isActive()) {
            const std::optional<MockInterviewSessionDetail> detail = m_mockSession;
            const std::optional<QString> endReason = m_mockSession->endReason;
            co_await guarded(this, settleInGuard(endReason, detail));
            co_return std::nullopt;
        }
    }
    track(QStringLiteral("mock_started"), QStringLiteral("ready"), {{QStringLiteral("onboarding_trial"), result.onboardingTrial}});
    notify();
    co_return OnboardingMockLaunch{result.sessionId, result.wsUrl, result.onboardingTrial};
}

QCoro::Task<void> OnboardingFlowViewModel::loadSessionDetail()
{
    if (!m_progress || !m_progress->mockSessionId) {
        co_return;
    }
    const Result<MockInterviewSessionDetail> detail
        = co_await guarded(this, m_deps.mockInterview.getSessionDetail(*m_progress->mockSessionId));
    if (!*m_alive || detail.isError()) {
        co_return;
    }
    m_mockSession = detail.value();
    notify();
}

QCoro::Task<void> OnboardingFlowViewModel::onMockClosed(std::optional<QString> endReason)
{
    if (!*m_alive) {
        co_return;
    }
    if (endReason) {
        const std::optional<MockInterviewSessionDetail> noDetail;
        co_await guarded(this, settleInGuard(endReason, noDetail));
        co_return;
    }
    m_closingMock = true;
    notify();
    try {
        co_await guarded(this, loadSessionDetail());
        if (*m_alive && m_mockSession && !m_mockSession->isActive()) {
            const std::optional<MockInterviewSessionDetail> detail = m_mockSession;
            const std::optional<QString> endReason = m_mockSession->endReason;
            co_await guarded(this, settleEndedTrial(endReason, detail));
        }
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        if (*m_alive) {
            m_closingMock = false;
            notify();
        }
        throw;
    }
    if (*m_alive) {
        m_closingMock = false;
        notify();
    }
}

QCoro::Task<void> OnboardingFlowViewModel::settleInGuard(std::optional<QString> endReason, std::optional<MockInterviewSessionDetail> detail)
{
    m_closingMock = true;
    notify();
    try {
        co_await guarded(this, settleEndedTrial(std::move(endReason), std::move(detail)));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        if (*m_alive) {
            m_closingMock = false;
            notify();
        }
        throw;
    }
    if (*m_alive) {
        m_closingMock = false;
        notify();
    }
}

QCoro::Task<void> OnboardingFlowViewModel::settleEndedTrial(std::optional<QString> endReason, std::optional<MockInterviewSessionDetail> detail)
{
    Result<OnboardingState> state = co_await guarded(this, m_deps.api.getState());
    for (int read = 1; read < 3 && state.isError() && *m_alive; ++read) {
        co_await guarded(this, m_deps.clock.sleep(stateRetryDelay));
        if (!*m_alive) {
            co_return;
        }
        state = co_await guarded(this, m_deps.api.getState());
    }
    if (!*m_alive) {
        co_return;
    }
    if (state.isError()) {
        m_pendingMockEndReason = std::optional<std::optional<QString>>(std::in_place, endReason);
        m_mockSession.reset();
        m_mockError = settleNetworkText;
        notify();
        co_return;
    }
    m_pendingMockEndReason.reset();
    if (!state.value().showOnboarding) {
        AnalyticsProperties properties;
        if (endReason) {
            properties.append({QStringLiteral("end_reason"), *endReason});
        }
        if (detail) {
            if (const auto duration = detail->duration()) {
                properties.append({QStringLiteral("duration_seconds"), qint64(duration->count() / 1000)});
            }
            properties.append({QStringLiteral("charged_points"), detail->chargedPoints});
        }
        track(QStringLiteral("mock_finished"), QStringLiteral("mock"), properties);
        co_await guarded(this, goTo(OnboardingStep::finished));
        co_return;
    }
    if (m_progress) {
        m_progress = m_progress->copyWith({.mockRequestId = clearField<QString>(), .mockSessionId = clearField<qint64>()});
    }
    m_mockSession.reset();
    m_mockError = trialNotCountedText;
    co_await guarded(this, save());
    if (!*m_alive) {
        co_return;
    }
    track(QStringLiteral("mock_not_started"), QStringLiteral("ready"));
    notify();
}

// ---- Construction from the registry ----

std::unique_ptr<OnboardingFlowViewModel> makeOnboardingFlowViewModel(ServiceRegistry &registry, QObject *parent)
{
    OnboardingFlowDependencies dependencies{
        .accountScope = registry.get<ResumeImportAccountScopeProvider>(),
        .analytics = registry.get<AppAnalyticsService>(),
        .defaultJdStore = registry.find<InterviewDefaultJdStore>(),
        .homeHandoff = registry.find<InterviewHomeHandoff>(),
        .interview = registry.get<InterviewRepository>(),
        .jdAnalysis = registry.get<JdAnalysisRepository>(),
        .mockInterview = registry.get<MockInterviewRepository>(),
        .api = registry.get<OnboardingApi>(),
        .progressStore = registry.get<OnboardingProgressStore>(),
        .resumeAnalysis = registry.get<ResumeAnalysisRepository>(),
        .importCoordinator = registry.get<ResumeImportCoordinator>(),
        .clock = registry.get<Clock>(),
        .requestIds = {},
    };
    return std::make_unique<OnboardingFlowViewModel>(std::move(dependencies), parent);
}

} // namespace vq
