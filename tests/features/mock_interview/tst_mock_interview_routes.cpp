// The mock-interview routes as the router gets them from mockInterviewRoutes, over a registry of
// the fake cloud's services: their redirects, the workbench page and its route owner (the
// preselection from the location, the application's lifecycle, the live session's argument), the
// create page that closes itself with the ready plan and opens its links, and the live page.

#include "channel_test_support.h"
#include "mock_workbench_rig.h"
#include "suite_main.h"

#include "mock_interview/mock_interview_routes.h"
#include "mock_interview/screens/mock_interview_live_screen_state.h"
#include "mock_interview/screens/mock_interview_route_extras.h"

#include "platform/host_messenger.h"
#include "qml/web/url_launcher.h"

#include <channels/standard_codec.h>

#include <QGuiApplication>
#include <QJsonObject>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(vq::AppPlatform)

namespace {

std::optional<QString> redirectOf(const RouteDefinition &route, const QString &location, const QVariant &extra = {})
{
    return route.redirect ? route.redirect(RouteState{RouteLocation::parse(location), extra}) : std::nullopt;
}

// The host lets the app listen to the engine's events and answers none of its calls.
void serveEngineEvents(LoopMessenger &host)
{
    host.host().setMessageHandler("com.tesvard.vasterquill/mock_interview_audio_events", [](const channels::ByteArray &, channels::BinaryReply reply) {
        reply(channels::standard_method_codec::encodeSuccessEnvelope({}));
    });
}

// Records the pages the system is asked to open.
class RecordingLauncher final : public UrlLauncher
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url.toString());
        return true;
    }
    QStringList opened;
};

template<typename T>
T *pageProperty(const RoutePage &page, const char *name)
{
    return qobject_cast<T *>(page.properties().value(QLatin1String(name)).value<QObject *>());
}

} // namespace

class TestMockInterviewRoutes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { setHostMessenger(nullptr); }

    // --- The table ---

    void whereEachRouteStands()
    {
        WorkbenchRig rig;
        const RouteDefinitions routes = rig.routes();
        QCOMPARE(routes.size(), size_t(3));
        QVERIFY(WorkbenchRig::route(routes, QStringLiteral("/mock-interview")).inShell);
        QVERIFY(!WorkbenchRig::route(routes, QStringLiteral("/mock-interview/create")).inShell);
        QVERIFY(!WorkbenchRig::route(routes, QStringLiteral("/mock-interview/live")).inShell);
        // The workbench never redirects, whatever its query.
        for (const char *location : {"/mock-interview", "/mock-interview?jd_attempt=x", "/mock-interview?jd_attempt=-1"}) {
            QVERIFY2(!redirectOf(WorkbenchRig::route(routes, QStringLiteral("/mock-interview")), QLatin1String(location)), location);
        }
    }

    void liveRedirect_data()
    {
        QTest::addColumn<AppPlatform>("platform");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("redirect");
        const QString none;
        QTest::newRow("windows, session 12") << AppPlatform::windows << "/mock-interview/live?session_id=12" << none;
        QTest::newRow("windows, session 1") << AppPlatform::windows << "/mock-interview/live?session_id=1" << none;
        QTest::newRow("windows, no session") << AppPlatform::windows << "/mock-interview/live" << "/mock-interview";
        QTest::newRow("windows, session 0") << AppPlatform::windows << "/mock-interview/live?session_id=0" << "/mock-interview";
        QTest::newRow("windows, session -4") << AppPlatform::windows << "/mock-interview/live?session_id=-4" << "/mock-interview";
        QTest::newRow("windows, session text") << AppPlatform::windows << "/mock-interview/live?session_id=x" << "/mock-interview";
        QTest::newRow("macos, session 12") << AppPlatform::macos << "/mock-interview/live?session_id=12" << none;
        // Where no live mock interview is offered, home comes first, whatever the session.
        QTest::newRow("android, session 12") << AppPlatform::android << "/mock-interview/live?session_id=12" << "/";
        QTest::newRow("android, no session") << AppPlatform::android << "/mock-interview/live" << "/";
        QTest::newRow("ios, session 12") << AppPlatform::ios << "/mock-interview/live?session_id=12" << "/";
    }

    void liveRedirect()
    {
        QFETCH(AppPlatform, platform);
        QFETCH(QString, location);
        QFETCH(QString, redirect);
        WorkbenchRig rig;
        const RouteDefinitions routes = rig.routes(platform);
        const auto target = redirectOf(WorkbenchRig::route(routes, QStringLiteral("/mock-interview/live")), location);
        QCOMPARE(target.value_or(QString()), redirect);
    }

    // --- The workbench ---

    // The location's `jd_attempt` picks an older usable analysis over the newest one.
    void workbenchPreselection_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("older");
        QTest::newRow("jd_attempt") << "?jd_attempt=%1" << true;
        QTest::newRow("among others") << "?view=x&jd_attempt=%1" << true;
        QTest::newRow("none") << "" << false;
        QTest::newRow("not a number") << "?jd_attempt=abc" << false;
        QTest::newRow("another key") << "?jd_attempt_id=%1" << false;
    }

    void workbenchPreselection()
    {
        QFETCH(QString, query);
        QFETCH(bool, older);
        WorkbenchRig rig;
        rig.addMaterials();
        const qint64 newest = rig.jd->addAttempt(QStringLiteral("succeeded"), QJsonValue(QJsonValue::Undefined), QStringLiteral("数据分析"));
        QVERIFY(newest != rig.jdAttempt);
        const QString location = QStringLiteral("/mock-interview") + (query.contains(QLatin1String("%1")) ? query.arg(rig.jdAttempt) : query);
        QVERIFY(rig.openRoute(location));
        QCOMPARE(rig.workbenchPage->component().fileName(), QStringLiteral("MockInterviewWorkbenchScreen.qml"));
        QCOMPARE(rig.workbenchPage->transition(), RoutePage::Transition::NoTransition);
        const qint64 expected = older ? rig.jdAttempt : newest;
        QTRY_COMPARE_WITH_TIMEOUT(rig.vm().selectedJdAttemptId(), std::optional(expected), 5000);
    }

    // In the foreground the plans are polled; inactive, hidden or suspended they are not, until the
    // application is active again.
    void lifecycle_data()
    {
        QTest::addColumn<Qt::ApplicationState>("state");
        QTest::addColumn<bool>("polls");
        QTest::newRow("active") << Qt::ApplicationActive << true;
        QTest::newRow("inactive") << Qt::ApplicationInactive << false;
        QTest::newRow("hidden") << Qt::ApplicationHidden << false;
        QTest::newRow("suspended") << Qt::ApplicationSuspended << false;
    }

    void lifecycle()
    {
        QFETCH(Qt::ApplicationState, state);
        QFETCH(bool, polls);
        WorkbenchRig rig;
        rig.addMaterials();
        rig.prep->addPlan(QStringLiteral("running"), 30);
        QVERIFY(rig.openRoute());
        QVERIFY(QTest::qWaitFor([&] { return rig.api.clock.activeTimerCount() > 0; }, 5000));
        Q_EMIT qGuiApp->applicationStateChanged(state);
        const int reads = rig.planReads().size();
        if (polls) {
            QVERIFY(rig.tickUntil([&] { return rig.planReads().size() > reads; }));
            return;
        }
        QCOMPARE(rig.api.clock.activeTimerCount(), 0);
        rig.api.clock.advance(10s);
        // Nothing is read, and no poll is scheduled again, while the application stays away.
        QVERIFY(!QTest::qWaitFor([&] { return rig.planReads().size() > reads || rig.api.clock.activeTimerCount() > 0; }, 300));
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(QTest::qWaitFor([&] { return rig.planReads().size() > reads; }, 5000));
        QVERIFY(rig.tickUntil([&] { return rig.planReads().size() > reads + 1; }));
    }

    // The page owns its route owner: when it goes, polling stops.
    void leavingTheRouteStopsPolling()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        rig.prep->addPlan(QStringLiteral("running"), 30);
        QVERIFY(rig.openRoute());
        QVERIFY(QTest::qWaitFor([&] { return rig.api.clock.activeTimerCount() > 0; }, 5000));
        const int reads = rig.planReads().size();
        rig.closeWorkbench();
        rig.api.clock.advance(10s);
        QTest::qWait(0);
        QCOMPARE(rig.planReads().size(), reads);
        QCOMPARE(rig.api.clock.activeTimerCount(), 0);
    }

    // The live session's argument carries the socket path that prepare returned, and the live
    // route gives it to the screen.
    void aPreparedSessionKeepsItsSocketPath()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        const qint64 planId = rig.prep->addPlan(QStringLiteral("succeeded"), 30);
        const QString socket = QStringLiteral("/api/mock-interview/session?session_id=5107&lane=b2");
        rig.api.cloud.script("POST", QString::fromLatin1(FakeMockPrepCloud::preparePath),
                             reply::ok(QJsonObject{{QStringLiteral("ws_url"), socket},
                                                   {QStringLiteral("session_id"), 5107},
                                                   {QStringLiteral("reused"), false}}));
        QVERIFY(rig.openRoute());
        rig.screen().startPlan(planId);
        QVERIFY(QTest::qWaitFor([&] { return !rig.navigator.pushes.isEmpty(); }, 5000));
        const WorkbenchNavigator::Push push = rig.navigator.pushes.first();
        QCOMPARE(push.location, QStringLiteral("/mock-interview/live?session_id=5107"));
        const auto extra = push.extra.value<MockInterviewLiveRouteExtra>();
        QCOMPARE(extra.sessionId, 5107);
        QCOMPARE(extra.wsUrl, std::optional(socket));
        QCOMPARE(extra.jdTitle(), std::optional(QStringLiteral("后端工程师")));
        QCOMPARE(extra.isOnboardingTrial, std::optional(false));
        const MockInterviewLiveScreenState::Parameters parameters = mockInterviewLiveParameters(RouteState{RouteLocation::parse(push.location), push.extra});
        QCOMPARE(parameters.socketPath, socket);
        QCOMPARE(parameters.jobTitle, std::optional(QStringLiteral("后端工程师")));
        rig.navigator.closePage();
    }

    // The workbench gone while its live session is open: the session's end changes nothing more.
    void theWorkbenchGoneBeforeTheSessionCloses()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        const qint64 planId = rig.prep->addPlan(QStringLiteral("succeeded"), 30);
        rig.prep->addSession(planId, QStringLiteral("running"), 1, 4, true);
        QVERIFY(rig.openRoute());
        rig.screen().startPlan(planId);
        QVERIFY(QTest::qWaitFor([&] { return !rig.navigator.pushes.isEmpty(); }, 5000));
        const auto extra = rig.navigator.pushes.first().extra.value<MockInterviewLiveRouteExtra>();
        rig.closeWorkbench();
        const qsizetype requests = rig.api.cloud.requests().size();
        extra.onEnded(QStringLiteral("completed"));
        rig.navigator.closePage();
        QVERIFY(!QTest::qWaitFor([&] { return rig.api.cloud.requests().size() > requests; }, 300));
        QCOMPARE(rig.api.clock.activeTimerCount(), 0);
    }

    // The workbench gone before its plans arrived: the location's analysis is not chosen any more.
    void theWorkbenchGoneBeforeItLoaded()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        rig.api.cloud.script("GET", QString::fromLatin1(FakeMockPrepCloud::plansPath), reply::hang());
        const RouteDefinitions routes = rig.routes();
        const QString location = QStringLiteral("/mock-interview?jd_attempt=") + QString::number(rig.jdAttempt);
        rig.navigator.current = location;
        rig.workbenchPage = WorkbenchRig::route(routes, QStringLiteral("/mock-interview")).build(rig.navigator, RouteState{RouteLocation::parse(location), {}});
        QVERIFY(QTest::qWaitFor([&] { return !rig.api.cloud.unanswered().isEmpty(); }, 5000));
        QPointer<Exchange> plans = rig.api.cloud.unanswered().first();
        rig.closeWorkbench();
        const qsizetype requests = rig.api.cloud.requests().size();
        QVERIFY(plans);
        plans->respondOk(QJsonObject{{QStringLiteral("attempts"), QJsonArray()}, {QStringLiteral("total_pages"), 0}});
        QVERIFY(!QTest::qWaitFor([&] { return rig.api.cloud.requests().size() > requests; }, 300));
        QCOMPARE(rig.api.clock.activeTimerCount(), 0);
    }

    // --- The create page ---

    void createRedirect()
    {
        WorkbenchRig rig;
        const RouteDefinitions routes = rig.routes();
        const RouteDefinition &create = WorkbenchRig::route(routes, QStringLiteral("/mock-interview/create"));
        const QString location = QStringLiteral("/mock-interview/create");
        QCOMPARE(redirectOf(create, location), std::optional(QStringLiteral("/mock-interview")));
        QObject stranger;
        QCOMPARE(redirectOf(create, location, QVariant::fromValue(&stranger)), std::optional(QStringLiteral("/mock-interview")));
        QCOMPARE(redirectOf(create, location, QStringLiteral("text")), std::optional(QStringLiteral("/mock-interview")));
        QVERIFY(rig.openRoute());
        MockInterviewCreateRouteExtra extra(&rig.vm());
        QVERIFY(!redirectOf(create, location, QVariant::fromValue<QObject *>(&extra)));
    }

    // The page watches the creation it shows and, on top once the plan is ready, closes itself
    // with the plan's id; covered by another page then, it stays.
    void createPageClosesWithTheReadyPlan_data()
    {
        QTest::addColumn<bool>("covered");
        QTest::newRow("on top") << false;
        QTest::newRow("covered") << true;
    }

    void createPageClosesWithTheReadyPlan()
    {
        QFETCH(bool, covered);
        WorkbenchRig rig;
        rig.addMaterials();
        QVERIFY(rig.openRoute());
        rig.screen().openCreate(false);
        QCOMPARE(rig.navigator.location(), QStringLiteral("/mock-interview/create"));
        std::unique_ptr<RoutePage> page = rig.buildCreatePage();
        QVERIFY(page);
        QCOMPARE(page->component().fileName(), QStringLiteral("MockInterviewCreateScreen.qml"));
        QCOMPARE(pageProperty<Navigator>(*page, "router"), static_cast<Navigator *>(&rig.navigator));
        auto *form = pageProperty<MockInterviewCreateFormState>(*page, "formState");
        QVERIFY(form);
        QVERIFY(form->submitEnabled());
        if (covered) {
            rig.navigator.setCurrent(QStringLiteral("/resumes"));
        }
        form->submit();
        QVERIFY(rig.pollUntilReady());
        const qint64 planId = rig.prep->fits().first().protocolId;
        if (covered) {
            QTest::qWait(50);
            QCOMPARE(rig.navigator.pops, 0);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.navigator.pops, 1, 5000);
        QCOMPARE(rig.navigator.popResults.first().value<qint64>(), planId);
        // Back on the workbench, the plan is shown there.
        QVERIFY(QTest::qWaitFor([&] { return rig.screen().highlightedPlanId() == planId; }, 5000));
        QTest::qWait(50);
        QCOMPARE(rig.navigator.pops, 1);
    }

    void createPageLinks_data()
    {
        QTest::addColumn<bool>("resumes");
        QTest::addColumn<QString>("target");
        QTest::newRow("去完成简历分析") << true << "/resumes";
        QTest::newRow("去完成岗位分析") << false << "/jd-analysis";
    }

    void createPageLinks()
    {
        QFETCH(bool, resumes);
        QFETCH(QString, target);
        WorkbenchRig rig;
        QVERIFY(rig.openRoute());
        rig.screen().openCreate(false);
        std::unique_ptr<RoutePage> page = rig.buildCreatePage();
        QVERIFY(page);
        auto *form = pageProperty<MockInterviewCreateFormState>(*page, "formState");
        QVERIFY(form);
        if (resumes) {
            form->openResumes();
        } else {
            form->openJdAnalysis();
        }
        QCOMPARE(rig.navigator.pushes.size(), 2);
        QCOMPARE(rig.navigator.pushes[1].location, target);
        // The workbench's page is the one a pushed page returns to.
        QCOMPARE(rig.navigator.pops, 0);
    }

    // --- The live page ---

    // The screen's settings button opens the system's microphone page through the registry's
    // launcher; without one nothing opens.
    void livePageOpensTheMicrophoneSettings_data()
    {
        QTest::addColumn<bool>("launcher");
        QTest::newRow("launcher") << true;
        QTest::newRow("none") << false;
    }

    void livePageOpensTheMicrophoneSettings()
    {
        QFETCH(bool, launcher);
        WorkbenchRig rig;
        LoopMessenger host;
        serveEngineEvents(host);
        setHostMessenger(&host.app());
        RecordingLauncher browser;
        if (launcher) {
            rig.registry.addBorrowed<UrlLauncher>(browser);
        }
        rig.registry.addBorrowed<BaseApiClient>(*rig.api.client);
        rig.registry.addBorrowed<PreferencesStore>(rig.preferences);
        const RouteDefinitions routes = rig.routes();
        const RouteState state{RouteLocation::parse(QStringLiteral("/mock-interview/live?session_id=12")), {}};
        std::unique_ptr<RoutePage> page = WorkbenchRig::route(routes, QStringLiteral("/mock-interview/live")).build(rig.navigator, state);
        QVERIFY(page);
        auto *screen = pageProperty<MockInterviewLiveScreenState>(*page, "screenState");
        QVERIFY(screen);
        QCOMPARE(screen->title(), QStringLiteral("模拟面试 · #12"));
        QTRY_VERIFY_WITH_TIMEOUT(screen->preflight() != MockInterviewLiveScreenState::Preflight::Checking, 5000);
        screen->openMicrophoneSettings();
        QTest::qWait(0);
        QCOMPARE(browser.opened, launcher ? QStringList{QStringLiteral("ms-settings:privacy-microphone")} : QStringList());
    }

    // Without the host's channels there is no page (the shell shows its placeholder).
    void livePageNeedsTheHost()
    {
        WorkbenchRig rig;
        const RouteDefinitions routes = rig.routes();
        const RouteState state{RouteLocation::parse(QStringLiteral("/mock-interview/live?session_id=12")), {}};
        QVERIFY(!WorkbenchRig::route(routes, QStringLiteral("/mock-interview/live")).build(rig.navigator, state));
    }

    // The page keeps the system back for its screen, which closes it only while it is on top.
    void livePage_data()
    {
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("pops");
        QTest::newRow("on top") << false << 1;
        QTest::newRow("gone") << true << 0;
    }

    void livePage()
    {
        QFETCH(bool, finished);
        QFETCH(int, pops);
        WorkbenchRig rig;
        LoopMessenger host;
        serveEngineEvents(host);
        setHostMessenger(&host.app());
        rig.registry.addBorrowed<BaseApiClient>(*rig.api.client);
        rig.registry.addBorrowed<PreferencesStore>(rig.preferences);
        const RouteDefinitions routes = rig.routes();
        MockInterviewLiveRouteExtra extra;
        extra.sessionId = 12;
        extra.jobTitle = QStringLiteral("  数据分析师 ");
        const RouteState state{RouteLocation::parse(QStringLiteral("/mock-interview/live?session_id=12")), QVariant::fromValue(extra)};
        std::unique_ptr<RoutePage> page = WorkbenchRig::route(routes, QStringLiteral("/mock-interview/live")).build(rig.navigator, state);
        QVERIFY(page);
        QCOMPARE(page->component().fileName(), QStringLiteral("MockInterviewLiveScreen.qml"));
        QVERIFY(!page->backClosesPage());
        auto *screen = pageProperty<MockInterviewLiveScreenState>(*page, "screenState");
        QVERIFY(screen);
        QCOMPARE(screen->title(), QStringLiteral("数据分析师"));
        QVERIFY(!screen->isOnboardingTrial());
        // The screen has started its checks (the host here answers none of them).
        QTRY_VERIFY_WITH_TIMEOUT(screen->preflight() != MockInterviewLiveScreenState::Preflight::Checking, 5000);
        if (finished) {
            // A finished page deletes itself.
            page.release()->finish({});
        }
        screen->closeScreen();
        QCOMPARE(rig.navigator.pops, pops);
        QTest::qWait(0);
    }
};

VQ_TEST_MAIN(TestMockInterviewRoutes)
#include "tst_mock_interview_routes.moc"
