#include "resend_countdown.h"

#include "utils/clock.h"

namespace vq {

ResendCountdown::ResendCountdown(Clock &clock, int seconds, QObject *parent)
    : QObject(parent)
    , m_timer(clock.createTimer())
    , m_seconds(seconds)
{
    connect(m_timer.get(), &AppTimer::timeout, this, &ResendCountdown::tick);
}

ResendCountdown::~ResendCountdown() = default;

bool ResendCountdown::isRunning() const
{
    return m_timer->isActive();
}

void ResendCountdown::set(int seconds)
{
    if (m_seconds != seconds) {
        m_seconds = seconds;
        Q_EMIT changed();
    }
}

void ResendCountdown::start(bool reset)
{
    if (m_stopped) {
        return;
    }
    if (reset) {
        set(fullSeconds);
    }
    if (!m_timer->isActive() && m_seconds > 0) {
        m_timer->start(std::chrono::seconds(1));
        Q_EMIT changed();
    }
}

void ResendCountdown::stop()
{
    m_stopped = true;
    m_timer->stop();
}

void ResendCountdown::tick()
{
    if (m_seconds > 0) {
        --m_seconds;
    }
    if (m_seconds == 0) {
        m_timer->stop();
    }
    Q_EMIT changed();
}

} // namespace vq
