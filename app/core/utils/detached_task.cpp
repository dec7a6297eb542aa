#include "detached_task.h"

#include "exceptions.h"
#include "type_error.h"

Q_LOGGING_CATEGORY(lcDetachedTask, "vq.DetachedTask", QtInfoMsg)

namespace vq::detail {

void logDetachedFailure(const char *what, const std::exception_ptr &error)
{
    qCCritical(lcDetachedTask).noquote() << "Task" << what << "failed:" << exceptionText(error);
}

} // namespace vq::detail
