#include "login_code_screen_state.h"

#include "login_page_services.h"
#include "resend_countdown.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

namespace vq {

LoginCodeScreenState::LoginCodeScreenState(SmsLoginViewModel &viewModel, LoginPageServices &services, Clock &clock,
                                           QString identifier, bool emailMode, bool passwordResetAfterSms,
                                           QObject *parent)
    : SignInScreenState(viewModel, services, clock, ResendCountdown::fullSeconds, parent)
    , m_identifier(std::move(identifier))
    , m_emailMode(emailMode)
    , m_passwordResetAfterSms(!emailMode && passwordResetAfterSms)
{
    // A code was just sent: the first resend is possible after a full minute.
    resendCountdown().start();
}

LoginCodeScreenState::~LoginCodeScreenState()
{
    markGone(this);
}

int LoginCodeScreenState::secondsLeft() const
{
    return resendCountdown().seconds();
}

bool LoginCodeScreenState::resendEnabled() const
{
    return secondsLeft() == 0 && !requestRunning();
}

void LoginCodeScreenState::handleLogin()
{
    startDetached(runLogin(), "code login");
}

QCoro::Task<> LoginCodeScreenState::runLogin()
{
    if (!codeValid()) {
        co_return;
    }
    // On a failure the code stays in the boxes.
    const bool signedIn = co_await guarded(this, logInWithCode(m_emailMode, m_identifier, codeText()));
    if (signedIn && !disposed()) {
        services().go(m_passwordResetAfterSms ? QStringLiteral("/settings/account-security") : QStringLiteral("/"));
    }
}

void LoginCodeScreenState::handleResendCode()
{
    startDetached(runResend(), "code resend");
}

QCoro::Task<> LoginCodeScreenState::runResend()
{
    if (disposed() || secondsLeft() > 0 || requestRunning()) {
        co_return;
    }
    // A failed request keeps the countdown at 0, so the user can try again at once.
    const bool sent = co_await guarded(this, requestCode(m_emailMode, m_identifier));
    if (sent && !disposed()) {
        resendCountdown().start(true);
    }
}

void LoginCodeScreenState::returnToIdentifier()
{
    services().popOr(QStringLiteral("/login"));
}

} // namespace vq
