#pragma once

// The application's route table over test doubles: a registry that borrows the sign-in state and
// the web pages of the test and makes the rest of what the routes read (real, light instances).

#include "app_routes.h"
#include "auth/api/auth_phone_auth_client.h"
#include "auth/data/auth_repository.h"
#include "auth/data/country_code_repository.h"
#include "auth/data/html_loader.h"
#include "qml/notifications/notification_manager.h"
#include "qml/web/web_pages.h"
#include "services/service_registry.h"
#include "utils/clock.h"

#include "home_offline_services.h"
#include "settings_route_services.h"

namespace vq::test {

inline ServiceRegistry &addRouteServices(ServiceRegistry &registry, AuthRepository &auth, WebPageOpener &webPages)
{
    using R = ServiceRegistry;
    registry.addBorrowed<AuthRepository>(auth);
    registry.addBorrowed<WebPageOpener>(webPages);
    registry.add<Clock>([](R &) { return std::make_unique<SystemClock>(); });
    registry.add<NotificationManager>([](R &r) { return std::make_unique<FlashNotificationManager>(r.get<Clock>()); });
    registry.add<PhoneAuthClient>([](R &) { return std::make_unique<NoopPhoneAuthClient>(); });
    registry.add<CountryCodeRepository>([](R &) { return std::make_unique<LocalCountryCodeRepository>(); });
    registry.add<HtmlLoader>([](R &) { return std::make_unique<HtmlLoader>(); });
    addSettingsRouteServices(registry);
    addOfflineHomeServices(registry);
    return registry;
}

inline RouteTable testRouteTable(ServiceRegistry &registry, AppPlatform platform = AppPlatform::windows)
{
    RouteContext context{registry, platform};
    return appRouteTable(context);
}

} // namespace vq::test
