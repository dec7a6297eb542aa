#pragma once

#include "auth/domain/captcha_request.h"
#include "utils/command.h"
#include "utils/guarded.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <utility>

namespace vq {

class AuthRepository;
class PhoneAuthClient;

// Every sign-in step of the login and code-entry screens, one command each. The screens own the
// form state, the validation, the resend countdowns and the messages; a command's last result
// (an Error is what makes a screen show its failure text) comes unchanged from the repository.
// A command executed while it runs ignores the call.
//
// Notifies changed() after every command except passwordLogin.
class SmsLoginViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the /login route")
    Q_PROPERTY(vq::Command *requestSmsVerificationCode READ requestSmsVerificationCodeCommand CONSTANT)
    Q_PROPERTY(vq::Command *smsLogin READ smsLoginCommand CONSTANT)
    Q_PROPERTY(vq::Command *requestEmailVerificationCode READ requestEmailVerificationCodeCommand CONSTANT)
    Q_PROPERTY(vq::Command *emailLogin READ emailLoginCommand CONSTANT)
    Q_PROPERTY(vq::Command *passwordLogin READ passwordLoginCommand CONSTANT)
    Q_PROPERTY(vq::Command *phoneAuthLogin READ phoneAuthLoginCommand CONSTANT)

public:
    // (phone or e-mail, captcha proof)
    using CodeRequest = std::pair<QString, CaptchaRequest>;
    // (phone or e-mail, code or password)
    using Credentials = std::pair<QString, QString>;

    // Neither is owned; both must outlive the view model.
    SmsLoginViewModel(AuthRepository &auth, PhoneAuthClient &phoneAuth, QObject *parent = nullptr);

    Command1<void, CodeRequest> &requestSmsVerificationCode() { return *m_requestSmsVerificationCode; }
    Command1<void, Credentials> &smsLogin() { return *m_smsLogin; }
    Command1<void, CodeRequest> &requestEmailVerificationCode() { return *m_requestEmailVerificationCode; }
    Command1<void, Credentials> &emailLogin() { return *m_emailLogin; }
    Command1<void, Credentials> &passwordLogin() { return *m_passwordLogin; }
    Command0<void> &phoneAuthLogin() { return *m_phoneAuthLogin; }

    // The screens' way to run the commands (identifier first).
    Q_INVOKABLE void executeRequestSmsVerificationCode(const QString &phone, const QString &ticket, const QString &randstr);
    Q_INVOKABLE void executeSmsLogin(const QString &phone, const QString &code);
    Q_INVOKABLE void executeRequestEmailVerificationCode(const QString &email, const QString &ticket, const QString &randstr);
    Q_INVOKABLE void executeEmailLogin(const QString &email, const QString &code);
    Q_INVOKABLE void executePasswordLogin(const QString &phone, const QString &password);
    Q_INVOKABLE void executePhoneAuthLogin();

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] Command *requestSmsVerificationCodeCommand() const { return m_requestSmsVerificationCode; }
    [[nodiscard]] Command *smsLoginCommand() const { return m_smsLogin; }
    [[nodiscard]] Command *requestEmailVerificationCodeCommand() const { return m_requestEmailVerificationCode; }
    [[nodiscard]] Command *emailLoginCommand() const { return m_emailLogin; }
    [[nodiscard]] Command *passwordLoginCommand() const { return m_passwordLogin; }
    [[nodiscard]] Command *phoneAuthLoginCommand() const { return m_phoneAuthLogin; }

    // Waits for `call`, then notifies when the view model is still there.
    QCoro::Task<Result<void>> notifyingAfter(QCoro::Task<Result<void>> call);
    QCoro::Task<Result<void>> runPhoneAuthLogin();

    AuthRepository &m_auth;
    PhoneAuthClient &m_phoneAuth;
    Command1<void, CodeRequest> *m_requestSmsVerificationCode;
    Command1<void, Credentials> *m_smsLogin;
    Command1<void, CodeRequest> *m_requestEmailVerificationCode;
    Command1<void, Credentials> *m_emailLogin;
    Command1<void, Credentials> *m_passwordLogin;
    Command0<void> *m_phoneAuthLogin;
    GoneMark m_gone{this};
};

} // namespace vq
