#include "home_services.h"

#include "home/data/account_scope_provider.h"

#include "account/data/user_repository.h"
#include "copilot/home/interview_home_prefs_store.h"
#include "interview/data/interview_default_jd_store.h"

#include "analytics/analytics_identity_service.h"
#include "api/api_client.h"
#include "services/service_registry.h"
#include "storage/preferences_store.h"
#include "storage/shared_preferences_service.h"

namespace vq {

void registerHomeServices(ServiceRegistry &registry)
{
    using R = ServiceRegistry;
    registry.add<ResumeImportAccountScopeProvider>([](R &r) {
        return std::make_unique<IdentityAccountScopeProvider>(r.get<AnalyticsIdentityService>(), r.get<UserRepository>());
    });
    registry.add<InterviewHomePrefsStore>([](R &r) {
        return std::make_unique<SharedPreferencesInterviewHomePrefsStore>(r.get<PreferencesStore>(), r.get<ResumeImportAccountScopeProvider>());
    });
    registry.add<InterviewDefaultJdStore>([](R &r) {
        return std::make_unique<SharedPreferencesInterviewDefaultJdStore>(r.get<SharedPreferencesService>(),
                                                                          r.get<ResumeImportAccountScopeProvider>());
    });
}

} // namespace vq
