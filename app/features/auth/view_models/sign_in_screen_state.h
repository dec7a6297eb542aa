#pragma once

#include "captcha_prompt.h"
#include "sms_login_view_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vq {

class Clock;
class LoginPageServices;
class ResendCountdown;

// What the login and code-entry screens share: the sign-in view model, the captcha prompt, the
// resend countdown, the two steps that run through the view model (a code request behind a
// captcha, a login by code) and the screen's lifetime. Every wait goes through the guard
// (utils/guarded.h): a step ends there once the screen (or its view model) has gone, and does
// nothing more once the screen was disposed.
class SignInScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the sign-in screens' states")
    Q_PROPERTY(vq::CaptchaPrompt *captcha READ captcha CONSTANT)
    Q_PROPERTY(bool countdownRunning READ countdownRunning NOTIFY changed)
    Q_PROPERTY(QString codeText READ codeText WRITE setCodeText NOTIFY codeTextChanged)
    Q_PROPERTY(bool codeValid READ codeValid NOTIFY changed)

public:
    // The screens' own fixed messages; the views word them in the active language.
    enum class Notice {
        CaptchaFailed,
        SmsCodeRequestFailed,
        EmailCodeRequestFailed,
        SmsLoginFailed,
        EmailLoginFailed,
        PasswordLoginFailed,
        ResetPasswordHint,
        // No answer came at all (no connection, reset, refused): nothing is known of the
        // credentials, so the user is told the network failed instead of a wrong password.
        NetworkFailed,
        // The cloud answered with a server error (a 5xx, often an HTML page of a gateway) or an
        // answer it cannot have meant: it failed, and the credentials may well be right.
        ServerFailed,
    };
    Q_ENUM(Notice)

    ~SignInScreenState() override;

    [[nodiscard]] SmsLoginViewModel *viewModel() const { return m_viewModel; }
    [[nodiscard]] CaptchaPrompt *captcha() const { return m_captcha; }
    [[nodiscard]] bool countdownRunning() const;
    [[nodiscard]] QString codeText() const { return m_codeText; }
    // A complete code is submitted at once: typing or pasting the sixth digit signs in without a tap.
    void setCodeText(const QString &text);
    [[nodiscard]] bool codeValid() const;

    // The screen has gone: the countdown stops and nothing runs on afterwards.
    Q_INVOKABLE void dispose();

Q_SIGNALS:
    void changed();
    void codeTextChanged();
    void notice(vq::SignInScreenState::Notice notice);

protected:
    // Neither the view model nor the services are owned; the countdown starts at `seconds`.
    SignInScreenState(SmsLoginViewModel &viewModel, LoginPageServices &services, Clock &clock, int seconds,
                      QObject *parent);

    // What the screen does with a complete code.
    virtual void submitCompleteCode() = 0;
    // Empties the code without submitting anything.
    void clearCode();

    [[nodiscard]] bool disposed() const { return m_disposed; }
    [[nodiscard]] ResendCountdown &resendCountdown() const { return *m_countdown; }
    [[nodiscard]] LoginPageServices &services() const { return m_services; }
    [[nodiscard]] bool codeRequestRunning(bool email) const;
    [[nodiscard]] bool codeLoginRunning(bool email) const;

    // Asks for a captcha, then for a code to `identifier` by SMS or e-mail. True once the code went
    // out; a failure has been told by then, a captcha closed unsolved tells nothing.
    QCoro::Task<bool> requestCode(bool email, QString identifier);
    // Signs in with the code. True on success; a failure has been told by then.
    QCoro::Task<bool> logInWithCode(bool email, QString identifier, QString code);
    // What a failed login that names the credentials tells: `refused` only when the cloud answered
    // and turned them down; otherwise that the network or the server failed.
    [[nodiscard]] static Notice loginFailureNotice(const Result<void> &outcome, Notice refused);

private:
    QPointer<SmsLoginViewModel> m_viewModel;
    LoginPageServices &m_services;
    CaptchaPrompt *m_captcha;
    ResendCountdown *m_countdown;
    QString m_codeText;
    bool m_disposed = false;
};

} // namespace vq
