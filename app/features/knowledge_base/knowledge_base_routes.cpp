#include "knowledge_base_routes.h"

#include "knowledge_base/view_models/knowledge_base_screens.h"
#include "knowledge_base_qml.h"

#include "account/data/user_repository.h"
#include "interview/data/interview_repository.h"
#include "purchase/data/order_repository.h"
#include "purchase/view_models/paywall_presenter.h"

#include "analytics/app_analytics_service.h"
#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "qml/dialogs/file_open_dialog.h"
#include "qml/notifications/notification_manager.h"
#include "services/service_registry.h"
#include "storage/app_settings_provider.h"
#include "storage/preferences_store.h"
#include "utils/clock.h"

namespace vq {

namespace {

// The purchase page's route argument: the opener's knowledge base view model, or none.
KnowledgeBaseViewModel *purchaseViewModelOf(const QVariant &extra)
{
    if (!extra.canConvert<QObject *>()) {
        return nullptr;
    }
    return qobject_cast<KnowledgeBaseViewModel *>(extra.value<QObject *>());
}

} // namespace

KnowledgeBaseScreenServices knowledgeBaseScreenServices(ServiceRegistry &registry, Navigator &navigator)
{
    auto *settings = registry.find<AppSettingsProvider>();
    return {navigator,
            registry.get<Clock>(),
            registry.find<NotificationManager>(),
            registry.find<FileOpenDialog>(),
            registry.find<PaywallPresenter>(),
            [settings] { return !settings || settings->languageCode() != QLatin1String("en"); }};
}

KnowledgeBaseVisitViewModels makeKnowledgeBaseViewModels(ServiceRegistry &registry)
{
    auto &interview = registry.get<InterviewRepository>();
    return {std::make_unique<KnowledgeBaseViewModel>(registry.get<AppAnalyticsService>(), interview, registry.get<OrderRepository>(),
                                                     registry.get<UserRepository>()),
            std::make_unique<KnowledgeImportViewModel>(interview, registry.get<PreferencesStore>(), registry.get<Clock>())};
}

RouteDefinitions knowledgeBaseRoutes(RouteContext &context)
{
    ServiceRegistry *registry = &context.services;
    RouteDefinitions routes;
    routes.push_back({QStringLiteral("/knowledge-base"), {}, false, {}, [registry](Navigator &navigator, const RouteState &state) {
                          auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(knowledge_base_qml::KnowledgeBaseMainScreen)), state.path());
                          page->setTransition(RoutePage::Transition::NoTransition);
                          KnowledgeBaseVisitViewModels viewModels = makeKnowledgeBaseViewModels(*registry);
                          auto *screen = new KnowledgeBaseMainScreenState(std::move(viewModels.knowledgeBase),
                                                                          std::move(viewModels.imports),
                                                                          knowledgeBaseScreenServices(*registry, navigator));
                          page->setInitialProperty(QStringLiteral("screenState"), screen);
                          return page;
                      }});
    routes.push_back({QStringLiteral("/knowledge-base/purchase"), QStringLiteral("/knowledge-base"), false,
                      [](const RouteState &state) -> std::optional<QString> {
                          if (purchaseViewModelOf(state.extra)) {
                              return std::nullopt;
                          }
                          return QStringLiteral("/knowledge-base");
                      },
                      [registry](Navigator &navigator, const RouteState &state) {
                          auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(knowledge_base_qml::KnowledgeBasePurchaseScreen)), state.path());
                          page->setTransition(RoutePage::Transition::NoTransition);
                          auto *purchase = new KnowledgeBasePurchaseState(*purchaseViewModelOf(state.extra), knowledgeBaseScreenServices(*registry, navigator));
                          QObject::connect(page.get(), &RoutePage::finished, purchase, &KnowledgeBasePurchaseState::markClosed);
                          page->setInitialProperty(QStringLiteral("purchase"), purchase);
                          return page;
                      }});
    for (RouteDefinition &route : routes) {
        route.sidebarFramed = true;
    }
    return routes;
}

} // namespace vq
