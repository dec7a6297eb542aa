#include "mock_interview_routes.h"

#include "mock_interview/data/mock_interview_prep_pending_store.h"
#include "mock_interview/data/mock_interview_repository.h"
#include "mock_interview/data/mock_interview_session_transport.h"
#include "mock_interview/screens/mock_interview_answer_choice_store.h"
#include "mock_interview/screens/mock_interview_live_screen_state.h"
#include "mock_interview/screens/mock_interview_route_extras.h"
#include "mock_interview/screens/mock_interview_workbench_route_owner.h"
#include "mock_interview/screens/mock_interview_workbench_screen_state.h"
#include "mock_interview/view_models/mock_interview_workbench_view_model.h"
#include "mock_interview_qml.h"

#include "interview/data/resume_import_account_scope_provider.h"
#include "jd_analysis/data/jd_analysis_repository.h"
#include "resume_analysis/data/resume_analysis_repository.h"

#include "analytics/app_analytics_service.h"
#include "api/api_client.h"
#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "platform/desktop_window_client.h"
#include "platform/host_messenger.h"
#include "platform/mock_interview_audio_engine.h"
#include "qml/notifications/notification_manager.h"
#include "qml/permissions.h"
#include "qml/web/url_launcher.h"
#include "services/service_registry.h"
#include "storage/preferences_store.h"
#include "utils/clock.h"
#include "utils/detached_task.h"

#include <QPointer>

namespace vq {

namespace {

const QString kWorkbench = QStringLiteral("/mock-interview");

MockInterviewWorkbenchViewModel *createExtraViewModel(const QVariant &extra)
{
    if (!extra.canConvert<QObject *>()) {
        return nullptr;
    }
    auto *object = qobject_cast<MockInterviewCreateRouteExtra *>(extra.value<QObject *>());
    return object ? object->viewModel() : nullptr;
}

std::unique_ptr<RoutePage> workbenchPage(ServiceRegistry &registry, Navigator &navigator, const RouteState &state)
{
    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(mock_interview_qml::MockInterviewWorkbenchScreen)), state.path());
    page->setTransition(RoutePage::Transition::NoTransition);
    auto *owner = new MockInterviewWorkbenchRouteOwner([&registry] { return createMockInterviewWorkbenchViewModel(registry); },
                                                       state.location.queryInt(QStringLiteral("jd_attempt")), navigator,
                                                       registry.get<Clock>());
    page->setInitialProperty(QStringLiteral("routeOwner"), owner);
    owner->open();
    return page;
}

std::unique_ptr<RoutePage> createPage(Navigator &navigator, const RouteState &state)
{
    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(mock_interview_qml::MockInterviewCreateScreen)), state.path());
    QPointer<Navigator> nav(&navigator);
    const QString location = state.location.toString();
    auto *form = new MockInterviewCreateFormState(createExtraViewModel(state.extra), MockInterviewCreateFormState::Place::page,
                                                  [nav, location] { return nav && nav->location() == location; });
    QObject::connect(form, &MockInterviewCreateFormState::resumesRequested, form, [nav] {
        if (nav) {
            nav->push(QStringLiteral("/resumes"));
        }
    });
    QObject::connect(form, &MockInterviewCreateFormState::jdAnalysisRequested, form, [nav] {
        if (nav) {
            nav->push(QStringLiteral("/jd-analysis"));
        }
    });
    QObject::connect(form, &MockInterviewCreateFormState::closeRequested, form, [nav](const QVariant &result) {
        if (nav) {
            nav->pop(result);
        }
    });
    page->setInitialProperty(QStringLiteral("formState"), form);
    page->setInitialProperty(QStringLiteral("router"), QVariant::fromValue(&navigator));
    form->begin();
    return page;
}

std::unique_ptr<RoutePage> livePage(ServiceRegistry &registry, Navigator &navigator, const RouteState &state)
{
    channels::BinaryMessenger *messenger = hostMessenger();
    if (!messenger) {
        return nullptr;
    }
    MockInterviewLiveScreenState::Parameters parameters = mockInterviewLiveParameters(state);
    auto *launcher = registry.find<UrlLauncher>();
    MockInterviewLiveScreenState::Services services{
        std::make_shared<MethodChannelMockInterviewAudioEngine>(*messenger),
        std::make_shared<IoMockInterviewSessionTransport>(registry.get<BaseApiClient>()),
        std::make_shared<SharedPreferencesMockInterviewAnswerChoiceStore>(registry.get<PreferencesStore>()),
        registry.get<Clock>(),
        registry.find<AppAnalyticsService>(),
        registry.find<DesktopWindowClient>(),
        [launcher] {
            if (launcher) {
                startDetached(openMicrophoneSettings(*launcher), "open the microphone settings");
            }
        },
        registry.find<NotificationManager>(),
        {}};
    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(mock_interview_qml::MockInterviewLiveScreen)), state.path());
    auto *screen = new MockInterviewLiveScreenState(std::move(parameters), std::move(services));
    QPointer<Navigator> nav(&navigator);
    QPointer<RoutePage> pagePointer(page.get());
    QObject::connect(screen, &MockInterviewLiveScreenState::closeRequested, screen, [nav, pagePointer] {
        // Only while this page is still the one on top.
        if (nav && pagePointer && !pagePointer->isFinished()) {
            nav->pop();
        }
    });
    page->setInitialProperty(QStringLiteral("screenState"), screen);
    // The screen takes the system back for itself (to end the session first): Escape and the
    // system back never close it by the router's back action alone.
    page->setBackClosesPage(false);
    screen->open();
    return page;
}

} // namespace

MockInterviewLiveScreenState::Parameters mockInterviewLiveParameters(const RouteState &state)
{
    const qint64 sessionId = state.location.queryInt(QStringLiteral("session_id")).value_or(0);
    std::optional<MockInterviewLiveRouteExtra> extra;
    if (state.extra.metaType() == QMetaType::fromType<MockInterviewLiveRouteExtra>()) {
        auto candidate = state.extra.value<MockInterviewLiveRouteExtra>();
        // An argument that belongs to another session is not this one's.
        if (candidate.sessionId == sessionId) {
            extra = std::move(candidate);
        }
    }
    MockInterviewLiveScreenState::Parameters parameters;
    parameters.sessionId = sessionId;
    parameters.socketPath = extra && extra->wsUrl ? *extra->wsUrl
                                                  : QStringLiteral("/api/mock-interview/session?session_id=") + QString::number(sessionId);
    if (extra) {
        parameters.jobTitle = extra->jdTitle();
        parameters.isOnboardingTrial = extra->isOnboardingTrial.value_or(false);
        parameters.onEnded = extra->onEnded;
    }
    return parameters;
}

std::unique_ptr<MockInterviewWorkbenchViewModel> createMockInterviewWorkbenchViewModel(ServiceRegistry &registry)
{
    return std::make_unique<MockInterviewWorkbenchViewModel>(registry.get<MockInterviewRepository>(), registry.get<ResumeAnalysisRepository>(),
                                                             registry.get<JdAnalysisRepository>(), registry.get<MockInterviewPrepPendingStore>(),
                                                             registry.get<ResumeImportAccountScopeProvider>(), registry.get<Clock>());
}

bool mockInterviewLiveOffered(AppPlatform platform)
{
    return !isPhonePlatform(platform);
}

RouteDefinitions mockInterviewRoutes(RouteContext &context)
{
    ServiceRegistry *registry = &context.services;
    const bool liveOffered = mockInterviewLiveOffered(context.platform);
    RouteDefinitions routes;
    routes.push_back({kWorkbench, {}, true, {},
                      [registry](Navigator &navigator, const RouteState &state) { return workbenchPage(*registry, navigator, state); }});
    routes.push_back({QStringLiteral("/mock-interview/create"), {}, false,
                      [](const RouteState &state) -> std::optional<QString> {
                          if (createExtraViewModel(state.extra)) {
                              return std::nullopt;
                          }
                          return kWorkbench;
                      },
                      createPage});
    routes.push_back({QStringLiteral("/mock-interview/live"), {}, false,
                      [liveOffered](const RouteState &state) -> std::optional<QString> {
                          if (!liveOffered) {
                              return QStringLiteral("/");
                          }
                          const auto sessionId = state.location.queryInt(QStringLiteral("session_id"));
                          if (!sessionId || *sessionId < 1) {
                              return kWorkbench;
                          }
                          return std::nullopt;
                      },
                      [registry](Navigator &navigator, const RouteState &state) { return livePage(*registry, navigator, state); }});
    return routes;
}

} // namespace vq
