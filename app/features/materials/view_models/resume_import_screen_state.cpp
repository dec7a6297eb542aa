#include "resume_import_screen_state.h"

#include "resumes/domain/resume_import_preview_parser.h"
#include "resumes/import/resume_import_coordinator.h"
#include "resumes/view/resume_variant.h"

#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vq {

namespace {

using Phase = ResumeImportClientPhase;

// The whole-number percentage, rounded down ("37%"); the epsilon keeps 0.29 from reading 28%.
QString percent(double value)
{
    return QString::number(int(std::floor(std::clamp(value, 0.0, 1.0) * 100.0 + 1e-9))) + QLatin1Char('%');
}

bool isCreateRefusal(const std::optional<qint64> &code)
{
    return code && (*code == 413003 || *code == 413004 || *code == 413005);
}

} // namespace

QString resumeImportStatusTitle(ResumeImportJobStatus status)
{
    switch (status) {
    case ResumeImportJobStatus::queued:
        return QStringLiteral("排队中");
    case ResumeImportJobStatus::running:
        return QStringLiteral("处理中");
    case ResumeImportJobStatus::succeeded:
        return QStringLiteral("处理完成");
    case ResumeImportJobStatus::failed:
        return QStringLiteral("处理失败");
    }
    return {};
}

QString resumeImportPhaseLabel(std::optional<ResumeImportClientPhase> phase, bool previewVisible)
{
    if (!phase) {
        return QStringLiteral("正在准备文件");
    }
    switch (*phase) {
    case Phase::preparing:
        return QStringLiteral("正在准备文件");
    case Phase::uploading:
        return QStringLiteral("正在上传文件");
    case Phase::submitting:
        return QStringLiteral("上传完成，正在创建任务");
    case Phase::queued:
        return QStringLiteral("任务正在排队");
    case Phase::processing:
        return previewVisible ? QStringLiteral("正在生成简历") : QStringLiteral("正在解析简历");
    case Phase::loadingResult:
        return QStringLiteral("解析完成，正在打开简历");
    case Phase::completed:
        return QStringLiteral("简历已导入");
    case Phase::failed:
        return QStringLiteral("简历处理失败，请重新上传");
    }
    return {};
}

ResumeImportParsePace resumeImportParsePace(ResumeImportClientPhase phase)
{
    switch (phase) {
    case Phase::preparing:
    case Phase::uploading:
        return {0, 0, 0};
    case Phase::submitting:
        return {0.04, 0.12, 0.012};
    case Phase::queued:
        return {0.08, 0.30, 0.008};
    case Phase::processing:
        return {0.32, 0.92, 0.006};
    case Phase::loadingResult:
        return {0.96, 0.98, 0.003};
    case Phase::completed:
        return {1.0, 1.0, 0};
    case Phase::failed:
        return {0, 0, 0}; // the bar keeps its value
    }
    return {};
}

ResumeImportScreenState::ResumeImportScreenState(Services services, QString requestId, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_requestId(std::move(requestId))
{
}

ResumeImportScreenState::~ResumeImportScreenState()
{
    markGone(this);
    dispose();
}

QString ResumeImportScreenState::pick(const char *zh, const char *en) const
{
    return (!m_services.chinese || m_services.chinese()) ? QString::fromUtf8(zh) : QString::fromUtf8(en);
}

void ResumeImportScreenState::start()
{
    if (m_open || m_disposed) {
        return;
    }
    m_open = true;
    connect(&m_services.coordinator, &ResumeImportCoordinator::changed, this, &ResumeImportScreenState::handleCoordinatorChanged);
    startDetached(activateAndResolve(), "resume import screen activation");
    // A session that has already finished is handled at once.
    afterFrame([this] { handleCoordinatorChanged(); });
}

void ResumeImportScreenState::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    stopFakeProgress();
    disconnect(&m_services.coordinator, nullptr, this, nullptr);
}

void ResumeImportScreenState::back()
{
    if (m_disposed) {
        return;
    }
    m_services.leave(QVariant());
}

void ResumeImportScreenState::afterFrame(std::function<void()> step)
{
    QTimer::singleShot(0, this, [this, step = std::move(step)] {
        if (!m_disposed) {
            step();
        }
    });
}

QCoro::Task<void> ResumeImportScreenState::activateAndResolve()
{
    co_await guarded(this, m_services.coordinator.activate());
    if (m_disposed) {
        co_return;
    }
    if (!m_services.coordinator.sessionForRequest(m_requestId)) {
        stopFakeProgress();
        afterFrame([this] {
            if (!m_finished) {
                m_finished = true;
                m_services.leave(QVariant());
            }
        });
    }
}

void ResumeImportScreenState::handleCoordinatorChanged()
{
    if (m_disposed) {
        return;
    }
    m_session = m_services.coordinator.sessionForRequest(m_requestId);
    refreshPreview(m_session);
    synchronizeParseProgress(m_session);
    synchronizeFakeProgress(m_session);
    Q_EMIT changed();
    handleFinished(m_session);
}

void ResumeImportScreenState::clearVisiblePreview()
{
    m_lastParsedText.reset();
    m_visiblePreview.reset();
    m_previewVisible = false;
}

void ResumeImportScreenState::refreshPreview(const std::optional<ResumeImportSession> &session)
{
    if (!session) {
        clearVisiblePreview();
        return;
    }
    const ResumeImportPreviewState &preview = session->preview;
    if (preview.generation != m_previewGeneration || preview.gap) {
        m_previewGeneration = preview.generation;
        clearVisiblePreview();
    }
    if (preview.gap || preview.text.isEmpty() || preview.text == m_lastParsedText) {
        return;
    }
    m_lastParsedText = preview.text;
    const bool zh = !m_services.chinese || m_services.chinese();
    const ResumeImportPreviewParser::Titles titles
        = zh ? ResumeImportPreviewParser::Titles{QStringLiteral("个人信息"), QStringLiteral("工作经历"), QStringLiteral("教育经历"),
                                                 QStringLiteral("项目经历"), QStringLiteral("自我评价"), QStringLiteral("技能"),
                                                 QStringLiteral("、")}
             : ResumeImportPreviewParser::Titles{QStringLiteral("Personal Info"), QStringLiteral("Experience"), QStringLiteral("Education"),
                                                 QStringLiteral("Projects"), QStringLiteral("Summary"), QStringLiteral("Skills"),
                                                 QStringLiteral(", ")};
    if (std::optional<Resume> parsed = ResumeImportPreviewParser::tryParse(preview.text, titles)) {
        m_visiblePreview = std::move(parsed);
        m_previewVisible = true;
        stopFakeProgress();
    }
}

void ResumeImportScreenState::synchronizeParseProgress(const std::optional<ResumeImportSession> &session)
{
    if (!session || session->phase == Phase::failed) {
        return;
    }
    const ResumeImportParsePace pace = resumeImportParsePace(session->phase);
    m_parseProgress = std::max(m_parseProgress, pace.floor);
    if (session->phase == Phase::completed) {
        m_parseProgress = 1.0;
        stopFakeProgress();
    }
}

void ResumeImportScreenState::synchronizeFakeProgress(const std::optional<ResumeImportSession> &session)
{
    if (!session || m_previewVisible || session->phase == Phase::completed || session->phase == Phase::failed
        || session->phase == Phase::preparing || session->phase == Phase::uploading) {
        stopFakeProgress();
        return;
    }
    if (m_timer) {
        return;
    }
    m_timer = m_services.clock.createTimer();
    connect(m_timer.get(), &AppTimer::timeout, this, &ResumeImportScreenState::onTick);
    m_timer->start(tick);
}

void ResumeImportScreenState::stopFakeProgress()
{
    if (m_timer) {
        m_timer->stop();
        // The timer may be the sender of the tick that stops it.
        m_timer.release()->deleteLater();
    }
}

bool ResumeImportScreenState::isTicking() const
{
    return m_timer && m_timer->isActive();
}

void ResumeImportScreenState::onTick()
{
    if (m_disposed || m_previewVisible) {
        stopFakeProgress();
        return;
    }
    const std::optional<ResumeImportSession> session = m_services.coordinator.sessionForRequest(m_requestId);
    if (!session || session->phase == Phase::completed || session->phase == Phase::failed) {
        stopFakeProgress();
        return;
    }
    const ResumeImportParsePace pace = resumeImportParsePace(session->phase);
    if (m_parseProgress < pace.cap) {
        m_parseProgress = std::clamp(m_parseProgress + pace.step, 0.0, pace.cap);
        Q_EMIT changed();
    } else {
        stopFakeProgress();
    }
}

void ResumeImportScreenState::handleFinished(const std::optional<ResumeImportSession> &session)
{
    if (!session || (session->status != ResumeImportJobStatus::succeeded && session->status != ResumeImportJobStatus::failed)) {
        return;
    }
    if (session->status == ResumeImportJobStatus::failed) {
        if (isCreateRefusal(session->createFailureCode) && !m_finished) {
            m_finished = true;
            const ResumeImportCreateRejection rejection{*session->createFailureCode};
            afterFrame([this, rejection] { m_services.leave(QVariant::fromValue(rejection)); });
            return;
        }
        if (!m_failureHandled) {
            m_failureHandled = true;
            // Seen: the failed import is not taken up again after a restart.
            const QString requestId = m_requestId;
            afterFrame([this, requestId] { startDetached(m_services.coordinator.acknowledge(requestId), "acknowledge a failed import"); });
        }
        return;
    }
    if (session->thread && session->thread->resume && !m_finished) {
        m_finished = true;
        const UploadedResumeResult result{m_requestId, *session->thread->resume, *session->thread};
        afterFrame([this, result] { m_services.leave(QVariant::fromValue(result)); });
    }
}

QString ResumeImportScreenState::statusTitle() const
{
    return resumeImportStatusTitle(m_session ? m_session->displayStatus() : ResumeImportJobStatus::queued);
}

QString ResumeImportScreenState::tone() const
{
    if (m_session && m_session->displayStatus() == ResumeImportJobStatus::failed) {
        return QStringLiteral("failed");
    }
    if (m_session && m_session->phase == Phase::completed) {
        return QStringLiteral("completed");
    }
    return QStringLiteral("working");
}

QString ResumeImportScreenState::statusLine() const
{
    if (tone() == QLatin1String("failed")) {
        if (m_session->message && !m_session->message->trimmed().isEmpty()) {
            return *m_session->message;
        }
        return QStringLiteral("简历处理失败，请重新上传");
    }
    return resumeImportPhaseLabel(m_session ? std::optional(m_session->phase) : std::nullopt, m_previewVisible);
}

QString ResumeImportScreenState::billingLine() const
{
    if (!m_session || !m_session->job || m_session->job->billingMethod != ResumeImportBillingMethod::points || !m_session->job->billedPoints) {
        return {};
    }
    const QString points = QString::number(*m_session->job->billedPoints);
    if (tone() == QLatin1String("failed")) {
        return pick("导入失败，", "Import failed. ") + points + pick(" 砺点将原路退回", " points will be refunded");
    }
    return pick("本次导入使用 ", "This import uses ") + points + pick(" 砺点", " points");
}

bool ResumeImportScreenState::showStages() const
{
    return tone() == QLatin1String("working") && !m_previewVisible;
}

namespace {
bool uploadPreparing(const std::optional<ResumeImportSession> &session)
{
    return !session || session->phase == Phase::preparing;
}
bool uploadConfirming(const std::optional<ResumeImportSession> &session)
{
    return session && session->phase == Phase::uploading && session->uploadProgress >= 1.0;
}
} // namespace

bool ResumeImportScreenState::uploadDone() const
{
    if (!m_session) {
        return false;
    }
    switch (m_session->phase) {
    case Phase::submitting:
    case Phase::queued:
    case Phase::processing:
    case Phase::loadingResult:
    case Phase::completed:
        return true;
    default:
        return false;
    }
}

QVariant ResumeImportScreenState::uploadValue() const
{
    if (uploadPreparing(m_session) || uploadConfirming(m_session)) {
        return {};
    }
    if (uploadDone()) {
        return 1.0;
    }
    return std::clamp(m_session->uploadProgress, 0.0, 1.0);
}

QString ResumeImportScreenState::uploadText() const
{
    if (uploadPreparing(m_session)) {
        return QStringLiteral("准备中");
    }
    if (uploadConfirming(m_session)) {
        return QStringLiteral("确认中");
    }
    if (uploadDone()) {
        return QStringLiteral("已完成");
    }
    return percent(m_session->uploadProgress);
}

QString ResumeImportScreenState::parseText() const
{
    const bool waiting = !m_session || m_session->phase == Phase::preparing || m_session->phase == Phase::uploading;
    return waiting ? QStringLiteral("等待中") : percent(m_parseProgress);
}

QVariant ResumeImportScreenState::previewValue() const
{
    return m_visiblePreview ? QVariant(resume_variant::toVariant(*m_visiblePreview)) : QVariant();
}

QString ResumeImportScreenState::skeletonText() const
{
    return pick("简历预览稍后会显示在这里", "Resume preview will appear here");
}

} // namespace vq
