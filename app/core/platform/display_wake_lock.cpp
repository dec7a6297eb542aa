#include "display_wake_lock.h"

#include "utils/exceptions.h"

#include <QLoggingCategory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace vq {

Q_LOGGING_CATEGORY(lcDisplayWakeLock, "vq.platform.wakelock")

DisplayWakeLock::~DisplayWakeLock() = default;

QCoro::Task<void> SystemDisplayWakeLock::setEnabled(bool enabled)
{
#ifdef Q_OS_WIN
    const EXECUTION_STATE state = enabled ? (ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) : ES_CONTINUOUS;
    if (SetThreadExecutionState(state) == 0) {
        throw StateException(QStringLiteral("SetThreadExecutionState failed"));
    }
#else
    // No screen-saver inhibitor here: the request is only logged.
    qCInfo(lcDisplayWakeLock) << "display wake lock" << (enabled ? "on" : "off") << "(not available on this platform)";
#endif
    co_return;
}

} // namespace vq
