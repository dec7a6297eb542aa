#include "captcha_prompt.h"

#include "utils/guarded.h"
#include "utils/signal_wait.h"

namespace vq {

CaptchaPrompt::CaptchaPrompt(CaptchaSeam seam, QObject *parent)
    : QObject(parent)
    , m_seam(std::move(seam))
{
}

CaptchaPrompt::~CaptchaPrompt()
{
    markGone(this);
}

QCoro::Task<CaptchaOutcome> CaptchaPrompt::ask()
{
    if (m_open) {
        co_return CaptchaOutcome{};
    }
    if (m_seam) {
        co_return m_seam();
    }
    m_open = true;
    m_outcome = {};
    Q_EMIT openChanged();
    Q_EMIT requested();
    // The view may have answered at once.
    if (m_open) {
        (void)co_await guarded(this, waitForSignalOrDestroyed(this, &CaptchaPrompt::settled));
    }
    co_return CaptchaOutcome(m_outcome);
}

void CaptchaPrompt::succeed(const QString &ticket, const QString &randstr)
{
    settle({CaptchaRequest{ticket, randstr}, false});
}

void CaptchaPrompt::fail()
{
    settle({std::nullopt, true});
}

void CaptchaPrompt::dismiss()
{
    settle({});
}

void CaptchaPrompt::settle(CaptchaOutcome outcome)
{
    if (!m_open) {
        return;
    }
    m_open = false;
    m_outcome = std::move(outcome);
    Q_EMIT openChanged();
    Q_EMIT settled();
}

} // namespace vq
