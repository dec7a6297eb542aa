#include "login_code_screen_state.h"

#include "captcha_prompt.h"
#include "login_page_services.h"
#include "login_validation.h"
#include "resend_countdown.h"
#include "sms_login_view_model.h"

namespace vq {

LoginCodeScreenState::LoginCodeScreenState(SmsLoginViewModel &viewModel, LoginPageServices &services, Clock &clock,
                                           QString identifier, bool emailMode, bool passwordResetAfterSms,
                                           QObject *parent)
    : QObject(parent)
    , m_viewModel(&viewModel)
    , m_services(services)
    , m_captcha(new CaptchaPrompt(services.captchaSeam(), this))
    , m_countdown(new ResendCountdown(clock, ResendCountdown::fullSeconds, this))
    , m_identifier(std::move(identifier))
    , m_emailMode(emailMode)
    , m_passwordResetAfterSms(!emailMode && passwordResetAfterSms)
{
    connect(m_countdown, &ResendCountdown::changed, this, &LoginCodeScreenState::changed);
    connect(loginCommand(), &Command::changed, this, &LoginCodeScreenState::changed);
    connect(requestCommand(), &Command::changed, this, &LoginCodeScreenState::changed);
    // A code was just sent: the first resend is possible after a full minute.
    m_countdown->start();
}

LoginCodeScreenState::~LoginCodeScreenState() = default;

Command *LoginCodeScreenState::loginCommand() const
{
    if (!m_viewModel) {
        return nullptr;
    }
    if (m_emailMode) {
        return &m_viewModel->emailLogin();
    }
    return &m_viewModel->smsLogin();
}

Command *LoginCodeScreenState::requestCommand() const
{
    if (!m_viewModel) {
        return nullptr;
    }
    if (m_emailMode) {
        return &m_viewModel->requestEmailVerificationCode();
    }
    return &m_viewModel->requestSmsVerificationCode();
}

void LoginCodeScreenState::setCodeText(const QString &text)
{
    if (m_codeText == text) {
        return;
    }
    m_codeText = text;
    Q_EMIT codeTextChanged();
    Q_EMIT changed();
    // Typing or pasting the sixth digit signs in without a tap.
    if (codeValid() && !loginRunning()) {
        handleLogin();
    }
}

int LoginCodeScreenState::secondsLeft() const
{
    return m_countdown->seconds();
}

bool LoginCodeScreenState::countdownRunning() const
{
    return m_countdown->isRunning();
}

bool LoginCodeScreenState::codeValid() const
{
    return validateSmsCode(m_codeText);
}

bool LoginCodeScreenState::loginRunning() const
{
    const Command *command = loginCommand();
    return command && command->running();
}

bool LoginCodeScreenState::requestRunning() const
{
    const Command *command = requestCommand();
    return command && command->running();
}

bool LoginCodeScreenState::resendEnabled() const
{
    return secondsLeft() == 0 && !requestRunning();
}

void LoginCodeScreenState::handleLogin()
{
    runLogin();
}

QCoro::Task<> LoginCodeScreenState::runLogin()
{
    if (m_disposed || !m_viewModel || !codeValid() || loginRunning()) {
        co_return;
    }
    const QPointer<LoginCodeScreenState> self(this);
    const QPointer<SmsLoginViewModel> viewModel(m_viewModel);
    const bool email = m_emailMode;
    if (email) {
        co_await viewModel->emailLogin().execute({m_identifier, m_codeText});
    } else {
        co_await viewModel->smsLogin().execute({m_identifier, m_codeText});
    }
    if (!alive(self) || !viewModel) {
        co_return;
    }
    const bool failed = email ? viewModel->emailLogin().error() : viewModel->smsLogin().error();
    if (failed) {
        // The code stays in the boxes.
        Q_EMIT notice(email ? Notice::EmailLoginFailed : Notice::SmsLoginFailed);
        co_return;
    }
    m_services.go(m_passwordResetAfterSms ? QStringLiteral("/settings/account-security") : QStringLiteral("/"));
}

void LoginCodeScreenState::handleResendCode()
{
    runResend();
}

QCoro::Task<> LoginCodeScreenState::runResend()
{
    if (m_disposed || !m_viewModel || secondsLeft() > 0 || requestRunning()) {
        co_return;
    }
    const QPointer<LoginCodeScreenState> self(this);
    const CaptchaOutcome captcha = co_await m_captcha->ask();
    if (!alive(self)) {
        co_return;
    }
    if (captcha.failed) {
        Q_EMIT notice(Notice::CaptchaFailed);
        co_return;
    }
    if (!captcha.request || !m_viewModel || requestRunning()) {
        co_return;
    }
    const QPointer<SmsLoginViewModel> viewModel(m_viewModel);
    const bool email = m_emailMode;
    if (email) {
        co_await viewModel->requestEmailVerificationCode().execute({m_identifier, *captcha.request});
    } else {
        co_await viewModel->requestSmsVerificationCode().execute({m_identifier, *captcha.request});
    }
    if (!alive(self) || !viewModel) {
        co_return;
    }
    const bool failed = email ? viewModel->requestEmailVerificationCode().error()
                              : viewModel->requestSmsVerificationCode().error();
    if (failed) {
        // The countdown stays at 0, so the user can try again at once.
        Q_EMIT notice(email ? Notice::EmailCodeRequestFailed : Notice::SmsCodeRequestFailed);
        co_return;
    }
    m_countdown->start(true);
}

void LoginCodeScreenState::returnToIdentifier()
{
    m_services.popOr(QStringLiteral("/login"));
}

void LoginCodeScreenState::dispose()
{
    m_disposed = true;
    m_countdown->stop();
}

} // namespace vq
