#include "auth_api.h"

#include "utils/exceptions.h"

namespace vq {

namespace {

const QString kBiz = QStringLiteral("interview");

// Bodies keep their keys in the order the cloud documents them.
RequestOptions unauthenticated(const OrderedJsonObject &body)
{
    RequestOptions options;
    options.jsonBody = body;
    options.requireAuth = false;
    return options;
}

RequestOptions authenticated(const OrderedJsonObject &body)
{
    RequestOptions options;
    options.jsonBody = body;
    return options;
}

// The text under `key` of a `data` object; anything else is a format error naming the key.
QString requiredDataText(const QJsonValue &data, const QString &key)
{
    const QJsonValue value = data.toObject().value(key);
    if (!data.isObject() || !value.isString()) {
        throw FormatException(QStringLiteral("Response data has no text \"") + key + QStringLiteral("\""));
    }
    return value.toString();
}

} // namespace

AuthApi::~AuthApi() = default;

AuthApiImpl::AuthApiImpl(BaseApiClient &client)
    : m_client(client)
{ }

QCoro::Task<Result<LoginResponse>> AuthApiImpl::login(QString path, OrderedJsonObject body)
{
    return m_client.sendRequest(&LoginResponse::fromJson, HttpMethod::Post, std::move(path), unauthenticated(body));
}

QCoro::Task<Result<void>> AuthApiImpl::requestSmsCode(QString phone, CaptchaRequestApiModel captcha)
{
    return m_client.sendRequest(HttpMethod::Post, QStringLiteral("/api/user/login_sms/request_code"),
        unauthenticated(OrderedJsonObject()
                            .add(QStringLiteral("phone"), phone)
                            .add(QStringLiteral("ticket"), captcha.ticket)
                            .add(QStringLiteral("rand_string"), captcha.randstr)));
}

QCoro::Task<Result<LoginResponse>> AuthApiImpl::smsLogin(QString phone, QString code)
{
    return login(QStringLiteral("/api/user/login_sms"),
        OrderedJsonObject().add(QStringLiteral("phone"), phone).add(QStringLiteral("code"), code).add(QStringLiteral("biz"), kBiz));
}

QCoro::Task<Result<void>> AuthApiImpl::requestEmailCode(QString email, CaptchaRequestApiModel captcha)
{
    return m_client.sendRequest(HttpMethod::Post, QStringLiteral("/api/user/login_ses/request_code"),
        unauthenticated(OrderedJsonObject()
                            .add(QStringLiteral("email"), email)
                            .add(QStringLiteral("ticket"), captcha.ticket)
                            .add(QStringLiteral("rand_string"), captcha.randstr)));
}

QCoro::Task<Result<LoginResponse>> AuthApiImpl::emailLogin(QString email, QString code)
{
    return login(
        QStringLiteral("/api/user/login_ses"), OrderedJsonObject().add(QStringLiteral("email"), email).add(QStringLiteral("code"), code));
}

QCoro::Task<Result<LoginResponse>> AuthApiImpl::passwordLogin(QString phone, QString password)
{
    return login(QStringLiteral("/api/user/login_password"),
        OrderedJsonObject().add(QStringLiteral("phone"), phone).add(QStringLiteral("password"), password));
}

QCoro::Task<Result<LoginResponse>> AuthApiImpl::phoneAuthLogin(QString accessToken)
{
    return login(QStringLiteral("/api/user/login_phone_auth"),
        OrderedJsonObject()
            .add(QStringLiteral("access_token"), accessToken)
            .add(QStringLiteral("platform"), QLatin1String(phoneAuthPlatform))
            .add(QStringLiteral("biz"), kBiz));
}

QCoro::Task<Result<QString>> AuthApiImpl::requestPasswordCode(CaptchaRequestApiModel captcha)
{
    return m_client.sendRequest([](const QJsonValue &data) { return requiredDataText(data, QStringLiteral("masked_phone")); },
        HttpMethod::Post, QStringLiteral("/api/user/password/request_code"),
        authenticated(
            OrderedJsonObject().add(QStringLiteral("ticket"), captcha.ticket).add(QStringLiteral("rand_string"), captcha.randstr)));
}

QCoro::Task<Result<QString>> AuthApiImpl::setPassword(QString code, QString newPassword)
{
    return m_client.sendRequest(
        [](const QJsonValue &data) {
            QString token = requiredDataText(data, QStringLiteral("token"));
            if (token.isEmpty()) {
                throw FormatException(QStringLiteral("Response data has an empty token"));
            }
            return token;
        },
        HttpMethod::Put, QStringLiteral("/api/user/password"),
        asUserWrite(authenticated(OrderedJsonObject().add(QStringLiteral("code"), code).add(QStringLiteral("new_password"), newPassword))));
}

} // namespace vq
