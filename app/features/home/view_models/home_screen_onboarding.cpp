// The home screen's first requests and its hand-over to the first-run flow, after its first frame.

#include "home_screen_state.h"

#include "navigation/navigator.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

namespace vq {

void HomeScreenState::setOnboardingCheck(std::function<QCoro::Task<bool>()> shouldOpen)
{
    m_shouldOpenOnboarding = std::move(shouldOpen);
}

void HomeScreenState::firstFrameShown()
{
    if (m_firstFrameShown || m_disposed) {
        return;
    }
    m_firstFrameShown = true;
    startRequests();
    startDetached(maybeOpenOnboarding(), "home onboarding");
}

QCoro::Task<void> HomeScreenState::maybeOpenOnboarding()
{
    if (!m_shouldOpenOnboarding) {
        co_return;
    }
    const bool open = co_await guarded(this, m_shouldOpenOnboarding());
    if (!open || m_disposed) {
        co_return;
    }
    co_await guarded(this, m_services.navigator.pushFor(QStringLiteral("/onboarding")));
    if (m_disposed) {
        co_return;
    }
    // The flow may have spent points (its analyses, the trial interview).
    co_await guarded(this, m_controller->refreshPoints(true));
}

} // namespace vq
