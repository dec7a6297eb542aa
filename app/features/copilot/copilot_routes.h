#pragma once

#include "navigation/route_definition.h"

namespace vq {

// /copilot (a tab of the shell): the copilot's main screen, whose feature card leads to Home.
RouteDefinitions copilotRoutes(RouteContext &context);

} // namespace vq
