#pragma once

#include "platform/display_wake_lock.h"

#include <QCoro/QCoroTask>

namespace vq {

// Keeps the display awake while a live interview or a written test is on screen.
class ScreenAwake
{
public:
    explicit ScreenAwake(DisplayWakeLock &lock);
    QCoro::Task<void> enable() { return m_lock.setEnabled(true); }
    QCoro::Task<void> disable() { return m_lock.setEnabled(false); }

private:
    DisplayWakeLock &m_lock;
};

} // namespace vq
