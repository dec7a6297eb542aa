#pragma once

#include <QObject>

#include <memory>

namespace vq {

class AppTimer;
class Clock;

// The seconds until a new verification code may be asked for, counted down once a second on the
// clock by one loop: setting the seconds back while the loop runs is counted down by the same
// loop, which ends by itself at 0.
class ResendCountdown : public QObject
{
    Q_OBJECT

public:
    static constexpr int fullSeconds = 60;

    explicit ResendCountdown(Clock &clock, int seconds = 0, QObject *parent = nullptr);
    ~ResendCountdown() override;

    [[nodiscard]] int seconds() const { return m_seconds; }
    [[nodiscard]] bool isRunning() const;

    // Sets the seconds left without starting the loop (0 lets a running loop end at its next tick).
    void set(int seconds);
    // With `reset` back to the full minute first; then starts the loop unless it runs already.
    void start(bool reset = false);
    // Ends the loop for good (the screen has gone).
    void stop();

Q_SIGNALS:
    void changed();

private:
    void tick();

    std::unique_ptr<AppTimer> m_timer;
    int m_seconds;
    bool m_stopped = false;
};

} // namespace vq
