#include "settings_services.h"

#include "settings/updates_link.h"
#include "settings/view_models/settings_links.h"

#include "app_info/app_info.h"
#include "services/service_registry.h"
#include "utils/exceptions.h"

#include <exception>

namespace vq {

namespace {

// The installed version from the application information; this build has no update service to
// ask, so a check says that it failed.
class AppInfoSettingsUpdateCheck final : public SettingsUpdateCheck
{
public:
    explicit AppInfoSettingsUpdateCheck(AppInfoProvider &appInfo)
        : m_appInfo(appInfo)
    {
    }

    QCoro::Task<Result<AppInfoSnapshot>> getCurrentAppInfo() override
    {
        try {
            co_return Result<AppInfoSnapshot>::ok(co_await m_appInfo.getAppInfo());
        } catch (const std::exception &) {
            co_return Result<AppInfoSnapshot>::error(std::current_exception());
        }
    }
    QCoro::Task<Result<SettingsUpdateDecision>> checkForUpdate() override
    {
        co_return Result<SettingsUpdateDecision>::error(StateException(QStringLiteral("no update service")));
    }
    QCoro::Task<void> showUpdateDialog(Navigator &, SettingsUpdateDecision) override { co_return; }

private:
    AppInfoProvider &m_appInfo;
};

} // namespace

void registerSettingsServices(ServiceRegistry &registry)
{
    using R = ServiceRegistry;
    registry.add<SettingsLinks>([](R &) { return std::make_unique<SettingsLinks>(SettingsLinks::fromBuildConfig()); });
    registry.add<SettingsUpdateCheck>([](R &r) { return std::make_unique<AppInfoSettingsUpdateCheck>(r.get<AppInfoProvider>()); });
}

} // namespace vq
