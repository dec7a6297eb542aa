#include "home_interview_controller.h"

#include "copilot/view_models/copilot_view_model.h"

#include "analytics/app_analytics_service.h"
#include "utils/detached_task.h"

namespace vq {

HomeInterviewController::HomeInterviewController(CopilotFactory createCopilot, AppAnalyticsService &analytics, QObject *parent)
    : QObject(parent)
    , m_copilot(createCopilot())
    , m_analytics(analytics)
{
}

HomeInterviewController::~HomeInterviewController()
{
    dispose();
}

void HomeInterviewController::selectResume(const Thread &resume)
{
    m_resumeChosenByUser = true;
    m_copilot->setInterviewResume(resume);
    const QString mode = interviewCopilotSessionModeName(m_copilot->interviewSettings().mode);
    startDetached(
        [](AppAnalyticsService &analytics, QString interviewMode) -> QCoro::Task<void> {
            try {
                co_await analytics.trackInterviewAction(QStringLiteral("resume_changed"), interviewMode);
            } catch (const std::exception &) {
            }
        }(m_analytics, mode),
        "home resume analytics");
}

void HomeInterviewController::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_copilot->dispose();
}

void InterviewHomeHandoff::hand(std::optional<InterviewJdAttachment> jdAttachment, std::optional<QString> resumeId)
{
    if (!jdAttachment && !resumeId) {
        return;
    }
    if (jdAttachment) {
        m_pendingJd = std::move(jdAttachment);
    }
    if (resumeId) {
        m_pendingResumeId = std::move(resumeId);
    }
    Q_EMIT changed();
}

} // namespace vq
