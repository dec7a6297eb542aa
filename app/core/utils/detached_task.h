#pragma once

#include "guarded.h"

#include <QLoggingCategory>

#include <QCoro/QCoroTask>

#include <exception>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcDetachedTask)

namespace vq {

namespace detail {
// Logs the exception that ended the detached task `what`, whatever its type.
void logDetachedFailure(const char *what, const std::exception_ptr &error);

template<typename T>
QCoro::Task<void> runDetached(QCoro::Task<T> task, const char *what)
{
    try {
        // no object to guard: the runner holds nothing but the task
        co_await std::move(task);
    } catch (const OwnerGone &) {
        // Its object went while it waited: nothing failed, and nothing is left to do.
    } catch (...) {
        logDetachedFailure(what, std::current_exception());
    }
}
} // namespace detail

// Starts `task` for nobody to await: a view model's action, a navigation started from a slot. A
// task that is simply dropped keeps what it throws for an awaiter that never comes; here it is
// logged (under "vq.DetachedTask", with `what`, a string literal) and the application goes on. A
// task that ended because its object went while it waited (OwnerGone, guarded.h) logs nothing.
// The task runs at once up to its first suspension; its value, if any, is dropped.
template<typename T>
void startDetached(QCoro::Task<T> task, const char *what)
{
    // The runner's own frame frees itself when it ends: nobody holds its task.
    (void)detail::runDetached(std::move(task), what);
}

} // namespace vq
