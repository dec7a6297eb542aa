#include "captcha_prompt.h"

#include "utils/signal_wait.h"

#include <QPointer>

namespace vq {

CaptchaPrompt::CaptchaPrompt(CaptchaSeam seam, QObject *parent)
    : QObject(parent)
    , m_seam(std::move(seam))
{
}

CaptchaPrompt::~CaptchaPrompt() = default;

QCoro::Task<CaptchaOutcome> CaptchaPrompt::ask()
{
    if (m_open) {
        co_return CaptchaOutcome{};
    }
    if (m_seam) {
        co_return m_seam();
    }
    // The race outlives the prompt: it settles on the answer or on the prompt's destruction.
    detail::SignalRace race;
    connect(this, &CaptchaPrompt::settled, &race, [&race] { race.settle(true); });
    connect(this, &QObject::destroyed, &race, [&race] { race.settle(false); });
    const QPointer<CaptchaPrompt> self(this);
    m_open = true;
    m_outcome = {};
    Q_EMIT openChanged();
    Q_EMIT requested();
    if (!race.done()) {
        co_await qCoro(&race, &detail::SignalRace::finished);
    }
    if (!self || !race.fired()) {
        co_return CaptchaOutcome{};
    }
    CaptchaOutcome outcome = m_outcome;
    co_return outcome;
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
