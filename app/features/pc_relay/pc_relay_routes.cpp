#include "pc_relay_routes.h"

#include "pc_relay/pc_relay_services.h"
#include "pc_relay/screens/pc_relay_screen_state.h"
#include "pc_relay/view_models/pc_relay_view_model.h"
#include "pc_relay_qml.h"

#include "navigation/navigator.h"
#include "navigation/route_state.h"
#include "qml/notifications/notification_manager.h"
#include "services/service_registry.h"

namespace vq {

std::unique_ptr<RoutePage> pcRelayPage(ServiceRegistry &registry, Navigator &navigator, const RouteState &state, PcRelayPurpose purpose)
{
    PcRelayViewModelFactory *factory = registry.find<PcRelayViewModelFactory>();
    std::unique_ptr<PcRelayViewModel> viewModel = factory ? factory->create(purpose, false) : nullptr;
    if (!viewModel) {
        return nullptr;
    }
    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(pc_relay_qml::PcRelayScreen)), state.path());
    page->setTransition(RoutePage::Transition::Standard);
    auto *screenState = new PcRelayScreenState(std::move(viewModel), registry.find<NotificationManager>(), page.get());
    page->setInitialProperty(QStringLiteral("screenState"), QVariant::fromValue(screenState));
    // The screen's back action closes the page through it.
    page->setInitialProperty(QStringLiteral("router"), QVariant::fromValue(&navigator));
    return page;
}

} // namespace vq
