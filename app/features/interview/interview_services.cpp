#include "interview_services.h"

#include "interview/api/interview_api_impl.h"
#include "interview/data/interview_repository_impl.h"
#include "interview/data/interview_shared_preferences_repository.h"

#include "api/api_client.h"
#include "api/api_origin.h"
#include "services/service_registry.h"
#include "storage/preferences_store.h"
#include "utils/clock.h"

namespace vq {

void registerInterviewServices(ServiceRegistry &registry)
{
    using R = ServiceRegistry;

    registry.add<InterviewApi>([](R &r) { return std::make_unique<InterviewApiImpl>(r.get<BaseApiClient>()); });
    registry.add<InterviewRepository>([](R &r) {
        return std::make_unique<InterviewRepositoryImpl>(r.get<InterviewApi>(), r.get<ApiOrigin>(), r.get<PreferencesStore>(),
                                                         r.get<Clock>());
    });
    registry.add<InterviewSharedPreferencesRepository>(
        [](R &r) { return std::make_unique<InterviewSharedPreferencesRepository>(r.get<PreferencesStore>()); });
}

} // namespace vq
