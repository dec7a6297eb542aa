#include "user_repository.h"

#include "utils/guarded.h"

#include "analytics/analytics_identity_service.h"

#include <QPointer>

namespace vq {

UserRepository::~UserRepository() = default;

UserRepositoryImpl::UserRepositoryImpl(UserApi &api, AnalyticsIdentityService &identity, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_identity(identity)
{ }

QCoro::Task<Result<UserProfile>> UserRepositoryImpl::getUserProfile()
{
    const GuardedPointer<UserRepositoryImpl> self(this);
    const quint64 logoutsBefore = m_identity.logouts();
    // no object to guard: `self` is looked at before the repository is read
    const Result<UserProfileApiModel> outcome = co_await m_api.getProfile();
    if (outcome.isError()) {
        co_return Result<UserProfile>::error(outcome.error());
    }
    const UserProfileApiModel &model = outcome.value();
    // The profile of an account that signed out meanwhile names that account: another one that
    // signed in since would send its events, and key its preferences, under it.
    if (self && m_identity.logouts() == logoutsBefore) {
        // An empty (or blank) id is ignored there.
        m_identity.setAnalyticsDistinctId(model.analyticsDistinctId);
    }
    co_return Result<UserProfile>::ok(model.toDomain());
}

QCoro::Task<Result<PromotionCode>> UserRepositoryImpl::redeemCode(QString code)
{
    // no object to guard: only the answer is read after it
    const Result<QString> outcome = co_await m_api.redeemCode(std::move(code));
    if (outcome.isError()) {
        co_return Result<PromotionCode>::error(outcome.error());
    }
    co_return Result<PromotionCode>::ok(promotionCodeFromString(outcome.value()));
}

} // namespace vq
