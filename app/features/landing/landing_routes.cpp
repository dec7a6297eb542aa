#include "landing_routes.h"

#include "landing/view_models/landing_view_model.h"
#include "landing_qml.h"

#include "navigation/navigator.h"
#include "qml/web/web_pages.h"
#include "services/service_registry.h"

#include <QPointer>

namespace vq {

namespace {

// Shows a product web page over the landing; completes when it is closed (at once when the
// router is gone).
QCoro::Task<void> showWebPage(const WebPageOpener *webPages, QPointer<Navigator> target, QString title, QUrl url)
{
    if (!target) {
        co_return;
    }
    QCoro::Task<void> shown = webPages->openWebPage(*target, std::move(title), std::move(url));
    co_return co_await std::move(shown);
}

} // namespace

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
                                      return showWebPage(webPages, target, title, url);
                                  }));
                          return page;
                      }});
    return routes;
}

} // namespace vq
