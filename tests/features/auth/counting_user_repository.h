#pragma once

#include "account/data/user_repository.h"

namespace vq::test {

// A user whose profile carries `balance` points and nothing else; counts the profile reads, and can
// be told to fail some.
// Redeeming a code is not part of the flows that use it.
class CountingUserRepository final : public UserRepository
{
public:
    explicit CountingUserRepository(qint64 startBalance = 100)
        : balance(startBalance)
    {
    }

    qint64 balance;
    int reads = 0;
    // The next this many profile reads fail (and are counted).
    int failingReads = 0;

    QCoro::Task<Result<UserProfile>> getUserProfile() override;
    QCoro::Task<Result<PromotionCode>> redeemCode(QString) override;
};

} // namespace vq::test
