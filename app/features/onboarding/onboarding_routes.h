#pragma once

#include "navigation/route_definition.h"

namespace vq {

class ServiceRegistry;

// "/onboarding": the first-run flow's screen, with a new flow view model per visit. Home pushes it.
RouteDefinitions onboardingRoutes(RouteContext &context);

// Whether `registry` declares every service the flow is built from (a registry made for one other
// screen may not).
[[nodiscard]] bool onboardingServicesDeclared(const ServiceRegistry &registry);

} // namespace vq
