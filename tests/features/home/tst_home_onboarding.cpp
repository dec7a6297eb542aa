// Home's hand-over to the first-run flow: after the screen's first frame it asks whether the flow
// opens, pushes "/onboarding" and waits for it to close, then refreshes the balance; nothing opens
// when the answer is no or the screen is gone by then. Over the fake cloud: a signed-in account
// without resumes is taken into the flow, the demo account is not.
#include "home_test_rig.h"
#include "suite_main.h"

#include "home/home_routes.h"
#include "onboarding/data/onboarding_entry.h"
#include "onboarding/onboarding_services.h"

#include "fake_cloud_interview.h"
#include "fake_cloud_onboarding.h"
#include "home_route_services.h"

#include "navigation/route_definition.h"
#include "utils/clock.h"

#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

int pushesTo(const RecordingNavigator &navigator, const QString &location)
{
    int count = 0;
    for (const auto &push : navigator.pushes) {
        count += push.location == location ? 1 : 0;
    }
    return count;
}

// The entry's answer, held back until the test opens `gate`.
struct ScriptedEntry {
    bool answer = true;
    int asked = 0;
    Gate gate;

    // The check is a plain function over the entry, not a coroutine lambda: the screen may drop the
    // function (and a lambda's captures with it) while the answer is still held back.
    std::function<QCoro::Task<bool>()> check()
    {
        return [this] { return answerOf(this); };
    }
    static QCoro::Task<bool> answerOf(ScriptedEntry *entry)
    {
        ++entry->asked;
        co_await entry->gate.pass();
        co_return entry->answer;
    }
};

} // namespace

class TestHomeOnboarding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Yes: the flow opens after the first frame (once), and the balance is read again only when it
    // has closed.
    void opensAfterTheFirstFrameThenRefreshesPoints()
    {
        HomeRig rig;
        ScriptedEntry entry;
        HomeScreenState &state = rig.ready();
        state.setOnboardingCheck(entry.check());
        QCOMPARE(entry.asked, 0);

        const int loads = rig.users.loads;
        state.firstFrameShown();
        state.firstFrameShown();
        QTRY_COMPARE(pushesTo(rig.navigator, QStringLiteral("/onboarding")), 1);
        QCOMPARE(entry.asked, 1);
        QCOMPARE(rig.users.loads, loads);

        rig.navigator.pop(QVariant());
        QTRY_COMPARE(rig.users.loads, loads + 1);
        QCOMPARE(pushesTo(rig.navigator, QStringLiteral("/onboarding")), 1);
    }

    // No, or the screen went while the entry was deciding: nothing opens and nothing is refreshed.
    void staysOnHome_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("screenGone");
        QTest::newRow("entry says no") << false << false;
        QTest::newRow("screen gone") << true << true;
    }
    void staysOnHome()
    {
        QFETCH(bool, answer);
        QFETCH(bool, screenGone);
        HomeRig rig;
        ScriptedEntry entry;
        entry.answer = answer;
        entry.gate.close();
        HomeScreenState &state = rig.ready();
        state.setOnboardingCheck(entry.check());
        const int loads = rig.users.loads;
        state.firstFrameShown();
        QCOMPARE(entry.asked, 1);
        if (screenGone) {
            rig.state.reset();
        }
        entry.gate.open();
        // The answer has been handled once the entry's task has run on.
        QTRY_COMPARE(entry.gate.waiting, 0);
        QCoreApplication::processEvents();
        QCOMPARE(pushesTo(rig.navigator, QStringLiteral("/onboarding")), 0);
        QCOMPARE(rig.users.loads, loads);
    }

    // The app's own services over the fake cloud: the route asks the real entry after the first
    // frame, which reads the onboarding state (and, when shown, the first resume page).
    void realEntryOverTheFakeCloud_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("noResumes");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("resumeRequests");
        QTest::newRow("new account without resumes") << true << true << true << 2;
        QTest::newRow("account with resumes") << true << false << false << 2;
        QTest::newRow("demo account") << false << false << false << 1;
    }
    void realEntryOverTheFakeCloud()
    {
        QFETCH(bool, shown);
        QFETCH(bool, noResumes);
        QFETCH(bool, opens);
        QFETCH(int, resumeRequests);
        HomeCloud home;
        home.cloud.area<FakeOnboardingCloud>().setShowOnboarding(shown);
        if (noResumes) {
            const QJsonObject empty{{QStringLiteral("total_pages"), 1}, {QStringLiteral("resumes"), QJsonArray()}};
            home.cloud.script("GET", QStringLiteral("/api/resumes"), reply::ok(empty));
            home.cloud.script("GET", QStringLiteral("/api/resumes"), reply::ok(empty));
        }
        ServiceRegistry registry;
        registry.add<Clock>([](ServiceRegistry &) { return std::make_unique<SystemClock>(); });
        addHomeRouteServices(registry, home);
        registerOnboardingServices(registry);
        RecordingNavigator navigator;
        RouteContext context{registry};
        RouteDefinitions routes = homeRoutes(context);
        std::unique_ptr<RoutePage> page = routes.front().build(navigator, RouteState{});
        auto *state = qobject_cast<HomeScreenState *>(page->properties().value(QStringLiteral("screenState")).value<QObject *>());
        QVERIFY(state);
        // Nothing about onboarding, and none of Home's own requests, before the first frame.
        QCOMPARE(home.cloud.requestsTo("GET", QString::fromLatin1(FakeOnboardingCloud::statePath)).size(), 0);
        QVERIFY(!state->controller().balanceKnown());

        state->firstFrameShown();
        QTRY_VERIFY(state->controller().balanceKnown());
        QTRY_VERIFY(state->controller().copilot().resumesLoaded());
        QTRY_COMPARE(home.cloud.requestsTo("GET", QString::fromLatin1(FakeOnboardingCloud::statePath)).size(), 1);
        QTRY_COMPARE(int(home.cloud.requestsTo("GET", QStringLiteral("/api/resumes")).size()), resumeRequests);
        if (opens) {
            QTRY_COMPARE(pushesTo(navigator, QStringLiteral("/onboarding")), 1);
            navigator.pop(QVariant());
            // The balance is read again when the flow closes.
            QTRY_COMPARE(home.cloud.requestsTo("GET", QStringLiteral("/api/user/profile")).size(), 2);
        } else {
            // A definite no is remembered for the run; Home has had its answer by then.
            QTRY_COMPARE(registry.get<OnboardingEntry>().declinedScopes().size(), 1);
            QCOMPARE(pushesTo(navigator, QStringLiteral("/onboarding")), 0);
        }
        QCOMPARE(int(home.cloud.requestsTo("GET", QStringLiteral("/api/resumes")).size()), resumeRequests);
        QVERIFY2(home.cloud.violations().isEmpty(), qPrintable(home.cloud.violations().join(u'\n')));
        state->dispose();
    }
};

VQ_TEST_MAIN(TestHomeOnboarding)
#include "tst_home_onboarding.moc"
