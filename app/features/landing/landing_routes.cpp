#include "landing_routes.h"

#include "landing/view_models/landing_view_model.h"
#include "landing_qml.h"

#include "navigation/navigator.h"
#include "qml/web/web_pages.h"
#include "services/service_registry.h"
#include "utils/detached_task.h"

#include <QPointer>

namespace vq {

RouteDefinitions landingRoutes(RouteContext &context)
{
    ServiceRegistry *registry = &context.services;
    RouteDefinitions routes;
    routes.push_back({QStringLiteral("/landing"), {}, false, {}, [registry](Navigator &navigator, const RouteState &state) {
                          auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(landing_qml::LandingScreen)), state.path());
                          QPointer<Navigator> target(&navigator);
                          WebPageOpener *webPages = &registry->get<WebPageOpener>();
                          page->setInitialProperty(
                              QStringLiteral("viewModel"),
                              new LandingViewModel(
                                  [target] {
                                      if (target) {
                                          target->push(QStringLiteral("/login"),
                                                       QVariantMap{{QStringLiteral("agreementAccepted"), true}});
                                      }
                                  },
                                  [webPages, target](const QString &title, const QUrl &url) {
                                      if (target) {
                                          startDetached(webPages->openWebPage(*target, title, url), "open web page");
                                      }
                                  }));
                          return page;
                      }});
    return routes;
}

} // namespace vq
