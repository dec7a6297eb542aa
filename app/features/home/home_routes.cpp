#include "home_routes.h"
#include "home/view_models/home_relay_controller.h"

#include "home/view_models/home_scaffold_state.h"
#include "home/view_models/home_screen_state.h"
#include "home/view_models/likely_questions_view_model.h"
#include "home_qml.h"

#include "account/data/points_changed_signal.h"
#include "account/data/user_repository.h"
#include "auth/data/auth_repository.h"
#include "copilot/home/home_interview_controller.h"
#include "copilot/home/interview_home_prefs_store.h"
#include "copilot/jd/interview_jd_selector.h"
#include "copilot/view_models/copilot_view_model.h"
#include "copilot/view_models/copilot_view_model_factory.h"
#include "interview/data/interview_default_jd_store.h"
#include "interview/data/interview_shared_preferences_repository.h"
#include "pc_relay/connect/pc_connect_sheets.h"
#include "onboarding/data/onboarding_entry.h"
#include "interview/data/interview_repository.h"
#include "knowledge_base/view_models/write_my_answer.h"
#include "purchase/view_models/paywall_presenter.h"
#include "resume_detail/resume_detail.h"
#include "resumes/import/resume_import_coordinator.h"
#include "updates/data/app_update_repository.h"
#include "updates/prompts/app_update_prompter.h"
#include "updates/review/user_rating_repository.h"
#include "updates/updater/windows_app_updater.h"
#include "updates/version/version_repository.h"

#include "analytics/app_analytics_service.h"
#include "navigation/navigator.h"
#include "qml/notifications/notification_manager.h"
#include "qml/web/url_launcher.h"
#include "storage/app_settings_provider.h"
#include "navigation/route_page.h"
#include "services/service_registry.h"
#include "utils/clock.h"

namespace vq {

namespace {

// The job picker's selector, when the account's job-description analyses can be listed.
std::function<InterviewJdSelector *(std::optional<InterviewJdAttachment>, QObject *)> jdSelectorSource(ServiceRegistry &registry)
{
    if (!registry.contains<JdAnalysisRepository>()) {
        return {};
    }
    return [&registry](std::optional<InterviewJdAttachment> current, QObject *parent) {
        return makeInterviewJdSelector(registry, std::move(current), parent);
    };
}

// Whether Home's messages are shown in Chinese: unless English is chosen.
std::function<bool()> chineseShown(ServiceRegistry &registry)
{
    return [settings = registry.find<AppSettingsProvider>()] {
        return !settings || settings->languageCode() != QLatin1String("en");
    };
}

// Home's way into a resume's analysis; nothing once the navigator has gone.
QCoro::Task<void> openResumeAnalysisFrom(ServiceRegistry &registry, QPointer<Navigator> navigator, QString id, std::optional<int> topic,
                                         bool expanded)
{
    if (!navigator) {
        co_return;
    }
    const AppLayoutData layout{expanded ? AppLayoutSize::expanded : AppLayoutSize::compact, 0};
    co_return co_await openResumeAnalysis(registry, *navigator, layout, std::move(id), topic);
}

} // namespace

RouteDefinitions homeRoutes(RouteContext &context)
{
    ServiceRegistry *registry = &context.services;
    const bool desktop = !isPhonePlatform(context.platform);
    RouteDefinitions routes;
    const AppPlatform platform = context.platform;
    routes.push_back({QStringLiteral("/"), {}, true, {}, [registry, desktop, platform](Navigator &navigator, const RouteState &state) {
                          auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(home_qml::HomeScreen)), state.path());
                          page->setTransition(RoutePage::Transition::NoTransition);
                          CopilotViewModelFactory &factory = registry->get<CopilotViewModelFactory>();
                          HomeInterviewControllerDependencies deps;
                          deps.users = &registry->get<UserRepository>();
                          deps.handoff = registry->find<InterviewHomeHandoff>();
                          deps.defaultJd = registry->find<InterviewDefaultJdStore>();
                          deps.pointsChanged = registry->find<PointsChangedSignal>();
                          deps.prefs = registry->find<InterviewHomePrefsStore>();
                          deps.desktop = desktop;
                          deps.preferences = registry->find<InterviewSharedPreferencesRepository>();
                          // Home draws its first frame before it asks for what fills it.
                          deps.startLater = true;
                          auto controller = std::make_unique<HomeInterviewController>([&factory, platform] { return factory.create(platform); },
                                                                                      registry->get<AppAnalyticsService>(), deps);
                          std::unique_ptr<LikelyQuestionsViewModel> questions;
                          if (registry->contains<JdAnalysisRepository>() && registry->contains<ResumeAnalysisRepository>()) {
                              questions = std::make_unique<LikelyQuestionsViewModel>(registry->get<JdAnalysisRepository>(),
                                                                                     registry->get<ResumeAnalysisRepository>(),
                                                                                     registry->get<Clock>());
                          }
                          HomeScreenState::Services screenServices{navigator, registry->get<AppAnalyticsService>(),
                                                                   registry->find<PaywallPresenter>(), registry->find<HomeRelayController>(),
                                                                   registry->find<VersionRepository>(), registry->find<NotificationManager>(),
                                                                   chineseShown(*registry), jdSelectorSource(*registry)};
                          screenServices.requestsAfterFirstFrame = true;
                          // The relay card's view model is made with Home's first build and kept by the controller.
                          if (auto *relay = dynamic_cast<HomeRelayControllerImpl *>(screenServices.relay); relay && desktop) {
                              screenServices.relayViewModel = relay->viewModel();
                          }
                          auto *screenState = new HomeScreenState(std::move(screenServices), std::move(controller), std::move(questions));
                          if (registry->contains<InterviewRepository>()) {
                              screenState->setViewModel(std::make_unique<InterviewHomeViewModel>(registry->get<InterviewRepository>(),
                                                                                                 registry->get<UserRepository>()));
                              screenState->setSavedAnswers(std::make_unique<KnowledgeBaseQuestionIndex>(registry->get<InterviewRepository>()));
                          }
                          if (WriteMyAnswerPresenter *writer = registry->find<WriteMyAnswerPresenter>()) {
                              QPointer<Navigator> nav(&navigator);
                              screenState->setWriteMyAnswer([writer, nav](QString question, QPointer<KnowledgeBaseQuestionIndex> index,
                                                                          QString topic, bool expanded) -> QCoro::Task<bool> {
                                  if (!nav) {
                                      co_return false;
                                  }
                                  co_return co_await writer->showWriteMyAnswer(*nav, std::move(question), std::move(index),
                                                                               std::move(topic), expanded);
                              });
                          }
                          if (registry->contains<InterviewRepository>() && registry->contains<ResumeAnalysisRepository>()) {
                              QPointer<Navigator> nav(&navigator);
                              screenState->setResumeAnalysisOpener([registry, nav](QString id, std::optional<int> topic,
                                                                                   bool expanded) -> QCoro::Task<void> {
                                  return openResumeAnalysisFrom(*registry, nav, std::move(id), topic, expanded);
                              });
                          }
                          if (registry->contains<UserRatingRepository>()) {
                              screenState->setRatingPrompt(
                                  std::make_unique<RatingPrompt>(registry->get<UserRatingRepository>(), registry->get<Clock>(),
                                                                 registry->find<NotificationManager>(), chineseShown(*registry)));
                          }
                          if (registry->contains<AppUpdateRepository>() && registry->contains<WindowsAppUpdater>()
                              && registry->contains<AppUpdatePrompter>()) {
                              screenState->setVersionNotices(std::make_unique<HomeVersionNotices>(HomeVersionNotices::Services{
                                  registry->get<AppUpdateRepository>(), registry->get<WindowsAppUpdater>(),
                                  registry->get<AppUpdatePrompter>(), navigator, registry->find<UrlLauncher>()}));
                          }
                          if (PcConnectPlatform *pcConnect = registry->find<PcConnectPlatform>(); pcConnect && !desktop) {
                              screenState->setPcConnect(
                                  std::make_unique<NavigatorPcConnectPresenter>(navigator, pcConnect->services(registry->get<Clock>())));
                          }
                          if (OnboardingEntry *onboarding = registry->find<OnboardingEntry>()) {
                              screenState->setOnboardingCheck([onboarding] { return onboarding->shouldOpen(); });
                          }
                          page->setInitialProperty(QStringLiteral("screenState"), screenState);
                          return page;
                      }});
    return routes;
}

HomeScaffoldState *createHomeScaffoldState(ServiceRegistry &services, Navigator &navigator)
{
    return new HomeScaffoldState({navigator, services.get<UserRepository>(), services.find<AuthRepository>(),
                                  services.find<PaywallPresenter>(), services.find<PointsChangedSignal>(),
                                  services.find<ResumeImportCoordinator>(), services.find<UrlLauncher>(),
                                  services.find<NotificationManager>(), chineseShown(services)});
}

} // namespace vq
