#include "updates_services.h"

#include "updates/api/app_update_api.h"
#include "updates/data/app_update_repository.h"
#include "updates/prompts/app_update_prompter.h"
#include "updates/updater/windows_app_updater.h"
#include "updates/updater/windows_installer_launcher.h"

#include "analytics/analytics_identity_service.h"
#include "api/api_client.h"
#include "app_info/app_info.h"
#include "platform/app_platform.h"
#include "qml/web/url_launcher.h"
#include "services/core_services.h"
#include "services/service_registry.h"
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
    registry.add<WindowsAppUpdater>([](R &r) {
        return std::make_unique<WindowsAppUpdater>(r.get<WindowsInstallerLauncher>(), r.get<QNetworkAccessManager>(), r.get<Clock>());
    });
    registry.add<AppUpdatePrompter>(
        [](R &r) { return std::make_unique<DialogAppUpdatePrompter>(r.get<WindowsAppUpdater>(), r.get<UrlLauncher>()); });
}

} // namespace vq
