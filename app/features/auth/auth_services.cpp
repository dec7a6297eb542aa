#include "auth_services.h"

#include "auth/api/auth_api.h"
#include "auth/api/auth_phone_auth_client.h"
#include "auth/data/auth_repository_impl.h"
#include "auth/data/country_code_repository.h"
#include "auth/data/html_loader.h"

#include "analytics/analytics_identity_service.h"
#include "analytics/app_analytics_service.h"
#include "api/api_client.h"
#include "services/service_registry.h"
#include "storage/shared_preferences_service.h"

namespace vq {

void registerAuthServices(ServiceRegistry &registry)
{
    using Kind = ServiceRegistry::Kind;
    using R = ServiceRegistry;

    registry.add<AuthApi>([](R &r) { return std::make_unique<AuthApiImpl>(r.get<BaseApiClient>()); });
    registry.add<PhoneAuthClient>([](R &) { return std::make_unique<NoopPhoneAuthClient>(); });
    registry.add<HtmlLoader>([](R &) { return std::make_unique<HtmlLoader>(); });
    registry.add<AuthRepository>(
        [](R &r) {
            // Creating it installs the bearer provider and the 401 hooks into the API client.
            return std::make_unique<AuthRepositoryImpl>(r.get<AuthApi>(), r.get<SharedPreferencesService>(), r.get<BaseApiClient>(),
                                                        r.get<AnalyticsIdentityService>(), r.get<AppAnalyticsService>());
        }, Kind::observable);
    registry.add<CountryCodeRepository>([](R &) { return std::make_unique<LocalCountryCodeRepository>(); });
}

} // namespace vq
