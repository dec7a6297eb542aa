#pragma once

#include "account/api/user_api.h"
#include "account/domain/user_profile.h"
#include "utils/guarded.h"
#include "utils/result.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace vq {

class AnalyticsIdentityService;

// The signed-in user's profile and promotion codes. Every call goes to the server: nothing is
// cached, parallel calls are not merged and nothing is retried. Failures come back unchanged.
class UserRepository
{
public:
    virtual ~UserRepository();

    // The profile; its analytics distinct id goes to the analytics identity on the way.
    virtual QCoro::Task<Result<UserProfile>> getUserProfile() = 0;
    // The benefit of a redeemed code (`unknown` for a benefit this build does not know). Does not
    // notify PointsChangedSignal: the screen reloads the profile itself.
    virtual QCoro::Task<Result<PromotionCode>> redeemCode(QString code) = 0;
};

class UserRepositoryImpl final : public QObject, public UserRepository
{
    Q_OBJECT

public:
    UserRepositoryImpl(UserApi &api, AnalyticsIdentityService &identity, QObject *parent = nullptr);

    QCoro::Task<Result<UserProfile>> getUserProfile() override;
    QCoro::Task<Result<PromotionCode>> redeemCode(QString code) override;

private:
    UserApi &m_api;
    AnalyticsIdentityService &m_identity;
    GoneMark m_gone{this};
};

} // namespace vq
