#include "login_screen_state.h"

#include "captcha_prompt.h"
#include "login_page_services.h"
#include "login_validation.h"
#include "resend_countdown.h"
#include "sms_login_view_model.h"

namespace vq {

namespace {

const QString homeLocation = QStringLiteral("/");
const QString accountSecurityLocation = QStringLiteral("/settings/account-security");

} // namespace

LoginScreenState::LoginScreenState(SmsLoginViewModel &viewModel, LoginPageServices &services, Clock &clock,
                                   bool agreementAccepted, QObject *parent)
    : QObject(parent)
    , m_viewModel(&viewModel)
    , m_services(services)
    , m_captcha(new CaptchaPrompt(services.captchaSeam(), this))
    , m_countdown(new ResendCountdown(clock, 0, this))
    , m_country(chinaCountryCode())
    , m_agreementChecked(agreementAccepted)
{
    connect(m_countdown, &ResendCountdown::changed, this, &LoginScreenState::changed);
    // Busy indicators and disabled buttons follow the commands at once.
    for (Command *command : {static_cast<Command *>(&viewModel.requestSmsVerificationCode()),
                             static_cast<Command *>(&viewModel.requestEmailVerificationCode()),
                             static_cast<Command *>(&viewModel.smsLogin()), static_cast<Command *>(&viewModel.emailLogin()),
                             static_cast<Command *>(&viewModel.passwordLogin())}) {
        connect(command, &Command::changed, this, &LoginScreenState::changed);
    }
}

LoginScreenState::~LoginScreenState() = default;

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

void LoginScreenState::setCodeText(const QString &text)
{
    if (m_codeText == text) {
        return;
    }
    m_codeText = text;
    Q_EMIT codeTextChanged();
    Q_EMIT changed();
    // Typing or pasting the sixth digit logs in without a tap.
    if (codeValid() && m_viewModel && !loginRunning()) {
        submitExpandedCode();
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
    return m_countdown->seconds();
}

bool LoginScreenState::countdownRunning() const
{
    return m_countdown->isRunning();
}

bool LoginScreenState::phoneValid() const
{
    return isLoginPhoneValid(m_phoneText);
}

bool LoginScreenState::emailValid() const
{
    return isLoginEmailValid(m_emailText);
}

bool LoginScreenState::codeValid() const
{
    return validateSmsCode(m_codeText);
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

Command &LoginScreenState::modeRequest() const
{
    if (m_mode == LoginMode::Email) {
        return m_viewModel->requestEmailVerificationCode();
    }
    return m_viewModel->requestSmsVerificationCode();
}

Command &LoginScreenState::modeLogin() const
{
    if (m_mode == LoginMode::Email) {
        return m_viewModel->emailLogin();
    }
    return m_viewModel->smsLogin();
}

bool LoginScreenState::requestRunning() const
{
    return m_viewModel && modeRequest().running();
}

bool LoginScreenState::loginRunning() const
{
    return m_viewModel && modeLogin().running();
}

bool LoginScreenState::passwordLoginRunning() const
{
    return m_viewModel && m_viewModel->passwordLogin().running();
}

bool LoginScreenState::resendEnabled() const
{
    return countdown() < 1 && !requestRunning();
}

void LoginScreenState::clearCode()
{
    if (!m_codeText.isEmpty()) {
        m_codeText.clear();
        Q_EMIT codeTextChanged();
    }
}

void LoginScreenState::selectLoginMode(LoginMode mode, bool resetting)
{
    m_mode = mode;
    m_passwordResetAfterSms = resetting;
    m_sentPhone.clear();
    m_sentEmail.clear();
    m_countdown->set(0);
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
    if (const std::optional<CountryCode> entry = m_services.countryCode(regionCode)) {
        selectCountry(*entry);
    }
}

void LoginScreenState::selectCountry(const CountryCode &country)
{
    m_country = country;
    Q_EMIT changed();
}

void LoginScreenState::submitPhone()
{
    submitIdentifier(false);
}

void LoginScreenState::submitEmail()
{
    submitIdentifier(true);
}

QCoro::Task<> LoginScreenState::submitIdentifier(bool email)
{
    if (m_disposed || !m_viewModel) {
        co_return;
    }
    Command &request = email ? static_cast<Command &>(m_viewModel->requestEmailVerificationCode())
                             : static_cast<Command &>(m_viewModel->requestSmsVerificationCode());
    if (request.running()) {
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
    const QPointer<LoginScreenState> self(this);
    const bool sent = co_await requestCode(email, identifier);
    if (!sent || !alive(self) || !m_viewModel) {
        co_return;
    }
    if (compactNow) {
        m_services.openCodeScreen(m_viewModel, email ? QString() : identifier, email ? identifier : QString(),
                                  m_passwordResetAfterSms);
        co_return;
    }
    (email ? m_sentEmail : m_sentPhone) = identifier;
    m_countdown->set(ResendCountdown::fullSeconds);
    clearCode();
    Q_EMIT changed();
    m_countdown->start();
    Q_EMIT focusRequested(Field::CodeField);
}

QCoro::Task<bool> LoginScreenState::requestCode(bool email, QString identifier)
{
    const QPointer<LoginScreenState> self(this);
    const CaptchaOutcome captcha = co_await m_captcha->ask();
    if (!alive(self)) {
        co_return false;
    }
    if (captcha.failed) {
        Q_EMIT notice(Notice::CaptchaFailed);
        co_return false;
    }
    if (!captcha.request || !m_viewModel) {
        co_return false;
    }
    const QPointer<SmsLoginViewModel> viewModel(m_viewModel);
    if (email) {
        auto &command = viewModel->requestEmailVerificationCode();
        if (command.running()) {
            co_return false;
        }
        co_await command.execute({identifier, *captcha.request});
    } else {
        auto &command = viewModel->requestSmsVerificationCode();
        if (command.running()) {
            co_return false;
        }
        co_await command.execute({identifier, *captcha.request});
    }
    if (!alive(self) || !viewModel) {
        co_return false;
    }
    const bool failed = email ? viewModel->requestEmailVerificationCode().error() : viewModel->requestSmsVerificationCode().error();
    if (failed) {
        Q_EMIT notice(email ? Notice::EmailCodeRequestFailed : Notice::SmsCodeRequestFailed);
        co_return false;
    }
    co_return true;
}

void LoginScreenState::submitExpandedCode()
{
    runExpandedLogin();
}

QCoro::Task<> LoginScreenState::runExpandedLogin()
{
    if (m_disposed || !m_viewModel || m_mode == LoginMode::Password) {
        co_return;
    }
    const bool email = m_mode == LoginMode::Email;
    const QString identifier = email ? m_sentEmail : m_sentPhone;
    if (!codeValid() || identifier.isEmpty() || modeLogin().running()) {
        co_return;
    }
    const QPointer<LoginScreenState> self(this);
    const QPointer<SmsLoginViewModel> viewModel(m_viewModel);
    auto &command = email ? viewModel->emailLogin() : viewModel->smsLogin();
    co_await command.execute({identifier, m_codeText});
    if (!alive(self) || !viewModel) {
        co_return;
    }
    if (command.error()) {
        // The step, the code and the countdown stay.
        Q_EMIT notice(email ? Notice::EmailLoginFailed : Notice::SmsLoginFailed);
        co_return;
    }
    m_services.go(m_passwordResetAfterSms ? accountSecurityLocation : homeLocation);
}

void LoginScreenState::resendExpandedCode()
{
    runResend();
}

QCoro::Task<> LoginScreenState::runResend()
{
    if (m_disposed || !m_viewModel) {
        co_return;
    }
    const bool email = m_mode == LoginMode::Email;
    const QString identifier = email ? m_sentEmail : m_sentPhone;
    if (identifier.isEmpty() || countdown() >= 1 || modeRequest().running()) {
        co_return;
    }
    const QPointer<LoginScreenState> self(this);
    // A new captcha each time; the typed code stays.
    const bool sent = co_await requestCode(email, identifier);
    if (sent && alive(self)) {
        m_countdown->start(true);
    }
}

void LoginScreenState::returnToExpandedIdentifier()
{
    m_sentPhone.clear();
    m_sentEmail.clear();
    m_countdown->set(0);
    clearCode();
    Q_EMIT changed();
    Q_EMIT focusRequested(m_mode == LoginMode::Email ? Field::EmailField : Field::PhoneField);
}

void LoginScreenState::submitPassword()
{
    runPasswordLogin();
}

QCoro::Task<> LoginScreenState::runPasswordLogin()
{
    if (m_disposed || !m_viewModel) {
        co_return;
    }
    if (!phoneValid() || m_passwordText.isEmpty() || m_viewModel->passwordLogin().running()) {
        co_return;
    }
    if (!m_agreementChecked) {
        m_agreementErrorShown = true;
        Q_EMIT changed();
        co_return;
    }
    const QPointer<LoginScreenState> self(this);
    const QPointer<SmsLoginViewModel> viewModel(m_viewModel);
    // The password exactly as typed.
    co_await viewModel->passwordLogin().execute({fullPhone(), m_passwordText});
    if (!alive(self) || !viewModel) {
        co_return;
    }
    if (viewModel->passwordLogin().error()) {
        Q_EMIT notice(Notice::PasswordLoginFailed);
        co_return;
    }
    m_services.go(homeLocation);
}

void LoginScreenState::dispose()
{
    m_disposed = true;
    m_countdown->stop();
}

} // namespace vq
