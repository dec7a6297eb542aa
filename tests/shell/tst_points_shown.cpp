// The balance a person sees while the cloud spends it (demo_walk.h: the whole application over the
// local cloud, whose scripted interviewer here charges a point every 500 ms): a session started
// with 25 points runs until the cloud stops it for lack of points, and from then on every balance
// on show is what the cloud has left, behind the "点数已用完" dialog at once (not at the next
// minute's read) and on Home after it.
#include "app_warnings.h"
#include "demo_walk.h"
#include "qml_modules.h"
#include "suite_main.h"

using namespace vq;
using namespace vq::test;

namespace {

// Less than the minute after which the live screen reads the balance again by itself: a balance
// shown within it was read for what happened, not by the minute's read.
constexpr int kWellBeforeTheMinute = 15000;

// The text an item shows: its own, or the first one shown inside it (the live screen's balance is
// a row of the bolt and its text).
QString shownTextOf(const QQuickItem *item)
{
    if (!item || !item->isVisible()) {
        return {};
    }
    const QString own = item->property("text").toString();
    if (!own.isEmpty()) {
        return own;
    }
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children) {
        const QString inside = shownTextOf(child);
        if (!inside.isEmpty()) {
            return inside;
        }
    }
    return {};
}

QString textOf(const DemoWalk &walk, const char *name)
{
    return shownTextOf(walk.item(name));
}

} // namespace

class TestPointsShown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }
    void init() { failOnQmlAndAppWarnings(); }

    void aSessionThatSpendsTheBalanceShowsWhatTheCloudLeft()
    {
        DemoWalk walk;
        // Slow enough that the screen reads a balance before the cloud has spent it all.
        playInterviewsScripted(walk.cloud, 120, 0.0);
        auto &users = walk.cloud.area<FakeUserCloud>();
        const auto account = users.accountOfPhone(kDemoPhone);
        QVERIFY(account);
        users.addPoints(account->userId, 25 - account->point);
        QQuickItem *home = walk.startAtHome();
        QVERIFY(home);
        WALK_TRY_COMPARE(textOf(walk, "sidebar-balance"), QStringLiteral("25 砺点"));

        QQuickItem *screen = walk.openLiveScreen(home);
        QVERIFY(screen);
        QVERIFY(walk.waitFor("desktop-points"));
        // The balance as read when the screen opened (the cloud charges from the socket's opening).
        WALK_TRY_VERIFY(pointsIn(textOf(walk, "desktop-points")) >= 0);
        QVERIFY(pointsIn(textOf(walk, "desktop-points")) <= 25);
        walk.sendSystemAudio();
        if (QTest::currentTestFailed()) {
            return;
        }

        // The cloud stops the session once the balance is spent; behind its dialog the bar reads
        // what the cloud has left.
        WALK_TRY_VERIFY(findOpenPopup(screen, QStringLiteral("interview-balance-exhausted-dialog")));
        QCOMPARE(walk.cloudBalance(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(walk, "desktop-points"), QStringLiteral("0 砺点"), kWellBeforeTheMinute);

        // "知道了", back: Home reads the cloud's balance too.
        walk.click(walk.waitFor("interview-balance-understood"));
        WALK_TRY_VERIFY(!findOpenPopup(screen, QStringLiteral("interview-balance-exhausted-dialog")));
        walk.click(walk.waitFor("desktop-back"));
        WALK_TRY_COMPARE(walk.location(), QStringLiteral("/"));
        WALK_TRY_COMPARE(textOf(walk, "sidebar-balance"), QStringLiteral("0 砺点"));
        WALK_TRY_COMPARE(textOf(walk, "low-points-text"), QStringLiteral("点数不足：开始一场至少需要 10 点，现在有 0 点。"));
    }
};

VQ_TEST_MAIN(TestPointsShown)
#include "tst_points_shown.moc"
