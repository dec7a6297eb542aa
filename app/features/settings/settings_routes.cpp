#include "settings_routes.h"

#include "settings/view_models/account_security_state.h"
#include "settings/view_models/font_size_state.h"
#include "settings/view_models/setting_screen_state.h"
#include "settings/view_models/setting_view_model.h"
#include "settings/view_models/settings_links.h"
#include "settings_qml.h"

#include "account/api/account_api.h"
#include "account/data/user_repository.h"
#include "auth/auth_routes.h"
#include "auth/data/auth_repository.h"
#include "auth/view_models/login_page_services.h"
#include "purchase/view_models/paywall_presenter.h"
#include "updates/data/app_update_repository.h"
#include "updates/prompts/app_update_prompter.h"

#include "navigation/navigator.h"
#include "qml/notifications/notification_manager.h"
#include "qml/web/url_launcher.h"
#include "qml/web/web_pages.h"
#include "services/service_registry.h"
#include "storage/app_settings_provider.h"
#include "utils/clock.h"

namespace vq {

RouteDefinitions settingsRoutes(RouteContext &context)
{
    ServiceRegistry *registry = &context.services;
    RouteDefinitions routes;

    routes.push_back({QStringLiteral("/settings"), {}, true, {}, [registry](Navigator &navigator, const RouteState &state) {
                          auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(settings_qml::SettingScreen)), state.path());
                          page->setTransition(RoutePage::Transition::NoTransition);
                          auto *viewModel = new SettingViewModel(registry->get<AuthRepository>(), registry->get<UserRepository>(),
                                                                 registry->get<AppUpdateRepository>(), registry->get<AccountApi>());
                          auto *screenState = new SettingScreenState(
                              viewModel, {navigator, registry->get<PaywallPresenter>(), registry->get<AppSettingsProvider>(),
                                          registry->get<NotificationManager>(), registry->get<WebPageOpener>(),
                                          registry->get<UrlLauncher>(), registry->get<AppUpdatePrompter>(),
                                          registry->get<SettingsLinks>()});
                          page->setInitialProperty(QStringLiteral("screenState"), screenState);
                          return page;
                      }});

    routes.push_back({QStringLiteral("/settings/account-security"), {}, false, {},
                      [registry](Navigator &navigator, const RouteState &state) {
                          auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(settings_qml::AccountSecurityScreen)),
                                                                  state.path());
                          const CaptchaSeam *seam = registry->find<CaptchaSeam>();
                          // The captcha shows as the sign-in pages show it: from the same services.
                          LoginPageServices *captchaServices = makeLoginPageServices(*registry, navigator);
                          auto *screenState = new AccountSecurityState(
                              {registry->get<UserRepository>(), registry->get<AuthRepository>(), registry->get<NotificationManager>(),
                               registry->get<AppSettingsProvider>(), navigator, registry->get<Clock>(), seam ? *seam : CaptchaSeam()});
                          page->setInitialProperty(QStringLiteral("screenState"), screenState);
                          page->setInitialProperty(QStringLiteral("services"), captchaServices);
                          return page;
                      }});

    routes.push_back({QStringLiteral("/settings/font-size"), {}, false, {}, [registry](Navigator &navigator, const RouteState &state) {
                          auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(settings_qml::FontSizeScreen)), state.path());
                          auto *screenState = new FontSizeState(registry->get<AppSettingsProvider>(), navigator,
                                                                registry->get<NotificationManager>());
                          page->setInitialProperty(QStringLiteral("screenState"), screenState);
                          return page;
                      }});
    return routes;
}

} // namespace vq
