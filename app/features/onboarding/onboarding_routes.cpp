#include "onboarding_routes.h"

#include "onboarding/api/onboarding_api.h"
#include "onboarding/data/onboarding_progress_store.h"
#include "onboarding/view/onboarding_screen_state.h"
#include "onboarding_qml.h"

#include "interview/data/interview_repository.h"
#include "interview/data/resume_import_account_scope_provider.h"
#include "jd_analysis/data/jd_analysis_repository.h"
#include "mock_interview/data/mock_interview_repository.h"
#include "purchase/view_models/paywall_presenter.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "resumes/import/resume_import_coordinator.h"

#include "analytics/app_analytics_service.h"
#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "qml/dialogs/file_open_dialog.h"
#include "qml/notifications/notification_manager.h"
#include "services/service_registry.h"
#include "utils/clock.h"

namespace vq {

bool onboardingServicesDeclared(const ServiceRegistry &registry)
{
    return registry.contains<ResumeImportAccountScopeProvider>() && registry.contains<AppAnalyticsService>()
        && registry.contains<InterviewRepository>() && registry.contains<JdAnalysisRepository>()
        && registry.contains<MockInterviewRepository>() && registry.contains<OnboardingApi>()
        && registry.contains<OnboardingProgressStore>() && registry.contains<ResumeAnalysisRepository>()
        && registry.contains<ResumeImportCoordinator>() && registry.contains<Clock>();
}

RouteDefinitions onboardingRoutes(RouteContext &context)
{
    ServiceRegistry *registry = &context.services;
    RouteDefinitions routes;
    routes.push_back({QStringLiteral("/onboarding"), {}, false, {}, [registry](Navigator &navigator, const RouteState &state) {
                          auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(onboarding_qml::OnboardingScreen)), state.path());
                          auto *screen = new OnboardingScreenState(makeOnboardingFlowViewModel(*registry),
                                                                   {navigator, registry->find<PaywallPresenter>(),
                                                                    registry->find<NotificationManager>(), registry->find<FileOpenDialog>(),
                                                                    page.get()});
                          screen->setReadyPage(makeOnboardingReadyPageState(*registry, navigator, *screen->flow()));
                          page->setInitialProperty(QStringLiteral("screenState"), screen);
                          return page;
                      }});
    return routes;
}

} // namespace vq
