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
#include <QSet>
#include <QUrlQuery>

#include <algorithm>

using namespace vq;
using namespace vq::test;

// The helpers of this suite, apart from those of the suites compiled beside it.
namespace late_elsewhere {

// A control of the shown page once it takes presses, pressed as a screen reader presses it.
bool pressOnceActive(DemoWalk &walk, const char *name)
{
    QQuickItem *control = nullptr;
    if (!QTest::qWaitFor([&] { return (control = walk.item(name)) && control->isEnabled() && walk.settled(); }, kPatience)) {
        qInfo("no control %s to press", name);
        return false;
    }
    const ScreenReaderOn screenReader;
    return actOn(control, kPress);
}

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
    return pressOnceActive(walk, "sidebar-user-footer") && pressOnceActive(walk, "sidebar-logout") && pressOnceActive(walk, "sidebar-logout-confirm");
}

// From the landing page through a password sign-in with the second account to Home.
bool signInAsTheSecondAccount(DemoWalk &walk)
{
    if (!pressOnceActive(walk, "landing-start")) {
        return false;
    }
    QQuickItem *login = walk.waitFor("login-screen");
    if (!login || !pressOnceActive(walk, "login-mode-password")) {
        return false;
    }
    QQuickItem *phone = walk.waitFor("phone-field");
    QQuickItem *password = walk.waitFor("password-field");
    const bool signedIn = phone && password && phone->setProperty("text", QLatin1String(SecondAccount::digits))
                          && password->setProperty("text", QLatin1String(SecondAccount::password)) && pressOnceActive(walk, "password-login-button")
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

} // namespace late_elsewhere

using namespace late_elsewhere;

class TestLateAnswersElsewhere : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML")));
        failOnQmlAndAppWarnings();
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
