#include "core_services.h"

#include "analytics/analytics_context_provider.h"
#include "analytics/analytics_identity_service.h"
#include "analytics/app_analytics_service.h"
#include "api/api_client.h"
#include "api/api_origin.h"
#include "api/user_writes.h"
#include "app_info/app_info.h"
#include "platform/app_platform.h"
#include "platform/desktop_window_client.h"
#include "platform/quit_after_writes.h"
#include "qml/notifications/notification_manager.h"
#include "qml/web/url_launcher.h"
#include "qml/web/web_pages.h"
#include "storage/app_settings_provider.h"
#include "storage/json_file_preferences_store.h"
#include "storage/secure_token_store.h"
#include "storage/shared_preferences_service.h"
#include "utils/clock.h"

#include <QNetworkAccessManager>

namespace vq {

QString AppEnvironment::preferencesFile() const
{
    return supportFolder + QLatin1Char('/') + QLatin1String(JsonFilePreferencesStore::fileName);
}

void registerCoreServices(ServiceRegistry &registry, const AppEnvironment &environment)
{
    const ApiOrigin origin = environment.apiOrigin.isEmpty() ? ApiOrigin::fromBuildConfig() : ApiOrigin::parse(environment.apiOrigin);
    UmamiAnalyticsConfig analyticsConfig = UmamiAnalyticsConfig::fromSettings();
    if (!environment.analyticsEndpoint.isEmpty()) {
        analyticsConfig.endpoint = environment.analyticsEndpoint;
    }

    using Kind = ServiceRegistry::Kind;
    using R = ServiceRegistry;

    // What the platform gives every service below.
    registry.add<Clock>([makeClock = environment.clock](R &) -> std::unique_ptr<Clock> {
        if (makeClock) {
            return makeClock();
        }
        return std::make_unique<SystemClock>();
    });
    registry.add<QNetworkAccessManager>([](R &) { return std::make_unique<QNetworkAccessManager>(); });
    registry.add<PreferencesStore>([file = environment.preferencesFile()](R &) { return std::make_unique<JsonFilePreferencesStore>(file); });
    registry.add<SecureTokenStore>([makeStore = environment.tokenStore](R &r) -> std::unique_ptr<SecureTokenStore> {
        return makeStore ? makeStore() : std::make_unique<KeychainSecureTokenStore>(r.get<Clock>());
    });
    registry.add<ApiOrigin>([origin](R &) { return std::make_unique<ApiOrigin>(origin); });

    // The app-wide services, in their order of declaration.
    registry.add<NotificationManager>([](R &r) { return std::make_unique<FlashNotificationManager>(r.get<Clock>()); });
    registry.add<SharedPreferencesService>(
        [](R &r) { return std::make_unique<SharedPreferencesService>(r.get<PreferencesStore>(), r.get<SecureTokenStore>()); });
    registry.add<AnalyticsIdentityService>([](R &r) { return std::make_unique<AnalyticsIdentityService>(r.get<PreferencesStore>()); });
    registry.add<AppDeviceInfoProvider>([](R &) { return std::make_unique<PlatformAppDeviceInfoProvider>(); });
    registry.add<AppInfoProvider>([](R &) { return std::make_unique<PlatformAppInfoProvider>(); });
    // The user's writes on their way to the cloud, which the program's end waits for.
    registry.add<UserWrites>([](R &) { return std::make_unique<UserWrites>(); });
    if (environment.hostMessenger) {
        registry.add<DesktopWindowClient>([messenger = environment.hostMessenger](R &r) {
            return std::make_unique<QuitAfterWrites>(std::make_unique<MethodChannelDesktopWindowClient>(*messenger), r.get<UserWrites>(),
                                                     r.get<Clock>());
        });
    }
    registry.add<AnalyticsContextProvider>([](R &) { return std::make_unique<AnalyticsContextProvider>(); }, Kind::observable);
    registry.add<AppAnalyticsService>([analyticsConfig](R &r) {
        return std::make_unique<UmamiAppAnalyticsService>(r.get<AnalyticsIdentityService>(), r.get<AnalyticsContextProvider>(),
                                                          r.get<AppDeviceInfoProvider>(), r.get<AppInfoProvider>(),
                                                          analyticsConfig, r.get<QNetworkAccessManager>(), r.get<Clock>());
    });
    registry.add<BaseApiClient>([](R &r) {
        auto client = std::make_unique<ApiClientImpl>(r.get<ApiOrigin>(), r.get<QNetworkAccessManager>(), r.get<Clock>(),
                                                      r.get<AppInfoProvider>(), r.get<AppDeviceInfoProvider>(),
                                                      makeAnalyticsHeadersProvider(r.get<AnalyticsIdentityService>(), r.get<AnalyticsContextProvider>()));
        client->setUserWrites(&r.get<UserWrites>());
        return client;
    });
    registry.add<AppSettingsProvider>([](R &r) { return std::make_unique<AppSettingsProvider>(r.get<PreferencesStore>()); }, Kind::observable);
    registry.add<UrlLauncher>([makeLauncher = environment.urlLauncher](R &) -> std::unique_ptr<UrlLauncher> {
        if (makeLauncher) {
            return makeLauncher();
        }
        return std::make_unique<DesktopServicesUrlLauncher>();
    });
    registry.add<WebPageOpener>([](R &r) { return std::make_unique<WebPageOpener>(r.get<UrlLauncher>(), buildPlatform()); });
}

} // namespace vq
