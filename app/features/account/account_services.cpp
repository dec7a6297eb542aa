#include "account_services.h"

#include "account/api/account_api.h"
#include "account/api/user_api.h"
#include "account/data/points_changed_signal.h"
#include "account/data/user_repository.h"

#include "analytics/analytics_identity_service.h"
#include "api/api_client.h"
#include "services/service_registry.h"

namespace vq {

void registerAccountServices(ServiceRegistry &registry)
{
    using Kind = ServiceRegistry::Kind;
    using R = ServiceRegistry;

    registry.add<UserApi>([](R &r) { return std::make_unique<UserApiImpl>(r.get<BaseApiClient>()); });
    registry.add<AccountApi>([](R &r) { return std::make_unique<AccountApiImpl>(r.get<BaseApiClient>()); });
    registry.add<UserRepository>(
        [](R &r) { return std::make_unique<UserRepositoryImpl>(r.get<UserApi>(), r.get<AnalyticsIdentityService>()); });
    registry.add<PointsChangedSignal>([](R &) { return std::make_unique<PointsChangedSignal>(); }, Kind::observable);
}

} // namespace vq
