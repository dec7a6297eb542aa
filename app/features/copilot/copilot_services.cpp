#include "copilot_services.h"

#include "copilot/home/home_interview_controller.h"
#include "copilot/view_models/copilot_view_model_factory.h"

#include "services/service_registry.h"

namespace vq {

void registerCopilotServices(ServiceRegistry &registry)
{
    using R = ServiceRegistry;

    registry.add<CopilotViewModelFactory>([](R &r) { return std::make_unique<CopilotViewModelFactory>(r); });
    registry.add<InterviewHomeHandoff>([](R &) { return std::make_unique<InterviewHomeHandoff>(); }, R::Kind::observable);
}

} // namespace vq
