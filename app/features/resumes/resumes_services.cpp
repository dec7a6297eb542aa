#include "resumes_services.h"

#include "resumes/api/resume_import_job_api.h"
#include "resumes/data/resume_import_pending_store.h"
#include "resumes/data/resume_import_repository.h"
#include "resumes/import/resume_import_coordinator.h"

#include "interview/data/interview_repository.h"
#include "interview/data/resume_import_account_scope_provider.h"

#include "api/api_client.h"
#include "services/service_registry.h"
#include "storage/shared_preferences_service.h"
#include "utils/clock.h"

namespace vq {

void registerResumesServices(ServiceRegistry &registry)
{
    using R = ServiceRegistry;
    registry.add<ResumeImportJobApi>([](R &r) { return std::make_unique<ResumeImportJobApiImpl>(r.get<BaseApiClient>()); });
    registry.add<ResumeImportRepository>([](R &r) { return std::make_unique<ResumeImportRepositoryImpl>(r.get<ResumeImportJobApi>()); });
    registry.add<ResumeImportPendingStore>(
        [](R &r) { return std::make_unique<SharedPreferencesResumeImportPendingStore>(r.get<SharedPreferencesService>()); });
    registry.add<ResumeImportCoordinator>(
        [](R &r) {
            InterviewRepository *interview = &r.get<InterviewRepository>();
            auto readResume = [interview](QString resumeId) { return interview->getResume(std::move(resumeId)); };
            return std::make_unique<ResumeImportCoordinator>(r.get<ResumeImportAccountScopeProvider>(), readResume,
                                                             r.get<ResumeImportPendingStore>(), r.get<ResumeImportRepository>(), r.get<Clock>());
        },
        ServiceRegistry::Kind::observable, [](ResumeImportCoordinator &coordinator) { coordinator.dispose(); });
}

} // namespace vq
