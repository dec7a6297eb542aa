#pragma once

#include "updates/domain/app_update_decision.h"

#include "app_info/app_info.h"
#include "utils/result.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vq {

class AnalyticsIdentityService;
class AppUpdateApi;
class Clock;

// The update check: asks the cloud whether a newer build exists for this platform and channel and
// keeps the last answer in memory for its time to live.
class AppUpdateRepository
{
public:
    virtual ~AppUpdateRepository();

    // The decision, from the cache while it is fresh unless `forceRefresh` (the settings screen's
    // check always forces), else from the cloud. Failures come back as Error; the cache is then
    // left as it was.
    virtual QCoro::Task<Result<AppUpdateDecision>> checkForUpdate(bool forceRefresh = false) = 0;
    // The installed version, build, platform and channel.
    virtual QCoro::Task<Result<AppInfoSnapshot>> getCurrentAppInfo() = 0;
};

class AppUpdateRepositoryImpl final : public AppUpdateRepository
{
public:
    // The operating system's preferred locale as a language tag ("zh-CN", "en-US").
    using LocaleSource = std::function<QString()>;

    struct Services {
        AppUpdateApi &api;
        AppInfoProvider &appInfo;
        AnalyticsIdentityService &identity;
        Clock &clock;
    };

    // `updatesThroughStore`: a platform whose app store delivers updates (no request is sent).
    // The default locale source reads the operating system's.
    explicit AppUpdateRepositoryImpl(Services services, bool updatesThroughStore = false, LocaleSource locale = {});

    QCoro::Task<Result<AppUpdateDecision>> checkForUpdate(bool forceRefresh = false) override;
    QCoro::Task<Result<AppInfoSnapshot>> getCurrentAppInfo() override;

    // The operating system's preferred locale (not the application's language setting).
    static QString systemLocaleTag();

private:
    QCoro::Task<Result<AppUpdateDecision>> askCloud();

    Services m_services;
    bool m_updatesThroughStore;
    LocaleSource m_locale;
    struct Cached {
        AppUpdateDecision decision;
        QDateTime fetchedAt;
    };
    std::optional<Cached> m_cache;
};

} // namespace vq
