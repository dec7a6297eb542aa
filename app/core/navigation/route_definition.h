#pragma once

#include "navigation/route_page.h"
#include "navigation/route_state.h"
#include "platform/app_platform.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vq {

class Navigator;
class ServiceRegistry;

// One route of the table. Paths match exactly; query parameters and the route argument are the
// route's own business.
struct RouteDefinition {
    QString path;
    // For a child route: the route whose page lies beneath this one when the location is opened
    // directly (e.g. "/knowledge-base" for "/knowledge-base/purchase").
    QString parentPath;
    // Shown inside the shell's own navigator rather than on the root navigator.
    bool inShell = false;
    // Runs after the global redirect kept the location: a new location, or none to keep it.
    std::function<std::optional<QString>(const RouteState &)> redirect;
    // Builds the page; runs only after the redirects kept the location.
    std::function<std::unique_ptr<RoutePage>(Navigator &, const RouteState &)> build;
    // Covers the tabs (not `inShell`) but keeps the shell's sidebar beside the page while the layout
    // is not compact; the shell frames such pages.
    bool sidebarFramed = false;
};

using RouteDefinitions = std::vector<RouteDefinition>;

struct RouteTable {
    RouteDefinitions routes;
    // The page that holds the shell's navigator (the router gives it its nested stack).
    std::function<std::unique_ptr<RoutePage>(Navigator &)> shell;
    // The page shown for a location that matches no route or redirects too often.
    std::function<std::unique_ptr<RoutePage>(Navigator &, const QString &location)> error;
};

// What every feature's route builders are made from: the app-wide services (read when a page is
// built, so a route table can be made before any service exists) and the platform whose screen
// variants they choose. The registry must outlive the routes.
struct RouteContext {
    ServiceRegistry &services;
    AppPlatform platform = buildPlatform();
};

} // namespace vq
