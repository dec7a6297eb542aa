#pragma once

#include <QDateTime>
#include <QObject>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace vq {

// A timer made by a Clock. Same contract as QTimer's start/stop/timeout, so code written against
// it runs on real time in the product and on advanced time in tests.
class AppTimer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    [[nodiscard]] bool isSingleShot() const { return m_singleShot; }

Q_SIGNALS:
    void timeout();

private:
    bool m_singleShot = false;
};

// The one source of time and timers. Injected everywhere a deadline, a time-out or a timestamp is
// needed, so tests advance time instead of sleeping.
class Clock
{
public:
    virtual ~Clock();

    // Wall-clock time (UTC) for timestamps that are stored or sent.
    [[nodiscard]] virtual QDateTime now() const = 0;
    [[nodiscard]] qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    // Monotonic milliseconds for measuring durations; unaffected by wall-clock changes.
    [[nodiscard]] virtual qint64 elapsedMs() const = 0;
    // The same time in microseconds, for durations a millisecond cannot resolve.
    [[nodiscard]] virtual qint64 elapsedUs() const = 0;

    [[nodiscard]] virtual std::unique_ptr<AppTimer> createTimer() = 0;

    // Calls `callback` once after `delay`, unless `context` is destroyed first.
    void singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> callback);

    // Completes after `delay`. The caller must check that its object is still alive afterwards.
    QCoro::Task<void> sleep(std::chrono::milliseconds delay);
};

// Real time, QTimer-backed timers.
class SystemClock final : public Clock
{
public:
    SystemClock();
    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] qint64 elapsedMs() const override;
    [[nodiscard]] qint64 elapsedUs() const override;
    [[nodiscard]] std::unique_ptr<AppTimer> createTimer() override;

private:
    qint64 m_startNs;
};

} // namespace vq
