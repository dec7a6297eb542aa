#pragma once

#include "navigation/route_definition.h"

namespace vq {

class HomeScaffoldState;
class Navigator;

// "/" (a tab of the shell): the home screen, with a new copilot view model and controller per visit.
RouteDefinitions homeRoutes(RouteContext &context);
// The state of the shell's frame (HomeScaffold): the bottom bar below 700 px, the sidebar from 700 px.
HomeScaffoldState *createHomeScaffoldState(ServiceRegistry &services, Navigator &navigator);

} // namespace vq
