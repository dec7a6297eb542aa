#include "copilot_routes.h"

#include "copilot/home/copilot_entry_actions.h"
#include "copilot/screens/interview_screen_state.h"
#include "copilot/view_models/copilot_view_model.h"
#include "copilot_qml.h"

#include "purchase/view_models/paywall_presenter.h"
#include "updates/review/store_review_prompter.h"

#include "navigation/navigator.h"
#include "platform/display_wake_lock.h"
#include "qml/notifications/notification_manager.h"
#include "services/service_registry.h"
#include "storage/app_settings_provider.h"
#include "utils/clock.h"
#include "utils/detached_task.h"

namespace vq {

namespace {

CopilotViewModel *viewModelOf(const QVariant &extra)
{
    if (!extra.canConvert<QObject *>()) {
        return nullptr;
    }
    return qobject_cast<CopilotViewModel *>(extra.value<QObject *>());
}

} // namespace

RouteDefinitions copilotRoutes(RouteContext &context)
{
    ServiceRegistry *registry = &context.services;
    RouteDefinitions routes;
    routes.push_back({QStringLiteral("/copilot"), {}, true, {}, [registry](Navigator &navigator, const RouteState &state) {
                          auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(copilot_qml::CopilotMainScreen)), state.path());
                          page->setTransition(RoutePage::Transition::NoTransition);
                          page->setInitialProperty(QStringLiteral("actions"), makeCopilotEntryActions(*registry, navigator));
                          return page;
                      }});
    routes.push_back({QStringLiteral("/copilot/interview/session"), {}, false,
                      [](const RouteState &state) -> std::optional<QString> {
                          if (!viewModelOf(state.extra)) {
                              return QStringLiteral("/");
                          }
                          return std::nullopt;
                      },
                      [registry](Navigator &navigator, const RouteState &state) {
                          auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(copilot_qml::InterviewScreen)), state.path());
                          CopilotViewModel *viewModel = viewModelOf(state.extra);
                          StoreReviewPrompter *review = registry->find<StoreReviewPrompter>();
                          DisplayWakeLock *wakeLock = registry->find<DisplayWakeLock>();
                          InterviewScreenState::Services services{
                              .viewModel = *viewModel,
                              .navigator = navigator,
                              .notifications = registry->get<NotificationManager>(),
                              .settings = registry->get<AppSettingsProvider>(),
                              .clock = registry->get<Clock>(),
                              .paywall = registry->find<PaywallPresenter>(),
                              .requestStoreReview = {},
                              .keepAwake = {},
                              .copyText = {},
                          };
                          if (review) {
                              services.requestStoreReview = [review](std::chrono::milliseconds duration) {
                                  startDetached(review->requestAfterInterview(duration), "store review after interview");
                              };
                          }
                          services.keepAwake = [wakeLock](bool enabled) {
                              static SystemDisplayWakeLock systemLock;
                              DisplayWakeLock &lock = wakeLock ? *wakeLock : systemLock;
                              startDetached(lock.setEnabled(enabled), "interview keep-awake");
                          };
                          auto *screenState = new InterviewScreenState(std::move(services), page.get());
                          page->setInitialProperty(QStringLiteral("screenState"), QVariant::fromValue(screenState));
                          // The screen takes the system back for itself (to end the session first):
                          // Escape and the system back never close it by the router's back action alone.
                          page->setBackClosesPage(false);
                          return page;
                      }});
    return routes;
}

} // namespace vq
