#include "user_api.h"

#include "utils/exceptions.h"

namespace vq {

namespace {

RequestOptions withBody(QJsonObject body)
{
    RequestOptions options;
    options.jsonBody = QJsonValue(std::move(body));
    return options;
}

} // namespace

UserApi::~UserApi() = default;

UserApiImpl::UserApiImpl(BaseApiClient &client)
    : m_client(client)
{ }

QCoro::Task<Result<UserProfileApiModel>> UserApiImpl::getProfile()
{
    return m_client.sendRequest(&UserProfileApiModel::fromJson, HttpMethod::Get, QStringLiteral("/api/user/profile"));
}

QCoro::Task<Result<QString>> UserApiImpl::redeemCode(QString code)
{
    return m_client.sendRequest(
        [](const QJsonValue &data) {
            if (!data.isString()) {
                throw FormatException(QStringLiteral("Redeem answer must be a text"));
            }
            return data.toString();
        },
        HttpMethod::Post, QStringLiteral("/api/user/promotion/redeem"), asUserWrite(withBody({ { QStringLiteral("code"), code } })));
}

QCoro::Task<Result<void>> UserApiImpl::sendFeedback(QString content)
{
    return m_client.sendRequest(
        HttpMethod::Post, QStringLiteral("/api/user/feedback"), asUserWrite(withBody({ { QStringLiteral("content"), content } })));
}

} // namespace vq
