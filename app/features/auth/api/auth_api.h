#pragma once

#include "api/api_client.h"
#include "auth_captcha_request_api_model.h"
#include "auth_login_response.h"
#include "utils/result.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace vq {

// The login and password endpoints of the cloud API, one REST call each through BaseApiClient.
// Failures come back unchanged from the client (ApiError, transport and format errors); nothing
// is retried, mapped or logged. The login and code-request calls go out without authorization, so
// a 401 answer to them signs nobody out.
class AuthApi
{
public:
    virtual ~AuthApi();

    // POST /api/user/login_sms/request_code {phone, ticket, rand_string}; `data` is not read.
    virtual QCoro::Task<Result<void>> requestSmsCode(QString phone, CaptchaRequestApiModel captcha) = 0;
    // POST /api/user/login_sms {phone, code, biz: "interview"}
    virtual QCoro::Task<Result<LoginResponse>> smsLogin(QString phone, QString code) = 0;
    // POST /api/user/login_ses/request_code {email, ticket, rand_string}; `data` is not read.
    virtual QCoro::Task<Result<void>> requestEmailCode(QString email, CaptchaRequestApiModel captcha) = 0;
    // POST /api/user/login_ses {email, code}
    virtual QCoro::Task<Result<LoginResponse>> emailLogin(QString email, QString code) = 0;
    // POST /api/user/login_password {phone, password}
    virtual QCoro::Task<Result<LoginResponse>> passwordLogin(QString phone, QString password) = 0;
    // POST /api/user/login_phone_auth {access_token, platform: "unsupported", biz: "interview"}
    virtual QCoro::Task<Result<LoginResponse>> phoneAuthLogin(QString accessToken) = 0;
    // POST /api/user/password/request_code {ticket, rand_string}, authenticated: `data.masked_phone`.
    virtual QCoro::Task<Result<QString>> requestPasswordCode(CaptchaRequestApiModel captcha) = 0;
    // PUT /api/user/password {code, new_password}, authenticated: `data.token`, the replacement
    // token (an empty one is refused as a format error).
    virtual QCoro::Task<Result<QString>> setPassword(QString code, QString newPassword) = 0;
};

class AuthApiImpl final : public AuthApi
{
public:
    // The platform name sent with a one-tap phone login; this build has no such sign-in.
    static constexpr auto phoneAuthPlatform = "unsupported";

    explicit AuthApiImpl(BaseApiClient &client);

    QCoro::Task<Result<void>> requestSmsCode(QString phone, CaptchaRequestApiModel captcha) override;
    QCoro::Task<Result<LoginResponse>> smsLogin(QString phone, QString code) override;
    QCoro::Task<Result<void>> requestEmailCode(QString email, CaptchaRequestApiModel captcha) override;
    QCoro::Task<Result<LoginResponse>> emailLogin(QString email, QString code) override;
    QCoro::Task<Result<LoginResponse>> passwordLogin(QString phone, QString password) override;
    QCoro::Task<Result<LoginResponse>> phoneAuthLogin(QString accessToken) override;
    QCoro::Task<Result<QString>> requestPasswordCode(CaptchaRequestApiModel captcha) override;
    QCoro::Task<Result<QString>> setPassword(QString code, QString newPassword) override;

private:
    QCoro::Task<Result<LoginResponse>> login(QString path, OrderedJsonObject body);

    BaseApiClient &m_client;
};

} // namespace vq
