#pragma once

#include "api/api_client.h"
#include "user_profile_api_model.h"
#include "utils/result.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace vq {

// The signed-in user's endpoints: profile, promotion-code redemption and feedback. All calls are
// authenticated (a 401 signs the user out through the client); failures come back unchanged.
class UserApi
{
public:
    virtual ~UserApi();

    // GET /api/user/profile
    virtual QCoro::Task<Result<UserProfileApiModel>> getProfile() = 0;
    // POST /api/user/promotion/redeem {code}: `data` itself, the text naming the benefit (a `data`
    // that is not a text is a format error).
    virtual QCoro::Task<Result<QString>> redeemCode(QString code) = 0;
    // POST /api/user/feedback {content}; `data` is not read.
    virtual QCoro::Task<Result<void>> sendFeedback(QString content) = 0;
};

class UserApiImpl final : public UserApi
{
public:
    explicit UserApiImpl(BaseApiClient &client);

    QCoro::Task<Result<UserProfileApiModel>> getProfile() override;
    QCoro::Task<Result<QString>> redeemCode(QString code) override;
    QCoro::Task<Result<void>> sendFeedback(QString content) override;

private:
    BaseApiClient &m_client;
};

} // namespace vq
