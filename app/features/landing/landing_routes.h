#pragma once

#include "navigation/route_definition.h"

namespace vq {

// /landing: the first screen of a signed-out user; its start button leads to /login with the
// agreement accepted, its agreement links open the web pages (read from the registry).
RouteDefinitions landingRoutes(RouteContext &context);

} // namespace vq
