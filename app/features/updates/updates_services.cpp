#include "updates_services.h"

#include "updates/api/app_update_api.h"
#include "updates/data/app_update_repository.h"
#include "updates/prompts/app_update_prompter.h"
#include "updates/review/store_review_prompter.h"
#include "updates/review/user_rating_repository.h"
#include "updates/updater/android_app_updater.h"
#include "updates/updater/desktop_auto_updater.h"
#include "updates/updater/windows_app_updater.h"
#include "updates/updater/windows_installer_launcher.h"
#include "updates/version/version_api.h"
#include "updates/version/version_repository.h"

#include "account/api/user_api.h"

#include "analytics/analytics_identity_service.h"
#include "analytics/app_analytics_service.h"
#include "api/api_client.h"
#include "app_info/app_info.h"
#include "platform/app_platform.h"
#include "qml/notifications/notification_manager.h"
#include "qml/web/url_launcher.h"
#include "services/core_services.h"
#include "services/service_registry.h"
#include "storage/preferences_store.h"
#include "storage/app_settings_provider.h"
#include "storage/shared_preferences_service.h"
#include "utils/clock.h"

#include <QNetworkAccessManager>

namespace vq {

void registerUpdatesServices(ServiceRegistry &registry, const AppEnvironment &environment)
{
    using R = ServiceRegistry;
    registry.add<AppUpdateApi>([](R &r) { return std::make_unique<AppUpdateApiImpl>(r.get<BaseApiClient>()); });
    registry.add<AppUpdateRepository>([](R &r) {
        // The phone stores deliver updates there; the desktop build updates itself.
        const bool throughStore = buildPlatform() == AppPlatform::ios;
        return std::make_unique<AppUpdateRepositoryImpl>(
            AppUpdateRepositoryImpl::Services { r.get<AppUpdateApi>(), r.get<AppInfoProvider>(), r.get<AnalyticsIdentityService>(), r.get<Clock>() },
            throughStore);
    });
    registry.add<WindowsInstallerLauncher>(
        [messenger = environment.hostMessenger](R &) { return std::make_unique<MethodChannelWindowsInstallerLauncher>(messenger); });
    registry.add<AndroidAppUpdater>([](R &) { return std::make_unique<AndroidAppUpdater>(); });
    registry.add<DesktopAutoUpdater>([](R &) { return std::make_unique<DesktopAutoUpdater>(); });
    registry.add<WindowsAppUpdater>([](R &r) {
        return std::make_unique<WindowsAppUpdater>(r.get<WindowsInstallerLauncher>(), r.get<QNetworkAccessManager>(), r.get<Clock>());
    });
    registry.add<VersionApi>([versionHost = environment.versionHost](R &r) {
        return std::make_unique<VersionApiImpl>(r.get<QNetworkAccessManager>(), versionHost);
    });
    registry.add<VersionRepository>(
        [](R &r) { return std::make_unique<VersionRepositoryImpl>(r.get<VersionApi>(), r.get<SharedPreferencesService>()); });
    registry.add<UserRatingRepository>([](R &r) { return std::make_unique<UserRatingRepository>(r.get<PreferencesStore>(), r.get<UserApi>()); });
    registry.add<StoreReviewService>([](R &) { return std::make_unique<NoStoreReviewService>(); });
    registry.add<StoreReviewPrompter>([](R &r) {
        // The desktop build never asks a store for a review.
        const bool enabled = isPhonePlatform(buildPlatform());
        return std::make_unique<StoreReviewPrompter>(
            StoreReviewPrompter::Services { r.get<AppAnalyticsService>(), r.get<UserRatingRepository>(), r.get<StoreReviewService>(), r.get<Clock>() },
            enabled);
    });
    registry.add<AppUpdatePrompter>([](R &r) {
        return std::make_unique<DialogAppUpdatePrompter>(DialogAppUpdatePrompter::Services {
            r.get<WindowsAppUpdater>(), r.get<UrlLauncher>(), r.get<NotificationManager>(), r.get<AppSettingsProvider>(),
            r.get<AndroidAppUpdater>() }, buildPlatform());
    });
}

void createUpdatersAtStartUp(ServiceRegistry &registry)
{
    registry.get<DesktopAutoUpdater>();
    registry.get<WindowsAppUpdater>();
}

} // namespace vq
