#pragma once

#include "auth/domain/country_code.h"
#include "sign_in_screen_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vq {

class Command;

// What the login screen (/login) holds and does: the selected method, the four inputs, the
// agreement box, the country code and, on wider windows, the inline code step with its resend
// countdown. Each operation repeats the checks its button makes, so the Enter key or the
// automatic submission of a complete code cannot bypass them. After every wait (captcha, request,
// login) it does nothing more once the screen has gone.
class LoginScreenState : public SignInScreenState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the /login route")
    Q_PROPERTY(LoginMode mode READ mode NOTIFY changed)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY changed)
    Q_PROPERTY(QString phoneText READ phoneText WRITE setPhoneText NOTIFY phoneTextChanged)
    Q_PROPERTY(QString emailText READ emailText WRITE setEmailText NOTIFY emailTextChanged)
    Q_PROPERTY(QString passwordText READ passwordText WRITE setPasswordText NOTIFY passwordTextChanged)
    Q_PROPERTY(QString dialCode READ dialCode NOTIFY changed)
    Q_PROPERTY(QString regionCode READ regionCode NOTIFY changed)
    Q_PROPERTY(bool agreementChecked READ agreementChecked NOTIFY changed)
    Q_PROPERTY(bool agreementErrorShown READ agreementErrorShown NOTIFY changed)
    Q_PROPERTY(bool passwordVisible READ passwordVisible NOTIFY changed)
    Q_PROPERTY(bool passwordResetAfterSms READ passwordResetAfterSms NOTIFY changed)
    Q_PROPERTY(QString sentPhone READ sentPhone NOTIFY changed)
    Q_PROPERTY(QString sentEmail READ sentEmail NOTIFY changed)
    Q_PROPERTY(int countdown READ countdown NOTIFY changed)
    Q_PROPERTY(bool phoneValid READ phoneValid NOTIFY changed)
    Q_PROPERTY(bool emailValid READ emailValid NOTIFY changed)
    Q_PROPERTY(bool hasInvalidPhone READ hasInvalidPhone NOTIFY changed)
    Q_PROPERTY(bool hasInvalidEmail READ hasInvalidEmail NOTIFY changed)
    Q_PROPERTY(bool inCodeStep READ inCodeStep NOTIFY changed)
    Q_PROPERTY(bool requestRunning READ requestRunning NOTIFY changed)
    Q_PROPERTY(bool loginRunning READ loginRunning NOTIFY changed)
    Q_PROPERTY(bool passwordLoginRunning READ passwordLoginRunning NOTIFY changed)
    Q_PROPERTY(bool resendEnabled READ resendEnabled NOTIFY changed)

public:
    enum class LoginMode { Sms, Email, Password };
    Q_ENUM(LoginMode)
    enum class Field { PhoneField, EmailField, CodeField, PasswordField };
    Q_ENUM(Field)

    // None is owned; `viewModel` and `services` are the page's, `clock` the application's.
    LoginScreenState(SmsLoginViewModel &viewModel, LoginPageServices &services, Clock &clock, bool agreementAccepted,
                     QObject *parent = nullptr);
    ~LoginScreenState() override;

    [[nodiscard]] LoginMode mode() const { return m_mode; }
    [[nodiscard]] bool compact() const { return m_compact; }
    // Set by the view from the window's width on every layout change.
    void setCompact(bool compact);
    [[nodiscard]] QString phoneText() const { return m_phoneText; }
    void setPhoneText(const QString &text);
    [[nodiscard]] QString emailText() const { return m_emailText; }
    void setEmailText(const QString &text);
    [[nodiscard]] QString passwordText() const { return m_passwordText; }
    void setPasswordText(const QString &text);
    [[nodiscard]] QString dialCode() const { return m_country.dialCode; }
    [[nodiscard]] QString regionCode() const { return m_country.regionCode; }
    [[nodiscard]] bool agreementChecked() const { return m_agreementChecked; }
    [[nodiscard]] bool agreementErrorShown() const { return m_agreementErrorShown; }
    [[nodiscard]] bool passwordVisible() const { return m_passwordVisible; }
    [[nodiscard]] bool passwordResetAfterSms() const { return m_passwordResetAfterSms; }
    [[nodiscard]] QString sentPhone() const { return m_sentPhone; }
    [[nodiscard]] QString sentEmail() const { return m_sentEmail; }
    [[nodiscard]] int countdown() const;

    [[nodiscard]] bool phoneValid() const;
    [[nodiscard]] bool emailValid() const;
    [[nodiscard]] bool hasInvalidPhone() const;
    [[nodiscard]] bool hasInvalidEmail() const;
    // The dial code followed directly by the typed digits.
    [[nodiscard]] QString fullPhone() const { return m_country.dialCode + m_phoneText; }
    // The wider layouts' code step: a code went to the current mode's identifier.
    [[nodiscard]] bool inCodeStep() const;
    // The current mode's code request and code login.
    [[nodiscard]] bool requestRunning() const;
    [[nodiscard]] bool loginRunning() const;
    [[nodiscard]] bool passwordLoginRunning() const;
    [[nodiscard]] bool resendEnabled() const;

    // A tab of the mode switch (also the selected one), or "Forgot password?" with `resetting`.
    Q_INVOKABLE void selectLoginMode(vq::LoginScreenState::LoginMode mode, bool resetting = false);
    Q_INVOKABLE void setAgreementChecked(bool checked);
    Q_INVOKABLE void togglePasswordVisible();
    // The picker's answer; an unknown region changes nothing.
    Q_INVOKABLE void selectCountry(const QString &regionCode);
    Q_INVOKABLE void submitPhone();
    Q_INVOKABLE void submitEmail();
    Q_INVOKABLE void submitExpandedCode();
    Q_INVOKABLE void resendExpandedCode();
    Q_INVOKABLE void returnToExpandedIdentifier();
    Q_INVOKABLE void submitPassword();
    // Back from the sign-in page (its app bar's arrow, Escape, the system back): to the page beneath
    // it, or to the landing page where nothing lies beneath (a login that expired replaced the
    // whole stack with this page).
    Q_INVOKABLE void leave();

Q_SIGNALS:
    void phoneTextChanged();
    void emailTextChanged();
    void passwordTextChanged();
    void focusRequested(vq::LoginScreenState::Field field);

private:
    [[nodiscard]] bool emailMode() const { return m_mode == LoginMode::Email; }
    void submitCompleteCode() override { submitExpandedCode(); }

    QCoro::Task<> submitIdentifier(bool email);
    QCoro::Task<> runExpandedLogin();
    QCoro::Task<> runResend();
    QCoro::Task<> runPasswordLogin();

    LoginMode m_mode = LoginMode::Sms;
    bool m_compact = false;
    QString m_phoneText;
    QString m_emailText;
    QString m_passwordText;
    CountryCode m_country;
    bool m_agreementChecked;
    bool m_agreementErrorShown = false;
    bool m_passwordVisible = false;
    bool m_passwordResetAfterSms = false;
    QString m_sentPhone;
    QString m_sentEmail;
};

} // namespace vq
