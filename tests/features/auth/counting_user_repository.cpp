#include "counting_user_repository.h"

namespace vq::test {

QCoro::Task<Result<UserProfile>> CountingUserRepository::getUserProfile()
{
    ++reads;
    if (failingReads > 0) {
        --failingReads;
        co_return Result<UserProfile>::error(StateException(QStringLiteral("profile not readable")));
    }
    UserProfile profile;
    profile.point = balance;
    co_return Result<UserProfile>::ok(profile);
}

QCoro::Task<Result<PromotionCode>> CountingUserRepository::redeemCode(QString)
{
    co_return Result<PromotionCode>::error(StateException(QStringLiteral("not used")));
}

} // namespace vq::test
