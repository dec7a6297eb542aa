#pragma once

#include <QCoro/QCoroTask>

namespace vq {

// The platform's keep-the-display-on lock.
class DisplayWakeLock
{
public:
    virtual ~DisplayWakeLock();
    // Turns the lock on or off; failures are thrown.
    virtual QCoro::Task<void> setEnabled(bool enabled) = 0;
};

// The lock of the system this build runs on (Windows: the thread's execution state; elsewhere the
// platform keeps no lock for the desktop build, so nothing is done).
class SystemDisplayWakeLock final : public DisplayWakeLock
{
public:
    QCoro::Task<void> setEnabled(bool enabled) override;
};

} // namespace vq
