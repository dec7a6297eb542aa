#pragma once

#include "navigation/route_page.h"

#include <memory>

namespace vq {

class Navigator;
struct RouteState;
class ServiceRegistry;

// The written-test session page over the route's extra (a WrittenTestCopilotViewModel, which the
// page borrows); none when the extra is not one.
std::unique_ptr<RoutePage> writtenTestSessionPage(ServiceRegistry &registry, Navigator &navigator, const RouteState &state);

} // namespace vq
