#include "purchase_services.h"

#include "purchase/api/order_api.h"
#include "purchase/data/order_repository.h"
#include "purchase/view_models/paywall_presenter.h"

#include "analytics/analytics_context_provider.h"
#include "analytics/app_analytics_service.h"
#include "api/api_client.h"
#include "qml/notifications/notification_manager.h"
#include "qml/web/url_launcher.h"
#include "services/service_registry.h"
#include "utils/clock.h"

namespace vq {

void registerPurchaseServices(ServiceRegistry &registry)
{
    using R = ServiceRegistry;
    registry.add<OrderApi>([](R &r) { return std::make_unique<OrderApiImpl>(r.get<BaseApiClient>()); });
    registry.add<OrderRepository>([](R &r) { return std::make_unique<OrderRepositoryImpl>(r.get<OrderApi>()); });
    registry.add<PaywallPresenter>([](R &r) {
        return std::make_unique<DialogPaywallPresenter>(DialogPaywallPresenter::Services {
            r.get<AppAnalyticsService>(), r.get<OrderRepository>(), r.get<AnalyticsContextProvider>(), r.get<Clock>(),
            r.get<NotificationManager>(), r.get<UrlLauncher>() });
    });
}

} // namespace vq
