#include "resume_analysis_services.h"

#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/data/resume_analysis_pending_create_store.h"
#include "resume_analysis/data/resume_analysis_repository.h"

#include "api/api_client.h"
#include "services/service_registry.h"
#include "storage/shared_preferences_service.h"

namespace vq {

void registerResumeAnalysisServices(ServiceRegistry &registry)
{
    using R = ServiceRegistry;
    registry.add<ResumeAnalysisApi>([](R &r) { return std::make_unique<ResumeAnalysisApiImpl>(r.get<BaseApiClient>()); });
    registry.add<ResumeAnalysisRepository>([](R &r) { return std::make_unique<ResumeAnalysisRepositoryImpl>(r.get<ResumeAnalysisApi>()); });
    registry.add<ResumeAnalysisPendingCreateStore>(
        [](R &r) { return std::make_unique<SharedPreferencesResumeAnalysisPendingCreateStore>(r.get<SharedPreferencesService>()); });
}

} // namespace vq
