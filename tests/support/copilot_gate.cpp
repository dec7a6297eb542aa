#include "copilot_gate.h"

namespace vq::test {

QCoro::Task<void> Gate::pass()
{
    if (isOpen) {
        co_return;
    }
    ++waiting;
    // Each waiter through a race of its own that finishes once, so one opening resumes it once.
    const QPointer<Gate> self(this);
    co_await waitForSignalOrDestroyed(this, &Gate::opened);
    if (self) {
        --waiting;
    }
}

} // namespace vq::test
