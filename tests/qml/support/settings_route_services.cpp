#include "settings_route_services.h"

namespace vq::test {

QCoro::Task<Result<UserProfile>> StaticUserRepository::getUserProfile()
{
    UserProfile copy = profile;
    co_return Result<UserProfile>::ok(copy);
}

QCoro::Task<Result<PromotionCode>> StaticUserRepository::redeemCode(QString)
{
    co_return Result<PromotionCode>::ok(PromotionCode::fiveHundredPoints);
}

QCoro::Task<Result<void>> SucceedingAccountApi::deleteAccount()
{
    co_return Result<void>::ok();
}

QCoro::Task<bool> ClosedPaywallPresenter::showPaywall(Navigator &, QString source)
{
    sources.append(source);
    co_return purchased;
}

QCoro::Task<Result<AppUpdateDecision>> FixedAppUpdateRepository::checkForUpdate(bool forceRefresh)
{
    forced.append(forceRefresh);
    if (fails) {
        co_return Result<AppUpdateDecision>::error(StateException(QStringLiteral("check failed")));
    }
    AppUpdateDecision copy = decision;
    co_return Result<AppUpdateDecision>::ok(copy);
}

QCoro::Task<Result<AppInfoSnapshot>> FixedAppUpdateRepository::getCurrentAppInfo()
{
    if (version.isEmpty()) {
        co_return Result<AppInfoSnapshot>::error(FormatException(QStringLiteral("no package information")));
    }
    AppInfoSnapshot info;
    info.version = version;
    co_return Result<AppInfoSnapshot>::ok(info);
}

QCoro::Task<void> RecordingAppUpdatePrompter::showAppUpdateDialog(Navigator &, AppUpdateDecision decision)
{
    shown.append(decision);
    co_return;
}

QCoro::Task<void> RecordingAppUpdatePrompter::presentCheckResult(Navigator &, Result<AppUpdateDecision> result)
{
    presented.append(result.isOk());
    co_return;
}

} // namespace vq::test
