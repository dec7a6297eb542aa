#include "copilot_services.h"

#include "copilot/home/copilot_entry_actions.h"
#include "copilot/home/home_interview_controller.h"
#include "copilot/view_models/copilot_view_model_factory.h"

#include "jd_analysis/view_models/jd_analysis_screen.h"

#include "services/service_registry.h"

namespace vq {

namespace {

// The job-description screens' "use for interview" outside an interview's settings: the copilot's
// start of an interview with that job description, which hands it to Home.
class CopilotJdAnalysisInterviewStarter final : public JdAnalysisInterviewStarter
{
public:
    explicit CopilotJdAnalysisInterviewStarter(ServiceRegistry &registry)
        : m_registry(registry)
    {
    }
    void startInterview(Navigator &navigator, QQuickItem *context, const InterviewJdAttachment &attachment) override
    {
        CopilotEntryActions actions(copilotEntryActionsServices(m_registry, navigator));
        actions.startInterview(context, attachment);
    }

private:
    ServiceRegistry &m_registry;
};

} // namespace

void registerCopilotServices(ServiceRegistry &registry, const QUrl &mainNodePingUrl)
{
    using R = ServiceRegistry;

    registry.add<CopilotViewModelFactory>([mainNodePingUrl](R &r) { return std::make_unique<CopilotViewModelFactory>(r, mainNodePingUrl); });
    registry.add<InterviewHomeHandoff>([](R &) { return std::make_unique<InterviewHomeHandoff>(); }, R::Kind::observable);
    registry.add<JdAnalysisInterviewStarter>([](R &r) { return std::make_unique<CopilotJdAnalysisInterviewStarter>(r); });
}

} // namespace vq
