#include "app_services.h"

#include "app_settings_provider.h"
#include "data/repositories/account/auth_repository_impl.h"
#include "data/repositories/account/country_code_repository.h"
#include "data/repositories/account/points_changed_signal.h"
#include "data/repositories/account/user_repository.h"
#include "data/services/analytics/analytics_context_provider.h"
#include "data/services/analytics/analytics_identity_service.h"
#include "data/services/analytics/app_analytics_service.h"
#include "data/services/api/account/account_api.h"
#include "data/services/api/account/auth_api.h"
#include "data/services/api/account/auth_phone_auth_client.h"
#include "data/services/api/account/user_api.h"
#include "data/repositories/interview_repository_impl.h"
#include "data/services/api/api_client.h"
#include "data/services/api/interview_api_impl.h"
#include "data/services/app_info/app_info.h"
#include "data/services/local/interview_shared_preferences_repository.h"
#include "data/services/local/json_file_preferences_store.h"
#include "data/services/local/shared_preferences_service.h"
#include "platform/auth/secure_token_store.h"
#include "platform/window/desktop_window_client.h"
#include "ui/core/notifications/notification_manager.h"
#include "ui/core/web/html_loader.h"
#include "utils/clock.h"

#include <QNetworkAccessManager>

namespace vq {


QString AppEnvironment::preferencesFile() const
{
    return supportFolder + QLatin1Char('/') + QLatin1String(JsonFilePreferencesStore::fileName);
}

void registerAppServices(ServiceRegistry &registry, const AppEnvironment &environment)
{
    const ApiOrigin origin = environment.apiOrigin.isEmpty() ? ApiOrigin::fromBuildConfig() : ApiOrigin::parse(environment.apiOrigin);
    UmamiAnalyticsConfig analyticsConfig = UmamiAnalyticsConfig::fromSettings();
    if (!environment.analyticsEndpoint.isEmpty()) {
        analyticsConfig.endpoint = environment.analyticsEndpoint;
    }

    using Kind = ServiceRegistry::Kind;
    using R = ServiceRegistry;

    // What the platform gives every service below.
    registry.add<Clock>([](R &) { return std::make_unique<SystemClock>(); });
    registry.add<QNetworkAccessManager>([](R &) { return std::make_unique<QNetworkAccessManager>(); });
    registry.add<PreferencesStore>([file = environment.preferencesFile()](R &) { return std::make_unique<JsonFilePreferencesStore>(file); });
    registry.add<SecureTokenStore>([makeStore = environment.tokenStore](R &) -> std::unique_ptr<SecureTokenStore> {
        return makeStore ? makeStore() : std::make_unique<KeychainSecureTokenStore>();
    });

    // The app-wide services, in their order of declaration.
    registry.add<NotificationManager>([](R &r) { return std::make_unique<FlashNotificationManager>(r.get<Clock>()); });
    registry.add<SharedPreferencesService>(
        [](R &r) { return std::make_unique<SharedPreferencesService>(r.get<PreferencesStore>(), r.get<SecureTokenStore>()); });
    registry.add<AnalyticsIdentityService>([](R &r) { return std::make_unique<AnalyticsIdentityService>(r.get<PreferencesStore>()); });
    registry.add<AppDeviceInfoProvider>([](R &) { return std::make_unique<PlatformAppDeviceInfoProvider>(); });
    registry.add<AppInfoProvider>([](R &) { return std::make_unique<PlatformAppInfoProvider>(); });
    if (environment.hostMessenger) {
        registry.add<DesktopWindowClient>(
            [messenger = environment.hostMessenger](R &) { return std::make_unique<MethodChannelDesktopWindowClient>(*messenger); });
    }
    registry.add<AnalyticsContextProvider>([](R &) { return std::make_unique<AnalyticsContextProvider>(); }, Kind::observable);
    registry.add<AppAnalyticsService>([analyticsConfig](R &r) {
        return std::make_unique<UmamiAppAnalyticsService>(r.get<AnalyticsIdentityService>(), r.get<AnalyticsContextProvider>(),
                                                          r.get<AppDeviceInfoProvider>(), r.get<AppInfoProvider>(),
                                                          analyticsConfig, r.get<QNetworkAccessManager>(), r.get<Clock>());
    });
    registry.add<BaseApiClient>([origin](R &r) {
        return std::make_unique<ApiClientImpl>(origin, r.get<QNetworkAccessManager>(), r.get<Clock>(),
                                               r.get<AppInfoProvider>(), r.get<AppDeviceInfoProvider>(),
                                               makeAnalyticsHeadersProvider(r.get<AnalyticsIdentityService>(), r.get<AnalyticsContextProvider>()));
    });
    registry.add<AuthApi>([](R &r) { return std::make_unique<AuthApiImpl>(r.get<BaseApiClient>()); });
    registry.add<PhoneAuthClient>([](R &) { return std::make_unique<NoopPhoneAuthClient>(); });
    registry.add<UserApi>([](R &r) { return std::make_unique<UserApiImpl>(r.get<BaseApiClient>()); });
    registry.add<AccountApi>([](R &r) { return std::make_unique<AccountApiImpl>(r.get<BaseApiClient>()); });
    registry.add<InterviewApi>([](R &r) { return std::make_unique<InterviewApiImpl>(r.get<BaseApiClient>()); });
    registry.add<HtmlLoader>([](R &) { return std::make_unique<HtmlLoader>(); });
    registry.add<AppSettingsProvider>([](R &r) { return std::make_unique<AppSettingsProvider>(r.get<PreferencesStore>()); }, Kind::observable);
    registry.add<AuthRepository>(
        [](R &r) {
            // Creating it installs the bearer provider and the 401 hooks into the API client.
            return std::make_unique<AuthRepositoryImpl>(r.get<AuthApi>(), r.get<SharedPreferencesService>(), r.get<BaseApiClient>(),
                                                        r.get<AnalyticsIdentityService>(), r.get<AppAnalyticsService>());
        }, Kind::observable);
    registry.add<CountryCodeRepository>([](R &) { return std::make_unique<LocalCountryCodeRepository>(); });
    registry.add<UserRepository>(
        [](R &r) { return std::make_unique<UserRepositoryImpl>(r.get<UserApi>(), r.get<AnalyticsIdentityService>()); });
    registry.add<InterviewRepository>([origin](R &r) {
        return std::make_unique<InterviewRepositoryImpl>(r.get<InterviewApi>(), origin, r.get<PreferencesStore>(),
                                                         r.get<Clock>());
    });
    registry.add<InterviewSharedPreferencesRepository>(
        [](R &r) { return std::make_unique<InterviewSharedPreferencesRepository>(r.get<PreferencesStore>()); });
    registry.add<PointsChangedSignal>([](R &) { return std::make_unique<PointsChangedSignal>(); }, Kind::observable);
}

} // namespace vq
