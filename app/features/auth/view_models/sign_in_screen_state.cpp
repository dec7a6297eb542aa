#include "sign_in_screen_state.h"

#include "login_page_services.h"
#include "login_validation.h"
#include "resend_countdown.h"

#include "api/api_errors.h"
#include "utils/guarded.h"

namespace vq {

SignInScreenState::SignInScreenState(SmsLoginViewModel &viewModel, LoginPageServices &services, Clock &clock,
                                     int seconds, QObject *parent)
    : QObject(parent)
    , m_viewModel(&viewModel)
    , m_services(services)
    , m_captcha(new CaptchaPrompt(services.captchaSeam(), this))
    , m_countdown(new ResendCountdown(clock, seconds, this))
{
    connect(m_countdown, &ResendCountdown::changed, this, &SignInScreenState::changed);
    // Busy indicators and disabled buttons follow the commands at once.
    for (Command *command : {static_cast<Command *>(&viewModel.requestSmsVerificationCode()),
                             static_cast<Command *>(&viewModel.requestEmailVerificationCode()),
                             static_cast<Command *>(&viewModel.smsLogin()), static_cast<Command *>(&viewModel.emailLogin()),
                             static_cast<Command *>(&viewModel.passwordLogin())}) {
        connect(command, &Command::changed, this, &SignInScreenState::changed);
    }
}

SignInScreenState::~SignInScreenState()
{
    markGone(this);
}

bool SignInScreenState::countdownRunning() const
{
    return m_countdown->isRunning();
}

void SignInScreenState::setCodeText(const QString &text)
{
    if (m_codeText == text) {
        return;
    }
    m_codeText = text;
    Q_EMIT codeTextChanged();
    Q_EMIT changed();
    if (codeValid()) {
        submitCompleteCode();
    }
}

bool SignInScreenState::codeValid() const
{
    return validateSmsCode(m_codeText);
}

void SignInScreenState::clearCode()
{
    if (!m_codeText.isEmpty()) {
        m_codeText.clear();
        Q_EMIT codeTextChanged();
    }
}

void SignInScreenState::dispose()
{
    m_disposed = true;
    m_countdown->stop();
}

bool SignInScreenState::codeRequestRunning(bool email) const
{
    if (!m_viewModel) {
        return false;
    }
    return (email ? m_viewModel->requestEmailVerificationCode() : m_viewModel->requestSmsVerificationCode()).running();
}

bool SignInScreenState::codeLoginRunning(bool email) const
{
    if (!m_viewModel) {
        return false;
    }
    return (email ? m_viewModel->emailLogin() : m_viewModel->smsLogin()).running();
}

QCoro::Task<bool> SignInScreenState::requestCode(bool email, QString identifier)
{
    const CaptchaOutcome captcha = co_await guarded(this, m_captcha->ask());
    if (m_disposed) {
        co_return false;
    }
    if (captcha.failed) {
        Q_EMIT notice(Notice::CaptchaFailed);
        co_return false;
    }
    if (!captcha.request || !m_viewModel || codeRequestRunning(email)) {
        co_return false;
    }
    auto &command = email ? m_viewModel->requestEmailVerificationCode() : m_viewModel->requestSmsVerificationCode();
    co_await guarded({this, m_viewModel.data()}, command.execute({identifier, *captcha.request}));
    if (m_disposed) {
        co_return false;
    }
    if (command.error()) {
        Q_EMIT notice(email ? Notice::EmailCodeRequestFailed : Notice::SmsCodeRequestFailed);
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> SignInScreenState::logInWithCode(bool email, QString identifier, QString code)
{
    if (m_disposed || !m_viewModel || codeLoginRunning(email)) {
        co_return false;
    }
    auto &command = email ? m_viewModel->emailLogin() : m_viewModel->smsLogin();
    co_await guarded({this, m_viewModel.data()}, command.execute({identifier, code}));
    if (m_disposed) {
        co_return false;
    }
    if (command.error()) {
        // "Login failed" names no cause; the e-mail text says the address or the code is wrong.
        Q_EMIT notice(email ? loginFailureNotice(*command.result(), Notice::EmailLoginFailed) : Notice::SmsLoginFailed);
        co_return false;
    }
    co_return true;
}

SignInScreenState::Notice SignInScreenState::loginFailureNotice(const Result<void> &outcome, Notice refused)
{
    if (outcome.errorAs<NetworkException>()) {
        return Notice::NetworkFailed;
    }
    // The cloud turns credentials down with a business code in a 200 answer or with a client
    // error; a server error or an unreadable answer says nothing about them.
    if (const auto error = outcome.errorAs<ApiError>()) {
        const int status = error->httpStatusCode();
        if (status == 200 || (status >= 400 && status < 500)) {
            return refused;
        }
    }
    return Notice::ServerFailed;
}

} // namespace vq
