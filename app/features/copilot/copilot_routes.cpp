#include "copilot_routes.h"

#include "copilot/home/copilot_entry_actions.h"
#include "copilot_qml.h"

#include "navigation/navigator.h"
#include "services/service_registry.h"

namespace vq {

RouteDefinitions copilotRoutes(RouteContext &context)
{
    ServiceRegistry *registry = &context.services;
    RouteDefinitions routes;
    routes.push_back({QStringLiteral("/copilot"), {}, true, {}, [registry](Navigator &navigator, const RouteState &state) {
                          auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(copilot_qml::CopilotMainScreen)), state.path());
                          page->setTransition(RoutePage::Transition::NoTransition);
                          auto *actions = new CopilotEntryActions(navigator, registry->find<InterviewHomeHandoff>());
                          page->setInitialProperty(QStringLiteral("actions"), actions);
                          return page;
                      }});
    return routes;
}

} // namespace vq
