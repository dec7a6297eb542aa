// What comes late from elsewhere than the cloud, over the whole application (route_visits.h): the
// answers of the host to what the application asked of it, the timers of the pages that went, and
// another account signed in on the same home folder while the first one's answers are on their
// way. The host's replies are held at its end of the channels (host_end.h), the timers run on a
// clock the test moves, the cloud holds what a page asks. Nothing may crash, nothing is logged (no
// QML warning, no warning of the application's own categories), and nothing of the first account
// is shown, kept on disk or sent under the second.

#include "app_warnings.h"
#include "late_answers.h"
#include "qml_modules.h"
#include "route_visits.h"
#include "suite_main.h"

#include "accessibility.h"
#include "fake_clock.h"
#include "fake_cloud_analysis.h"
#include "fake_cloud_jd_analysis.h"
#include "fake_cloud_knowledge_base.h"
#include "fake_cloud_mock_prep.h"
#include "fake_cloud_onboarding.h"
#include "storage/json_file_preferences_store.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <algorithm>

using namespace vq;
using namespace vq::test;

// The helpers of this suite, apart from those of the suites compiled beside it.
namespace late_elsewhere {

// The second account: a number signed up after the demo, past its first run, with a resume and a
// balance of its own.
struct SecondAccount {
    static constexpr auto phone = "+8613900139001";
    static constexpr auto digits = "13900139001";
    static constexpr auto password = "second-password";
    static constexpr auto resumeTitle = "测试工程师简历";
    static constexpr qint64 points = 300;
    QString userId;
};

SecondAccount addTheSecondAccount(FakeCloud &cloud)
{
    SecondAccount second;
    auto &users = cloud.area<FakeUserCloud>();
    second.userId = users.addAccount(QLatin1String(SecondAccount::phone), QLatin1String(SecondAccount::password));
    users.addPoints(second.userId, SecondAccount::points);
    cloud.area<FakeOnboardingCloud>().setShowOnboarding(second.userId, false);
    cloud.area<FakeInterviewCloud>().addResume(QLatin1String(SecondAccount::resumeTitle), {}, {}, second.userId);
    return second;
}

// What the first account has that a screen may show (its resumes' titles, its analyses' titles,
// its job descriptions, its knowledge, its hotwords, its plans, its balance, its phone and e-mail),
// and the identifiers that a request, a stored preference or a cache may carry (its resumes',
// analyses', plans' and entries' ids, its user id, its analytics identity and its login).
struct AccountTraces {
    QStringList texts;
    QSet<QString> ids;
};

QString shownBalance(qint64 points)
{
    return QLocale(QLocale::English).toString(points);
}

AccountTraces tracesOf(FakeCloud &cloud, const QString &account, const QString &token)
{
    AccountTraces traces;
    for (const auto &resume : cloud.area<FakeInterviewCloud>().resumesOf(account)) {
        traces.texts.append(resume.title);
        traces.ids.insert(resume.id);
    }
    for (const auto &attempt : cloud.area<FakeAnalysisCloud>().attempts()) {
        if (attempt.account == account) {
            traces.texts.append(attempt.title);
            traces.ids.insert(QString::number(attempt.id));
        }
    }
    for (const auto &attempt : cloud.area<FakeJdAnalysisCloud>().attempts()) {
        if (attempt.account == account) {
            traces.texts.append(attempt.title);
            traces.ids.insert(QString::number(attempt.id));
        }
    }
    // The entries' ids are small numbers that other values share (a page, a count): their
    // texts are traced instead.
    for (const auto &pair : cloud.area<FakeKnowledgeBaseCloud>().pairs(account)) {
        traces.texts.append(pair.q);
    }
    traces.texts.append(cloud.area<FakeInterviewCloud>().hotwords(account));
    for (const auto &plan : cloud.area<FakeMockPrepCloud>().plans()) {
        if (plan.account == account) {
            traces.ids.insert(QString::number(plan.id));
            if (plan.sessionId != 0) {
                traces.ids.insert(QString::number(plan.sessionId));
            }
        }
    }
    const auto user = cloud.area<FakeUserCloud>().account(account);
    if (user) {
        traces.texts.append(shownBalance(user->point));
        traces.texts.append(user->email);
        const QString digits = user->phone.mid(3);
        traces.texts.append(digits);
        traces.texts.append(digits.left(3) + QStringLiteral("****") + digits.right(4));
        traces.ids.insert(user->analyticsDistinctId);
    }
    traces.ids.insert(account);
    traces.ids.insert(token);
    traces.texts.removeAll(QString());
    traces.texts.removeDuplicates();
    traces.ids.remove(QString());
    return traces;
}

// Every text of the window's items (shown or not: an item that holds one of another account's
// texts has read it), "object name: text" of those in which one of `texts` stands.
QStringList itemsShowing(QQuickItem *root, const QStringList &texts)
{
    QStringList found;
    std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        for (const char *property : {"text", "placeholderText"}) {
            const QVariant value = item->property(property);
            if (value.typeId() == QMetaType::QString) {
                const QString shown = value.toString();
                for (const QString &text : texts) {
                    if (shown.contains(text)) {
                        found.append(itemPath(item) + QStringLiteral(": ") + shown.left(80));
                    }
                }
            }
        }
        for (QQuickItem *child : item->childItems()) {
            visit(child);
        }
    };
    visit(root);
    found.removeDuplicates();
    return found;
}

// Whether a key names an identifier ("id", "ids", "resume_id", "attemptId" …).
bool namesAnId(const QString &key)
{
    return key == QLatin1String("id") || key == QLatin1String("ids") || key.endsWith(QLatin1String("_id")) || key.endsWith(QLatin1String("_ids"))
           || key.endsWith(QLatin1String("Id")) || key.endsWith(QLatin1String("Ids"));
}

// The values of a JSON document (and of the JSON texts it holds), each as text: all of them, or
// (`idsOnly`) those under keys that name an identifier.
void leavesOf(const QJsonValue &value, QStringList &out, bool idsOnly = false, bool underAnId = false)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            leavesOf(it.value(), out, idsOnly, underAnId || namesAnId(it.key()));
        }
    } else if (value.isArray()) {
        for (const QJsonValue &item : value.toArray()) {
            leavesOf(item, out, idsOnly, underAnId);
        }
    } else if (value.isString()) {
        const QString text = value.toString();
        QJsonParseError error;
        const QJsonDocument inner = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && (inner.isObject() || inner.isArray())) {
            leavesOf(inner.isObject() ? QJsonValue(inner.object()) : QJsonValue(inner.array()), out, idsOnly, underAnId);
        } else if (!idsOnly || underAnId) {
            out.append(text);
        }
    } else if (value.isDouble() && (!idsOnly || underAnId)) {
        out.append(QString::number(value.toInteger()));
    }
}

// "where: value" of each identifier of `traces` a request carries: in its path, the identifiers
// of its query and its body, its login, its headers.
QStringList tracesIn(const RecordedRequest &request, const AccountTraces &traces)
{
    QStringList values = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const auto &[key, value] : QUrlQuery(request.rawQuery).queryItems(QUrl::FullyDecoded)) {
        if (namesAnId(key) || key == QLatin1String("token")) {
            values.append(value);
        }
    }
    for (const auto &[name, value] : request.headers) {
        const QString text = QString::fromUtf8(value);
        values.append(text.startsWith(QLatin1String("Bearer ")) ? text.mid(7) : text);
    }
    const QJsonDocument body = QJsonDocument::fromJson(request.body);
    if (!body.isNull()) {
        leavesOf(body.isObject() ? QJsonValue(body.object()) : QJsonValue(body.array()), values, true);
    }
    QStringList found;
    for (const QString &value : std::as_const(values)) {
        if (traces.ids.contains(value)) {
            found.append(requestTarget(request) + QStringLiteral(": ") + value);
        }
    }
    return found;
}

// "key: value" of each stored preference, but those under `ownKey` (the account key of the account
// they belong to), that holds an identifier or a text of `traces`.
QStringList storedTraces(const QString &file, const QString &ownKey, const AccountTraces &traces)
{
    QFile stored(file);
    if (!stored.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QJsonObject preferences = QJsonDocument::fromJson(stored.readAll()).object();
    QStringList found;
    for (auto it = preferences.begin(); it != preferences.end(); ++it) {
        if (it.key().endsWith(ownKey)) {
            continue;
        }
        QStringList values;
        leavesOf(it.value(), values);
        for (const QString &value : std::as_const(values)) {
            const bool text = std::any_of(traces.texts.cbegin(), traces.texts.cend(), [&value](const QString &t) { return value.contains(t); });
            if (traces.ids.contains(value) || text) {
                found.append(it.key() + QStringLiteral(": ") + value.left(80));
            }
        }
    }
    return found;
}

// The key that ends the preferences of an account whose analytics identity is `distinctId`.
QString accountKeyOf(const QString &distinctId)
{
    QString key = QString::fromLatin1((QStringLiteral("account:") + distinctId).toUtf8().toBase64(QByteArray::Base64UrlEncoding));
    key.remove(QLatin1Char('='));
    return key;
}

// The sidebar's account menu, 退出登录, confirmed: the landing page.
bool signOutFromTheAccountMenu(DemoWalk &walk)
{
    return pressWhenActive(walk, "sidebar-user-footer") && pressWhenActive(walk, "sidebar-logout") && pressWhenActive(walk, "sidebar-logout-confirm");
}

// From the landing page through a password sign-in with the second account to Home.
bool signInAsTheSecondAccount(DemoWalk &walk)
{
    if (!pressWhenActive(walk, "landing-start")) {
        return false;
    }
    QQuickItem *login = walk.waitFor("login-screen");
    if (!login || !pressWhenActive(walk, "login-mode-password")) {
        return false;
    }
    QQuickItem *phone = walk.waitFor("phone-field");
    QQuickItem *password = walk.waitFor("password-field");
    const bool signedIn = phone && password && phone->setProperty("text", QLatin1String(SecondAccount::digits))
                          && password->setProperty("text", QLatin1String(SecondAccount::password)) && pressWhenActive(walk, "password-login-button")
                          && QTest::qWaitFor([&walk] { return walk.location() == QLatin1String("/") && walk.item("home-screen") && walk.settled(); }, kPatience);
    if (!signedIn) {
        QStringList held;
        for (const Exchange *exchange : walk.cloud.held()) {
            held.append(requestTarget(exchange->request()));
        }
        qInfo("not signed in: at %s; held %s; unanswered %s", qPrintable(walk.location()), qPrintable(held.join(u',')),
              qPrintable(awaitedRequests(walk).unanswered.join(u',')));
    }
    return signedIn;
}

// The pages' reads of what belongs to the account: its profile (its balance, its analytics
// identity), its resumes and their analyses, its job descriptions, its knowledge and hotwords, its
// plans.
bool readsOfTheAccount(const RecordedRequest &request)
{
    static const QStringList kinds{"/api/user/profile", "/api/resumes", "/api/resume-analysis/attempts", "/api/jd-analysis/attempts",
                                   "/api/interview/qa_pairs", "/api/interview/qa_pairs/limit", "/api/interview/qa_pairs/import_batches",
                                   "/api/interview/hotwords", "/api/prep/protocol/attempts"};
    return request.method == "GET" && kinds.contains(request.path);
}

// Five of those at most are held, so that one of the application's six connections stays free
// for the second account's sign-in: with six held, its network sends nothing more until one of
// them has been answered (the sign-out aborts none of them).
inline constexpr qsizetype kHeldAtMost = 5;

// The first account's page: a tab the sidebar shows, or a page over one.
struct AccountPage {
    QString route;
    bool pushed = false;
    QString screen;
};

const QList<AccountPage> &accountPages()
{
    static const QList<AccountPage> all{
        {"/", false, "home-screen"},
        {"/resumes", false, "materials-screen"},
        {"/knowledge-base", true, "knowledge-base-screen"},
        {"/settings", false, "settings-screen"},
        {"/mock-interview", false, "mock-workbench-screen"},
        {"/jd-analysis", true, "jd-analysis-screen"},
    };
    return all;
}

QQuickItem *openAndSettle(RouteWalk &w, const AccountPage &page)
{
    if (page.pushed) {
        w.walk.root->router()->push(page.route);
    } else {
        w.walk.root->router()->go(page.route);
    }
    QQuickItem *screen = shownScreen(w, page.screen);
    return screen && settledButHeld(w.walk) ? screen : nullptr;
}

// The host's channels, as the application names them.
inline const std::string kCapture = "com.tesvard.vasterquill/desktop_audio_capture";
inline const std::string kCaptureEvents = "com.tesvard.vasterquill/desktop_audio_capture/events";

// Whether the host's capture was left running: started, and not stopped since.
bool captureLeftRunning(const ScriptedCaptureHost &capture)
{
    const std::vector<std::string> methods = capture.methods();
    const auto lastStart = std::find(methods.rbegin(), methods.rend(), std::string("start"));
    const auto lastStop = std::find(methods.rbegin(), methods.rend(), std::string("stop"));
    return lastStart != methods.rend() && (lastStop == methods.rend() || lastStop > lastStart);
}

// What is under way when the program ends or the page is left.
enum class Underway {
    // The app's own file dialog, over 资料 (导入简历), a PDF in the home folder.
    fileDialog,
    // The live screen's start (Home's copilot): the host started capturing, its reply is on its way.
    captureStarting,
    // Home's 开始面试: the host's answer to the permission check is on its way.
    permissionCheck,
    // The live screen's start: the host's subscription of the capture's events is on its way.
    captureListen,
    // The mock interview's 开始模拟面试: the host's audio engine started, its reply is on its way.
    engineStarting,
};

// The ways off it.
enum class Off {
    // The tray menu's 退出砺言: the window goes, the application with it.
    trayQuit,
    // The window's close button: hidden to the tray (a session only starting has not set the
    // close guard yet), then shown from the tray again.
    windowClosed,
    // A go elsewhere, as the sidebar goes.
    go,
};

} // namespace late_elsewhere

Q_DECLARE_METATYPE(late_elsewhere::Underway)
Q_DECLARE_METATYPE(late_elsewhere::Off)

using namespace late_elsewhere;

class TestLateAnswersElsewhere : public QObject
{
    Q_OBJECT

private:
    // The situation set up: the page it is on, or null after a failure.
    static QQuickItem *bringAbout(RouteWalk &w, Underway underway)
    {
        HostEnd &host = w.walk.hostEnd;
        if (underway == Underway::engineStarting) {
            const auto visit = std::find_if(visits().cbegin(), visits().cend(), [](const Visit &candidate) {
                return candidate.route == QLatin1String("/mock-interview/live") && candidate.how == QLatin1String("from the workbench");
            });
            if (visit == visits().cend()) {
                return nullptr;
            }
            const Opened opened = visit->opened(w);
            w.walk.root->router()->push(opened.location, opened.argument);
            QQuickItem *live = shownScreen(w, visit->screen);
            host.holdWhere([](const std::string &channel, const std::string &method) { return channel == host::mockInterviewAudioChannelName && method == "start"; });
            if (!live || !settledButHeld(w.walk) || !pressWhenActive(w.walk, "mock-interview-preflight-primary")
                || !QTest::qWaitFor([&host] { return !host.held().isEmpty(); }, kPatience)) {
                return nullptr;
            }
            return live;
        }
        if (underway == Underway::fileDialog) {
            w.walk.root->router()->go(QStringLiteral("/resumes"));
            QQuickItem *materials = shownScreen(w, QStringLiteral("materials-screen"));
            if (!materials || !settledButHeld(w.walk) || !pressWhenActive(w.walk, "materials-resume-import") || !w.walk.waitFor("file-open-row-resume.pdf")) {
                return nullptr;
            }
            return materials;
        }
        QQuickItem *home = shownScreen(w, QStringLiteral("home-screen"));
        QObject *homeState = home ? home->property("screenState").value<QObject *>() : nullptr;
        if (!homeState || !QTest::qWaitFor([homeState] { return homeState->property("canStart").toBool(); }, kPatience)) {
            return nullptr;
        }
        if (underway == Underway::permissionCheck) {
            host.holdWhere([](const std::string &channel, const std::string &method) { return channel == kCapture && method == "checkPermissions"; });
            const qsizetype before = host.calls().size();
            if (!pressWhenActive(w.walk, "start-interview")
                || !QTest::qWaitFor([&host, before] { return host.calls().mid(before).contains(QStringLiteral("%1 checkPermissions").arg(QString::fromStdString(kCapture))); }, kPatience)) {
                return nullptr;
            }
            return home;
        }
        // The live screen with Home's own copilot, started there.
        auto *copilot = homeState->property("copilot").value<QObject *>();
        w.walk.root->router()->push(QStringLiteral("/copilot/interview/session"), QVariant::fromValue(copilot));
        QQuickItem *live = shownScreen(w, QStringLiteral("interview-screen"));
        if (!live) {
            return nullptr;
        }
        const std::string held = underway == Underway::captureStarting ? kCapture : kCaptureEvents;
        const std::string method = underway == Underway::captureStarting ? "start" : "listen";
        host.holdWhere([held, method](const std::string &channel, const std::string &called) { return channel == held && called == method; });
        if (!pressWhenActive(w.walk, "desktop-start") || !QTest::qWaitFor([&host] { return !host.held().isEmpty(); }, kPatience)) {
            return nullptr;
        }
        return live;
    }

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML")));
        failOnQmlAndAppWarnings();
    }

    // What the application asked of the host is under way (or its own file dialog is open) when
    // the tray's 退出砺言 ends the program, the window is closed to the tray and shown again, or the
    // page is left; then the host's replies come. Nothing crashes or is logged, the host's capture
    // is not left running nor its events listened to once the session's page has gone, nothing
    // more is asked of the cloud once the program has ended, and the window shown again draws.
    void hostCallsOut_data()
    {
        QTest::addColumn<Underway>("underway");
        QTest::addColumn<Off>("off");
        const QList<std::pair<Underway, const char *>> situations{{Underway::fileDialog, "a file dialog open"},
                                                                  {Underway::captureStarting, "a capture starting"},
                                                                  {Underway::permissionCheck, "the host's permission check outstanding"},
                                                                  {Underway::captureListen, "the host's capture events' subscription outstanding"},
                                                                  {Underway::engineStarting, "the mock interview's audio engine starting"}};
        const QList<std::pair<Off, const char *>> ways{{Off::trayQuit, "the tray's 退出砺言"}, {Off::windowClosed, "the window closed"}, {Off::go, "a go elsewhere"}};
        for (const auto &[underway, situation] : situations) {
            for (const auto &[off, way] : ways) {
                QTest::newRow(QStringLiteral("%1, %2").arg(QString::fromUtf8(situation), QString::fromUtf8(way)).toUtf8().constData()) << underway << off;
            }
        }
    }
    void hostCallsOut()
    {
        QFETCH(Underway, underway);
        QFETCH(Off, off);
        // The file dialog opens in the home folder.
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const auto restoreHome = qScopeGuard([oldHome] { qputenv("HOME", oldHome); });
        QFile pdf(home.filePath(QStringLiteral("resume.pdf")));
        QVERIFY(pdf.open(QIODevice::WriteOnly) && pdf.write("%PDF-1.4\n%resume\n") > 0);
        pdf.close();
        qputenv("HOME", QFile::encodeName(home.path()));

        RouteWalk w;
        // Whatever happens, the host answers before the application goes.
        const auto answered = qScopeGuard([&w] { w.walk.hostEnd.releaseHeld(); });
        w.walk.signInBeforeStart();
        QVERIFY(w.walk.start());
        QVERIFY(shownScreen(w, QStringLiteral("home-screen")));
        QVERIFY(settledButHeld(w.walk));
        const QPointer<QQuickItem> page = bringAbout(w, underway);
        QVERIFY2(page, "the situation never came");
        QCOMPARE(w.walk.hostEnd.held().isEmpty(), underway == Underway::fileDialog);
        QVERIFY(settledButHeld(w.walk));
        FakeCloud &cloud = w.walk.cloud;
        HostEnd &host = w.walk.hostEnd;
        const QPointer<QNetworkAccessManager> network(&appNetwork(w.walk));

        qsizetype before = 0;
        if (off == Off::trayQuit) {
            w.programWindow.trayExit();
            if (w.walk.window) {
                // A session under way keeps the close guard on: the app is asked first, and its
                // end waits for the host.
                QVERIFY(w.programWindow.closeGuard());
                QVERIFY(pressWhenActive(w.walk, "confirm-yes"));
                host.releaseHeld();
                WALK_TRY_VERIFY(!w.walk.window);
            }
            before = cloud.requests().size();
            w.held.clear();
            w.arguments.reset();
        } else if (off == Off::windowClosed) {
            QVERIFY(!w.walk.view.close());
            if (w.programWindow.closeGuard()) {
                // A session under way: the app is asked first; ended (once the host has answered),
                // the window stays on the ended session, and its close hides it.
                QVERIFY(pressWhenActive(w.walk, "confirm-yes"));
                host.releaseHeld();
                WALK_TRY_VERIFY(!w.programWindow.closeGuard());
                QVERIFY(!w.walk.view.close());
            }
            WALK_TRY_VERIFY(!w.walk.view.isVisible());
        } else {
            w.walk.root->router()->go(QStringLiteral("/settings"));
            QVERIFY(shownScreen(w, QStringLiteral("settings-screen")));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            WALK_TRY_VERIFY(page.isNull());
            QVERIFY(settledButHeld(w.walk));
            before = cloud.requests().size();
        }

        // The host's replies, late.
        host.releaseHeld();
        w.channelsDelivered();
        if (off == Off::trayQuit) {
            WALK_TRY_VERIFY(network.isNull());
            QVERIFY(cloudRoundTrip(cloud));
        } else {
            QVERIFY(settledButHeld(w.walk));
        }
        if (off == Off::windowClosed) {
            // Hidden, the page stays with what it does (a session starting goes on in the tray).
            w.programWindow.showFromTray();
            QVERIFY(w.walk.view.isVisible());
            QVERIFY(settledButHeld(w.walk));
            QVERIFY(page);
            QVERIFY(drawnFrame(w.walk.view));
            return;
        }
        // The session's page went: the host no longer captures for it, nor runs its engine.
        WALK_TRY_VERIFY(!captureLeftRunning(w.walk.capture));
        WALK_TRY_VERIFY(!w.walk.capture.listening());
        WALK_TRY_VERIFY(!w.engine.running);
        QStringList after;
        const QList<RecordedRequest> &all = cloud.requests();
        for (qsizetype i = before; i < all.size(); ++i) {
            if (isPageRequest(all[i])) {
                after.append(requestTarget(all[i]));
            }
        }
        QVERIFY2(after.isEmpty(), qPrintable(QStringLiteral("sent after the leaving: ") + after.join(QStringLiteral(", "))));
        if (off == Off::go) {
            QVERIFY(drawnFrame(w.walk.view));
        }
    }

    // Every visit of the table (route_visits.h) opened with its reads answered, on a clock that
    // moves only when the test moves it, then left by a go elsewhere (to 设置, or to its font page
    // from 设置 itself, signed in; to the landing or the sign-in page signed out); then ten minutes
    // pass on the clock, in four steps, so that every timer its page (and the page it was opened
    // over) armed falls due after the page went: its polls, its countdowns, its retries. Nothing
    // crashes or is logged, and nothing is asked of the cloud but what the services of the visit's
    // opener send (an import under way). The pages the rows go to read nothing on their own
    // clock: two rows of their own, the destinations alone, say so.
    void timersOfAPageThatWent_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("the destinations alone, signed in") << -1 << true;
        QTest::newRow("the destinations alone, signed out") << -1 << false;
        const QList<Visit> &all = visits();
        for (int i = 0; i < all.size(); ++i) {
            QTest::newRow(qPrintable(all[i].route + QLatin1Char(' ') + all[i].how)) << i << all[i].signedIn;
        }
    }
    void timersOfAPageThatWent()
    {
        QFETCH(int, index);
        QFETCH(bool, signedIn);
        RouteWalk w;
        FakeClock *clock = nullptr;
        w.walk.clock = [&clock] {
            auto made = std::make_unique<FakeClock>();
            clock = made.get();
            return made;
        };
        if (signedIn) {
            w.walk.signInBeforeStart();
        }
        QVERIFY(w.walk.start());
        QVERIFY(clock);
        QQuickItem *start = shownScreen(w, signedIn ? QStringLiteral("home-screen") : QStringLiteral("landing-screen"));
        QVERIFY(start);
        QVERIFY(settledButHeld(w.walk));
        // The destinations, each left for the next (the last one stays): the pages reached from a
        // visit by a go.
        struct Destination {
            QString location;
            QString screen;
        };
        const QList<Destination> destinations = signedIn ? QList<Destination>{{"/settings", "settings-screen"}, {"/settings/font-size", "font-size-screen"}}
                                                         : QList<Destination>{{"/login", "login-screen"}, {"/landing", "landing-screen"}};
        // Ten minutes on the clock; what the pages asked meanwhile.
        const auto timePasses = [&w, &clock](const QStringList &services) {
            const qsizetype before = w.walk.cloud.requests().size();
            for (int step = 0; step < 4; ++step) {
                clock->advance(std::chrono::seconds(150));
                if (!settledButHeld(w.walk)) {
                    return QStringList{QStringLiteral("(never settled)")};
                }
            }
            QStringList asked;
            const QList<RecordedRequest> &all = w.walk.cloud.requests();
            for (qsizetype i = before; i < all.size(); ++i) {
                const bool ofAService = std::any_of(services.cbegin(), services.cend(), [&all, i](const QString &path) { return all[i].path.startsWith(path); });
                if (isPageRequest(all[i]) && !ofAService) {
                    asked.append(requestTarget(all[i]));
                }
            }
            return asked;
        };
        if (index < 0) {
            for (const Destination &destination : destinations) {
                w.walk.root->router()->go(destination.location);
                QVERIFY(shownScreen(w, destination.screen));
                QVERIFY(settledButHeld(w.walk));
                const QStringList asked = timePasses({});
                QVERIFY2(asked.isEmpty(), qPrintable(destination.location + QStringLiteral(" asked on its clock: ") + asked.join(QStringLiteral(", "))));
            }
            return;
        }

        const Visit &visit = visits().at(index);
        const Opened opened = visit.opened ? visit.opened(w) : Opened{visit.route, {}};
        if (visit.opening == Opening::push) {
            w.walk.root->router()->push(opened.location, opened.argument);
        } else {
            w.walk.root->router()->go(opened.location, opened.argument);
        }
        const bool same = visit.opening == Opening::go && opened.location == (signedIn ? QLatin1String("/") : QLatin1String("/landing"));
        const QPointer<QQuickItem> page = shownScreen(w, visit.screen, same ? nullptr : start);
        QVERIFY2(page, qPrintable(visit.screen + QStringLiteral(" never showed")));
        QVERIFY(settledButHeld(w.walk));
        // Whatever the opener started goes on whichever page is shown.
        const QStringList services = visit.route == QLatin1String("/resumes/upload") && visit.opened
                                         ? QStringList{"/api/resumes/import_", "/upload-targets/resume/", "/api/user/profile"}
                                         : QStringList();

        const Destination &destination = pathOf(w.walk.location()) == destinations.first().location ? destinations.last() : destinations.first();
        w.walk.root->router()->go(destination.location);
        QVERIFY(shownScreen(w, destination.screen));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WALK_TRY_VERIFY(page.isNull());
        w.held.clear();
        w.arguments = std::make_unique<QObject>();
        QVERIFY(settledButHeld(w.walk));
        const QStringList asked = timePasses(services);
        QVERIFY2(asked.isEmpty(), qPrintable(QStringLiteral("sent as the clock moved on: ") + asked.join(QStringLiteral(", "))));
        QCOMPARE(pathOf(w.walk.location()), destination.location);
        QVERIFY(drawnFrame(w.walk.view));
    }

    // The demo account signs out from a page with what the page asked still on its way (or with
    // nothing on its way), and the second account signs in on the same home folder; then the
    // first account's answers come. The second account's pages show nothing of the first's, the
    // preferences keep nothing of it but under its own account key, and no request sent from the
    // sign-out on carries anything of it (its ids, its analytics identity, its login).
    void anotherAccountSignsInOnTheSameFolder_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("held");
        QTest::newRow("/, nothing on its way") << 0 << false;
        for (int i = 0; i < accountPages().size(); ++i) {
            QTest::newRow(qPrintable(accountPages()[i].route + QStringLiteral(", its reads on their way"))) << i << true;
        }
    }
    void anotherAccountSignsInOnTheSameFolder()
    {
        QFETCH(int, page);
        QFETCH(bool, held);
        RouteWalk w;
        FakeCloud &cloud = w.walk.cloud;
        const SecondAccount second = addTheSecondAccount(cloud);
        w.walk.signInBeforeStart();
        const QString firstToken = *w.walk.tokens->stored;
        const QString first = w.walk.demoAccount();
        const AccountTraces traces = tracesOf(cloud, first, firstToken);
        const auto holdThePages = [&cloud] {
            cloud.holdWhere([&cloud](const RecordedRequest &request) { return readsOfTheAccount(request) && heldConnections(cloud) < kHeldAtMost; });
        };
        // Home's reads are held from the start on.
        if (held && page == 0) {
            holdThePages();
        }
        QVERIFY(w.walk.start());
        QVERIFY(shownScreen(w, QStringLiteral("home-screen")));
        QVERIFY(settledButHeld(w.walk));
        if (held && page > 0) {
            holdThePages();
            QVERIFY(openAndSettle(w, accountPages().at(page)));
        }
        if (held) {
            QVERIFY2(!cloud.held().isEmpty(), "the page asked for nothing");
        }
        QVERIFY(signOutFromTheAccountMenu(w.walk));
        WALK_TRY_COMPARE(w.walk.location(), QStringLiteral("/landing"));
        const qsizetype signedOut = cloud.requests().size();
        cloud.holdWhere({});
        QVERIFY(signInAsTheSecondAccount(w.walk));
        QVERIFY(settledButHeld(w.walk));

        // The first account's answers, late.
        cloud.releaseHeld();
        QVERIFY(settledButHeld(w.walk));
        QStringList shown;
        for (const AccountPage &secondsPage : accountPages()) {
            QVERIFY2(openAndSettle(w, secondsPage), qPrintable(secondsPage.screen));
            for (const QString &item : itemsShowing(w.walk.view.contentItem(), traces.texts)) {
                shown.append(secondsPage.route + QStringLiteral(" ") + item);
            }
        }
        QVERIFY(w.walk.item("sidebar-user-footer"));
        QVERIFY2(shown.isEmpty(), qPrintable(QStringLiteral("the second account is shown the first's: ") + shown.join(QStringLiteral("; "))));

        QStringList sent;
        const QList<RecordedRequest> &requests = cloud.requests();
        for (qsizetype i = signedOut; i < requests.size(); ++i) {
            sent.append(tracesIn(requests[i], traces));
        }
        QVERIFY2(sent.isEmpty(), qPrintable(QStringLiteral("sent under the second account: ") + sent.join(QStringLiteral("; "))));

        const auto firstUser = cloud.area<FakeUserCloud>().account(first);
        QVERIFY(firstUser);
        const QString preferences = QDir(w.walk.folder.path()).filePath(QLatin1String(JsonFilePreferencesStore::fileName));
        QVERIFY(QFile::exists(preferences));
        const QStringList kept = storedTraces(preferences, accountKeyOf(firstUser->analyticsDistinctId), traces);
        QVERIFY2(kept.isEmpty(), qPrintable(QStringLiteral("kept for the second account: ") + kept.join(QStringLiteral("; "))));
        QVERIFY(drawnFrame(w.walk.view));
    }
};

VQ_TEST_MAIN(TestLateAnswersElsewhere)
#include "tst_late_answers_elsewhere.moc"
