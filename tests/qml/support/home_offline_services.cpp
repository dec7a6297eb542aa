#include "home_offline_services.h"

namespace vq::test {

QCoro::Task<bool> OfflineHomeAnalytics::track(QString, AnalyticsProperties)
{
    co_return true;
}

} // namespace vq::test
