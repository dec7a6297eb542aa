#include "home_route_services.h"

namespace vq::test {

QCoro::Task<bool> QuietHomeAnalytics::track(QString name, AnalyticsProperties properties)
{
    events.append({ name, properties });
    co_return true;
}

QCoro::Task<AppInfoSnapshot> HomeAppInfo::getAppInfo()
{
    co_return AppInfoSnapshot { QStringLiteral("1.2.3"), 45, QStringLiteral("45"), QStringLiteral("windows"),
        QStringLiteral("windows_exe") };
}

} // namespace vq::test
