#pragma once

#include "captcha_prompt.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vq {

class ResendCountdown;
class Clock;
class Command;
class LoginPageServices;
class SmsLoginViewModel;

// What the code-entry screen (/login/code) holds and does: the code typed into the six boxes,
// which signs in once it is complete, and the resend countdown, which starts at 60 when the screen
// opens. The sign-in runs through the login screen's view model, in phone or e-mail mode.
class LoginCodeScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the /login/code route")
    Q_PROPERTY(vq::CaptchaPrompt *captcha READ captcha CONSTANT)
    Q_PROPERTY(QString identifier READ identifier CONSTANT)
    Q_PROPERTY(bool emailMode READ emailMode CONSTANT)
    Q_PROPERTY(bool passwordResetAfterSms READ passwordResetAfterSms CONSTANT)
    Q_PROPERTY(QString codeText READ codeText WRITE setCodeText NOTIFY codeTextChanged)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY changed)
    Q_PROPERTY(bool countdownRunning READ countdownRunning NOTIFY changed)
    Q_PROPERTY(bool codeValid READ codeValid NOTIFY changed)
    Q_PROPERTY(bool loginRunning READ loginRunning NOTIFY changed)
    Q_PROPERTY(bool requestRunning READ requestRunning NOTIFY changed)
    Q_PROPERTY(bool resendEnabled READ resendEnabled NOTIFY changed)

public:
    enum class Notice {
        CaptchaFailed,
        SmsCodeRequestFailed,
        EmailCodeRequestFailed,
        SmsLoginFailed,
        EmailLoginFailed,
    };
    Q_ENUM(Notice)

    // `identifier` is the phone number (dial code and digits) or, in e-mail mode, the address the
    // code went to. The view model belongs to the login screen below this one.
    LoginCodeScreenState(SmsLoginViewModel &viewModel, LoginPageServices &services, Clock &clock, QString identifier,
                         bool emailMode, bool passwordResetAfterSms, QObject *parent = nullptr);
    ~LoginCodeScreenState() override;

    [[nodiscard]] CaptchaPrompt *captcha() const { return m_captcha; }
    [[nodiscard]] QString identifier() const { return m_identifier; }
    [[nodiscard]] bool emailMode() const { return m_emailMode; }
    [[nodiscard]] bool passwordResetAfterSms() const { return m_passwordResetAfterSms; }
    [[nodiscard]] QString codeText() const { return m_codeText; }
    // A complete code signs in at once.
    void setCodeText(const QString &text);
    [[nodiscard]] int secondsLeft() const;
    [[nodiscard]] bool countdownRunning() const;
    [[nodiscard]] bool codeValid() const;
    [[nodiscard]] bool loginRunning() const;
    [[nodiscard]] bool requestRunning() const;
    [[nodiscard]] bool resendEnabled() const;

    Q_INVOKABLE void handleLogin();
    Q_INVOKABLE void handleResendCode();
    // Back to the login screen as it was left (or a fresh one when there is none below).
    Q_INVOKABLE void returnToIdentifier();
    // The screen has gone: the countdown stops and nothing runs on afterwards.
    Q_INVOKABLE void dispose();

Q_SIGNALS:
    void changed();
    void codeTextChanged();
    void notice(vq::LoginCodeScreenState::Notice notice);

private:
    [[nodiscard]] bool alive(const QPointer<LoginCodeScreenState> &self) const { return self && !self->m_disposed; }
    [[nodiscard]] Command *loginCommand() const;
    [[nodiscard]] Command *requestCommand() const;
    QCoro::Task<> runLogin();
    QCoro::Task<> runResend();

    QPointer<SmsLoginViewModel> m_viewModel;
    LoginPageServices &m_services;
    CaptchaPrompt *m_captcha;
    ResendCountdown *m_countdown;
    QString m_identifier;
    bool m_emailMode;
    bool m_passwordResetAfterSms;
    QString m_codeText;
    bool m_disposed = false;
};

} // namespace vq
