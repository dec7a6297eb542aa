#pragma once

// The mock-interview workbench's route owner over the real view model on the fake cloud and the
// injected clock, with a navigator that records where the workbench goes (a pushed page stays
// open until the test closes it). The owner is made directly, or by the routes themselves over a
// service registry of the rig's services.

#include "api_test_rig.h"
#include "copilot_gate.h"
#include "fake_cloud_analysis.h"
#include "fake_cloud_jd_analysis.h"
#include "fake_cloud_mock_prep.h"
#include "in_memory_secure_token_store.h"

#include "mock_interview/api/mock_interview_api.h"
#include "mock_interview/mock_interview_routes.h"
#include "mock_interview/data/mock_interview_prep_pending_store.h"
#include "mock_interview/data/mock_interview_repository.h"
#include "mock_interview/screens/mock_interview_workbench_route_owner.h"
#include "mock_interview/screens/mock_interview_workbench_screen_state.h"
#include "mock_interview/view_models/mock_interview_workbench_view_model.h"

#include "interview/data/resume_import_account_scope_provider.h"
#include "jd_analysis/api/jd_analysis_api.h"
#include "jd_analysis/data/jd_analysis_repository.h"
#include "navigation/navigator.h"
#include "navigation/route_definition.h"
#include "navigation/route_page.h"
#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "services/service_registry.h"
#include "storage/shared_preferences_service.h"
#include "utils/detached_task.h"

#include <QJsonArray>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace vq::test {

class SettableScopeProvider final : public ResumeImportAccountScopeProvider
{
public:
    QCoro::Task<Result<std::optional<QString>>> currentAccountScope() override
    {
        if (fail) {
            co_return Result<std::optional<QString>>::error(FormatException(QStringLiteral("signed-in account identity is missing")));
        }
        co_return Result<std::optional<QString>>::ok(std::optional<QString>(QStringLiteral("account:u-42")));
    }
    bool fail = false;
};

// Records where the workbench goes; a pushed page stays open until the test closes it.
class WorkbenchNavigator final : public Navigator
{
    Q_OBJECT

public:
    struct Push {
        QString location;
        QVariant extra;
    };
    QList<Push> pushes;
    QString current = QStringLiteral("/mock-interview");
    int pops = 0;
    // What each pop closed its page with.
    QVariantList popResults;
    // Holds pushFor until the page closes; released at the rig's end.
    Gate pageOpen;

    [[nodiscard]] QString location() const override { return current; }
    [[nodiscard]] bool canPop() const override { return true; }
    void go(const QString &location, const QVariant &) override { setCurrent(location); }
    void push(const QString &location, const QVariant &extra) override
    {
        pushes.append({location, extra});
        setCurrent(location);
    }
    void replace(const QString &location, const QVariant &) override { setCurrent(location); }
    void pop(const QVariant &result) override
    {
        ++pops;
        popResults.append(result);
        closePage();
    }
    QCoro::Task<QVariant> pushFor(QString location, QVariant extra) override
    {
        push(location, extra);
        pageOpen.close();
        co_await pageOpen.pass();
        co_return QVariant();
    }
    RoutePage *pushPage(std::unique_ptr<RoutePage>, bool) override { return nullptr; }
    QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage>, QString, bool, bool) override { co_return QVariant(); }

    void closePage()
    {
        setCurrent(QStringLiteral("/mock-interview"));
        pageOpen.open();
    }
    void setCurrent(const QString &location)
    {
        current = location;
        Q_EMIT locationChanged();
    }
};

struct WorkbenchRig {
    WorkbenchRig()
    {
        api.signIn();
        prep = &api.cloud.area<FakeMockPrepCloud>();
        analysis = &api.cloud.area<FakeAnalysisCloud>();
        jd = &api.cloud.area<FakeJdAnalysisCloud>();
        analysis->setClock([this] { return api.clock.nowMs(); });
    }
    // A page still open closes while the route owner that waits for it is alive.
    ~WorkbenchRig() { navigator.pageOpen.release(); }
    WorkbenchRig(const WorkbenchRig &) = delete;
    WorkbenchRig &operator=(const WorkbenchRig &) = delete;
    void addMaterials()
    {
        resumeAttempt = analysis->addAttempt(101, QStringLiteral("succeeded"), QJsonValue(QJsonValue::Undefined), 1767225600000);
        jdAttempt = jd->addAttempt(QStringLiteral("succeeded"), QJsonValue(QJsonValue::Undefined), QStringLiteral("后端工程师"));
    }

    std::unique_ptr<MockInterviewWorkbenchViewModel> makeViewModel()
    {
        return std::make_unique<MockInterviewWorkbenchViewModel>(repository, resumeRepository, jdRepository, store, scopes, api.clock,
                                                                 [] { return QStringLiteral("0b7c6f5e-1d2a-4c3b-9e8f-7a6b5c4d3e2f"); });
    }
    // The route owner of the workbench, made as the route makes it, with its view model loaded.
    MockInterviewWorkbenchRouteOwner &open(std::optional<qint64> preselected = std::nullopt)
    {
        owner = std::make_unique<MockInterviewWorkbenchRouteOwner>([this] { return makeViewModel(); }, preselected, navigator, api.clock);
        active = owner.get();
        owner->open();
        [[maybe_unused]] const bool loaded = QTest::qWaitFor([this] { return !owner->viewModel()->isLoading(); }, 5000);
        return *owner;
    }

    // The rig's services in a registry, as the application declares them for the routes.
    void declareServices()
    {
        if (registry.contains<Clock>()) {
            return;
        }
        registry.addBorrowed<MockInterviewRepository>(repository);
        registry.addBorrowed<ResumeAnalysisRepository>(resumeRepository);
        registry.addBorrowed<JdAnalysisRepository>(jdRepository);
        registry.addBorrowed<MockInterviewPrepPendingStore>(store);
        registry.addBorrowed<ResumeImportAccountScopeProvider>(scopes);
        registry.addBorrowed<Clock>(api.clock);
    }
    // The mock-interview routes as the router gets them on `platform`.
    RouteDefinitions routes(AppPlatform platform = AppPlatform::windows)
    {
        declareServices();
        RouteContext context{registry, platform};
        return mockInterviewRoutes(context);
    }
    static const RouteDefinition &route(const RouteDefinitions &routes, const QString &path)
    {
        const auto it = std::find_if(routes.begin(), routes.end(), [&path](const RouteDefinition &r) { return r.path == path; });
        if (it == routes.end()) {
            qFatal("no route %s", qPrintable(path));
        }
        return *it;
    }
    // The workbench at `location` as its route builds it (the navigator shows it), with its view
    // model loaded; null when its redirect leads elsewhere.
    MockInterviewWorkbenchRouteOwner *openRoute(const QString &location = QStringLiteral("/mock-interview"))
    {
        const RouteDefinitions table = routes();
        const RouteDefinition &workbench = route(table, QStringLiteral("/mock-interview"));
        const RouteState state{RouteLocation::parse(location), {}};
        if (workbench.redirect && workbench.redirect(state)) {
            return nullptr;
        }
        navigator.current = location;
        workbenchPage = workbench.build(navigator, state);
        active = qobject_cast<MockInterviewWorkbenchRouteOwner *>(workbenchPage->properties().value(QStringLiteral("routeOwner")).value<QObject *>());
        if (!active) {
            return nullptr;
        }
        [[maybe_unused]] const bool loaded = QTest::qWaitFor([this] { return !active->viewModel()->isLoading(); }, 5000);
        return active;
    }
    // The create page as its route builds it from the workbench's last push of it (location and
    // argument); null when the route redirects.
    std::unique_ptr<RoutePage> buildCreatePage()
    {
        for (auto it = navigator.pushes.crbegin(); it != navigator.pushes.crend(); ++it) {
            if (RouteLocation::parse(it->location).path == QLatin1String("/mock-interview/create")) {
                const RouteDefinitions table = routes();
                const RouteDefinition &create = route(table, QStringLiteral("/mock-interview/create"));
                const RouteState state{RouteLocation::parse(it->location), it->extra};
                if (create.redirect && create.redirect(state)) {
                    return nullptr;
                }
                return create.build(navigator, state);
            }
        }
        return nullptr;
    }
    // The workbench goes away with its route (its page and route owner).
    void closeWorkbench()
    {
        owner.reset();
        workbenchPage.reset();
        active = nullptr;
    }

    MockInterviewWorkbenchViewModel &vm() { return *active->viewModel(); }
    MockInterviewWorkbenchScreenState &screen() { return *active->screenState(); }
    [[nodiscard]] const QList<MockInterviewPlanRow> &rows() const { return active->screenState()->plans()->rows(); }

    QList<RecordedRequest> sent(const QByteArray &method, const char *path) const { return api.cloud.requestsTo(method, QString::fromLatin1(path)); }
    QList<RecordedRequest> planReads() const { return sent("GET", FakeMockPrepCloud::plansPath); }

    // Waits for the next poll to be scheduled, moves the clock by one interval, waits for `done`.
    template<typename F>
    bool tickUntil(F done)
    {
        using namespace std::chrono_literals;
        if (!QTest::qWaitFor([this] { return api.clock.activeTimerCount() > 0; }, 5000)) {
            return false;
        }
        api.clock.advance(std::chrono::seconds(2));
        return QTest::qWaitFor(done, 5000);
    }
    // Creates a plan from the first choices and polls until it is ready.
    bool createUntilReady()
    {
        startDetached(vm().createPlan(), "test create");
        return pollUntilReady();
    }
    // Moves the clock poll by poll until the creation under way is ready (never past it).
    bool pollUntilReady()
    {
        auto ready = [this] { return vm().generationStage() == MockInterviewPlanGenerationStage::ready; };
        for (int i = 0; i < 10; ++i) {
            // The next poll is scheduled once the previous one has ended.
            if (!QTest::qWaitFor([this, &ready] { return ready() || api.clock.activeTimerCount() > 0; }, 5000)) {
                return false;
            }
            if (ready()) {
                return true;
            }
            api.clock.advance(std::chrono::seconds(2));
        }
        return QTest::qWaitFor(ready, 5000);
    }

    ApiRig api;
    FakeMockPrepCloud *prep = nullptr;
    FakeAnalysisCloud *analysis = nullptr;
    FakeJdAnalysisCloud *jd = nullptr;
    qint64 resumeAttempt = 0;
    qint64 jdAttempt = 0;
    MockInterviewApiImpl mockApi{*api.client};
    MockInterviewRepositoryImpl repository{mockApi};
    ResumeAnalysisApiImpl resumeApi{*api.client};
    ResumeAnalysisRepositoryImpl resumeRepository{resumeApi};
    JdAnalysisApiImpl jdApi{*api.client};
    JdAnalysisRepositoryImpl jdRepository{jdApi};
    InMemoryPreferencesStore preferences;
    InMemorySecureTokenStore tokens;
    SharedPreferencesService preferenceService{preferences, tokens};
    SharedPreferencesMockInterviewPrepPendingStore store{preferenceService};
    SettableScopeProvider scopes;
    WorkbenchNavigator navigator;
    ServiceRegistry registry;
    std::unique_ptr<MockInterviewWorkbenchRouteOwner> owner;
    // The workbench's page when its route built it (the page owns its route owner).
    std::unique_ptr<RoutePage> workbenchPage;
    // The route owner open now, either way.
    MockInterviewWorkbenchRouteOwner *active = nullptr;
};

} // namespace vq::test
