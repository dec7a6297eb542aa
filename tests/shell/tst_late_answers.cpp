// Every route of the application's table (route_visits.h) left while what its page asked of the
// cloud is on its way, then answered. The fake cloud holds what the page asks when it opens and,
// for a page with a first press (a sign-in's code request, a finished import's review, a mock
// interview's start), what that press asks once the page has opened: all its first requests at
// once, and then each request of its reads alone (the others answered, so that its later steps
// are reached too). The page is left by a go elsewhere, by the back action, or by a login that
// expires (a request comes back 401 and the sign-in page takes the whole stack); then the held
// requests are answered. Nothing may crash, no request may go out once the answers are in (the
// gone page's next step), the window stays where the leaving took it, and nothing is logged: no
// QML warning, no warning of the application's own categories. A route of the application's table
// or a visit without an entry here fails the suite, and so does a page that asks the cloud for
// something its entry does not list (one that asks nothing is listed with nothing).

#include "app_routes.h"
#include "app_warnings.h"
#include "late_answers.h"
#include "qml_modules.h"
#include "route_visits.h"
#include "suite_main.h"

#include "accessibility.h"
#include "account/api/user_api.h"
#include "api/api_errors.h"
#include "auth/view_models/captcha_prompt.h"
#include "fake_cloud_knowledge_base.h"
#include "fake_cloud_mock_session.h"
#include "fake_cloud_updates.h"
#include "log_capture.h"
#include "updates/updater/windows_app_updater.h"

#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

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
    // 退出登录 from the sidebar's account menu, confirmed, where the page shows the sidebar.
    signOut,
    // The tray menu's 退出砺言: the host destroys the window, and the application goes with its
    // root view and its services, without a notice, while what it asked is still on its way.
    trayQuit,
};

// The ways off a dialog or sheet while its request is out.
enum class SheetLeaving {
    // Escape, as a person closes it (or, where the request is the page's own, leaves the page).
    closed,
    go,
    expiredLogin,
    trayQuit,
};

// A press on a page that has opened, as a person presses it; false when it could not be made.
using Press = std::function<bool(RouteWalk &, QQuickItem *screen)>;

// When a page asks: as it opens, or on its first press once it has opened.
enum class Phase {
    opening,
    pressing,
};

} // namespace

Q_DECLARE_METATYPE(Phase)

namespace {

// What a visit's page asks of the cloud, "METHOD /path" (without the query) each, in any order.
struct Asks {
    // The visit (route_visits.h): its route and how it is opened.
    QString route;
    QString how;
    // What it sends as it opens: first, and once those are answered (the next steps of its
    // reads). Empty: it asks nothing as it opens.
    QStringList opening;
    QStringList openingLater;
    // The cloud's state before the start that the first press needs (a finished import).
    std::function<void(RouteWalk &)> prepare;
    // Its first press, made once it has opened and had its answers, and what the press sends
    // first and then.
    Press press;
    QStringList pressing;
    QStringList pressingLater;
    // Paths (beginnings) of requests that a service of the application sends for what the visit's
    // opener started, whatever page is shown (a resume import under way): never held, never the
    // page's.
    QStringList services;
    // The page shows an object of its opener's page (the visit's argument: Home's copilot, the
    // knowledge base's view model), which goes with that page: a go elsewhere or an expired login
    // takes both, and the object goes as the page goes; back leaves the opener, whose object may
    // then go on with what it was doing: these requests of its are its own.
    bool showsItsOpenersObject = false;
    QStringList openerGoesOnWith;
    // How a person goes back from the page where its screen takes the system's back itself (a
    // live session's), instead of the back action.
    Press back;
    // The page has no way back (the first-run flow's back asks to skip it).
    bool noWayBack = false;
    // Its profile read is the sidebar's (the balance beside the page), which a compact window
    // does not draw.
    bool sidebarReadsTheProfile = false;

    [[nodiscard]] QStringList first(Phase phase) const { return phase == Phase::opening ? opening : pressing; }
    // A request of the page's own reads (a poll on its clock) while its press is answered, not of
    // the press.
    [[nodiscard]] bool readsOnItsOwn(const QString &kind) const
    {
        return (opening.contains(kind) || openingLater.contains(kind)) && !pressing.contains(kind) && !pressingLater.contains(kind);
    }
    [[nodiscard]] QStringList all(Phase phase) const
    {
        QStringList kinds = phase == Phase::opening ? opening + openingLater : pressing + pressingLater;
        kinds.removeDuplicates();
        kinds.sort();
        return kinds;
    }
};

// A control of the shown page once it takes presses, pressed as a screen reader presses it.
bool pressWhenActive(RouteWalk &w, const char *name)
{
    return vq::test::pressWhenActive(w.walk, name);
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

// A live screen's top bar's "返回": the desktop's, or the phone's in a compact window.
bool pressTheTopBarsBack(RouteWalk &w)
{
    const char *shown = nullptr;
    const bool found = QTest::qWaitFor(
        [&] {
            shown = w.walk.item("desktop-back") ? "desktop-back" : w.walk.item("phone-back") ? "phone-back" : nullptr;
            return shown != nullptr;
        },
        kPatience);
    return found && pressWhenActive(w, shown);
}

// The live interview screen's own "返回" (its screen takes the system's back).
bool pressTheLiveScreensBack(RouteWalk &w, QQuickItem *)
{
    return pressTheTopBarsBack(w);
}

// The mock interview's "返回" while its session connects: "结束面试？" answered "结束面试", then
// "返回" from the ended session.
bool leaveTheMockInterview(RouteWalk &w, QQuickItem *screen)
{
    const QPointer<QQuickItem> page(screen);
    if (!pressTheTopBarsBack(w)) {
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

// 退出登录 from the sidebar's account menu (its footer opens it), confirmed in its dialog.
bool signOutFromTheAccountMenu(RouteWalk &w)
{
    return pressWhenActive(w, "sidebar-user-footer") && pressWhenActive(w, "sidebar-logout") && pressWhenActive(w, "sidebar-logout-confirm");
}

// The first-run flow's "跳过", confirmed.
bool skipTheFirstRun(RouteWalk &w, QQuickItem *)
{
    return pressWhenActive(w, "onboarding-skip") && pressWhenActive(w, "onboarding-skip-confirm");
}

// A phone's window, where the pages show their compact layouts.
const QSize kCompact(390, 844);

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
// And what they ask once those are answered: Home's resume analyses once its resumes are read,
// the workbench's plans once its choices are read, the materials' knowledge base and points.
const QStringList kHomeLater{"GET /api/resume-analysis/attempts", "GET /api/resume-analysis/attempts/503"};
const QStringList kWorkbenchLater{"GET /api/prep/protocol/attempts"};
const QStringList kMaterialsLater{"GET /api/interview/qa_pairs", "GET /api/user/profile"};

// The review of the finished import (待审核) among the recent imports, pressed.
bool openTheImportsReview(RouteWalk &w, QQuickItem *)
{
    return pressWhenActive(w, "knowledge-import-batch-7");
}

void putAFinishedImport(RouteWalk &w)
{
    w.walk.cloud.area<FakeKnowledgeBaseCloud>().putBatch(7, finishedImport(7), w.walk.demoAccount());
}

// Every visit's entry.
const QList<Asks> &allAsks()
{
    static const QList<Asks> all = [] {
        const QStringList importReview{"GET /api/interview/qa_pairs/import_batches/7"};
        // The knowledge base's room for the review: its capacity, then its first page.
        const QStringList importReviewLater{"GET /api/interview/qa_pairs/limit", "GET /api/interview/qa_pairs"};
        QList<Asks> a;
        // Signed out.
        a.append(Asks{.route = "/landing", .how = "as the start shows it"});
        a.append(Asks{.route = "/login", .how = "from the landing page", .press = askForACode, .pressing = {kRequestCode}});
        a.append(Asks{.route = "/login", .how = "when the session expired", .press = askForACode, .pressing = {kRequestCode}});
        // Its presses: "登录" (a login the cloud accepts signs in, whichever page is shown when the
        // answer comes: the auth service's to do) and "重新发送", which its countdown opens only a
        // minute after the code was sent. The code request itself is left mid-way above.
        a.append(Asks{.route = "/login/code", .how = "from the sign-in page"});
        a.append(Asks{.route = "/login/code", .how = "without its state", .press = askForACode, .pressing = {kRequestCode}});

        // Signed in.
        // A go to the page shown keeps it, with what it has read.
        a.append(Asks{.route = "/", .how = "from the sidebar"});
        // Its one entry leads to Home, whose opening is below (where a redirect leads there).
        a.append(Asks{.route = "/copilot", .how = "as a tab"});
        a.append(Asks{.route = "/copilot/interview/session", .how = "from Home's start", .opening = kLiveScreen, .showsItsOpenersObject = true,
                  .back = pressTheLiveScreensBack, .sidebarReadsTheProfile = true});
        a.append(Asks{.route = "/copilot/interview/session", .how = "without a session", .opening = kHome, .openingLater = kHomeLater});
        a.append(Asks{.route = "/copilot/interview/jd-picker", .how = "from Home's job row", .opening = kJobAnalysis,
                  .openingLater = {"GET /api/jd-analysis/attempts"}});
        a.append(Asks{.route = "/copilot/interview/jd-picker", .how = "without its argument", .opening = kHome, .openingLater = kHomeLater});
        a.append(Asks{.route = "/settings", .how = "from the sidebar", .opening = {kProfile}});
        a.append(Asks{.route = "/settings/account-security", .how = "from the settings", .opening = {kProfile}});
        a.append(Asks{.route = "/settings/font-size", .how = "from the settings"});
        a.append(Asks{.route = "/knowledge-base", .how = "from the materials", .opening = kKnowledgeBase, .openingLater = {"GET /api/interview/qa_pairs"},
                  .prepare = putAFinishedImport, .press = openTheImportsReview, .pressing = importReview, .pressingLater = importReviewLater,
                  .sidebarReadsTheProfile = true});
        // The opener's knowledge base read again (its limit, the points, its first page).
        a.append(Asks{.route = "/knowledge-base/purchase", .how = "from the knowledge base", .opening = {"GET /api/interview/qa_pairs/limit", kProfile},
                  .openingLater = {"GET /api/interview/qa_pairs"}, .showsItsOpenersObject = true,
                  .openerGoesOnWith = {kProfile, "GET /api/interview/qa_pairs"}, .sidebarReadsTheProfile = true});
        a.append(Asks{.route = "/knowledge-base/purchase", .how = "without the knowledge base", .opening = kKnowledgeBase,
                  .openingLater = {"GET /api/interview/qa_pairs"}, .sidebarReadsTheProfile = true});
        a.append(Asks{.route = "/jd-analysis", .how = "from the mock interview's form", .opening = kJobAnalysis,
                  .openingLater = {"GET /api/jd-analysis/attempts"}});
        a.append(Asks{.route = "/jd-analysis", .how = "from Home's likely questions", .opening = kJobAnalysis,
                  .openingLater = {"GET /api/jd-analysis/attempts", "GET /api/jd-analysis/attempts/701"}});
        a.append(Asks{.route = "/jd-analysis", .how = "from the materials, compact", .opening = kJobAnalysis,
                  .openingLater = {"GET /api/jd-analysis/attempts"}});
        a.append(Asks{.route = "/mock-interview", .how = "from the sidebar", .opening = kWorkbench, .openingLater = kWorkbenchLater});
        a.append(Asks{.route = "/mock-interview", .how = "from Home with a job", .opening = kWorkbench, .openingLater = kWorkbenchLater});
        // The form of a workbench its page has not loaded: nothing to choose, nothing to send (the
        // workbench's own page is left mid-request above).
        a.append(Asks{.route = "/mock-interview/create", .how = "from the workbench"});
        a.append(Asks{.route = "/mock-interview/create", .how = "without the workbench", .opening = kWorkbench, .openingLater = kWorkbenchLater});
        a.append(Asks{.route = "/mock-interview/live", .how = "from the workbench", .press = startTheMockInterview,
                  .pressing = {"GET /api/mock-interview/session"}, .back = leaveTheMockInterview});
        a.append(Asks{.route = "/mock-interview/live", .how = "without a session", .opening = kWorkbench, .openingLater = kWorkbenchLater});
        a.append(Asks{.route = "/resumes", .how = "from the sidebar", .opening = kMaterials, .openingLater = kMaterialsLater,
                  .prepare = putAFinishedImport, .press = openTheImportsReview, .pressing = importReview, .pressingLater = importReviewLater});
        a.append(Asks{.route = "/resumes", .how = "from Home's resume import", .opening = kMaterials, .openingLater = kMaterialsLater});
        // The import under way is the import service's (the sidebar reads the points again as it
        // moves on); the page itself shows it and asks nothing.
        a.append(Asks{.route = "/resumes/upload", .how = "from the resume import",
                      .services = {"/api/resumes/import_", "/upload-targets/resume/", "/api/user/profile"}});
        a.append(Asks{.route = "/resumes/upload", .how = "without a request", .opening = kMaterials, .openingLater = kMaterialsLater});
        // Skipped, the flow offers points (the paywall) before it leaves.
        a.append(Asks{.route = "/onboarding", .how = "from Home's first start", .press = skipTheFirstRun, .pressing = {"POST /api/onboarding/dismiss"},
                  .pressingLater = {"GET /api/order/points_offer"}, .noWayBack = true});
        // The relay runs on this computer; the written test's pages without a session ask nothing.
        a.append(Asks{.route = "/copilot/pc-relay", .how = "from the sidebar's written test"});
        a.append(Asks{.route = "/copilot/pc-relay", .how = "for an interview"});
        a.append(Asks{.route = "/copilot/pc-relay", .how = "without a purpose"});
        a.append(Asks{.route = "/copilot/written-test/settings", .how = "from a scanned pairing"});
        a.append(Asks{.route = "/copilot/written-test/scanner", .how = "by its path"});
        a.append(Asks{.route = "/copilot/written-test/session", .how = "without a session"});
        a.append(Asks{.route = "/copilot/written-test/unavailable", .how = "by its path"});
        // The editors hand what they edit to their opener's callbacks.
        a.append(Asks{.route = "/resumes/editor/personal-info", .how = "from the resume"});
        a.append(Asks{.route = "/resumes/editor/personal-info", .how = "without its arguments", .opening = kMaterials, .openingLater = kMaterialsLater});
        a.append(Asks{.route = "/resumes/editor/experience", .how = "from the resume"});
        a.append(Asks{.route = "/resumes/editor/education", .how = "from the resume"});
        a.append(Asks{.route = "/resumes/editor/project", .how = "from the resume"});
        a.append(Asks{.route = "/resumes/editor/custom-section", .how = "from the resume"});
        a.append(Asks{.route = "/resumes/editor/custom-section-existing", .how = "from the resume"});
        return a;
    }();
    return all;
}

// One step of the way into a dialog or sheet: a control pressed, or a field given a text.
struct Step {
    QString name;
    // The text typed into the field `name` (its input, where the field wraps one); a press when
    // empty.
    QString text;
    // A step of its own in place of the press (a wait for what the steps before set off, `name`
    // saying what); false when it did not come.
    std::function<bool(RouteWalk &)> act;
};

// A dialog or sheet of a page that sends a request of its own: the page, the steps a person takes
// to the request (the last one sends it), and the request ("METHOD /path"). The page is opened
// with its reads answered; then what the steps send is held (every request whose "METHOD /path"
// begins with `request`).
struct Sheet {
    QString name;
    Visit visit;
    std::function<void(RouteWalk &)> prepare;
    QList<Step> steps;
    QString request;
    // The last step can be pressed again while the request is out (a poll is not pressed).
    bool pressedTwice = true;
    // What the page, still shown once the sheet has closed, reads again when the request has
    // been answered ("METHOD /path"; the knowledge base after an entry was added).
    QStringList pageReadsAfter;
    // A file of this name in the home folder, where the file dialog opens (a picture, or a PDF).
    QString homeFile;
    // Once Home has had its own update check answered, the check offers a forced update, whose
    // installer the installer host serves (trusted by the application's network) and the
    // application downloads into a temporary folder of the row's own.
    bool forcedUpdate = false;
    // The request is that installer's download (`request` is "GET /installers/<name>"): the
    // installer host holds it, its headers sent and its body paused.
    bool download = false;
    // The sheet exists in a compact window too (a phone's width), where its steps are
    // `compactSteps` when there are any.
    bool compact = true;
    QList<Step> compactSteps;
};

// The demo account has used up its free resume imports: the next costs 100 points.
void noFreeImportLeft(RouteWalk &w)
{
    auto &users = w.walk.cloud.area<FakeUserCloud>();
    if (const auto account = users.accountOfPhone(kDemoPhone)) {
        users.setResumeImportTerms(account->userId, 0, 100);
    }
}

// The installer of the update the cloud offers.
const QString kInstaller = QStringLiteral("setup.exe");

FakeInstallerHost &installerHost(RouteWalk &w)
{
    return w.walk.cloud.area<FakeUpdatesCloud>().installerHost();
}

// The update check offers a forced update of the installer host's 64 KiB installer.
void offerAForcedUpdate(RouteWalk &w)
{
    FakeInstallerHost::trustInProcess();
    auto &updates = w.walk.cloud.area<FakeUpdatesCloud>();
    installerHost(w).addInstaller(kInstaller, 64 * 1024);
    updates.setDecisionData(updates.installerDecision(QStringLiteral("force_update"), kInstaller));
}

// The installer host refuses the first download (500).
void refuseTheFirstDownload(RouteWalk &w)
{
    installerHost(w).script(kInstaller, {.status = 500});
}

// The update dialog's first download refused: the dialog offers 重试, and what the application
// has logged meanwhile is the updater's one warning of the refusal.
bool theFirstDownloadRefused(RouteWalk &w)
{
    QStringList warnings;
    bool offered = false;
    {
        const LogCapture log;
        offered = w.walk.waitFor("app-update-retry") != nullptr;
        for (const LogLine &line : log.lines()) {
            const bool ofTheApplication = line.category.startsWith(QLatin1String("vq.")) || line.category.startsWith(QLatin1String("qml"))
                                          || line.category.startsWith(QLatin1String("qt.qml")) || line.category == QLatin1String("js");
            if ((line.type == QtWarningMsg || line.type == QtCriticalMsg) && ofTheApplication) {
                warnings.append(line.category + QStringLiteral(": ") + line.message);
            }
        }
    }
    const bool theRefusal = warnings.size() == 1
                            && warnings.first() == QStringLiteral("vq.WindowsAppUpdater: Windows 应用内更新失败: Exception: 下载返回 500");
    if (!theRefusal) {
        qInfo("logged while the first download was refused: %s", qPrintable(warnings.join(QStringLiteral("; "))));
    }
    return offered && theRefusal;
}

const QList<Sheet> &sheets()
{
    static const QList<Sheet> all = [] {
        const Visit settings{"/settings", "from the sidebar", Opening::go, {}, "settings-screen", "/settings"};
        const Visit home{"/", "from the sidebar", Opening::go, {}, "home-screen", "/"};
        const Visit materials{"/resumes", "from the sidebar", Opening::go, {}, "materials-screen", "/resumes"};
        const Visit accountSecurity{"/settings/account-security", "from the settings", Opening::push, {}, "account-security-screen",
                                    "/settings/account-security"};
        QList<Sheet> s;
        s.append({"the paywall from the settings, its order", settings, {}, {{"settings-buy-now"}, {"paywall-continue"}},
                  "POST /api/order/subscribe"});
        // A compact window draws no sidebar.
        s.append({.name = "the paywall from the sidebar's 购买, its order", .visit = home, .steps = {{"sidebar-purchase"}, {"paywall-continue"}},
                  .request = "POST /api/order/subscribe", .compact = false});
        s.append({"the payment step, its status poll", settings, {}, {{"settings-buy-now"}, {"paywall-continue"}}, "GET /api/order/status/",
                  false});
        s.append({"the redeem code", settings, {}, {{"settings-row-redeem"}, {"redeem-code-field", "VQ2026"}, {"redeem-confirm"}},
                  "POST /api/user/promotion/redeem"});
        s.append({"账号与安全's code", accountSecurity, passTheCaptcha, {{"security-code-button"}}, "POST /api/user/password/request_code"});
        s.append({"the knowledge base's new entry, its save", materials, {},
                  {{"materials-knowledge-base-manual-add"},
                   {"knowledge-base-item-question-field", "离职原因"},
                   {"knowledge-base-item-answer-field", "想在更大的团队里做基础服务。"},
                   {"knowledge-base-item-save"}},
                  "POST /api/interview/qa_pairs", true,
                  {"GET /api/interview/qa_pairs/limit", "GET /api/user/profile", "GET /api/interview/qa_pairs"}});
        s.append({"Home's write-my-answer, its save", home, {},
                  {{"likely-write-answer"}, {"write-my-answer-field", "先讲背景，再讲我做了什么。"}, {"write-my-answer-save"}},
                  "POST /api/interview/qa_pairs"});
        // The first resume's latest analysis, read as its drawer opens on it; the materials page
        // beneath reads on with its own polls of the analyses under way.
        s.append({"the resume drawer's analysis", materials, {}, {{"materials-resume-badge-101"}}, "GET /api/resume-analysis/attempts/502",
                  false, {"GET /api/resume-analysis/attempts", "GET /api/jd-analysis/attempts"}});
        // A screenshot chosen in the file dialog, uploaded as it is attached; in a compact window
        // the page opens on its list of analyses, whose 新建 opens the form.
        s.append({.name = "the job description's image picker, its upload",
                  .visit = {"/jd-analysis", "from the mock interview's form", Opening::push, {}, "jd-analysis-screen", "/jd-analysis"},
                  .steps = {{"jd-analysis-upload-image"}, {"file-open-row-shot.png"}, {"file-open-accept"}},
                  .request = "POST /api/jd-analysis/images",
                  .pressedTwice = false,
                  .homeFile = "shot.png",
                  .compactSteps = {{"jd-analysis-add"}, {"jd-analysis-upload-image"}, {"file-open-row-shot.png"}, {"file-open-accept"}}});
        // With no free import left, an import costs points: the balance and the price are read
        // before its payment dialog asks (the import itself, once confirmed, is the import
        // service's, whatever page is shown).
        s.append({"the resume import, its read before the payment dialog", materials, noFreeImportLeft,
                  {{"materials-resume-import"}, {"file-open-row-resume.pdf"}, {"file-open-accept"}}, "GET /api/user/profile", false, {},
                  "resume.pdf"});
        // The expanded detail's switch to the other resume, its read: Escape waits while it runs,
        // and once answered the other resume's panel reads its analyses (over the materials page,
        // which reads on with its own polls of the analyses under way).
        // A compact window shows the resume as a page of its own, without the switch.
        s.append({.name = "the expanded resume detail's switch, its read",
                  .visit = materials,
                  .steps = {{"materials-resume-badge-101"}, {"resume-switcher"}, {"resume-switcher-entry-102"}},
                  .request = "GET /api/resumes/102",
                  .pageReadsAfter = {"GET /api/resume-analysis/attempts", "GET /api/jd-analysis/attempts", "GET /api/resume-analysis/config",
                                     "GET /api/user/profile", "GET /api/resume-analysis/attempts/505"},
                  .compact = false});
        // The settings' 检查更新 with a forced update on offer: the check (answered on a page still
        // shown, it opens the update dialog, which downloads), then the update dialog's download
        // (which begins as the dialog opens: no press), then its 重试 after a refused first
        // download.
        s.append({.name = "the settings' update check",
                  .visit = settings,
                  .steps = {{"settings-row-check-update"}},
                  .request = "POST /api/app/update/check",
                  .pageReadsAfter = {"GET /installers/setup.exe"},
                  .forcedUpdate = true});
        s.append({.name = "the update dialog, its download",
                  .visit = settings,
                  .steps = {{"settings-row-check-update"}},
                  .request = "GET /installers/setup.exe",
                  .pressedTwice = false,
                  .forcedUpdate = true,
                  .download = true});
        s.append({.name = "the update dialog, its download's retry",
                  .visit = settings,
                  .prepare = refuseTheFirstDownload,
                  .steps = {{"settings-row-check-update"}, {"the first download refused", {}, theFirstDownloadRefused}, {"app-update-retry"}},
                  .request = "GET /installers/setup.exe",
                  .forcedUpdate = true,
                  .download = true});
        return s;
    }();
    return all;
}

// What the page shown at a visit reads on its own clock for as long as it is shown, whatever its
// sheets do, "GET /path?query" each: the materials page's badges read the analyses again 2 s after
// each read while one runs (the demo's #505 runs for twenty seconds after the cloud was seeded),
// and its job descriptions 8 s after each read while one runs. On a slow build those polls fall
// between a sheet's answers; a sheet's own requests are of other kinds.
QStringList pollsOfThePage(const Visit &visit)
{
    if (visit.shownAt == QLatin1String("/resumes")) {
        return {QStringLiteral("GET /api/resume-analysis/attempts?page=1"), QStringLiteral("GET /api/jd-analysis/attempts?page=1")};
    }
    return {};
}

// The sheet's steps in a window of that size.
const QList<Step> &stepsOf(const Sheet &sheet, QSize window)
{
    return window == kCompact && !sheet.compactSteps.isEmpty() ? sheet.compactSteps : sheet.steps;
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

// "METHOD /path" of a request, without its query.
QString kindOf(const RecordedRequest &request)
{
    return QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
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

// A row's name: the visit, ", pressed" for its press.
QString rowName(const Visit &visit, Phase phase)
{
    return visit.route + QLatin1Char(' ') + visit.how + (phase == Phase::pressing ? QStringLiteral(", pressed") : QString());
}

// The phases in which a visit's page asks something.
QList<Phase> askingPhases(const Asks &asks)
{
    QList<Phase> phases;
    if (!asks.opening.isEmpty()) {
        phases.append(Phase::opening);
    }
    if (!asks.pressing.isEmpty()) {
        phases.append(Phase::pressing);
    }
    return phases;
}

// Whether the visit's page shows the sidebar with its account menu (in the walk's wide window): a
// tab's page, or a page framed beside the sidebar.
bool showsTheAccountMenu(const Visit &visit)
{
    if (!visit.signedIn) {
        return false;
    }
    ServiceRegistry registry;
    RouteContext context{registry, buildPlatform()};
    const RouteTable table = appRouteTable(context);
    return std::any_of(table.routes.cbegin(), table.routes.cend(), [&visit](const RouteDefinition &route) {
        return route.path == pathOf(visit.shownAt) && (route.inShell || route.sidebarFramed);
    });
}

// The rows of the visits that ask the cloud something and can be left `way`; with `alone`, one
// row for each kind of request a page's reads send in `only` (in both phases when none).
void visitRows(Leaving way, bool alone = false, std::optional<Phase> only = std::nullopt)
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<QString>("held");
    const QList<Visit> &visits = vq::test::visits();
    for (int i = 0; i < visits.size(); ++i) {
        const Visit &visit = visits[i];
        const Asks *asks = asksOf(visit);
        if (!asks) {
            continue;
        }
        if ((way == Leaving::back && (visit.opening != Opening::push || asks->noWayBack)) || (way == Leaving::expiredLogin && !visit.signedIn)
            || (way == Leaving::signOut && !showsTheAccountMenu(visit))) {
            continue;
        }
        for (Phase phase : askingPhases(*asks)) {
            if (only && phase != *only) {
                continue;
            }
            if (!alone) {
                QTest::newRow(qPrintable(rowName(visit, phase))) << i << phase << QString();
                continue;
            }
            for (const QString &kind : asks->all(phase)) {
                QTest::newRow(qPrintable(rowName(visit, phase) + QStringLiteral(", holding ") + kind)) << i << phase << kind;
            }
        }
    }
}

} // namespace

class TestLateAnswers : public QObject
{
    Q_OBJECT

private:
    // The visit opened with what it asks held (or only the row's kind of request), left `way`,
    // then answered.
    static void leaveMidRequest(Leaving way, QSize window = QSize())
    {
        QFETCH(int, index);
        QFETCH(Phase, phase);
        QFETCH(QString, held);
        const Visit &visit = visits().at(index);
        const Asks *asks = asksOf(visit);
        QVERIFY(asks);
        RouteWalk w;
        w.windowSize = window;
        QPointer<QQuickItem> screen = openHolding(w, visit, *asks, phase, held.isEmpty() ? Holding::first : Holding::alone, held);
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
        } else if (way == Leaving::signOut) {
            destination = QStringLiteral("/landing");
            shown = "landing-screen";
            QVERIFY(signOutFromTheAccountMenu(w));
        } else if (way == Leaving::trayQuit) {
            leaveByTheTraysQuit(w, screen, *asks);
            return;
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
                const QList<Exchange *> waiting = cloud.held();
                const auto first = std::find_if(waiting.begin(), waiting.end(), [](const Exchange *exchange) { return !exchange->request().webSocket; });
                QVERIFY(first != waiting.end());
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

        // The answers, late: the gone page neither reads on nor asks for more.
        const QStringList after = sentOnceAnswered(w, [&](const RecordedRequest &request) {
            const bool openers = way == Leaving::back && asks->openerGoesOnWith.contains(kindOf(request));
            return isServiceRequest(*asks, request) || openers;
        });
        QVERIFY2(after.isEmpty(), qPrintable(QStringLiteral("sent once the answers came: ") + after.join(QStringLiteral(", "))));
        QCOMPARE(pathOf(w.walk.location()), destination);
        QVERIFY(shownScreen(w, QString::fromLatin1(shown)));
        QVERIFY(drawnFrame(w.walk.view));
    }

    // The tray's 退出砺言 with the page's requests held: the window goes, the application with it,
    // and its services once what its end began has ended; then the held requests are answered
    // into the closed connections. Nothing crashes, nothing more is asked, nothing is logged.
    // `readsOnceWritten`: what the page reads again once a write of the user's it sent has been
    // answered ("METHOD /path"); while the quit waits for that write, the page is still shown and
    // reads them as the answer comes, just before the window goes.
    static void leaveByTheTraysQuit(RouteWalk &w, const QPointer<QQuickItem> &screen, const Asks &asks, const QStringList &readsOnceWritten = {})
    {
        FakeCloud &cloud = w.walk.cloud;
        const QPointer<QNetworkAccessManager> network(&appNetwork(w.walk));
        // Requests asked before the quit that wait in the application's network for one of the
        // held requests' connections go out once those are answered, if the network is still
        // there then (its services end after the window): they were asked before, not after.
        QStringList askedBefore = awaitedRequests(w.walk).unanswered;
        w.programWindow.trayExit();
        bool waitedForAWrite = false;
        if (w.walk.window && QTest::qWaitFor([&w] {
                const QObject *wait = findOpenPopupIn(w.walk.view, QStringLiteral("quit-wait-dialog"));
                return wait && wait->property("opened").toBool();
            }, 2000)) {
            // A write of the user's is held (the close guard is on for it): the program says it
            // saves and ends once the cloud has answered the write, not before; a write the cloud
            // refuses is asked about, and the user quits all the same.
            QVERIFY(w.programWindow.closeGuard());
            QVERIFY(!screen.isNull());
            waitedForAWrite = true;
            cloud.releaseHeld();
            WALK_TRY_VERIFY(!w.walk.window || w.walk.item("quit-wait-quit-anyway"));
            if (w.walk.window) {
                QVERIFY(pressWhenActive(w, "quit-wait-quit-anyway"));
                WALK_TRY_VERIFY(!w.walk.window);
            }
        }
        if (w.walk.window) {
            // A session under way keeps the close guard on: the host asks the application first,
            // which asks "结束面试？"; ended (its stop carried to the cloud), it has the host quit.
            QVERIFY(w.programWindow.closeGuard());
            QVERIFY(pressWhenActive(w, "confirm-yes"));
            WALK_TRY_VERIFY(!w.walk.window);
        }
        QVERIFY(screen.isNull());
        const qsizetype before = cloud.requests().size();
        // The opener's object went with its page.
        w.held.clear();
        w.arguments.reset();
        cloud.releaseHeld();
        WALK_TRY_VERIFY(network.isNull());
        QVERIFY(cloudRoundTrip(cloud));
        QStringList after;
        // The page's reads once its write was answered, sent while the window was still there,
        // may reach the cloud only now: each once.
        QStringList readsSentBefore = waitedForAWrite ? readsOnceWritten : QStringList();
        const QList<RecordedRequest> &all = cloud.requests();
        for (qsizetype i = before; i < all.size(); ++i) {
            if (isPageRequest(all[i]) && !isServiceRequest(asks, all[i]) && !readsSentBefore.removeOne(kindOf(all[i]))
                && !askedBefore.removeOne(requestTarget(all[i]))) {
                after.append(requestTarget(all[i]));
            }
        }
        QVERIFY2(after.isEmpty(), qPrintable(QStringLiteral("sent after the quit: ") + after.join(QStringLiteral(", "))));
    }

    // The sheet's page opened with its reads answered, and the steps taken with the sheet's
    // request held: the page's screen, or null after a failure.
    static QQuickItem *openTheSheetHolding(RouteWalk &w, const Sheet &sheet)
    {
        w.walk.signInBeforeStart();
        if (!w.walk.start()) {
            QTest::qFail("the application did not start", __FILE__, __LINE__);
            return nullptr;
        }
        if (w.windowSize.isValid()) {
            w.walk.view.resize(w.windowSize);
        }
        QQuickItem *home = shownScreen(w, QStringLiteral("home-screen"));
        if (!home || !settledButHeld(w.walk)) {
            QTest::qFail("Home never settled", __FILE__, __LINE__);
            return nullptr;
        }
        if (sheet.forcedUpdate) {
            offerAForcedUpdate(w);
        }
        if (sheet.prepare) {
            sheet.prepare(w);
        }
        if (sheet.visit.opening == Opening::push) {
            w.walk.root->router()->push(sheet.visit.route);
        } else {
            w.walk.root->router()->go(sheet.visit.route);
        }
        QQuickItem *screen = shownScreen(w, sheet.visit.screen);
        if (!screen || !settledButHeld(w.walk)) {
            QTest::qFail(qPrintable(sheet.visit.screen + QStringLiteral(" never settled")), __FILE__, __LINE__);
            return nullptr;
        }
        const QString request = sheet.request;
        const qsizetype before = w.walk.cloud.requests().size();
        w.walk.cloud.holdWhere([request](const RecordedRequest &recorded) { return kindOf(recorded).startsWith(request); });
        if (sheet.download) {
            installerHost(w).holdDownloads(true);
        }
        for (const Step &step : stepsOf(sheet, w.windowSize)) {
            if (!takeStep(w, step)) {
                QTest::qFail(qPrintable(QStringLiteral("no step ") + step.name), __FILE__, __LINE__);
                return nullptr;
            }
        }
        if (!QTest::qWaitFor([&w, &sheet] { return heldOf(w, sheet) > 0; }, kPatience) || !settledButHeld(w.walk)) {
            QTest::qFail(qPrintable(QStringLiteral("the sheet never asked for ") + sheet.request + QStringLiteral("; it asked for ")
                                    + pageRequestsSince(w.walk.cloud, before).join(QStringLiteral(", "))),
                         __FILE__, __LINE__);
            return nullptr;
        }
        return screen;
    }
    static bool takeStep(RouteWalk &w, const Step &step)
    {
        if (step.act) {
            return step.act(w);
        }
        if (step.text.isEmpty()) {
            return pressWhenActive(w, qPrintable(step.name));
        }
        QQuickItem *field = w.walk.waitFor(qPrintable(step.name));
        QQuickItem *input = field ? findShownItem(field, QStringLiteral("field-input")) : nullptr;
        return field && (input ? input : field)->setProperty("text", step.text);
    }
    static qsizetype heldOf(RouteWalk &w, const Sheet &sheet)
    {
        if (sheet.download) {
            return installerHost(w).pausedDownloads();
        }
        const QList<Exchange *> held = w.walk.cloud.held();
        return std::count_if(held.begin(), held.end(), [&sheet](const Exchange *exchange) { return kindOf(exchange->request()).startsWith(sheet.request); });
    }

    // A sheet's request held, the sheet left `way` (pressed a second time first, with `twice`),
    // then answered: nothing crashes, nothing more is asked, nothing is logged.
    static void leaveASheetMidRequest(SheetLeaving way, bool twice = false, QSize window = QSize())
    {
        QFETCH(int, index);
        const Sheet &sheet = sheets().at(index);
        // The file dialog opens in the home folder; the updater downloads into the temporary one.
        QTemporaryDir home;
        QTemporaryDir temporary;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldTemporary = qgetenv("TMPDIR");
        const auto restoreHome = qScopeGuard([oldHome, oldTemporary] {
            qputenv("HOME", oldHome);
            if (oldTemporary.isNull()) {
                qunsetenv("TMPDIR");
            } else {
                qputenv("TMPDIR", oldTemporary);
            }
        });
        if (sheet.forcedUpdate) {
            qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        }
        if (sheet.homeFile.endsWith(QLatin1String(".png"))) {
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(Qt::white);
            QVERIFY(picture.save(home.filePath(sheet.homeFile), "PNG"));
        } else if (!sheet.homeFile.isEmpty()) {
            QFile pdf(home.filePath(sheet.homeFile));
            QVERIFY(pdf.open(QIODevice::WriteOnly) && pdf.write("%PDF-1.4\n%resume\n") > 0);
        }
        if (!sheet.homeFile.isEmpty()) {
            qputenv("HOME", QFile::encodeName(home.path()));
        }
        RouteWalk w;
        w.windowSize = window;
        const QPointer<QQuickItem> screen = openTheSheetHolding(w, sheet);
        if (QTest::currentTestFailed()) {
            return;
        }
        FakeCloud &cloud = w.walk.cloud;
        if (twice) {
            // A control the first press turned off, or hid, takes no second press.
            QQuickItem *control = w.walk.item(qPrintable(stepsOf(sheet, window).constLast().name));
            if (control && control->isEnabled()) {
                const ScreenReaderOn screenReader;
                (void)actOn(control, kPress);
            }
            QVERIFY(settledButHeld(w.walk));
            QCOMPARE(heldOf(w, sheet), qsizetype(1));
        }
        cloud.holdWhere({});
        // The downloads the leaving sets off, and those once the answers have come, are counted.
        const int downloads = sheet.forcedUpdate ? installerHost(w).requestCount(kInstaller) : 0;
        if (sheet.forcedUpdate) {
            installerHost(w).holdDownloads(false);
        }
        if (way == SheetLeaving::trayQuit) {
            leaveByTheTraysQuit(w, screen, Asks{}, sheet.pageReadsAfter);
            if (sheet.forcedUpdate) {
                // The download held, answered into the closed connection.
                installerHost(w).resume();
                QVERIFY(cloudRoundTrip(cloud));
                QCOMPARE(installerHost(w).requestCount(kInstaller), downloads);
            }
            return;
        }
        if (way == SheetLeaving::closed) {
            QTest::keyClick(&w.walk.view, Qt::Key_Escape);
        } else if (way == SheetLeaving::go) {
            w.walk.root->router()->go(QStringLiteral("/copilot"));
            WALK_TRY_VERIFY(screen.isNull());
        } else {
            QVERIFY(w.walk.tokens->stored);
            cloud.area<FakeUserCloud>().revokeToken(*w.walk.tokens->stored);
            const auto profile = awaitTask(w.registry().get<UserApi>().getProfile(), kPatience);
            QCOMPARE(profile->errorAs<ApiError>()->httpStatusCode(), 401);
            WALK_TRY_COMPARE(pathOf(w.walk.location()), QStringLiteral("/login"));
            WALK_TRY_VERIFY(screen.isNull());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(settledButHeld(w.walk));
        const QString location = w.walk.location();
        if (sheet.download) {
            installerHost(w).resume();
        }
        // A sheet closed leaves its page shown, which goes on with its own polls.
        const QStringList polls = pollsOfThePage(sheet.visit);
        QStringList after = sentOnceAnswered(w, [&](const RecordedRequest &request) {
            return way == SheetLeaving::closed && (sheet.pageReadsAfter.contains(kindOf(request)) || polls.contains(requestTarget(request)));
        });
        if (sheet.forcedUpdate) {
            // The download held, or the one a sheet still shown sets off once answered, ends with
            // the installer whole in the application's updater, whichever page is shown; no other
            // download begins.
            const QString download = QStringLiteral("GET /installers/") + kInstaller;
            const bool goesOn = way == SheetLeaving::closed && sheet.pageReadsAfter.contains(download);
            if (sheet.download || goesOn) {
                WALK_TRY_COMPARE(w.registry().get<WindowsAppUpdater>().phase(), WindowsUpdatePhase::readyToInstall);
            }
            for (int i = downloads + (goesOn ? 1 : 0); i < installerHost(w).requestCount(kInstaller); ++i) {
                after.append(download);
            }
        }
        QVERIFY2(after.isEmpty(), qPrintable(QStringLiteral("sent once the answers came: ") + after.join(QStringLiteral(", "))));
        QCOMPARE(w.walk.location(), location);
        QVERIFY(drawnFrame(w.walk.view));
    }
    // The rows of the sheets (those pressed twice, with `twice`; those a compact window has, with
    // `compact`).
    static void sheetRows(bool twice = false, bool compact = false)
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < sheets().size(); ++i) {
            if ((!twice || sheets()[i].pressedTwice) && (!compact || sheets()[i].compact)) {
                QTest::newRow(qPrintable(sheets()[i].name)) << i;
            }
        }
    }

    // The held requests answered once everything else has settled, and what the pages sent
    // after them, "GET /path?query" each: neither the analytics reports nor the requests that
    // waited in the application's network for a connection (asked before, they go out now), nor
    // those `expected` takes. Empty after a failure.
    static QStringList sentOnceAnswered(RouteWalk &w, const std::function<bool(const RecordedRequest &)> &expected)
    {
        FakeCloud &cloud = w.walk.cloud;
        const qsizetype before = cloud.requests().size();
        QStringList waiting = awaitedRequests(w.walk).unanswered;
        cloud.releaseHeld();
        if (!settledButHeld(w.walk)) {
            QTest::qFail("the answers never settled", __FILE__, __LINE__);
            return {};
        }
        QStringList after;
        const QList<RecordedRequest> &all = cloud.requests();
        for (qsizetype i = before; i < all.size(); ++i) {
            if (isPageRequest(all[i]) && !expected(all[i]) && !waiting.removeOne(requestTarget(all[i]))) {
                after.append(requestTarget(all[i]));
            }
        }
        return after;
    }

    // What openHolding holds in its phase: nothing, every request (checked against the entry's
    // first requests), or the requests of one kind alone (the page's others answered).
    enum class Holding {
        nothing,
        first,
        alone,
    };

    // Starts the application (signed in for a page of the signed-in user) over the cloud the
    // entry prepares, lets its start page read what it reads, opens the visit and, for the
    // pressing phase, lets the page have its answers and presses its first press; what the phase
    // sends is held as `holding` says and, holding its first requests, checked against the entry.
    // The visit's page, or null after a failure. `from` is set to the number of requests recorded
    // before the phase.
    static QQuickItem *openHolding(RouteWalk &w, const Visit &visit, const Asks &asks, Phase phase, Holding holding,
                                   const QString &alone = QString(), qsizetype *from = nullptr)
    {
        if (asks.prepare) {
            asks.prepare(w);
        }
        if (visit.signedIn) {
            w.walk.signInBeforeStart();
        }
        if (!w.walk.start()) {
            QTest::qFail("the application did not start", __FILE__, __LINE__);
            return nullptr;
        }
        if (w.windowSize.isValid()) {
            w.walk.view.resize(w.windowSize);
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
        if (phase == Phase::opening) {
            holdFrom(w, asks, holding, alone, from, Phase::opening);
        }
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
        if (phase == Phase::pressing) {
            if (!settledButHeld(w.walk)) {
                QTest::qFail("the page's reads never settled", __FILE__, __LINE__);
                return nullptr;
            }
            holdFrom(w, asks, holding, alone, from, Phase::pressing);
            if (!asks.press || !asks.press(w, screen)) {
                QTest::qFail("the page's first press could not be made", __FILE__, __LINE__);
                return nullptr;
            }
        }
        QStringList expected = holding == Holding::first ? asks.first(phase) : holding == Holding::alone ? QStringList{alone} : QStringList();
        if (w.windowSize == kCompact && asks.sidebarReadsTheProfile) {
            expected.removeAll(kProfile);
        }
        expected.sort();
        (void)QTest::qWaitFor([&w, &expected] { return asksAll(w, expected); }, kPatience);
        if (!settledButHeld(w.walk)) {
            QTest::qFail("the page's requests never settled", __FILE__, __LINE__);
            return nullptr;
        }
        const QStringList asked = askedRequests(w);
        // Held alone, the kind's requests are held; the page's others have been answered.
        if (holding == Holding::alone ? !asked.contains(alone) : asked != expected) {
            QTest::qFail(qPrintable(QStringLiteral("the page asks for \"%1\"; its entry says \"%2\"")
                                        .arg(asked.join(QStringLiteral("\", \"")), expected.join(QStringLiteral("\", \"")))),
                         __FILE__, __LINE__);
            return nullptr;
        }
        return screen;
    }

    // From now on the cloud holds what `holding` says of what `phase` sends (while the press is
    // answered, the page's own polls pass); `from`, when given, is set to the number of requests
    // recorded so far.
    static void holdFrom(RouteWalk &w, const Asks &asks, Holding holding, const QString &alone, qsizetype *from, Phase phase)
    {
        if (from) {
            *from = w.walk.cloud.requests().size();
        }
        w.walk.cloud.holdWhere([&asks, holding, alone, phase](const RecordedRequest &request) {
            const bool ofThePhase = phase == Phase::opening || !asks.readsOnItsOwn(kindOf(request));
            const bool ofTheKind = (holding == Holding::first && ofThePhase) || (holding == Holding::alone && kindOf(request) == alone);
            return ofTheKind && isPageRequest(request) && !isServiceRequest(asks, request);
        });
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

    // Every route of this build's table is left here: a route added to the table without a visit
    // and an entry fails this suite itself.
    void everyRouteIsListed()
    {
        ServiceRegistry registry;
        RouteContext context{registry, buildPlatform()};
        QStringList unlisted;
        for (const RouteDefinition &route : appRouteTable(context).routes) {
            const bool listed = std::any_of(allAsks().cbegin(), allAsks().cend(), [&route](const Asks &asks) { return asks.route == route.path; });
            if (!listed) {
                unlisted.append(route.path);
            }
        }
        QVERIFY2(unlisted.isEmpty(), qPrintable(QStringLiteral("routes of the table without an entry: ") + unlisted.join(QStringLiteral(", "))));
    }

    // A page listed as asking nothing as it opens asks nothing then.
    void pagesThatAskNothing_data()
    {
        QTest::addColumn<int>("index");
        const QList<Visit> &all = visits();
        for (int i = 0; i < all.size(); ++i) {
            const Asks *asks = asksOf(all[i]);
            if (asks && asks->opening.isEmpty()) {
                QTest::newRow(qPrintable(all[i].route + QLatin1Char(' ') + all[i].how)) << i;
            }
        }
    }
    void pagesThatAskNothing()
    {
        QFETCH(int, index);
        const Visit &visit = visits().at(index);
        RouteWalk w;
        QVERIFY(openHolding(w, visit, *asksOf(visit), Phase::opening, Holding::first));
    }

    // With nothing held, each page sends what its entry says, first and later, and nothing else,
    // as it opens and on its press.
    void whatEachPageReads_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<Phase>("phase");
        const QList<Visit> &all = visits();
        for (int i = 0; i < all.size(); ++i) {
            if (const Asks *asks = asksOf(all[i])) {
                for (Phase phase : askingPhases(*asks)) {
                    QTest::newRow(qPrintable(rowName(all[i], phase))) << i << phase;
                }
            }
        }
    }
    void whatEachPageReads()
    {
        QFETCH(int, index);
        QFETCH(Phase, phase);
        const Visit &visit = visits().at(index);
        const Asks &asks = *asksOf(visit);
        RouteWalk w;
        qsizetype from = 0;
        QVERIFY(openHolding(w, visit, asks, phase, Holding::nothing, QString(), &from));
        QSet<QString> sent;
        const QList<RecordedRequest> &all = w.walk.cloud.requests();
        for (qsizetype i = from; i < all.size(); ++i) {
            const bool ownPoll = phase == Phase::pressing && asks.readsOnItsOwn(kindOf(all[i]));
            if (isPageRequest(all[i]) && !isServiceRequest(asks, all[i]) && !ownPoll) {
                sent.insert(kindOf(all[i]));
            }
        }
        QStringList kinds(sent.begin(), sent.end());
        kinds.sort();
        QCOMPARE(kinds.join(QStringLiteral(", ")), asks.all(phase).join(QStringLiteral(", ")));
    }

    // Each kind of request a page's reads send held alone (its others answered, so that the
    // reads get that far), as it opens and on its press, and the page left by a go elsewhere.
    void eachReadHeldAloneAsItOpens_data() { visitRows(Leaving::go, true, Phase::opening); }
    void eachReadHeldAloneAsItOpens() { leaveMidRequest(Leaving::go); }
    void eachReadHeldAloneOnItsPress_data() { visitRows(Leaving::go, true, Phase::pressing); }
    void eachReadHeldAloneOnItsPress() { leaveMidRequest(Leaving::go); }
    // Everything a page asks first held at once, and the page left each way.
    void leftByAGoElsewhere_data() { visitRows(Leaving::go); }
    void leftByAGoElsewhere() { leaveMidRequest(Leaving::go); }
    void leftByBack_data() { visitRows(Leaving::back); }
    void leftByBack() { leaveMidRequest(Leaving::back); }
    void leftByAnExpiredLogin_data() { visitRows(Leaving::expiredLogin); }
    void leftByAnExpiredLogin() { leaveMidRequest(Leaving::expiredLogin); }
    // The same in a compact window (a phone's width), where the pages show their compact layouts.
    void leftByAGoElsewhereInACompactWindow_data() { visitRows(Leaving::go); }
    void leftByAGoElsewhereInACompactWindow() { leaveMidRequest(Leaving::go, kCompact); }
    void leftByBackInACompactWindow_data() { visitRows(Leaving::back); }
    void leftByBackInACompactWindow() { leaveMidRequest(Leaving::back, kCompact); }
    void leftByAnExpiredLoginInACompactWindow_data() { visitRows(Leaving::expiredLogin); }
    void leftByAnExpiredLoginInACompactWindow() { leaveMidRequest(Leaving::expiredLogin, kCompact); }
    void leftBySigningOut_data() { visitRows(Leaving::signOut); }
    void leftBySigningOut() { leaveMidRequest(Leaving::signOut); }
    void leftByTheTraysQuit_data() { visitRows(Leaving::trayQuit); }
    void leftByTheTraysQuit() { leaveMidRequest(Leaving::trayQuit); }

    // The dialogs and sheets that send requests of their own, left while a request is out: closed
    // (Escape), by a go elsewhere, by an expired login, by the tray's 退出砺言; and pressed a second
    // time while the first request is out, which sends nothing more, then closed.
    void sheetsClosedMidRequest_data() { sheetRows(); }
    void sheetsClosedMidRequest() { leaveASheetMidRequest(SheetLeaving::closed); }
    void sheetsLeftByAGoElsewhere_data() { sheetRows(); }
    void sheetsLeftByAGoElsewhere() { leaveASheetMidRequest(SheetLeaving::go); }
    void sheetsLeftByAnExpiredLogin_data() { sheetRows(); }
    void sheetsLeftByAnExpiredLogin() { leaveASheetMidRequest(SheetLeaving::expiredLogin); }
    void sheetsLeftByTheTraysQuit_data() { sheetRows(); }
    void sheetsLeftByTheTraysQuit() { leaveASheetMidRequest(SheetLeaving::trayQuit); }
    void sheetsPressedTwice_data() { sheetRows(true); }
    void sheetsPressedTwice() { leaveASheetMidRequest(SheetLeaving::closed, true); }
    // The same in a compact window, where the sheet exists there.
    void sheetsClosedMidRequestInACompactWindow_data() { sheetRows(false, true); }
    void sheetsClosedMidRequestInACompactWindow() { leaveASheetMidRequest(SheetLeaving::closed, false, kCompact); }
    void sheetsLeftByAGoElsewhereInACompactWindow_data() { sheetRows(false, true); }
    void sheetsLeftByAGoElsewhereInACompactWindow() { leaveASheetMidRequest(SheetLeaving::go, false, kCompact); }
    void sheetsLeftByAnExpiredLoginInACompactWindow_data() { sheetRows(false, true); }
    void sheetsLeftByAnExpiredLoginInACompactWindow() { leaveASheetMidRequest(SheetLeaving::expiredLogin, false, kCompact); }
    void sheetsLeftByTheTraysQuitInACompactWindow_data() { sheetRows(false, true); }
    void sheetsLeftByTheTraysQuitInACompactWindow() { leaveASheetMidRequest(SheetLeaving::trayQuit, false, kCompact); }
    void sheetsPressedTwiceInACompactWindow_data() { sheetRows(true, true); }
    void sheetsPressedTwiceInACompactWindow() { leaveASheetMidRequest(SheetLeaving::closed, true, kCompact); }

    // A mock interview under way (its socket open, the host's engine running) when the program
    // ends: its close guard has the host ask first. "结束面试" to the tray's 退出砺言 ends the
    // session and then the program; "结束面试" to the window's close ends it and leaves the window
    // open on the ended session, whose close hides it, and the tray's 退出砺言 then ends the
    // program at once; a question left unanswered ends the program when the host's wait runs out,
    // with the session and its question still there. Each way the
    // socket closes, the host's engine stops, the services go, nothing more is asked of the cloud
    // once the window has gone, and nothing is logged; the walk then ends without a visit to Home.
    void aMockInterviewUnderWayWhenTheProgramEnds_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("the tray's 退出砺言, 结束面试") << "quit";
        QTest::newRow("the window's close, 结束面试, then the tray's 退出砺言") << "close";
        QTest::newRow("the tray's 退出砺言, left unanswered") << "unanswered";
    }
    void aMockInterviewUnderWayWhenTheProgramEnds()
    {
        QFETCH(QString, way);
        const auto visit = std::find_if(visits().cbegin(), visits().cend(), [](const Visit &candidate) {
            return candidate.route == QLatin1String("/mock-interview/live") && candidate.how == QLatin1String("from the workbench");
        });
        QVERIFY(visit != visits().cend());
        RouteWalk w;
        QVERIFY(openHolding(w, *visit, *asksOf(*visit), Phase::pressing, Holding::nothing));
        FakeCloud &cloud = w.walk.cloud;
        auto &sessions = cloud.area<FakeMockSessionCloud>();
        WALK_TRY_VERIFY(sessions.lastPeer() && sessions.lastPeer()->isConnected());
        WALK_TRY_VERIFY(w.engine.running);
        WALK_TRY_VERIFY(w.programWindow.closeGuard());
        const QPointer<QNetworkAccessManager> network(&appNetwork(w.walk));

        if (way == QLatin1String("close")) {
            // The window stays open on the ended session; closed again, it hides to the tray.
            QVERIFY(!w.walk.view.close());
            QVERIFY(pressWhenActive(w, "confirm-yes"));
            WALK_TRY_VERIFY(!w.engine.running);
            WALK_TRY_VERIFY(!w.programWindow.closeGuard());
            QVERIFY(w.walk.view.isVisible());
            QVERIFY(!w.walk.view.close());
            QVERIFY(!w.walk.view.isVisible());
            w.programWindow.trayExit();
        } else {
            w.programWindow.trayExit();
            QVERIFY(w.walk.waitFor("confirm-yes"));
            if (way == QLatin1String("quit")) {
                QVERIFY(pressWhenActive(w, "confirm-yes"));
            } else {
                QVERIFY(w.walk.window);
                w.programWindow.guardTimer().fire();
            }
        }
        WALK_TRY_VERIFY(!w.walk.window);
        const qsizetype before = cloud.requests().size();
        WALK_TRY_VERIFY(!sessions.lastPeer()->isConnected());
        WALK_TRY_VERIFY(!w.engine.running);
        WALK_TRY_VERIFY(network.isNull());
        QVERIFY(cloudRoundTrip(cloud));
        QCOMPARE(pageRequestsSince(cloud, before), QStringList());
    }
};

VQ_TEST_MAIN(TestLateAnswers)
#include "tst_late_answers.moc"
