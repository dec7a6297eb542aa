#pragma once

#include "auth/domain/captcha_request.h"
#include "utils/result.h"

#include <QObject>
#include <QString>

#include <functional>

#include <QCoro/QCoroTask>

namespace vq {

// The one owner of the sign-in state and the login token. Observable: changed() is emitted after
// each completed login and at the end of each logout.
//
// Arguments go to the server as given: the screens trim and validate them. Server and transport
// failures come back unchanged as the Error of the result.
class AuthRepository : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AuthRepository() override = default;

    // Whether a user is signed in. Reads the stored token on the first call and answers from
    // memory afterwards; never asks the server.
    virtual QCoro::Task<bool> isAuthenticated() = 0;

    // Asks the server to send a login code by SMS to `phone` (dialling code and digits).
    virtual QCoro::Task<Result<void>> requestSmsCode(QString phone, CaptchaRequest captcha) = 0;
    virtual QCoro::Task<Result<void>> smsLogin(QString phone, QString code) = 0;
    // Asks the server to send a login code to `email`.
    virtual QCoro::Task<Result<void>> requestEmailCode(QString email, CaptchaRequest captcha) = 0;
    virtual QCoro::Task<Result<void>> emailLogin(QString email, QString code) = 0;
    virtual QCoro::Task<Result<void>> passwordLogin(QString phone, QString password) = 0;
    // Login by a one-tap phone-number access token.
    virtual QCoro::Task<Result<void>> phoneAuthLogin(QString accessToken) = 0;
    // Signed in: asks for a code to the account's phone before a password change; gives the phone
    // number masked as the server shows it.
    virtual QCoro::Task<Result<QString>> requestPasswordCode(CaptchaRequest captcha) = 0;
    // Signed in: sets or changes the password; the server's replacement token is used from then on.
    virtual QCoro::Task<Result<void>> setPassword(QString code, QString newPassword) = 0;
    // Signs out on this device (no server call). The result tells whether removing the stored
    // token worked; the sign-out in memory happens in any case.
    virtual QCoro::Task<Result<void>> logout() = 0;

    // What the application gives the sign-in state for a login that the server rejects (401):
    // the way to the login page, and the way to tell the user that the login expired (which
    // shows nothing while no screen is there to show it). The sign-in state itself knows no
    // screens; either may be empty.
    struct SessionExpiredHooks {
        std::function<void()> navigateToLogin;
        std::function<void(const QString &message)> showErrorToast;
    };
    virtual void setSessionExpiredHooks(SessionExpiredHooks hooks) = 0;

Q_SIGNALS:
    void changed();
};

} // namespace vq
