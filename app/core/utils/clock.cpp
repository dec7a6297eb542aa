#include "clock.h"

#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace vq {

namespace {

class QtAppTimer final : public AppTimer
{
public:
    QtAppTimer()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (isSingleShot()) {
                m_timer.stop();
            }
            Q_EMIT timeout();
        });
    }

    void start(std::chrono::milliseconds interval) override { m_timer.start(interval); }
    void stop() override { m_timer.stop(); }
    [[nodiscard]] bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

Clock::~Clock() = default;

void Clock::singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> callback)
{
    auto timer = createTimer();
    timer->setSingleShot(true);
    AppTimer *raw = timer.release();
    // The timer lives with the context and deletes itself after firing.
    raw->setParent(context);
    QObject::connect(raw, &AppTimer::timeout, context, [raw, callback = std::move(callback)] {
        raw->deleteLater();
        callback();
    });
    raw->start(delay);
}

QCoro::Task<void> Clock::sleep(std::chrono::milliseconds delay)
{
    auto timer = createTimer();
    timer->setSingleShot(true);
    timer->start(delay);
    // no object to guard: nothing is read after it, and the timer is the task's own
    co_await qCoro(timer.get(), &AppTimer::timeout);
}

SystemClock::SystemClock()
    : m_startNs(monotonicNs())
{
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

qint64 SystemClock::elapsedMs() const
{
    return (monotonicNs() - m_startNs) / 1'000'000;
}

qint64 SystemClock::elapsedUs() const
{
    return (monotonicNs() - m_startNs) / 1'000;
}

std::unique_ptr<AppTimer> SystemClock::createTimer()
{
    return std::make_unique<QtAppTimer>();
}

} // namespace vq
