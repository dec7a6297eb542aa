#include "fake_clock.h"

#include <algorithm>

namespace vq::test {

class FakeTimer final : public AppTimer
{
public:
    explicit FakeTimer(FakeClock *clock)
        : m_clock(clock)
    {
    }

    void start(std::chrono::milliseconds interval) override
    {
        m_interval = std::max<qint64>(0, interval.count());
        m_deadline = m_clock->m_elapsedMs + m_interval;
        m_active = true;
    }
    void stop() override { m_active = false; }
    [[nodiscard]] bool isActive() const override { return m_active; }

    FakeClock *m_clock;
    qint64 m_interval = 0;
    qint64 m_deadline = 0;
    bool m_active = false;
};

FakeClock::FakeClock(QDateTime start)
    : m_start(std::move(start))
{
}

FakeClock::~FakeClock()
{
    for (const auto &timer : std::as_const(m_timers)) {
        if (timer) {
            timer->m_clock = nullptr;
            timer->m_active = false;
        }
    }
}

QDateTime FakeClock::now() const
{
    return m_start.addMSecs(m_elapsedMs + m_wallOffsetMs);
}

std::unique_ptr<AppTimer> FakeClock::createTimer()
{
    auto timer = std::make_unique<FakeTimer>(this);
    m_timers.append(timer.get());
    return timer;
}

void FakeClock::setNow(const QDateTime &now)
{
    m_wallOffsetMs = m_start.msecsTo(now) - m_elapsedMs;
}

int FakeClock::activeTimerCount() const
{
    return int(std::count_if(m_timers.cbegin(), m_timers.cend(), [](const auto &t) { return t && t->m_active; }));
}

void FakeClock::advanceMicroseconds(std::chrono::microseconds step)
{
    const qint64 total = m_extraUs + step.count();
    m_extraUs = total % 1000;
    advance(std::chrono::milliseconds(total / 1000));
}

bool FakeClock::hasTimerDueIn(std::chrono::milliseconds delay) const
{
    const qint64 deadline = m_elapsedMs + delay.count();
    return std::any_of(m_timers.cbegin(), m_timers.cend(), [deadline](const auto &t) { return t && t->m_active && t->m_deadline == deadline; });
}

bool FakeClock::hasTimerDueWithin(std::chrono::milliseconds delay) const
{
    const qint64 deadline = m_elapsedMs + delay.count();
    return std::any_of(m_timers.cbegin(), m_timers.cend(), [deadline](const auto &t) { return t && t->m_active && t->m_deadline <= deadline; });
}

void FakeClock::advance(std::chrono::milliseconds step)
{
    const qint64 target = m_elapsedMs + step.count();
    for (;;) {
        m_timers.removeIf([](const auto &t) { return t.isNull(); });
        FakeTimer *next = nullptr;
        for (const auto &timer : std::as_const(m_timers)) {
            if (timer->m_active && timer->m_deadline <= target && (!next || timer->m_deadline < next->m_deadline)) {
                next = timer;
            }
        }
        if (!next) {
            break;
        }
        m_elapsedMs = std::max(m_elapsedMs, next->m_deadline);
        if (next->isSingleShot()) {
            next->m_active = false;
        } else {
            next->m_deadline = m_elapsedMs + std::max<qint64>(1, next->m_interval);
        }
        QPointer<FakeTimer> guard(next);
        Q_EMIT next->timeout();
    }
    m_elapsedMs = target;
}

} // namespace vq::test
