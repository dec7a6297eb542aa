#include "app_routes.h"

#include "placeholders/placeholder_view_model.h"
#include "resumes_qml.h"
#include "shell_qml.h"

#include "auth/auth_routes.h"
#include "copilot/copilot_routes.h"
#include "copilot/home/copilot_entry_actions.h"
#include "home/home_routes.h"
#include "home/view_models/home_scaffold_state.h"
#include "jd_analysis/jd_analysis_routes.h"
#include "knowledge_base/knowledge_base_routes.h"
#include "landing/landing_routes.h"
#include "materials/materials_routes.h"
#include "mock_interview/mock_interview_routes.h"
#include "onboarding/onboarding_routes.h"
#include "pc_relay/pc_relay_routes.h"
#include "settings/settings_routes.h"
#include "written_test/written_test_routes.h"

#include "navigation/navigator.h"
#include "navigation/route_extras.h"
#include "services/service_registry.h"

#include <QJSValue>

namespace vq {

namespace {

// Braces: with parentheses clang reads these as declarations of functions.
const QUrl placeholderScreen { QLatin1String(shell_qml::PlaceholderScreen) };
const QUrl copilotUnavailableScreen { QLatin1String(shell_qml::CopilotUnavailableScreen) };

std::unique_ptr<RoutePage> placeholderPage(Navigator &router, const RouteState &state, const QString &featureZh,
                                           const QString &featureEn, RoutePage::Transition transition)
{
    auto page = std::make_unique<RoutePage>(placeholderScreen, state.path());
    page->setTransition(transition);
    page->setInitialProperty(QStringLiteral("viewModel"),
                             new PlaceholderViewModel(router, featureZh, featureEn, state.location.toString()));
    return page;
}

std::unique_ptr<RoutePage> copilotUnavailablePage(Navigator &router, const RouteState &state)
{
    auto page = std::make_unique<RoutePage>(copilotUnavailableScreen, state.path());
    page->setInitialProperty(QStringLiteral("viewModel"),
                             new PlaceholderViewModel(router, QString(), QString(), state.location.toString()));
    return page;
}

std::function<std::optional<QString>(const RouteState &)> unlessExtra(std::function<bool(const QVariant &)> accepts,
                                                                     QString fallback)
{
    return [accepts = std::move(accepts), fallback = std::move(fallback)](const RouteState &state) -> std::optional<QString> {
        if (accepts(state.extra)) {
            return std::nullopt;
        }
        return fallback;
    };
}

std::function<bool(const QVariant &)> objectOf(const char *className)
{
    return [className](const QVariant &extra) { return isRouteExtraObject(extra, className); };
}

} // namespace

bool isRouteExtraObject(const QVariant &extra, const char *className)
{
    if (!extra.canConvert<QObject *>()) {
        return false;
    }
    const QObject *object = extra.value<QObject *>();
    return object && object->inherits(className);
}

bool isEditorRouteExtra(const QVariant &extra)
{
    // A map from QML that carries callbacks arrives as the script object itself.
    if (extra.metaType() == QMetaType::fromType<QJSValue>()) {
        const QJSValue object = extra.value<QJSValue>();
        return object.isObject() && !object.isArray() && !object.isCallable() && !object.isQObject() && !object.isVariant();
    }
    return extra.metaType() == QMetaType::fromType<QVariantMap>() || extra.metaType() == QMetaType::fromType<QVariantHash>();
}

bool pcRelayOffered(AppPlatform platform)
{
    return !isPhonePlatform(platform);
}

bool pcRelayWrittenTestAllowed(AppPlatform platform)
{
    return !isPhonePlatform(platform);
}

RouteTable appRouteTable(RouteContext &context)
{
    using Transition = RoutePage::Transition;
    const AppPlatform platform = context.platform;
    RouteTable table;
    auto &routes = table.routes;

    // Each feature's routes.
    for (RouteDefinitions (*featureRoutes)(RouteContext &) : {landingRoutes, authRoutes, settingsRoutes, copilotRoutes, homeRoutes,
                                                              knowledgeBaseRoutes, jdAnalysisRoutes, mockInterviewRoutes}) {
        for (RouteDefinition &route : featureRoutes(context)) {
            routes.push_back(std::move(route));
        }
    }
    // The materials pages, or their placeholders where the registry lacks what they are built from.
    for (RouteDefinition &route : materialsRoutes(context)) {
        route.build = [services = &context.services, build = std::move(route.build)](Navigator &navigator, const RouteState &state) {
            if (materialsServicesDeclared(*services)) {
                return build(navigator, state);
            }
            return placeholderPage(navigator, state, QStringLiteral("简历与资料"), QStringLiteral("Resumes and materials"),
                                   RoutePage::Transition::NoTransition);
        };
        routes.push_back(std::move(route));
    }

    // Without the host's engine the live session cannot run: the placeholder says so.
    for (RouteDefinition &route : routes) {
        if (route.path == QLatin1String("/mock-interview/live")) {
            route.build = [build = std::move(route.build)](Navigator &navigator, const RouteState &state) {
                if (std::unique_ptr<RoutePage> page = build(navigator, state)) {
                    return page;
                }
                return placeholderPage(navigator, state, QStringLiteral("模拟面试进行中"), QStringLiteral("Live mock interview"),
                                       RoutePage::Transition::Standard);
            };
        }
    }

    // Pages that cover the tabs with the sidebar beside them in a wide window.
    for (RouteDefinition &route : routes) {
        if (route.sidebarFramed) {
            route.build = [services = &context.services, build = std::move(route.build)](Navigator &navigator, const RouteState &state) {
                std::unique_ptr<RoutePage> page = build(navigator, state);
                page->frameIn(QUrl(QLatin1String(shell_qml::SidebarFramedPage)));
                page->setInitialProperty(QStringLiteral("scaffoldState"), createHomeScaffoldState(*services, navigator));
                page->setInitialProperty(QStringLiteral("entryActions"), makeCopilotEntryActions(*services, navigator));
                return page;
            };
        }
    }

    // The shell (Home's scaffold around the tabs' navigator) and its pages.
    table.shell = [services = &context.services](Navigator &navigator) {
        auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(shell_qml::HomeScaffoldPlaceholder)),
                                                QStringLiteral("shell"));
        page->setInitialProperty(QStringLiteral("scaffoldState"), createHomeScaffoldState(*services, navigator));
        // The sidebar's written-test entry.
        page->setInitialProperty(QStringLiteral("entryActions"), makeCopilotEntryActions(*services, navigator));
        return page;
    };
    // Pages that cover the shell.
    // The first-run flow, or its placeholder where the registry lacks what it is built from.
    for (RouteDefinition &route : onboardingRoutes(context)) {
        route.build = [services = &context.services, build = std::move(route.build)](Navigator &navigator, const RouteState &state) {
            if (onboardingServicesDeclared(*services)) {
                return build(navigator, state);
            }
            return placeholderPage(navigator, state, QStringLiteral("新手引导"), QStringLiteral("Getting started"), Transition::Standard);
        };
        routes.push_back(std::move(route));
    }
    routes.push_back({QStringLiteral("/copilot/pc-relay"), {}, false, {}, [platform, services = &context.services](Navigator &router, const RouteState &state) {
                          const auto purpose = guardedPcRelayPurposeFromRouteExtra(state.extra, pcRelayOffered(platform),
                                                                                   pcRelayWrittenTestAllowed(platform));
                          if (!purpose) {
                              return copilotUnavailablePage(router, state);
                          }
                          // Escape and the system back close it as its back arrow does: the relay
                          // stops as the page goes (its state disposes the view model).
                          if (auto page = pcRelayPage(*services, router, state, *purpose)) {
                              return page;
                          }
                          return placeholderPage(router, state, QStringLiteral("手机连接电脑"), QStringLiteral("Phone–PC relay"),
                                                 Transition::Standard);
                      }});
    routes.push_back({QStringLiteral("/copilot/written-test/settings"), {}, false, {}, copilotUnavailablePage});
    routes.push_back({QStringLiteral("/copilot/written-test/scanner"), {}, false, {}, copilotUnavailablePage});
    routes.push_back({QStringLiteral("/copilot/written-test/session"), {}, false,
                      unlessExtra(objectOf("vq::WrittenTestCopilotViewModel"), QStringLiteral("/copilot/written-test/settings")),
                      [platform, services = &context.services](Navigator &router, const RouteState &state) {
                          if (!isPhonePlatform(platform)) {
                              return copilotUnavailablePage(router, state);
                          }
                          if (auto page = writtenTestSessionPage(*services, router, state)) {
                              return page;
                          }
                          return copilotUnavailablePage(router, state);
                      }});
    routes.push_back({QStringLiteral("/copilot/written-test/unavailable"), {}, false, {}, copilotUnavailablePage});
    // The section editor pages: the opener's argument map (with its callbacks) goes to the page
    // as it is; the page calls back and closes itself.
    const std::pair<const char *, const char *> resumeEditors[] = {
        {"personal-info", resumes_qml::PersonalInfoEditorScreen},
        {"experience", resumes_qml::ExperienceEditorScreen},
        {"education", resumes_qml::EducationEditorScreen},
        {"project", resumes_qml::ProjectEditorScreen},
        {"custom-section", resumes_qml::CustomSectionEditorScreen},
        {"custom-section-existing", resumes_qml::CustomSectionEditorScreen},
    };
    for (const auto &[editor, screen] : resumeEditors) {
        const QUrl component{QLatin1String(screen)};
        routes.push_back({QStringLiteral("/resumes/editor/") + QLatin1String(editor), {}, false,
                          unlessExtra(isEditorRouteExtra, QStringLiteral("/resumes")),
                          [component](Navigator &router, const RouteState &state) {
                              auto page = std::make_unique<RoutePage>(component, state.path());
                              page->setInitialProperty(QStringLiteral("router"), QVariant::fromValue(&router));
                              page->setInitialProperty(QStringLiteral("routeArguments"), state.extra);
                              return page;
                          }});
    }

    table.error = [](Navigator &router, const QString &location) {
        auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(shell_qml::RouterErrorScreen)),
                                                QStringLiteral("error"));
        page->setInitialProperty(QStringLiteral("viewModel"), new PlaceholderViewModel(router, QString(), QString(), location));
        return page;
    };
    return table;
}

} // namespace vq
