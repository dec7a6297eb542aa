#pragma once

#include "navigation/route_definition.h"

namespace vq {

// /copilot (a tab of the shell): the copilot's main screen, whose feature card leads to Home.
// /copilot/interview/session: the live-interview screen over the view model that Home passes as
// the route's extra (any other extra lands on "/"); Home keeps it, and when Home goes first the
// screen ends its session as the view model is disposed (InterviewScreenState). Its page reads the notifications, the clock,
// the language setting and, when the build has them, the paywall, the store-review prompter and
// the display wake lock from the registry.
RouteDefinitions copilotRoutes(RouteContext &context);

} // namespace vq
