#include "onboarding_services.h"

#include "onboarding/api/onboarding_api.h"
#include "onboarding/data/onboarding_entry.h"
#include "onboarding/data/onboarding_progress_store.h"

#include "interview/data/interview_repository.h"
#include "interview/data/resume_import_account_scope_provider.h"

#include "api/api_client.h"
#include "services/service_registry.h"
#include "storage/shared_preferences_service.h"

namespace vq {

void registerOnboardingServices(ServiceRegistry &registry)
{
    using R = ServiceRegistry;
    registry.add<OnboardingApi>([](R &r) { return std::make_unique<OnboardingApiImpl>(r.get<BaseApiClient>()); });
    registry.add<OnboardingProgressStore>(
        [](R &r) { return std::make_unique<SharedPreferencesOnboardingProgressStore>(r.get<SharedPreferencesService>()); });
    // The account scope provider is declared by Home's services; it is looked up when the entry is
    // first made.
    registry.add<OnboardingEntry>([](R &r) {
        return std::make_unique<OnboardingEntry>(r.get<ResumeImportAccountScopeProvider>(), r.get<InterviewRepository>(),
                                                 r.get<OnboardingApi>(), r.get<OnboardingProgressStore>());
    });
}

} // namespace vq
