#include "jd_analysis_services.h"

#include "jd_analysis/api/jd_analysis_api.h"
#include "jd_analysis/data/jd_analysis_repository.h"

#include "api/api_client.h"
#include "services/service_registry.h"

namespace vq {

void registerJdAnalysisServices(ServiceRegistry &registry)
{
    using R = ServiceRegistry;
    registry.add<JdAnalysisApi>([](R &r) { return std::make_unique<JdAnalysisApiImpl>(r.get<BaseApiClient>()); });
    registry.add<JdAnalysisRepository>([](R &r) { return std::make_unique<JdAnalysisRepositoryImpl>(r.get<JdAnalysisApi>()); });
}

} // namespace vq
