#pragma once

#include "navigation/route_extras.h"
#include "navigation/route_page.h"

#include <memory>

namespace vq {

class Navigator;
struct RouteState;
class ServiceRegistry;

// The relay page for `purpose` ("/copilot/pc-relay"); none when no relay view model can be made
// (no host on this platform, or no factory registered).
std::unique_ptr<RoutePage> pcRelayPage(ServiceRegistry &registry, Navigator &navigator, const RouteState &state,
                                       PcRelayPurpose purpose);

} // namespace vq
