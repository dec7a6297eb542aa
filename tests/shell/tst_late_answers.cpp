// Every route of the application's table (route_visits.h) left while what its page asked of the
// cloud is on its way, then answered. The fake cloud holds each request the page sends when it
// opens (or, for a page that asks only when pressed, on its first press); the page is left by a
// go elsewhere, by the back action, or by a login that expires (a request comes back 401 and the
// sign-in page takes the whole stack); then the held requests are answered. Nothing may crash,
// no request may go out once the answers are in (the gone page's next step), the window stays
// where the leaving took it, and nothing is logged: no QML warning, no warning of the
// application's own categories. A visit of the table without an entry here fails the suite, and
// so does a page that asks the cloud for something other than its entry says (one that asks
// nothing is listed with nothing).

#include "app_warnings.h"
#include "late_answers.h"
#include "qml_modules.h"
#include "route_visits.h"
#include "suite_main.h"

#include "accessibility.h"
#include "account/api/user_api.h"
#include "api/api_errors.h"
#include "auth/view_models/captcha_prompt.h"

#include <QRegularExpression>

#include <algorithm>

using namespace vq;
using namespace vq::test;

namespace {

// The ways off a page.
enum class Leaving {
    // A go to another destination, as the sidebar goes.
    go,
    // The back action (Escape, the system's back), on a page that was pushed.
    back,
    // A login that expires: a request comes back 401, and the sign-in page replaces every page.
    expiredLogin,
};

// A press on a page that has opened, as a person presses it; false when it could not be made.
using Press = std::function<bool(RouteWalk &, QQuickItem *screen)>;

// What a visit's page asks of the cloud before anything else.
struct Asks {
    // The visit (route_visits.h): its route and how it is opened.
    QString route;
    QString how;
    // The requests it sends, "METHOD /path" without the query, in any order: those it sends
    // when it opens, or after `press` for a page that asks only then. Empty: it asks nothing.
    QStringList requests;
    Press press;
    // Paths (beginnings) of requests that a service of the application sends for what the visit's
    // opener started, whatever page is shown (a resume import under way): never held, never the
    // page's.
    QStringList services;
    // The page shows an object of its opener's page (the visit's argument: Home's copilot, the
    // knowledge base's view model), which goes with that page: a go elsewhere or an expired login
    // takes both, and the object goes as the page goes; back leaves the opener, whose object may
    // then go on with what it was doing: these requests of its, "METHOD /path", are its own.
    bool showsItsOpenersObject = false;
    QStringList openerGoesOnWith;
    // How a person goes back from the page where its screen takes the system's back itself (a
    // live session's), instead of the back action.
    Press back;
    // The page has no way back (the first-run flow's back asks to skip it).
    bool noWayBack = false;
};

// A control of the shown page once it takes presses, pressed as a screen reader presses it (the
// control may lie below the fold).
bool pressWhenActive(RouteWalk &w, const char *name)
{
    QQuickItem *control = nullptr;
    if (!QTest::qWaitFor([&] { return (control = w.walk.item(name)) && control->isEnabled() && w.walk.settled(); }, kPatience)) {
        return false;
    }
    const ScreenReaderOn screenReader;
    return actOn(control, kPress);
}

// The captcha a code request asks for passes at once.
void passTheCaptcha(RouteWalk &w)
{
    w.registry().add<CaptchaSeam>([](ServiceRegistry &) {
        return std::make_unique<CaptchaSeam>([] {
            return CaptchaOutcome{CaptchaRequest{QString::fromLatin1(FakeUserCloud::validTicket), QString::fromLatin1(FakeUserCloud::validRandstr)},
                                  false};
        });
    });
}

// The sign-in page's "获取验证码" for a phone number typed in.
bool askForACode(RouteWalk &w, QQuickItem *)
{
    QQuickItem *phone = w.walk.waitFor("phone-field");
    return phone && phone->setProperty("text", QStringLiteral("13900139000")) && pressWhenActive(w, "get-code-button");
}

// The mock interview's "开始模拟面试" once its checks have passed.
bool startTheMockInterview(RouteWalk &w, QQuickItem *)
{
    return pressWhenActive(w, "mock-interview-preflight-primary");
}

// The live interview screen's own "返回" (its screen takes the system's back).
bool pressTheLiveScreensBack(RouteWalk &w, QQuickItem *)
{
    return pressWhenActive(w, "desktop-back");
}

// The mock interview's "返回" while its session connects: "结束面试？" answered "结束面试", then
// "返回" from the ended session.
bool leaveTheMockInterview(RouteWalk &w, QQuickItem *screen)
{
    const QPointer<QQuickItem> page(screen);
    if (!pressWhenActive(w, "desktop-back")) {
        return false;
    }
    if (!QTest::qWaitFor([&] { return page.isNull() || w.walk.item("confirm-yes"); }, kPatience)) {
        return false;
    }
    if (page && !pressWhenActive(w, "confirm-yes")) {
        return false;
    }
    if (page && !pressWhenActive(w, "mock-interview-live-back")) {
        return false;
    }
    return QTest::qWaitFor([&] { return page.isNull(); }, kPatience);
}

// The first-run flow's "跳过", confirmed.
bool skipTheFirstRun(RouteWalk &w, QQuickItem *)
{
    return pressWhenActive(w, "onboarding-skip") && pressWhenActive(w, "onboarding-skip-confirm");
}

const QString kProfile = QStringLiteral("GET /api/user/profile");
const QString kRequestCode = QStringLiteral("POST /api/user/login_sms/request_code");
// What the pages shown at several routes (an opener's own, a redirect's) ask when they open.
const QStringList kHome{"GET /api/interview/hotwords", "GET /api/interview/session/edge_nodes", "GET /api/resumes",
                        "GET /api/interview/languages", "GET /api/interview/model_tiers", "GET /api/user/profile",
                        "GET /api/interview/qa_pairs/limit", "GET /api/interview/qa_pairs"};
const QStringList kLiveScreen{"GET /api/interview/hotwords", "GET /api/interview/session/edge_nodes", "GET /api/resumes",
                              "GET /api/interview/languages", "GET /api/interview/model_tiers", "GET /api/user/profile"};
const QStringList kJobAnalysis{"GET /api/jd-analysis/config", "GET /api/user/profile"};
const QStringList kKnowledgeBase{"GET /api/interview/qa_pairs/import_batches", "GET /api/interview/qa_pairs/limit", "GET /api/user/profile"};
const QStringList kWorkbench{"GET /api/jd-analysis/attempts", "GET /api/prep/config", "GET /api/resume-analysis/attempts"};
const QStringList kMaterials{"GET /api/interview/qa_pairs/import_batches", "GET /api/interview/qa_pairs/limit", "GET /api/jd-analysis/attempts",
                             "GET /api/resume-analysis/attempts", "GET /api/resumes"};

// Every visit's entry.
const QList<Asks> &allAsks()
{
    static const QList<Asks> all = [] {
        QList<Asks> a;
        // Signed out.
        a.append({"/landing", "as the start shows it", {}});
        a.append({"/login", "from the landing page", {kRequestCode}, askForACode});
        a.append({"/login", "when the session expired", {kRequestCode}, askForACode});
        // Its presses: "登录" (a login the cloud accepts signs in, whichever page is shown when the
        // answer comes: the auth service's to do) and "重新发送", which its countdown opens only a
        // minute after the code was sent. The code request itself is left mid-way above.
        a.append({"/login/code", "from the sign-in page", {}});
        a.append({"/login/code", "without its state", {kRequestCode}, askForACode});
        // Signed in.
        a.append({"/", "from the sidebar", {}});
        a.append({"/copilot", "as a tab", {}});
        a.append({"/copilot/interview/session", "from Home's start", kLiveScreen, {}, {}, true, {}, pressTheLiveScreensBack});
        a.append({"/copilot/interview/session", "without a session", kHome});
        a.append({"/copilot/interview/jd-picker", "from Home's job row", kJobAnalysis});
        a.append({"/copilot/interview/jd-picker", "without its argument", kHome});
        a.append({"/settings", "from the sidebar", {kProfile}});
        a.append({"/settings/account-security", "from the settings", {kProfile}});
        a.append({"/settings/font-size", "from the settings", {}});
        a.append({"/knowledge-base", "from the materials", kKnowledgeBase});
        // The knowledge base's capacity read again (its limit, the points, its first page).
        a.append({"/knowledge-base/purchase", "from the knowledge base", {"GET /api/interview/qa_pairs/limit", kProfile}, {}, {}, true,
                  {kProfile, "GET /api/interview/qa_pairs"}});
        a.append({"/knowledge-base/purchase", "without the knowledge base", kKnowledgeBase});
        a.append({"/jd-analysis", "from the mock interview's form", kJobAnalysis});
        a.append({"/jd-analysis", "from Home's likely questions", kJobAnalysis});
        a.append({"/jd-analysis", "from the materials, compact", kJobAnalysis});
        a.append({"/mock-interview", "from the sidebar", kWorkbench});
        a.append({"/mock-interview", "from Home with a job", kWorkbench});
        // The form of a workbench its page has not loaded: nothing to choose, nothing to send (the
        // workbench's own page is left mid-request below).
        a.append({"/mock-interview/create", "from the workbench", {}});
        a.append({"/mock-interview/create", "without the workbench", kWorkbench});
        a.append({"/mock-interview/live", "from the workbench", {"GET /api/mock-interview/session"}, startTheMockInterview, {}, false, {},
                  leaveTheMockInterview});
        a.append({"/mock-interview/live", "without a session", kWorkbench});
        a.append({"/resumes", "from the sidebar", kMaterials});
        a.append({"/resumes", "from Home's resume import", kMaterials});
        a.append({"/resumes/upload", "from the resume import", {kProfile}, {}, {"/api/resumes/import_", "/upload-targets/resume/"}});
        a.append({"/resumes/upload", "without a request", kMaterials});
        a.append({"/onboarding", "from Home's first start", {"POST /api/onboarding/dismiss"}, skipTheFirstRun, {}, false, {}, {}, true});
        a.append({"/copilot/pc-relay", "from the sidebar's written test", {}});
        a.append({"/copilot/pc-relay", "for an interview", {}});
        a.append({"/copilot/pc-relay", "without a purpose", {}});
        a.append({"/copilot/written-test/settings", "from a scanned pairing", {}});
        a.append({"/copilot/written-test/scanner", "by its path", {}});
        a.append({"/copilot/written-test/session", "without a session", {}});
        a.append({"/copilot/written-test/unavailable", "by its path", {}});
        a.append({"/resumes/editor/personal-info", "from the resume", {}});
        a.append({"/resumes/editor/personal-info", "without its arguments", kMaterials});
        a.append({"/resumes/editor/experience", "from the resume", {}});
        a.append({"/resumes/editor/education", "from the resume", {}});
        a.append({"/resumes/editor/project", "from the resume", {}});
        a.append({"/resumes/editor/custom-section", "from the resume", {}});
        a.append({"/resumes/editor/custom-section-existing", "from the resume", {}});
        return a;
    }();
    return all;
}

const Asks *asksOf(const Visit &visit)
{
    for (const Asks &asks : allAsks()) {
        if (asks.route == visit.route && asks.how == visit.how) {
            return &asks;
        }
    }
    return nullptr;
}

bool isServiceRequest(const Asks &asks, const RecordedRequest &request)
{
    return std::any_of(asks.services.cbegin(), asks.services.cend(), [&request](const QString &path) { return request.path.startsWith(path); });
}

// "METHOD /path" (without the query) of each request the application waits for, sorted: those
// the cloud holds and those waiting behind them for a connection.
QStringList askedRequests(RouteWalk &w)
{
    QStringList out;
    for (const QString &target : awaitedRequests(w.walk).all()) {
        const QString request = target.section(QLatin1Char('?'), 0, 0);
        if (!request.endsWith(QLatin1Char(' ') + kAnalyticsPath) && !request.endsWith(QLatin1Char(' ') + kRoundTripPath)) {
            out.append(request);
        }
    }
    out.sort();
    return out;
}

bool asksAll(RouteWalk &w, const QStringList &expected)
{
    QStringList held = askedRequests(w);
    for (const QString &request : expected) {
        if (!held.removeOne(request)) {
            return false;
        }
    }
    return true;
}

// The rows of the visits that ask the cloud something and can be left `way`.
void visitRows(Leaving way)
{
    QTest::addColumn<int>("index");
    const QList<Visit> &visits = vq::test::visits();
    for (int i = 0; i < visits.size(); ++i) {
        const Visit &visit = visits[i];
        const Asks *asks = asksOf(visit);
        if (!asks || asks->requests.isEmpty()) {
            continue;
        }
        if ((way == Leaving::back && (visit.opening != Opening::push || asks->noWayBack)) || (way == Leaving::expiredLogin && !visit.signedIn)) {
            continue;
        }
        QTest::newRow(qPrintable(visit.route + QLatin1Char(' ') + visit.how)) << i;
    }
}

} // namespace

class TestLateAnswers : public QObject
{
    Q_OBJECT

private:
    // The visit opened with what it asks held, left `way`, then answered.
    static void leaveMidRequest(Leaving way)
    {
        QFETCH(int, index);
        const Visit &visit = visits().at(index);
        const Asks *asks = asksOf(visit);
        QVERIFY(asks);
        RouteWalk w;
        QPointer<QQuickItem> screen = openHolding(w, visit, *asks);
        if (QTest::currentTestFailed()) {
            return;
        }
        FakeCloud &cloud = w.walk.cloud;
        AppRouter *router = w.walk.root->router();

        // The pages the leaving shows ask what they ask, answered at once.
        cloud.holdWhere({});
        QString destination;
        const char *shown = nullptr;
        if (way == Leaving::go) {
            destination = visit.signedIn ? QStringLiteral("/copilot") : QStringLiteral("/landing");
            shown = visit.signedIn ? "copilot-main-screen" : "landing-screen";
            router->go(destination);
        } else if (way == Leaving::back) {
            destination = visit.signedIn ? QStringLiteral("/") : QStringLiteral("/landing");
            shown = visit.signedIn ? "home-screen" : "landing-screen";
            if (asks->back) {
                QVERIFY(asks->back(w, screen));
            } else {
                router->backFromKeyboard();
            }
        } else {
            destination = QStringLiteral("/login");
            shown = "login-screen";
            QVERIFY(w.walk.tokens->stored);
            cloud.area<FakeUserCloud>().revokeToken(*w.walk.tokens->stored);
            if (heldConnections(cloud) < kConnectionsPerHost) {
                const auto profile = awaitTask(w.registry().get<UserApi>().getProfile(), kPatience);
                QCOMPARE(profile->errorAs<ApiError>()->httpStatusCode(), 401);
            } else {
                // No connection is free for another request: one of the page's own comes back 401.
                const QList<Exchange *> held = cloud.held();
                const auto first = std::find_if(held.begin(), held.end(), [](const Exchange *exchange) { return !exchange->request().webSocket; });
                QVERIFY(first != held.end());
                (*first)->respondJson(401, {{QStringLiteral("code"), 401}, {QStringLiteral("msg"), QStringLiteral("登录已过期")}});
            }
        }
        WALK_TRY_COMPARE(pathOf(w.walk.location()), destination);
        QVERIFY(shownScreen(w, QString::fromLatin1(shown)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WALK_TRY_VERIFY(screen.isNull());
        if (asks->showsItsOpenersObject && way != Leaving::back) {
            w.held.clear();
            w.arguments = std::make_unique<QObject>();
        }
        QVERIFY(settledButHeld(w.walk));

        // The answers, late: the gone page neither reads on nor asks for more. (The requests that
        // waited in the application's network for a connection go out now: asked before.)
        const qsizetype before = cloud.requests().size();
        QStringList waiting = awaitedRequests(w.walk).unanswered;
        cloud.releaseHeld();
        QVERIFY(settledButHeld(w.walk));
        QStringList after;
        const QList<RecordedRequest> &all = cloud.requests();
        for (qsizetype i = before; i < all.size(); ++i) {
            const bool openers = way == Leaving::back
                                 && asks->openerGoesOnWith.contains(QString::fromLatin1(all[i].method) + QLatin1Char(' ') + all[i].path);
            if (isPageRequest(all[i]) && !isServiceRequest(*asks, all[i]) && !openers && !waiting.removeOne(requestTarget(all[i]))) {
                after.append(requestTarget(all[i]));
            }
        }
        QVERIFY2(after.isEmpty(), qPrintable(QStringLiteral("sent once the answers came: ") + after.join(QStringLiteral(", "))));
        QCOMPARE(pathOf(w.walk.location()), destination);
        QVERIFY(shownScreen(w, QString::fromLatin1(shown)));
        QVERIFY(drawnFrame(w.walk.view));
    }

    // Starts the application (signed in for a page of the signed-in user), lets its start page read
    // what it reads, then opens the visit with every request of a page held, presses its first
    // press where it has one, and checks that exactly the entry's requests are held. The visit's
    // page, or null after a failure.
    static QQuickItem *openHolding(RouteWalk &w, const Visit &visit, const Asks &asks)
    {
        if (visit.signedIn) {
            w.walk.signInBeforeStart();
        }
        if (!w.walk.start()) {
            QTest::qFail("the application did not start", __FILE__, __LINE__);
            return nullptr;
        }
        const QString start = visit.signedIn ? QStringLiteral("home-screen") : QStringLiteral("landing-screen");
        QQuickItem *startScreen = shownScreen(w, start);
        if (!startScreen || !settledButHeld(w.walk)) {
            QTest::qFail(qPrintable(start + QStringLiteral(" never settled")), __FILE__, __LINE__);
            return nullptr;
        }
        if (!visit.signedIn) {
            passTheCaptcha(w);
        }
        const Opened opened = visit.opened ? visit.opened(w) : Opened{visit.route, {}};
        if (QTest::currentTestFailed()) {
            return nullptr;
        }
        w.walk.cloud.holdWhere([&asks](const RecordedRequest &request) { return isPageRequest(request) && !isServiceRequest(asks, request); });
        if (visit.opening == Opening::push) {
            w.walk.root->router()->push(opened.location, opened.argument);
        } else {
            w.walk.root->router()->go(opened.location, opened.argument);
        }
        // A go to the page already shown keeps it.
        const bool same = visit.opening == Opening::go && opened.location == (visit.signedIn ? QLatin1String("/") : QLatin1String("/landing"));
        QQuickItem *screen = shownScreen(w, visit.screen, same ? nullptr : startScreen);
        if (!screen) {
            QTest::qFail(qPrintable(visit.screen + QStringLiteral(" never showed; at ") + w.walk.location()), __FILE__, __LINE__);
            return nullptr;
        }
        if (asks.press && !asks.press(w, screen)) {
            QTest::qFail("the page's first press could not be made", __FILE__, __LINE__);
            return nullptr;
        }
        QStringList expected = asks.requests;
        expected.sort();
        (void)QTest::qWaitFor([&w, &expected] { return asksAll(w, expected); }, kPatience);
        if (!settledButHeld(w.walk)) {
            QTest::qFail("the page's requests never settled", __FILE__, __LINE__);
            return nullptr;
        }
        const QStringList held = askedRequests(w);
        if (held != expected) {
            QTest::qFail(qPrintable(QStringLiteral("the page asks for \"%1\"; its entry says \"%2\"")
                                        .arg(held.join(QStringLiteral("\", \"")), expected.join(QStringLiteral("\", \"")))),
                         __FILE__, __LINE__);
            return nullptr;
        }
        return screen;
    }

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML")));
        failOnQmlAndAppWarnings();
    }

    // Every visit of the table has its entry here, and every entry is of a visit.
    void everyVisitIsListed()
    {
        QStringList unlisted;
        for (const Visit &visit : visits()) {
            if (!asksOf(visit)) {
                unlisted.append(visit.route + QLatin1Char(' ') + visit.how);
            }
        }
        QVERIFY2(unlisted.isEmpty(), qPrintable(QStringLiteral("visits without an entry: ") + unlisted.join(QStringLiteral("; "))));
        QStringList unknown;
        for (const Asks &asks : allAsks()) {
            const bool known = std::any_of(visits().cbegin(), visits().cend(),
                                           [&asks](const Visit &visit) { return visit.route == asks.route && visit.how == asks.how; });
            if (!known) {
                unknown.append(asks.route + QLatin1Char(' ') + asks.how);
            }
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("entries of no visit: ") + unknown.join(QStringLiteral("; "))));
    }

    // A page listed as asking nothing asks nothing when it opens (nor on its first press).
    void pagesThatAskNothing_data()
    {
        QTest::addColumn<int>("index");
        const QList<Visit> &all = visits();
        for (int i = 0; i < all.size(); ++i) {
            const Asks *asks = asksOf(all[i]);
            if (asks && asks->requests.isEmpty()) {
                QTest::newRow(qPrintable(all[i].route + QLatin1Char(' ') + all[i].how)) << i;
            }
        }
    }
    void pagesThatAskNothing()
    {
        QFETCH(int, index);
        const Visit &visit = visits().at(index);
        RouteWalk w;
        QVERIFY(openHolding(w, visit, *asksOf(visit)));
    }

    void leftByAGoElsewhere_data() { visitRows(Leaving::go); }
    void leftByAGoElsewhere() { leaveMidRequest(Leaving::go); }
    void leftByBack_data() { visitRows(Leaving::back); }
    void leftByBack() { leaveMidRequest(Leaving::back); }
    void leftByAnExpiredLogin_data() { visitRows(Leaving::expiredLogin); }
    void leftByAnExpiredLogin() { leaveMidRequest(Leaving::expiredLogin); }
};

VQ_TEST_MAIN(TestLateAnswers)
#include "tst_late_answers.moc"
