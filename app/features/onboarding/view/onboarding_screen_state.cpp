#include "onboarding_screen_state.h"

#include "onboarding/view/onboarding_import_page_state.h"

#include "purchase/view_models/paywall_presenter.h"

#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "qml/notifications/notification_manager.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

namespace vq {

namespace {

const QString kDismissFailedText = QStringLiteral("网络不太稳定，请稍后再试");
constexpr int kDismissFailedSeconds = 4;

} // namespace

OnboardingScreenState::OnboardingScreenState(std::unique_ptr<OnboardingFlowViewModel> flow, OnboardingScreenServices services,
                                             QObject *parent)
    : QObject(parent)
    , m_flow(std::move(flow))
    , m_services(services)
    , m_navigator(&services.navigator)
    , m_page(services.page)
{
    m_importPage = new OnboardingImportPageState(*m_flow, {m_services.notifications, m_services.fileDialog}, this);
    connect(m_flow.get(), &OnboardingFlowViewModel::changed, this, &OnboardingScreenState::onFlowChanged);
    startDetached(m_flow->start(), "onboarding start");
}

OnboardingScreenState::~OnboardingScreenState()
{
    markGone(this);
    disconnect(m_flow.get(), nullptr, this, nullptr);
    m_flow->dispose();
}

void OnboardingScreenState::setReadyPage(std::unique_ptr<OnboardingReadyPageState> page)
{
    m_readyPage = std::move(page);
    Q_EMIT readyPageChanged();
}

bool OnboardingScreenState::busy() const
{
    return m_flow->loading() || m_flow->closingMock();
}

int OnboardingScreenState::filledSegments() const
{
    switch (step()) {
    case OnboardingStep::importResume:
        return 1;
    case OnboardingStep::targetJob:
    case OnboardingStep::analysis:
        return 2;
    case OnboardingStep::ready:
    case OnboardingStep::finished:
        return 3;
    }
    return 1;
}

bool OnboardingScreenState::backShown() const
{
    return step() == OnboardingStep::ready && !busy();
}

bool OnboardingScreenState::skipShown() const
{
    return !busy() && step() != OnboardingStep::finished;
}

bool OnboardingScreenState::skipEnabled() const
{
    return !m_flow->skipping();
}

void OnboardingScreenState::retry()
{
    if (!m_flow->loading()) {
        startDetached(m_flow->start(), "onboarding restart");
    }
}

void OnboardingScreenState::goBack()
{
    if (backShown()) {
        startDetached(m_flow->goBack(), "onboarding back");
    }
}

void OnboardingScreenState::requestSkip()
{
    if (skipShown() && skipEnabled() && !m_leaving) {
        Q_EMIT skipConfirmationRequested();
    }
}

void OnboardingScreenState::systemBack()
{
    if (busy()) {
        return;
    }
    if (step() == OnboardingStep::ready) {
        goBack();
    } else if (step() != OnboardingStep::finished) {
        requestSkip();
    }
}

void OnboardingScreenState::endWithSkip(const QString &reason)
{
    startDetached(skipAndLeave(reason), "onboarding skip");
}

QCoro::Task<void> OnboardingScreenState::skipAndLeave(QString reason)
{
    // A dismissal already on its way, or the screen already leaving: the flow's own answer to a
    // second skip would read as a failure and show the network message.
    if (m_flow->skipping() || m_leaving) {
        co_return;
    }
    QCoro::Task<bool> skipping = m_flow->skip(std::move(reason));
    const bool left = co_await guarded(this, std::move(skipping));
    if (left) {
        QCoro::Task<void> leaving = leave(QStringLiteral("onboarding_skipped"));
        co_await guarded(this, std::move(leaving));
    } else if (m_services.notifications) {
        m_services.notifications->showTopSnackBar(kDismissFailedSeconds, kDismissFailedText, QString());
    }
}

void OnboardingScreenState::onFlowChanged()
{
    if (!m_completed && !m_flow->loading() && step() == OnboardingStep::finished) {
        m_completed = true;
        startDetached(completeAndLeave(), "onboarding completion");
    }
    Q_EMIT changed();
}

QCoro::Task<void> OnboardingScreenState::completeAndLeave()
{
    QCoro::Task<void> completing = m_flow->complete();
    co_await guarded(this, std::move(completing));
    QCoro::Task<void> leaving = leave(QStringLiteral("onboarding_finished"));
    co_await guarded(this, std::move(leaving));
}

QCoro::Task<void> OnboardingScreenState::leave(QString source)
{
    if (m_leaving) {
        co_return;
    }
    m_leaving = true;
    Q_EMIT changed();
    QPointer<Navigator> navigator = m_navigator;
    if (m_services.paywall && navigator) {
        QCoro::Task<bool> paying = m_services.paywall->showPaywall(*navigator, std::move(source));
        (void)co_await guarded({this, navigator.data()}, std::move(paying));
    }
    // A page left while the paywall showed over it has been closed by that leaving: what the
    // window shows now is where the person went.
    if (!navigator || (m_page && m_page->isFinished())) {
        co_return;
    }
    if (navigator->canPop()) {
        navigator->pop();
    } else {
        navigator->go(QStringLiteral("/"));
    }
}

} // namespace vq
