#include "login_screen_state.h"

#include "login_page_services.h"
#include "login_validation.h"
#include "resend_countdown.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

namespace vq {

namespace {

const QString homeLocation = QStringLiteral("/");
const QString accountSecurityLocation = QStringLiteral("/settings/account-security");

} // namespace

LoginScreenState::LoginScreenState(SmsLoginViewModel &viewModel, LoginPageServices &services, Clock &clock,
                                   bool agreementAccepted, QObject *parent)
    : SignInScreenState(viewModel, services, clock, 0, parent)
    , m_country(chinaCountryCode())
    , m_agreementChecked(agreementAccepted)
{
}

LoginScreenState::~LoginScreenState()
{
    markGone(this);
}

void LoginScreenState::setCompact(bool compact)
{
    if (m_compact != compact) {
        m_compact = compact;
        Q_EMIT changed();
    }
}

void LoginScreenState::setPhoneText(const QString &text)
{
    if (m_phoneText != text) {
        m_phoneText = text;
        Q_EMIT phoneTextChanged();
        Q_EMIT changed();
    }
}

void LoginScreenState::setEmailText(const QString &text)
{
    if (m_emailText != text) {
        m_emailText = text;
        Q_EMIT emailTextChanged();
        Q_EMIT changed();
    }
}

void LoginScreenState::setPasswordText(const QString &text)
{
    if (m_passwordText != text) {
        m_passwordText = text;
        Q_EMIT passwordTextChanged();
        Q_EMIT changed();
    }
}

int LoginScreenState::countdown() const
{
    return resendCountdown().seconds();
}

bool LoginScreenState::phoneValid() const
{
    return isLoginPhoneValid(m_phoneText);
}

bool LoginScreenState::emailValid() const
{
    return isLoginEmailValid(m_emailText);
}

bool LoginScreenState::hasInvalidPhone() const
{
    return !m_phoneText.isEmpty() && !phoneValid();
}

bool LoginScreenState::hasInvalidEmail() const
{
    return !m_emailText.trimmed().isEmpty() && !emailValid();
}

bool LoginScreenState::inCodeStep() const
{
    if (m_compact) {
        return false;
    }
    switch (m_mode) {
    case LoginMode::Sms:
        return !m_sentPhone.isEmpty();
    case LoginMode::Email:
        return !m_sentEmail.isEmpty();
    case LoginMode::Password:
        return false;
    }
    return false;
}

bool LoginScreenState::requestRunning() const
{
    return codeRequestRunning(emailMode());
}

bool LoginScreenState::loginRunning() const
{
    return codeLoginRunning(emailMode());
}

bool LoginScreenState::passwordLoginRunning() const
{
    return viewModel() && viewModel()->passwordLogin().running();
}

bool LoginScreenState::resendEnabled() const
{
    return countdown() < 1 && !requestRunning();
}

void LoginScreenState::selectLoginMode(LoginMode mode, bool resetting)
{
    m_mode = mode;
    m_passwordResetAfterSms = resetting;
    m_sentPhone.clear();
    m_sentEmail.clear();
    resendCountdown().set(0);
    clearCode();
    Q_EMIT changed();
    if (resetting) {
        Q_EMIT notice(Notice::ResetPasswordHint);
    }
}

void LoginScreenState::setAgreementChecked(bool checked)
{
    m_agreementChecked = checked;
    // Unticking does not bring the hint back; only a submission that meets the unticked box does.
    if (checked) {
        m_agreementErrorShown = false;
    }
    Q_EMIT changed();
}

void LoginScreenState::togglePasswordVisible()
{
    m_passwordVisible = !m_passwordVisible;
    Q_EMIT changed();
}

void LoginScreenState::selectCountry(const QString &regionCode)
{
    if (const std::optional<CountryCode> entry = services().countryCode(regionCode)) {
        m_country = *entry;
        Q_EMIT changed();
    }
}

void LoginScreenState::submitPhone()
{
    startDetached(submitIdentifier(false), "phone code request");
}

void LoginScreenState::submitEmail()
{
    startDetached(submitIdentifier(true), "email code request");
}

QCoro::Task<> LoginScreenState::submitIdentifier(bool email)
{
    if (disposed() || codeRequestRunning(email)) {
        co_return;
    }
    if (email ? !emailValid() : !phoneValid()) {
        Q_EMIT focusRequested(email ? Field::EmailField : Field::PhoneField);
        co_return;
    }
    if (!m_agreementChecked) {
        m_agreementErrorShown = true;
        Q_EMIT changed();
        co_return;
    }
    // Decided now: the code goes to the page of the layout the user pressed the button in.
    const bool compactNow = m_compact;
    const QString identifier = email ? normalizedLoginEmail(m_emailText) : fullPhone();
    const bool sent = co_await guarded(this, requestCode(email, identifier));
    if (!sent || disposed() || !viewModel()) {
        co_return;
    }
    if (compactNow) {
        services().openCodeScreen(*viewModel(), email ? QString() : identifier, email ? identifier : QString(),
                                  m_passwordResetAfterSms);
        co_return;
    }
    (email ? m_sentEmail : m_sentPhone) = identifier;
    resendCountdown().set(ResendCountdown::fullSeconds);
    clearCode();
    Q_EMIT changed();
    resendCountdown().start();
    Q_EMIT focusRequested(Field::CodeField);
}

void LoginScreenState::submitExpandedCode()
{
    startDetached(runExpandedLogin(), "code login");
}

QCoro::Task<> LoginScreenState::runExpandedLogin()
{
    if (m_mode == LoginMode::Password) {
        co_return;
    }
    const bool email = emailMode();
    const QString identifier = email ? m_sentEmail : m_sentPhone;
    if (!codeValid() || identifier.isEmpty()) {
        co_return;
    }
    // On a failure the step, the code and the countdown stay.
    const bool signedIn = co_await guarded(this, logInWithCode(email, identifier, codeText()));
    if (signedIn && !disposed()) {
        services().go(m_passwordResetAfterSms ? accountSecurityLocation : homeLocation);
    }
}

void LoginScreenState::resendExpandedCode()
{
    startDetached(runResend(), "code resend");
}

QCoro::Task<> LoginScreenState::runResend()
{
    const bool email = emailMode();
    const QString identifier = email ? m_sentEmail : m_sentPhone;
    if (disposed() || identifier.isEmpty() || countdown() >= 1 || codeRequestRunning(email)) {
        co_return;
    }
    // A new captcha each time; the typed code stays.
    const bool sent = co_await guarded(this, requestCode(email, identifier));
    if (sent && !disposed()) {
        resendCountdown().start(true);
    }
}

void LoginScreenState::returnToExpandedIdentifier()
{
    m_sentPhone.clear();
    m_sentEmail.clear();
    resendCountdown().set(0);
    clearCode();
    Q_EMIT changed();
    Q_EMIT focusRequested(m_mode == LoginMode::Email ? Field::EmailField : Field::PhoneField);
}

void LoginScreenState::leave()
{
    services().popOr(QStringLiteral("/landing"));
}

void LoginScreenState::submitPassword()
{
    startDetached(runPasswordLogin(), "password login");
}

QCoro::Task<> LoginScreenState::runPasswordLogin()
{
    if (disposed() || !viewModel()) {
        co_return;
    }
    if (!phoneValid() || m_passwordText.isEmpty() || viewModel()->passwordLogin().running()) {
        co_return;
    }
    if (!m_agreementChecked) {
        m_agreementErrorShown = true;
        Q_EMIT changed();
        co_return;
    }
    // The password exactly as typed.
    co_await guarded({this, viewModel()}, viewModel()->passwordLogin().execute({fullPhone(), m_passwordText}));
    if (disposed()) {
        co_return;
    }
    if (const auto &outcome = viewModel()->passwordLogin().result(); outcome && outcome->isError()) {
        // Only an answer of the cloud that turns them down says the phone or the password is wrong.
        Q_EMIT notice(loginFailureNotice(*outcome, Notice::PasswordLoginFailed));
        co_return;
    }
    services().go(homeLocation);
}

} // namespace vq
