#include "home_test_rig.h"

namespace vq::test {

QCoro::Task<Result<UserProfile>> ScriptedUserRepository::getUserProfile()
{
    ++loads;
    co_await gate.pass();
    if (!balance) {
        co_return Result<UserProfile>::error(StateException(QStringLiteral("offline")));
    }
    UserProfile profile;
    profile.id = QStringLiteral("u1");
    profile.phone = phone;
    profile.point = *balance;
    co_return Result<UserProfile>::ok(profile);
}

QCoro::Task<Result<PromotionCode>> ScriptedUserRepository::redeemCode(QString)
{
    co_return Result<PromotionCode>::error(StateException(QStringLiteral("unused")));
}

QCoro::Task<Result<std::optional<QString>>> GatedAccountScope::currentAccountScope()
{
    if (!gates.isEmpty()) {
        Gate *gate = gates.takeFirst();
        co_await gate->pass();
    }
    co_return Result<std::optional<QString>>::ok(scope);
}

QCoro::Task<QVariant> RecordingNavigator::pushFor(QString location, QVariant extra)
{
    pushes.append({ location, extra });
    m_popped = QVariant();
    pageOpen.close();
    co_await pageOpen.pass();
    co_return std::exchange(m_popped, QVariant());
}

QCoro::Task<QVariant> RecordingNavigator::pushTrackedScreen(std::unique_ptr<RoutePage> page, QString, bool, bool)
{
    pages.append(page->name());
    co_return QVariant();
}

QCoro::Task<bool> ScriptedPaywall::showPaywall(Navigator &, QString source)
{
    sources.append(source);
    co_return buys;
}

} // namespace vq::test
