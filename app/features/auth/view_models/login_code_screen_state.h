#pragma once

#include "sign_in_screen_state.h"

namespace vq {

// What the code-entry screen (/login/code) holds and does: the code typed into the six boxes,
// which signs in once it is complete, and the resend countdown, which starts at 60 when the screen
// opens. The sign-in runs through the login screen's view model, in phone or e-mail mode.
class LoginCodeScreenState : public SignInScreenState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the /login/code route")
    Q_PROPERTY(QString identifier READ identifier CONSTANT)
    Q_PROPERTY(bool emailMode READ emailMode CONSTANT)
    Q_PROPERTY(bool passwordResetAfterSms READ passwordResetAfterSms CONSTANT)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY changed)
    Q_PROPERTY(bool loginRunning READ loginRunning NOTIFY changed)
    Q_PROPERTY(bool requestRunning READ requestRunning NOTIFY changed)
    Q_PROPERTY(bool resendEnabled READ resendEnabled NOTIFY changed)

public:
    // `identifier` is the phone number (dial code and digits) or, in e-mail mode, the address the
    // code went to. The view model belongs to the login screen below this one.
    LoginCodeScreenState(SmsLoginViewModel &viewModel, LoginPageServices &services, Clock &clock, QString identifier,
                         bool emailMode, bool passwordResetAfterSms, QObject *parent = nullptr);
    ~LoginCodeScreenState() override;

    [[nodiscard]] QString identifier() const { return m_identifier; }
    [[nodiscard]] bool emailMode() const { return m_emailMode; }
    [[nodiscard]] bool passwordResetAfterSms() const { return m_passwordResetAfterSms; }
    [[nodiscard]] int secondsLeft() const;
    [[nodiscard]] bool loginRunning() const { return codeLoginRunning(m_emailMode); }
    [[nodiscard]] bool requestRunning() const { return codeRequestRunning(m_emailMode); }
    [[nodiscard]] bool resendEnabled() const;

    Q_INVOKABLE void handleLogin();
    Q_INVOKABLE void handleResendCode();
    // Back to the login screen as it was left (or a fresh one when there is none below).
    Q_INVOKABLE void returnToIdentifier();

private:
    void submitCompleteCode() override { handleLogin(); }
    QCoro::Task<> runLogin();
    QCoro::Task<> runResend();

    QString m_identifier;
    bool m_emailMode;
    bool m_passwordResetAfterSms;
};

} // namespace vq
