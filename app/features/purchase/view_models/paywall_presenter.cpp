#include "paywall_presenter.h"

#include "paywall_state.h"
#include "purchase_view_model.h"
#include "purchase_qml.h"

#include "analytics/analytics_context_provider.h"
#include "analytics/app_analytics_service.h"
#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QPointer>

namespace vq {

PaywallPresenter::~PaywallPresenter() = default;

DialogPaywallPresenter::DialogPaywallPresenter(Services services)
    : m_services(services)
{ }

DialogPaywallPresenter::~DialogPaywallPresenter()
{
    markGone(this);
}

QCoro::Task<bool> DialogPaywallPresenter::showPaywall(Navigator &navigator, QString source)
{
    const QString paywall = QStringLiteral("paywall");
    AnalyticsContextProvider &context = m_services.analyticsContext;

    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(purchase_qml::Paywall)), paywall);
    page->setTransition(RoutePage::Transition::NoTransition);
    auto *viewModel = new PurchaseViewModel(
        { { QStringLiteral("screen"), paywall }, { QStringLiteral("source"), source } }, m_services.analytics, m_services.orders);
    auto *state = new PaywallState(*viewModel, m_services.clock, m_services.notifications, m_services.urlLauncher);
    viewModel->setParent(state);
    page->setInitialProperty(QStringLiteral("paywall"), state);

    const std::optional<QString> previous = context.enterScreen(paywall);
    context.setInteractionContext(source);
    if (previous != paywall) {
        startDetached(m_services.analytics.trackScreenViewed(paywall, previous), "paywall screen view");
    }

    QPointer<Navigator> nav(&navigator);
    QPointer<RoutePage> pushed = navigator.pushPage(std::move(page));
    QObject::connect(state, &PaywallState::closeRequested, pushed.data(), [nav, pushed](bool purchased) {
        // Only while the paywall is the page on top: it is the one the navigator closes.
        if (nav && pushed && !pushed->isFinished()) {
            nav->pop(purchased);
        }
    });

    // Whatever closes the page (its own buttons, the barrier, a navigation elsewhere).
    QObject::connect(pushed.data(), &RoutePage::finished, state, &PaywallState::markClosed);

    QVariant result;
    try {
        result = co_await guarded(this, RoutePage::resultOf(pushed.data()));
    } catch (const OwnerGone &) {
        // Nothing was bought that anybody is left to hear of.
        co_return false;
    }
    if (context.screen() == paywall) {
        if (previous && *previous != paywall) {
            context.enterScreen(*previous);
        } else {
            context.setInteractionContext(std::nullopt);
        }
    }
    co_return result.metaType() == QMetaType::fromType<bool>() && result.toBool();
}

} // namespace vq
