#include "screen_awake.h"

namespace vq {

ScreenAwake::ScreenAwake(DisplayWakeLock &lock)
    : m_lock(lock)
{
}

} // namespace vq
