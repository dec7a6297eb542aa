#include "jd_analysis_routes.h"

#include "jd_analysis/data/jd_analysis_repository.h"
#include "jd_analysis/services/jd_image_intake.h"
#include "jd_analysis/view_models/jd_analysis_screen.h"
#include "jd_analysis_qml.h"

#include "account/data/points_changed_signal.h"
#include "account/data/user_repository.h"

#include "navigation/navigator.h"
#include "navigation/route_extras.h"
#include "navigation/route_page.h"
#include "qml/dialogs/file_open_dialog.h"
#include "qml/notifications/notification_manager.h"
#include "services/service_registry.h"
#include "storage/app_settings_provider.h"
#include "utils/clock.h"

namespace vq {

namespace {

// The screen's image picker over the application's file dialog, owned by the page.
class JdPickerHolder : public QObject
{
public:
    explicit JdPickerHolder(FileOpenDialog &dialog)
        : picker(dialog)
    {
    }
    PlatformJdImagePicker picker;
};

std::unique_ptr<RoutePage> jdAnalysisPage(ServiceRegistry &registry, Navigator &navigator, const RouteState &state,
                                          std::optional<qint64> attemptId, std::optional<int> topicIndex, JdAnalysisCompactMode mode,
                                          JdAnalysisScreenActions actions)
{
    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(jd_analysis_qml::JdAnalysisScreen)), state.path());
    auto viewModel = std::make_unique<JdAnalysisViewModel>(registry.get<JdAnalysisRepository>(), registry.get<UserRepository>(),
                                                           registry.find<PointsChangedSignal>(), registry.get<Clock>(), attemptId,
                                                           attemptId ? topicIndex : std::nullopt);
    JdImagePicker *picker = nullptr;
    if (auto *files = registry.find<FileOpenDialog>()) {
        auto *holder = new JdPickerHolder(*files);
        holder->setParent(page.get());
        picker = &holder->picker;
    }
    auto *settings = registry.find<AppSettingsProvider>();
    JdAnalysisScreenServices services{navigator, picker, registry.find<NotificationManager>(), registry.find<JdAnalysisInterviewStarter>(),
                                      [settings] { return !settings || settings->languageCode() != QLatin1String("en"); }};
    page->setInitialProperty(QStringLiteral("screenState"),
                             new JdAnalysisScreenState(std::move(viewModel), mode, std::move(actions), std::move(services)));
    return page;
}

std::optional<int> intQuery(const RouteState &state, const QString &key)
{
    const auto value = state.location.queryInt(key);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return int(*value);
}

} // namespace

RouteDefinitions jdAnalysisRoutes(RouteContext &context)
{
    ServiceRegistry *registry = &context.services;
    RouteDefinitions routes;
    routes.push_back({QStringLiteral("/jd-analysis"), {}, true, {}, [registry](Navigator &navigator, const RouteState &state) {
                          const JdAnalysisRouteExtra extra = jdAnalysisRouteExtraFromExtra(state.extra);
                          const auto view = state.location.queryValue(QStringLiteral("view"));
                          const JdAnalysisCompactMode mode = view ? jdAnalysisCompactModeFromObject(*view) : extra.compactMode;
                          const bool picks = extra.pickForCurrentInterviewSettings;
                          QPointer<Navigator> nav(&navigator);
                          JdAnalysisScreenActions actions;
                          actions.onCreate = [nav, picks] {
                              if (nav) {
                                  nav->push(jdAnalysisLocation(JdAnalysisCompactMode::create),
                                            QVariant::fromValue(JdAnalysisRouteExtra{picks, JdAnalysisCompactMode::create, false}));
                              }
                          };
                          actions.onOpenDetail = [nav, picks](qint64 attemptId) {
                              if (nav) {
                                  nav->push(jdAnalysisLocation(JdAnalysisCompactMode::detail, attemptId),
                                            QVariant::fromValue(JdAnalysisRouteExtra{picks, JdAnalysisCompactMode::detail, false}));
                              }
                          };
                          if (mode != JdAnalysisCompactMode::dashboard || extra.showsDashboardBack) {
                              actions.onCompactBack = [nav] {
                                  if (!nav) {
                                      return;
                                  }
                                  if (nav->canPop()) {
                                      nav->pop();
                                  } else {
                                      nav->go(QStringLiteral("/jd-analysis"));
                                  }
                              };
                          }
                          if (picks) {
                              actions.onUseForInterview = [nav](const InterviewJdAttachment &attachment) {
                                  if (nav) {
                                      nav->pop(QVariant::fromValue(attachment));
                                  }
                              };
                              actions.onClose = [nav] {
                                  if (nav) {
                                      nav->pop();
                                  }
                              };
                          }
                          auto page = jdAnalysisPage(*registry, navigator, state, state.location.queryInt(QStringLiteral("attempt_id")),
                                                     intQuery(state, QStringLiteral("topic")), mode, std::move(actions));
                          page->setTransition(RoutePage::Transition::NoTransition);
                          return page;
                      }});
    routes.push_back({QStringLiteral("/copilot/interview/jd-picker"), {}, false,
                      [](const RouteState &state) -> std::optional<QString> {
                          if (state.extra.metaType() == QMetaType::fromType<InterviewJdPickerRouteExtra>()) {
                              return std::nullopt;
                          }
                          return QStringLiteral("/");
                      },
                      [registry](Navigator &navigator, const RouteState &state) {
                          QPointer<Navigator> nav(&navigator);
                          JdAnalysisScreenActions actions;
                          actions.onCompactBack = [nav] {
                              if (nav) {
                                  nav->pop();
                              }
                          };
                          actions.onClose = actions.onCompactBack;
                          actions.onUseForInterview = [nav](const InterviewJdAttachment &attachment) {
                              if (nav) {
                                  nav->pop(QVariant::fromValue(attachment));
                              }
                          };
                          return jdAnalysisPage(*registry, navigator, state, std::nullopt, std::nullopt, JdAnalysisCompactMode::create,
                                                std::move(actions));
                      }});
    return routes;
}

} // namespace vq
