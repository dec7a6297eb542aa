#include "login_code_screen_state.h"

#include "captcha_prompt.h"
#include "login_page_services.h"
#include "login_validation.h"
#include "sms_login_view_model.h"
#include "utils/clock.h"

namespace vq {

LoginCodeScreenState::LoginCodeScreenState(SmsLoginViewModel &viewModel, LoginPageServices &services, Clock &clock,
                                           QString identifier, bool emailMode, bool passwordResetAfterSms,
                                           QObject *parent)
    : QObject(parent)
    , m_viewModel(&viewModel)
    , m_services(services)
    , m_captcha(new CaptchaPrompt(services.captchaSeam(), this))
    , m_timer(clock.createTimer())
    , m_identifier(std::move(identifier))
    , m_emailMode(emailMode)
    , m_passwordResetAfterSms(!emailMode && passwordResetAfterSms)
{
    connect(m_timer.get(), &AppTimer::timeout, this, &LoginCodeScreenState::tick);
    connect(loginCommand(), &Command::changed, this, &LoginCodeScreenState::changed);
    connect(requestCommand(), &Command::changed, this, &LoginCodeScreenState::changed);
    // A code was just sent: the first resend is possible after a full minute.
    startCountdown(false);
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

bool LoginCodeScreenState::countdownRunning() const
{
    return m_timer->isActive();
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
    return m_secondsLeft == 0 && !requestRunning();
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
    if (m_disposed || !m_viewModel || m_secondsLeft > 0 || requestRunning()) {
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
    startCountdown(true);
}

void LoginCodeScreenState::returnToIdentifier()
{
    m_services.popOr(QStringLiteral("/login"));
}

void LoginCodeScreenState::startCountdown(bool reset)
{
    if (reset) {
        m_secondsLeft = resendSeconds;
        Q_EMIT changed();
    }
    if (!m_timer->isActive() && m_secondsLeft > 0) {
        m_timer->start(std::chrono::seconds(1));
        Q_EMIT changed();
    }
}

void LoginCodeScreenState::tick()
{
    if (m_disposed) {
        m_timer->stop();
        return;
    }
    if (m_secondsLeft > 0) {
        --m_secondsLeft;
    }
    if (m_secondsLeft == 0) {
        m_timer->stop();
    }
    Q_EMIT changed();
}

void LoginCodeScreenState::dispose()
{
    m_disposed = true;
    m_timer->stop();
}

} // namespace vq
