#include "sms_login_view_model.h"

#include "auth/data/auth_repository.h"
#include "auth/api/auth_phone_auth_client.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

namespace vq {

SmsLoginViewModel::SmsLoginViewModel(AuthRepository &auth, PhoneAuthClient &phoneAuth, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_phoneAuth(phoneAuth)
    , m_requestSmsVerificationCode(new Command1<void, CodeRequest>(
          [this](const CodeRequest &request) { return notifyingAfter(m_auth.requestSmsCode(request.first, request.second)); }, this))
    , m_smsLogin(new Command1<void, Credentials>(
          [this](const Credentials &credentials) { return notifyingAfter(m_auth.smsLogin(credentials.first, credentials.second)); }, this))
    , m_requestEmailVerificationCode(new Command1<void, CodeRequest>(
          [this](const CodeRequest &request) { return notifyingAfter(m_auth.requestEmailCode(request.first, request.second)); }, this))
    , m_emailLogin(new Command1<void, Credentials>(
          [this](const Credentials &credentials) { return notifyingAfter(m_auth.emailLogin(credentials.first, credentials.second)); }, this))
    , m_passwordLogin(new Command1<void, Credentials>(
          [this](const Credentials &credentials) { return m_auth.passwordLogin(credentials.first, credentials.second); }, this))
    , m_phoneAuthLogin(new Command0<void>([this] { return runPhoneAuthLogin(); }, this))
{ }

QCoro::Task<Result<void>> SmsLoginViewModel::notifyingAfter(QCoro::Task<Result<void>> call)
{
    Result<void> outcome = co_await guarded(this, std::move(call));
    Q_EMIT changed();
    co_return outcome;
}

QCoro::Task<Result<void>> SmsLoginViewModel::runPhoneAuthLogin()
{
    const Result<QString> token = co_await guarded(this, m_phoneAuth.getLoginToken());
    if (token.isError()) {
        Q_EMIT changed();
        co_return Result<void>::error(token.error());
    }
    co_return co_await notifyingAfter(m_auth.phoneAuthLogin(token.value()));
}

void SmsLoginViewModel::executeRequestSmsVerificationCode(const QString &phone, const QString &ticket, const QString &randstr)
{
    startDetached(m_requestSmsVerificationCode->execute({ phone, CaptchaRequest { ticket, randstr } }), "SMS code request");
}

void SmsLoginViewModel::executeSmsLogin(const QString &phone, const QString &code)
{
    startDetached(m_smsLogin->execute({ phone, code }), "SMS login");
}

void SmsLoginViewModel::executeRequestEmailVerificationCode(const QString &email, const QString &ticket, const QString &randstr)
{
    startDetached(m_requestEmailVerificationCode->execute({ email, CaptchaRequest { ticket, randstr } }), "e-mail code request");
}

void SmsLoginViewModel::executeEmailLogin(const QString &email, const QString &code)
{
    startDetached(m_emailLogin->execute({ email, code }), "e-mail login");
}

void SmsLoginViewModel::executePasswordLogin(const QString &phone, const QString &password)
{
    startDetached(m_passwordLogin->execute({ phone, password }), "password login");
}

void SmsLoginViewModel::executePhoneAuthLogin()
{
    startDetached(m_phoneAuthLogin->execute(), "phone auth login");
}

} // namespace vq
