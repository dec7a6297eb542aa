#include "app_update_decision.h"

#include "updates/api/app_update_api_models.h"

namespace vq {

bool AppUpdateDecision::offersUpdate() const
{
    // Without a download page there is nothing to offer, forced or not: a forced dialog without
    // an address would have no way on and no way out, and would block every start.
    return (action == AppUpdateAction::forceUpdate || action == AppUpdateAction::optionalUpdate) && !primaryUrl.isEmpty();
}

QString appUpdateActionName(AppUpdateAction action)
{
    switch (action) {
    case AppUpdateAction::none:
        return QStringLiteral("none");
    case AppUpdateAction::optionalUpdate:
        return QStringLiteral("optional_update");
    case AppUpdateAction::forceUpdate:
        return QStringLiteral("force_update");
    case AppUpdateAction::configError:
        return QStringLiteral("config_error");
    case AppUpdateAction::unsupported:
        break;
    }
    return QStringLiteral("unsupported");
}

AppUpdateDecision AppUpdateDecision::fromApi(const AppUpdateCheckResponseApiModel &response)
{
    AppUpdateDecision decision;
    // Exact and case-sensitive: "Force_Update" is no forced update.
    for (const AppUpdateAction action :
         { AppUpdateAction::none, AppUpdateAction::optionalUpdate, AppUpdateAction::forceUpdate, AppUpdateAction::configError }) {
        if (response.action == appUpdateActionName(action)) {
            decision.action = action;
            break;
        }
    }
    decision.current = { response.current.version, response.current.build };
    decision.target = { response.targetRelease.version, response.targetRelease.build };
    decision.primaryUrl = response.urls.primary;
    decision.downloadUrl = response.urls.downloadUrl;
    decision.sha256 = response.artifact.sha256;
    decision.sizeBytes = response.artifact.sizeBytes;
    decision.messageTitle = response.message.title;
    decision.messageBody = response.message.body;
    decision.cacheTtlSeconds = response.cacheTtlSeconds < 1 ? defaultCacheTtlSeconds : response.cacheTtlSeconds;
    return decision;
}

AppUpdateDecision AppUpdateDecision::managedByStore(const AppInfoSnapshot &appInfo)
{
    AppUpdateDecision decision;
    decision.action = AppUpdateAction::none;
    decision.current = { appInfo.version, appInfo.buildNumber };
    decision.target = decision.current;
    decision.cacheTtlSeconds = 0;
    return decision;
}

AppUpdateDecision AppUpdateDecision::unsupportedPlatform(const AppInfoSnapshot &appInfo)
{
    AppUpdateDecision decision;
    decision.action = AppUpdateAction::unsupported;
    decision.current = { appInfo.version, appInfo.buildNumber };
    decision.cacheTtlSeconds = defaultCacheTtlSeconds;
    return decision;
}

} // namespace vq
