#include "mock_interview_services.h"

#include "mock_interview/api/mock_interview_api.h"
#include "mock_interview/data/mock_interview_prep_pending_store.h"
#include "mock_interview/data/mock_interview_repository.h"

#include "api/api_client.h"
#include "services/service_registry.h"
#include "storage/shared_preferences_service.h"

namespace vq {

void registerMockInterviewServices(ServiceRegistry &registry)
{
    using R = ServiceRegistry;
    registry.add<MockInterviewApi>([](R &r) { return std::make_unique<MockInterviewApiImpl>(r.get<BaseApiClient>()); });
    registry.add<MockInterviewRepository>([](R &r) { return std::make_unique<MockInterviewRepositoryImpl>(r.get<MockInterviewApi>()); });
    registry.add<MockInterviewPrepPendingStore>(
        [](R &r) { return std::make_unique<SharedPreferencesMockInterviewPrepPendingStore>(r.get<SharedPreferencesService>()); });
}

} // namespace vq
