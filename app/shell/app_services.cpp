#include "app_services.h"
#include "app_routes.h"

#include "account/account_services.h"
#include "auth/auth_services.h"
#include "auth/view_models/captcha_window.h"
#include "copilot/copilot_services.h"
#include "interview/interview_services.h"
#include "jd_analysis/jd_analysis_services.h"
#include "knowledge_base/knowledge_base_services.h"
#include "mock_interview/mock_interview_services.h"
#include "onboarding/onboarding_services.h"
#include "pc_relay/pc_relay_services.h"
#include "purchase/purchase_services.h"
#include "resume_analysis/resume_analysis_services.h"
#include "settings/settings_services.h"
#include "home/home_services.h"
#include "home/view_models/home_relay_controller.h"
#include "resumes/resumes_services.h"
#include "updates/updates_services.h"

namespace vq {

void registerAppServices(ServiceRegistry &registry, const AppEnvironment &environment)
{
    registerCoreServices(registry, environment);
    registerAuthServices(registry);
    if (!environment.captchaProgram.isEmpty()) {
        registry.add<CaptchaWindowProgram>([program = environment.captchaProgram](ServiceRegistry &) {
            return std::make_unique<CaptchaWindowProgram>(CaptchaWindowProgram{program, {}});
        });
    }
    registerAccountServices(registry);
    registerPurchaseServices(registry);
    registerUpdatesServices(registry, environment);
    registerInterviewServices(registry);
    registerJdAnalysisServices(registry);
    registerResumeAnalysisServices(registry);
    registerMockInterviewServices(registry);
    registerSettingsServices(registry);
    registerHomeServices(registry);
    registerCopilotServices(registry, environment.mainNodePingUrl);
    if (pcRelayOffered(buildPlatform())) {
        registerPcRelayServices(registry);
        registerHomeRelayController(registry);
    }
    registerOnboardingServices(registry);
    registerKnowledgeBaseServices(registry);
    // Last: the resume-import coordinator.
    registerResumesServices(registry);
}

} // namespace vq
