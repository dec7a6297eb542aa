#include "display_wake_lock.h"

#include "utils/exceptions.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace vq {

DisplayWakeLock::~DisplayWakeLock() = default;

QCoro::Task<void> SystemDisplayWakeLock::setEnabled(bool enabled)
{
#ifdef Q_OS_WIN
    const EXECUTION_STATE state = enabled ? (ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) : ES_CONTINUOUS;
    if (SetThreadExecutionState(state) == 0) {
        throw StateException(QStringLiteral("SetThreadExecutionState failed"));
    }
#else
    Q_UNUSED(enabled);
#endif
    co_return;
}

} // namespace vq
