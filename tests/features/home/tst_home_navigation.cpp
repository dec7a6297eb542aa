// The tab shell's navigation (which entry a path selects, the footer's phone and its refreshes)
// and Home's first requests over the fake cloud with a signed-in account.
#include "home_test_rig.h"
#include "suite_main.h"

#include "home/home_routes.h"
#include "home/view_models/home_navigation.h"
#include "home/view_models/home_scaffold_state.h"

#include "home_route_services.h"

#include "navigation/route_definition.h"
#include "utils/clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

class TestHomeNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whichEntryAPathSelects_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("bottomBar");
        QTest::addColumn<QString>("sidebar");
        QTest::newRow("home") << QStringLiteral("/") << 0 << QStringLiteral("/");
        QTest::newRow("an editor below resumes") << QStringLiteral("/resumes/editor/project") << 1 << QStringLiteral("/resumes");
        QTest::newRow("letters of resumes, no slash") << QStringLiteral("/resumesx") << 0 << QString();
        QTest::newRow("job analysis") << QStringLiteral("/jd-analysis") << 1 << QStringLiteral("/resumes");
        QTest::newRow("knowledge base page") << QStringLiteral("/knowledge-base/purchase") << 1 << QStringLiteral("/resumes");
        QTest::newRow("mock interview") << QStringLiteral("/mock-interview") << 0 << QStringLiteral("/mock-interview");
        QTest::newRow("settings") << QStringLiteral("/settings/font-size") << 2 << QStringLiteral("/settings");
        QTest::newRow("relay") << QStringLiteral("/copilot/pc-relay") << 0 << QString();
    }
    void whichEntryAPathSelects()
    {
        QFETCH(QString, path);
        QFETCH(int, bottomBar);
        QFETCH(QString, sidebar);
        QCOMPARE(homeBottomBarIndex(path), bottomBar);
        QCOMPARE(homeSidebarSelectedRoute(path), sidebar);
    }

    void theFootersPhone_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("shown");
        QTest::newRow("with +86") << QStringLiteral("+8613912345678") << QStringLiteral("139****5678");
        QTest::newRow("without") << QStringLiteral("13912345678") << QStringLiteral("139****5678");
        QTest::newRow("short after +") << QStringLiteral("+12345") << QStringLiteral("12345");
    }
    void theFootersPhone()
    {
        QFETCH(QString, phone);
        QFETCH(QString, shown);
        QCOMPARE(maskFooterPhone(phone), shown);
    }

    // The sidebar's own tab does nothing when it is already selected; the bottom bar's goes there again.
    void tappingTheSelectedEntry()
    {
        ScriptedUserRepository users;
        RecordingNavigator navigator;
        HomeScaffoldState scaffold({navigator, users, nullptr, nullptr, nullptr});
        QSignalSpy moved(&navigator, &Navigator::locationChanged);
        scaffold.openSidebarTab(QStringLiteral("/"));
        QCOMPARE(moved.count(), 0);
        scaffold.openBottomBar(QStringLiteral("/"));
        QCOMPARE(moved.count(), 1);
        scaffold.openSidebarTab(QStringLiteral("/settings"));
        QCOMPARE(navigator.current, QStringLiteral("/settings"));
    }

    // A purchase refreshes the footer twice, one after the other, and tells the rest of the app.
    void aPurchaseRefreshesTheFooterInTurn()
    {
        ScriptedUserRepository users;
        users.balance = 1234567;
        RecordingNavigator navigator;
        ScriptedPaywall paywall;
        paywall.buys = true;
        PointsChangedSignal points;
        QSignalSpy told(&points, &PointsChangedSignal::changed);
        HomeScaffoldState scaffold({navigator, users, nullptr, &paywall, &points});
        QTRY_VERIFY(scaffold.profileLoaded());
        QCOMPARE(scaffold.balanceText(), QStringLiteral("1,234,567"));
        QCOMPARE(scaffold.maskedPhone(), QStringLiteral("139****5678"));
        users.gate.close();
        scaffold.purchase();
        QTRY_COMPARE(told.count(), 1);
        QCOMPARE(paywall.sources, QStringList{QStringLiteral("sidebar")});
        QCOMPARE(users.loads, 2); // the second waits for the first
        users.gate.open();
        QTRY_COMPARE(users.loads, 3);
        QTRY_VERIFY(scaffold.profileLoaded());
        QCOMPARE(scaffold.refreshesRun(), 3);
    }

    // Signed in over the fake cloud: Home asks for what it shows, each once.
    void homesFirstRequestsAreEachMadeOnce()
    {
        HomeCloud home;
        ServiceRegistry registry;
        registry.add<Clock>([](ServiceRegistry &) { return std::make_unique<SystemClock>(); });
        addHomeRouteServices(registry, home);
        RecordingNavigator navigator;
        RouteContext context{registry};
        RouteDefinitions routes = homeRoutes(context);
        QCOMPARE(routes.size(), std::size_t(1));
        std::unique_ptr<RoutePage> page = routes.front().build(navigator, RouteState{});
        auto *state = qobject_cast<HomeScreenState *>(page->properties().value(QStringLiteral("screenState")).value<QObject *>());
        QVERIFY(state);
        // Nothing is asked for before the screen's first frame: what the requests fill shows its
        // loading state (the saved answers' reload has not begun).
        QVERIFY(state->savedAnswers());
        QVERIFY(!state->savedAnswers()->reloading());
        QVERIFY(!state->controller().balanceKnown());
        QVERIFY(!state->controller().restored());
        state->firstFrameShown();
        QVERIFY(state->savedAnswers()->reloading());
        QTRY_VERIFY(state->controller().balanceKnown());
        QTRY_VERIFY(state->likelyQuestions()->state() == LikelyQuestionsViewModel::State::ready);
        QCOMPARE(state->controller().balanceValue(), qint64(1200));
        QTRY_VERIFY(state->savedAnswers() && !state->savedAnswers()->reloading());
        const QStringList expected{QStringLiteral("/api/user/profile"), QStringLiteral("/api/resumes"),
                                   QStringLiteral("/api/interview/model_tiers"), QStringLiteral("/api/interview/session/edge_nodes"),
                                   QStringLiteral("/api/resume-analysis/attempts"), QStringLiteral("/api/interview/qa_pairs"),
                                   QStringLiteral("/api/interview/qa_pairs/limit")};
        for (const QString &path : expected) {
            QCOMPARE(home.cloud.requestsTo("GET", path).size(), 1);
        }
        QVERIFY2(home.cloud.violations().isEmpty(), qPrintable(home.cloud.violations().join(u'\n')));
        state->dispose();
    }
};

VQ_TEST_MAIN(TestHomeNavigation)
#include "tst_home_navigation.moc"
