#pragma once

#include "utils/clock.h"

#include <QList>
#include <QPointer>

namespace vq::test {

// A clock whose time moves only when a test advances it. Due timers fire in order of their
// deadlines, each seeing now() at its own deadline.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC));
    ~FakeClock() override;

    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] qint64 elapsedMs() const override { return m_elapsedMs; }
    [[nodiscard]] qint64 elapsedUs() const override { return m_elapsedMs * 1000 + m_extraUs; }
    [[nodiscard]] std::unique_ptr<AppTimer> createTimer() override;

    // Moves time forward by `step`, firing every timer that falls due on the way.
    void advance(std::chrono::milliseconds step);
    // The same to the microsecond; timers fall due as whole milliseconds pass.
    void advanceMicroseconds(std::chrono::microseconds step);
    void setNow(const QDateTime &now);
    // Timers currently started.
    [[nodiscard]] int activeTimerCount() const;
    // Whether a started timer falls due exactly `delay` from now, or at most `delay` from now: a
    // test waits for this before it advances the clock, so that a timer armed in reply to an event
    // (a reply, a closed stream) is not armed only after the advance, and never falls due.
    [[nodiscard]] bool hasTimerDueIn(std::chrono::milliseconds delay) const;
    [[nodiscard]] bool hasTimerDueWithin(std::chrono::milliseconds delay) const;

private:
    friend class FakeTimer;
    QDateTime m_start;
    qint64 m_elapsedMs = 0;
    // Microseconds past m_elapsedMs (0 … 999).
    qint64 m_extraUs = 0;
    qint64 m_wallOffsetMs = 0;
    QList<QPointer<class FakeTimer>> m_timers;
};

} // namespace vq::test
