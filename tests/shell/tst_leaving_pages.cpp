// Leaving pages in the application's own page stack (page_walk.h): a job description opened from
// the materials page is left by Escape, Alt+Left, the sidebar or the bottom bar; the sign-in page a
// login that expired leads to goes back to the landing page; the written test's relay page and the
// mock interview's preflight are left by Escape and Alt+Left; a resume whose
// latest edit failed to save is not left by the tabs before the save gate has asked; Escape and
// Alt+Left on the analysis history (over the detail dialog or the detail page) and on an editor
// page over the detail page act on the page on top, and only there; Home and the live screen over
// it, which borrows Home's copilot, go together in either order. Nothing on the way may log a QML
// warning.
// The host's headers before Qt's.
#include "program_window.h"

#include "accessibility.h"
#include "app_warnings.h"
#include "late_answers.h"
#include "page_walk.h"
#include "route_visits.h"
#include "qml_modules.h"
#include "suite_main.h"

#include "account/api/user_api.h"
#include "api/api_errors.h"
#include "await_task.h"
#include "fake_cloud_interview.h"
#include "fake_cloud_knowledge_base.h"
#include "fake_cloud_user.h"
#include "platform/display_wake_lock.h"

using namespace vq;
using namespace vq::test;

Q_DECLARE_METATYPE(vq::test::BackKey)

namespace {

QString locationPath(const QString &location)
{
    return QUrl(location).path();
}

// Stands for the system's keep-the-display-on lock: records each change asked of it.
class RecordedWakeLock final : public DisplayWakeLock
{
public:
    explicit RecordedWakeLock(std::shared_ptr<QList<bool>> changes)
        : m_changes(std::move(changes))
    {
    }
    QCoro::Task<void> setEnabled(bool enabled) override
    {
        m_changes->append(enabled);
        co_return;
    }

private:
    std::shared_ptr<QList<bool>> m_changes;
};

} // namespace

class TestLeavingPages : public QObject
{
    Q_OBJECT

private:
    static void backKeys()
    {
        QTest::addColumn<BackKey>("key");
        QTest::newRow("Escape") << BackKey::escape;
        QTest::newRow("Alt+Left") << BackKey::altLeft;
    }
    static void waysBack(bool sidebar)
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("Alt+Left") << "alt-left";
        QTest::newRow(sidebar ? "the sidebar's 资料" : "the bottom bar's 资料") << "tab";
    }
    static void leaveAJobDescription(QSize window)
    {
        QFETCH(QString, way);
        PageWalk p;
        QVERIFY(p.start(window));
        QVERIFY(p.openMaterials());
        p.tap(p.waitForMatching(QStringLiteral("materials-jd-[0-9]+")));
        WALK_TRY_COMPARE(locationPath(p.walk.location()), QStringLiteral("/jd-analysis"));
        QVERIFY(p.walk.waitFor("jd-analysis-screen"));

        if (way == QLatin1String("tab")) {
            p.tap(p.walk.waitFor(p.sidebar() ? "sidebar-entry-/resumes" : "bottom-tab-1"));
        } else {
            p.press(way == QLatin1String("escape") ? BackKey::escape : BackKey::altLeft);
        }
        WALK_TRY_COMPARE(p.walk.location(), QStringLiteral("/resumes"));
        WALK_TRY_VERIFY(p.walk.item("materials-screen") && !p.walk.item("jd-analysis-screen"));
    }

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML")));
        failOnQmlAndAppWarnings();
    }

    // The live screen over Home borrows Home's copilot, and a single navigation takes both away:
    // a go to another tab's page (the settings), or a login that expires (the whole stack gives
    // way to the sign-in page); so does the tray's 退出砺言, which takes the window and the whole
    // application (no close guard runs for a live interview). Whichever page goes first, the
    // session is closed with the cloud, the host's capture stops and the display may sleep again;
    // for the expired login the sign-in page shows.
    void homeAndTheLiveScreenGoTogether_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("go to the settings") << "go";
        QTest::newRow("expired login") << "401";
        QTest::newRow("the tray's 退出砺言") << "quit";
    }
    void homeAndTheLiveScreenGoTogether()
    {
        QFETCH(QString, way);
        PageWalk p;
        ProgramWindow program(p.walk, [] {});
        QVERIFY(p.start(QSize(1280, 720)));
        auto wakeChanges = std::make_shared<QList<bool>>();
        p.walk.root->registry().add<DisplayWakeLock>(
            [wakeChanges](ServiceRegistry &) { return std::make_unique<RecordedWakeLock>(wakeChanges); });
        QQuickItem *home = p.walk.waitFor("home-screen");
        QVERIFY(home);
        QObject *homeState = home->property("screenState").value<QObject *>();
        QVERIFY(homeState);
        WALK_TRY_VERIFY(homeState->property("canStart").toBool());
        auto *copilot = homeState->property("copilot").value<QObject *>();
        QVERIFY(copilot);

        // The live screen with Home's own copilot, started there: the cloud holds the session.
        AppRouter *router = p.walk.root->router();
        router->push(QStringLiteral("/copilot/interview/session"), QVariant::fromValue(copilot));
        QVERIFY(p.walk.waitFor("interview-screen"));
        p.tap(p.walk.waitFor("desktop-start"));
        WALK_TRY_COMPARE(p.walk.openInterviewSockets(), qsizetype(1));
        WALK_TRY_VERIFY(p.walk.capture.listening());
        QCOMPARE(*wakeChanges, QList<bool>{true});
        const auto stops = [&p] {
            const auto methods = p.walk.capture.methods();
            return std::count(methods.begin(), methods.end(), std::string("stop"));
        };
        const auto stopsBefore = stops();

        if (way == QLatin1String("quit")) {
            const QPointer<QNetworkAccessManager> network(&p.walk.root->registry().get<QNetworkAccessManager>());
            program.trayExit();
            QVERIFY(!p.walk.window);
            WALK_TRY_COMPARE(p.walk.openInterviewSockets(), qsizetype(0));
            QVERIFY(p.walk.interviewSockets().constLast()->clientCloseCode().has_value());
            WALK_TRY_VERIFY(!p.walk.capture.listening());
            QVERIFY(stops() > stopsBefore);
            WALK_TRY_COMPARE(*wakeChanges, (QList<bool>{true, false}));
            // The services go once the release has ended.
            WALK_TRY_VERIFY(network.isNull());
            return;
        }
        if (way == QLatin1String("go")) {
            router->go(QStringLiteral("/settings"));
            WALK_TRY_VERIFY(p.walk.item("settings-screen"));
        } else {
            auto &users = p.walk.cloud.area<FakeUserCloud>();
            QVERIFY(p.walk.tokens->stored);
            users.revokeToken(*p.walk.tokens->stored);
            const auto profile = awaitTask(p.walk.root->registry().get<UserApi>().getProfile());
            QCOMPARE(profile->errorAs<ApiError>()->httpStatusCode(), 401);
            WALK_TRY_VERIFY(p.walk.item("login-screen"));
            QCOMPARE(router->location(), QStringLiteral("/login"));
        }
        // The pages' items go with the deferred deletes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WALK_TRY_VERIFY(!p.walk.item("interview-screen") && !p.walk.item("home-screen"));

        // Closed by the app with a close frame, as ending it closes it.
        WALK_TRY_COMPARE(p.walk.openInterviewSockets(), qsizetype(0));
        QVERIFY(p.walk.interviewSockets().constLast()->clientCloseCode().has_value());
        WALK_TRY_VERIFY(!p.walk.capture.listening());
        QVERIFY(stops() > stopsBefore);
        WALK_TRY_COMPARE(*wakeChanges, (QList<bool>{true, false}));
        QVERIFY(p.walk.item(way == QLatin1String("go") ? "settings-screen" : "login-screen"));
    }

    // A login that expires replaces the whole stack with the sign-in page. Its back leads to the
    // landing page, where a signed-out user starts: the compact app bar's arrow by a click, Space,
    // Return or a screen reader's press, and Escape and Alt+Left in either layout.
    void theSignInPageAfterAnExpiredLoginGoesBackToTheLanding_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("way");
        for (const char *way : {"click", "Space", "Return", "screen reader", "Escape", "Alt+Left"}) {
            QTest::addRow("compact, %s", way) << QSize(390, 844) << way;
        }
        QTest::newRow("wide, Escape") << QSize(1280, 720) << "Escape";
        QTest::newRow("wide, Alt+Left") << QSize(1280, 720) << "Alt+Left";
    }
    void theSignInPageAfterAnExpiredLoginGoesBackToTheLanding()
    {
        QFETCH(QSize, window);
        QFETCH(QString, way);
        PageWalk p;
        QVERIFY(p.start(window));
        QVERIFY(p.walk.tokens->stored);
        p.walk.cloud.area<FakeUserCloud>().revokeToken(*p.walk.tokens->stored);
        const auto profile = awaitTask(p.walk.root->registry().get<UserApi>().getProfile());
        QCOMPARE(profile->errorAs<ApiError>()->httpStatusCode(), 401);
        QVERIFY(p.walk.waitFor("login-screen"));
        WALK_TRY_COMPARE(p.walk.location(), QStringLiteral("/login"));
        QVERIFY(!p.walk.root->router()->canPop());

        if (way == QLatin1String("Escape")) {
            p.press(BackKey::escape);
        } else if (way == QLatin1String("Alt+Left")) {
            p.press(BackKey::altLeft);
        } else {
            QQuickItem *back = p.walk.waitFor("app-bar-back");
            QVERIFY(back);
            WALK_TRY_VERIFY(p.settled());
            if (way == QLatin1String("click")) {
                p.tap(back);
            } else if (way == QLatin1String("screen reader")) {
                const ScreenReaderOn screenReader;
                QVERIFY(actOn(back, kPress));
            } else {
                back->forceActiveFocus(Qt::TabFocusReason);
                WALK_TRY_VERIFY(back->hasActiveFocus());
                QTest::keyClick(&p.walk.view, way == QLatin1String("Space") ? Qt::Key_Space : Qt::Key_Return);
            }
        }
        WALK_TRY_COMPARE(p.walk.location(), QStringLiteral("/landing"));
        QVERIFY(p.walk.waitFor("landing-screen"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WALK_TRY_VERIFY(!p.walk.item("login-screen"));
    }

    // The written test's relay page (笔试截图转发, from the sidebar's 笔试辅助) and the mock
    // interview's preflight (开始前检查, from a plan's start) are left by Escape and Alt+Left as by
    // their back arrows: back to the page they were opened from.
    void escapeAndAltLeftLeaveTheWrittenTestsRelayPage_data() { backKeys(); }
    void escapeAndAltLeftLeaveTheWrittenTestsRelayPage()
    {
        QFETCH(BackKey, key);
        PageWalk p;
        QVERIFY(p.start(QSize(1280, 720)));
        p.tap(p.walk.waitFor("sidebar-entry-writtenTest"));
        const QPointer<QQuickItem> relay = p.walk.waitFor("pc-relay-screen");
        QVERIFY(relay);
        WALK_TRY_COMPARE(p.walk.location(), QStringLiteral("/copilot/pc-relay"));

        p.press(key);
        WALK_TRY_COMPARE(p.walk.location(), QStringLiteral("/"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WALK_TRY_VERIFY(relay.isNull());
    }
    // The preflight checks the host's mock-interview audio engine (a scripted one here).
    void escapeAndAltLeftLeaveTheMockInterviewsPreflight_data() { backKeys(); }
    void escapeAndAltLeftLeaveTheMockInterviewsPreflight()
    {
        QFETCH(BackKey, key);
        RouteWalk w;
        w.walk.signInBeforeStart();
        QVERIFY(w.walk.start());
        w.walk.view.resize(1280, 720);
        w.walk.view.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&w.walk.view));
        QVERIFY(w.walk.waitFor("home-screen"));
        w.walk.click(w.walk.waitFor("sidebar-entry-/mock-interview"));
        WALK_TRY_COMPARE(w.walk.location(), QStringLiteral("/mock-interview"));
        w.walk.click(w.walk.waitFor("mock-plan-start"));
        const QPointer<QQuickItem> preflight = w.walk.waitFor("mock-interview-preflight");
        QVERIFY(preflight);
        WALK_TRY_COMPARE(locationPath(w.walk.location()), QStringLiteral("/mock-interview/live"));

        WALK_TRY_VERIFY(w.walk.settled());
        QVERIFY(QQuickTest::qWaitForPolish(&w.walk.view));
        if (key == BackKey::escape) {
            QTest::keyClick(&w.walk.view, Qt::Key_Escape);
        } else {
            QTest::keyClick(&w.walk.view, Qt::Key_Left, Qt::AltModifier);
        }
        WALK_TRY_COMPARE(w.walk.location(), QStringLiteral("/mock-interview"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WALK_TRY_VERIFY(preflight.isNull());
        QVERIFY(w.walk.item("mock-workbench-screen"));
    }

    // The other pages that show an object of the page beneath them (the opener's knowledge base
    // in the capacity purchase, the workbench's plans in the plan form) go with that page the same
    // ways: nothing of either is read once gone, and nothing is logged.
    void aPageGoesWithThePageWhoseObjectItShows_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("way");
        for (const char *page : {"knowledge base purchase", "plan form"}) {
            QTest::addRow("%s, go to the settings", page) << page << "go";
            QTest::addRow("%s, expired login", page) << page << "401";
        }
    }
    void aPageGoesWithThePageWhoseObjectItShows()
    {
        QFETCH(QString, page);
        QFETCH(QString, way);
        PageWalk p;
        QVERIFY(p.start(QSize(1280, 720)));
        AppRouter *router = p.walk.root->router();
        const char *opener = nullptr;
        const char *shown = nullptr;
        if (page == QLatin1String("knowledge base purchase")) {
            router->push(QStringLiteral("/knowledge-base"));
            QQuickItem *screen = p.walk.waitFor(opener = "knowledge-base-screen");
            QVERIFY(screen);
            WALK_TRY_VERIFY(p.settled());
            QVERIFY(QMetaObject::invokeMethod(screen->property("screenState").value<QObject *>(), "openPurchase"));
            QVERIFY(p.walk.waitFor(shown = "knowledge-base-purchase-screen"));
        } else {
            router->go(QStringLiteral("/mock-interview"));
            QQuickItem *screen = p.walk.waitFor(opener = "mock-workbench-screen");
            QVERIFY(screen);
            WALK_TRY_VERIFY(p.settled());
            QObject *owner = screen->property("routeOwner").value<QObject *>();
            QVERIFY(owner);
            QVERIFY(QMetaObject::invokeMethod(owner->property("screenState").value<QObject *>(), "openCreate", Q_ARG(bool, false)));
            QVERIFY(p.walk.waitFor(shown = "mock-create-screen"));
        }
        WALK_TRY_VERIFY(p.settled());

        if (way == QLatin1String("go")) {
            router->go(QStringLiteral("/settings"));
            WALK_TRY_VERIFY(p.walk.item("settings-screen"));
        } else {
            QVERIFY(p.walk.tokens->stored);
            p.walk.cloud.area<FakeUserCloud>().revokeToken(*p.walk.tokens->stored);
            const auto profile = awaitTask(p.walk.root->registry().get<UserApi>().getProfile());
            QCOMPARE(profile->errorAs<ApiError>()->httpStatusCode(), 401);
            WALK_TRY_VERIFY(p.walk.item("login-screen"));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WALK_TRY_VERIFY(!p.walk.item(shown) && !p.walk.item(opener));
        WALK_TRY_VERIFY(p.settled());
        QVERIFY(p.walk.item(way == QLatin1String("go") ? "settings-screen" : "login-screen"));
    }

    // A finished import of the recent imports (待审核) opened for review, and its page left before
    // the review shows, while the knowledge base's capacity read is on its way: the materials page
    // by the sidebar's 设置, the knowledge base by Escape. When the read comes back, the view model
    // that asked for it has gone with its page: nothing reads it again, no request for the
    // knowledge base's first page goes out, the review never opens, and nothing is logged.
    void anImportsReviewLeftWhileItsCapacityIsRead_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("资料, then the sidebar's 设置") << "materials";
        QTest::newRow("知识库, then Escape") << "knowledge base";
    }
    void anImportsReviewLeftWhileItsCapacityIsRead()
    {
        QFETCH(QString, page);
        PageWalk p;
        p.walk.cloud.area<FakeKnowledgeBaseCloud>().putBatch(7, finishedImport(7), p.walk.demoAccount());
        QVERIFY(p.start(QSize(1280, 720)));
        QVERIFY(p.openMaterials());
        const char *screen = "materials-screen";
        if (page == QLatin1String("knowledge base")) {
            p.tap(p.walk.waitFor("materials-knowledge-base-see-all"));
            QVERIFY(p.walk.waitFor(screen = "knowledge-base-screen"));
        }
        const QPointer<QQuickItem> left = p.walk.item(screen);
        QVERIFY(left);
        const QPointer<QObject> leftState = left->property("screenState").value<QObject *>();
        QVERIFY(leftState);
        QQuickItem *row = p.walk.waitFor("knowledge-import-batch-7");
        QVERIFY(row);
        QVERIFY(settledButHeld(p.walk));
        WALK_TRY_VERIFY(p.settled());

        const QString limit = QStringLiteral("/api/interview/qa_pairs/limit");
        p.walk.cloud.holdWhere([limit](const RecordedRequest &request) { return request.path == limit; });
        {
            // The row may lie below the fold: pressed as a screen reader presses it.
            const ScreenReaderOn screenReader;
            QVERIFY(actOn(row, kPress));
        }
        WALK_TRY_COMPARE(p.walk.cloud.held().size(), qsizetype(1));
        p.walk.cloud.holdWhere({});

        if (page == QLatin1String("materials")) {
            p.tap(p.walk.waitFor("sidebar-entry-/settings"));
            QVERIFY(p.walk.waitFor("settings-screen"));
        } else {
            p.press(BackKey::escape);
            WALK_TRY_COMPARE(p.walk.location(), QStringLiteral("/resumes"));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WALK_TRY_VERIFY(left.isNull());
        WALK_TRY_VERIFY(leftState.isNull());
        QVERIFY(settledButHeld(p.walk));
        const qsizetype before = p.walk.cloud.requests().size();

        QCOMPARE(p.walk.cloud.releaseHeld(), qsizetype(1));
        QVERIFY(settledButHeld(p.walk));
        const QStringList after = pageRequestsSince(p.walk.cloud, before);
        const QStringList pageReads = after.filter(QRegularExpression(QStringLiteral("^GET /api/interview/qa_pairs(\\?|$)")));
        QVERIFY2(pageReads.isEmpty(), qPrintable(QStringLiteral("after the answer: ") + after.join(QStringLiteral(", "))));
        QVERIFY(!p.walk.item("knowledge-import-review-screen") && !p.walk.item("knowledge-import-review-toggle"));
        QCOMPARE(p.walk.location(), page == QLatin1String("materials") ? QStringLiteral("/settings") : QStringLiteral("/resumes"));
    }

    // 资料 → 全部 4 份简历 → 添加简历 → 新建空白简历, and the page left before POST /api/resumes
    // answers: for another tab (Home), or by 退出登录. Left for another tab, the resume the user
    // created is created whole: its content, the four headings of a blank resume, follows its
    // title. Signed out, the rest is not sent without the login that asked for it: the title alone
    // stays with the account, and nothing more goes out for it.
    void aBlankResumeLeftBeforeItsTitleIsAnswered_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("Home") << false;
        QTest::newRow("退出登录") << true;
    }
    void aBlankResumeLeftBeforeItsTitleIsAnswered()
    {
        QFETCH(bool, signOut);
        PageWalk p;
        // Four resumes in all, so that 资料 links to all of them.
        auto &interview = p.walk.cloud.area<FakeInterviewCloud>();
        interview.addResume(QStringLiteral("简历 3"), {}, FakeInterviewCloud::demoResumeZh(), p.walk.demoAccount());
        interview.addResume(QStringLiteral("简历 4"), {}, FakeInterviewCloud::demoResumeZh(), p.walk.demoAccount());
        // Tall enough to show the link below the knowledge base.
        QVERIFY(p.start(QSize(1280, 1400)));
        QVERIFY(p.openMaterials());
        p.tap(p.walk.waitFor("materials-resume-see-all"));
        QVERIFY(p.walk.waitFor("resume-list-all-page"));
        p.tap(p.walk.waitFor("resume-list-all-add"));
        QQuickItem *blank = p.walk.waitFor("materials-add-blank");
        QVERIFY(blank);
        const QString resumes = QStringLiteral("/api/resumes");
        p.walk.cloud.holdWhere([resumes](const RecordedRequest &request) { return request.method == "POST" && request.path == resumes; });
        p.tap(blank);
        WALK_TRY_COMPARE(p.walk.cloud.held().size(), qsizetype(1));
        p.walk.cloud.holdWhere({});

        if (signOut) {
            p.tap(p.walk.waitFor("sidebar-user-footer"));
            p.tap(p.walk.waitFor("sidebar-logout"));
            p.tap(p.walk.waitFor("sidebar-logout-confirm"));
            WALK_TRY_VERIFY(p.walk.location() != QLatin1String("/resumes") && !p.walk.item("sidebar-user-footer"));
        } else {
            p.tap(p.walk.waitFor("sidebar-entry-/"));
            QVERIFY(p.walk.waitFor("home-screen"));
        }
        WALK_TRY_VERIFY(!p.walk.item("resume-list-all-page") && !p.walk.item("materials-screen"));
        QVERIFY(settledButHeld(p.walk));
        const qsizetype before = p.walk.cloud.requests().size();

        QCOMPARE(p.walk.cloud.releaseHeld(), qsizetype(1));
        QVERIFY(settledButHeld(p.walk));
        const QList<FakeInterviewCloud::StoredResume> stored = interview.resumesOf(p.walk.demoAccount());
        QCOMPARE(stored.size(), 5);
        const FakeInterviewCloud::StoredResume created = stored.constFirst();
        QCOMPARE(created.title, QStringLiteral("未命名简历"));
        const QStringList after = pageRequestsSince(p.walk.cloud, before);
        const QStringList writes = after.filter(QStringLiteral("PATCH /api/resumes/"));
        if (signOut) {
            QVERIFY2(writes.isEmpty(), qPrintable(QStringLiteral("after the answer: ") + after.join(QStringLiteral(", "))));
            QCOMPARE(created.resume, QJsonObject());
        } else {
            QCOMPARE(writes, QStringList{QStringLiteral("PATCH /api/resumes/") + created.id});
            const QJsonObject metadata = created.resume.value(QStringLiteral("metadata")).toObject();
            QCOMPARE(metadata.value(QStringLiteral("personal_info_section_title")).toString(), QStringLiteral("个人信息"));
            QCOMPARE(metadata.value(QStringLiteral("professional_experience_section_title")).toString(), QStringLiteral("工作经历"));
            QCOMPARE(metadata.value(QStringLiteral("education_section_title")).toString(), QStringLiteral("教育经历"));
            QCOMPARE(metadata.value(QStringLiteral("projects_section_title")).toString(), QStringLiteral("项目经历"));
        }
    }

    // A knowledge-base entry added on 资料 (the card's 手动添加, in its dialog) whose save is still out
    // when the dialog's × closes it: the save ends with "更新成功", and the card counts the entry from
    // then on, without the page being left: the demo's three entries become "已用 4 / 50 条" and
    // "全部 4 条", as the list has four.
    void anEntrySavedAfterItsDialogClosedIsCounted()
    {
        PageWalk p;
        QVERIFY(p.start(QSize(1280, 720)));
        QVERIFY(p.openMaterials());
        const auto label = [&p](const char *name, const char *property) {
            QQuickItem *item = p.walk.item(name);
            return item ? item->property(property).toString() : QString();
        };
        WALK_TRY_COMPARE(label("materials-knowledge-base-usage", "text"), QStringLiteral("已用 3 / 50 条"));
        QCOMPARE(label("materials-knowledge-base-see-all", "label"), QStringLiteral("全部 3 条"));
        p.tap(p.walk.waitFor("materials-knowledge-base-manual-add"));
        QQuickItem *question = p.walk.waitFor("knowledge-base-item-question-field");
        QQuickItem *answer = p.walk.waitFor("knowledge-base-item-answer-field");
        QVERIFY(question && answer);
        findShownItem(question, QStringLiteral("field-input"))->setProperty("text", QStringLiteral("缓存穿透怎么防"));
        findShownItem(answer, QStringLiteral("field-input"))->setProperty("text", QStringLiteral("布隆过滤器加空值缓存。"));
        const QString pairs = QStringLiteral("/api/interview/qa_pairs");
        p.walk.cloud.holdWhere([pairs](const RecordedRequest &request) { return request.method == "POST" && request.path == pairs; });
        p.tap(p.walk.waitFor("knowledge-base-item-save"));
        WALK_TRY_COMPARE(p.walk.cloud.held().size(), qsizetype(1));
        p.walk.cloud.holdWhere({});
        p.tap(p.walk.waitFor("dialog-close"));
        WALK_TRY_VERIFY(!p.walk.item("knowledge-base-item-dialog-page"));
        QVERIFY(settledButHeld(p.walk));
        QCOMPARE(label("materials-knowledge-base-usage", "text"), QStringLiteral("已用 3 / 50 条"));

        QCOMPARE(p.walk.cloud.releaseHeld(), qsizetype(1));
        QVERIFY(settledButHeld(p.walk));
        QCOMPARE(p.walk.cloud.area<FakeKnowledgeBaseCloud>().pairs(p.walk.demoAccount()).size(), 4);
        WALK_TRY_COMPARE(label("materials-knowledge-base-usage", "text"), QStringLiteral("已用 4 / 50 条"));
        QCOMPARE(label("materials-knowledge-base-see-all", "label"), QStringLiteral("全部 4 条"));
        QCOMPARE(p.walk.location(), QStringLiteral("/resumes"));
    }

    // A job description opened from "资料" goes back to "资料" every way a person goes back, in
    // each layout (one function per layout: each walk starts the whole application).
    void aJobDescriptionIsLeftInAWideWindow_data() { waysBack(true); }
    void aJobDescriptionIsLeftInAWideWindow() { leaveAJobDescription(QSize(1280, 720)); }
    void aJobDescriptionIsLeftInAMediumWindow_data() { waysBack(true); }
    void aJobDescriptionIsLeftInAMediumWindow() { leaveAJobDescription(QSize(800, 720)); }
    void aJobDescriptionIsLeftInACompactWindow_data() { waysBack(false); }
    // Tall enough that the job descriptions are in view below the resumes.
    void aJobDescriptionIsLeftInACompactWindow() { leaveAJobDescription(QSize(390, 1400)); }

    // A resume page whose latest edit failed to save: the tab asks the save gate first. "取消"
    // keeps the page (and its edit); "重试保存" sends the edit again and, saved, the tab goes on.
    void theTabsAskTheSaveGateOfAResumePage_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("home");
        QTest::newRow("medium, sidebar") << QSize(800, 720) << "sidebar-entry-/";
        QTest::newRow("compact, bottom bar") << QSize(390, 844) << "bottom-tab-0";
    }
    void theTabsAskTheSaveGateOfAResumePage()
    {
        QFETCH(QSize, window);
        QFETCH(QString, home);
        PageWalk p;
        QVERIFY(p.start(window));
        QVERIFY(p.openMaterials());
        QQuickItem *page = p.openFirstResume();
        QVERIFY(page);
        auto &interviews = p.walk.cloud.area<FakeInterviewCloud>();
        interviews.setHoldResumeUpdates(true);
        QVERIFY(p.editShownResume(QStringLiteral("改过的名字")));
        WALK_TRY_COMPARE(interviews.heldResumeUpdates(), 1);
        QVERIFY(interviews.failResumeUpdate(500));
        interviews.setHoldResumeUpdates(false);
        const auto stored = [&interviews] { return interviews.storedDocuments().size(); };
        const qsizetype storedBefore = stored();

        // "取消": the page stays, nothing is sent.
        p.tap(p.walk.waitFor(qPrintable(home)));
        WALK_TRY_VERIFY(findOpenPopup(page, QStringLiteral("resume-save-gate-dialog")));
        QCOMPARE(p.walk.location(), QStringLiteral("/resumes"));
        p.tap(p.walk.waitFor("resume-save-gate-cancel"));
        WALK_TRY_VERIFY(!findOpenPopup(page, QStringLiteral("resume-save-gate-dialog")));
        QCOMPARE(p.walk.location(), QStringLiteral("/resumes"));
        QVERIFY(p.walk.item("resume-display-screen"));
        QCOMPARE(stored(), storedBefore);

        // Asked again, "重试保存": the edit is stored, then Home.
        p.tap(p.walk.waitFor(qPrintable(home)));
        WALK_TRY_VERIFY(findOpenPopup(page, QStringLiteral("resume-save-gate-dialog")));
        p.tap(p.walk.waitFor("resume-save-gate-retry"));
        WALK_TRY_COMPARE(p.walk.location(), QStringLiteral("/"));
        QCOMPARE(stored(), storedBefore + 1);
        const QJsonObject document = interviews.storedDocuments().last().second;
        QCOMPARE(document.value(QStringLiteral("personal_info")).toObject().value(QStringLiteral("name")).toString(),
                 QStringLiteral("改过的名字"));
        WALK_TRY_VERIFY(p.walk.item("home-screen") && !p.walk.item("resume-display-screen"));
    }

    // The history page opened from the detail dialog after the window narrowed: the key closes
    // the history page alone; the dialog is shown again as it was, and the next key closes it.
    void backOnTheHistoryOverTheDetailDialog_data()
    {
        QTest::addColumn<BackKey>("key");
        QTest::newRow("Escape") << BackKey::escape;
        QTest::newRow("Alt+Left") << BackKey::altLeft;
    }
    void backOnTheHistoryOverTheDetailDialog()
    {
        QFETCH(BackKey, key);
        PageWalk p;
        QVERIFY(p.start(QSize(1280, 720)));
        QVERIFY(p.openMaterials());
        QQuickItem *dialog = p.openFirstResume();
        QVERIFY(dialog);
        WALK_TRY_COMPARE(dialog->property("hiddenAmount").toDouble(), 0.0);
        p.walk.view.resize(900, 720);
        QVERIFY(p.walk.waitFor("resume-detail-modal-compact"));
        p.tap(p.walk.waitFor("resume-detail-history-action"));
        QVERIFY(p.walk.waitFor("resume-analysis-history-screen"));

        p.press(key);
        WALK_TRY_VERIFY(!p.walk.item("resume-analysis-history-screen"));
        WALK_TRY_VERIFY(p.walk.item("expanded-resume-detail-dialog"));
        QCOMPARE(dialog->property("hiddenAmount").toDouble(), 0.0);
        QObject *host = dialog->property("host").value<QObject *>();
        QVERIFY(host);
        QVERIFY(!host->property("closing").toBool());
        QCOMPARE(p.walk.location(), QStringLiteral("/resumes"));

        // The dialog itself answers the next key: it closes, and the materials page takes taps.
        p.press(key);
        WALK_TRY_VERIFY(!p.walk.item("expanded-resume-detail-dialog"));
        QVERIFY(p.openFirstResume());
    }

    // The same on the detail page of a compact window: the key closes the history page, and the
    // detail page's own back still works afterwards.
    void backOnTheHistoryOverTheDetailPage_data()
    {
        QTest::addColumn<BackKey>("key");
        QTest::newRow("Escape") << BackKey::escape;
        QTest::newRow("Alt+Left") << BackKey::altLeft;
    }
    void backOnTheHistoryOverTheDetailPage()
    {
        QFETCH(BackKey, key);
        PageWalk p;
        QVERIFY(p.start(QSize(390, 844)));
        QVERIFY(p.openMaterials());
        QVERIFY(p.openFirstResume());
        p.tap(p.walk.waitFor("resume-detail-history-action"));
        QVERIFY(p.walk.waitFor("resume-analysis-history-screen"));

        p.press(key);
        WALK_TRY_VERIFY(!p.walk.item("resume-analysis-history-screen"));
        QVERIFY(p.walk.waitFor("resume-display-screen"));

        p.press(key);
        WALK_TRY_VERIFY(!p.walk.item("resume-display-screen"));
        QVERIFY(p.walk.waitFor("materials-screen"));
        QCOMPARE(p.walk.location(), QStringLiteral("/resumes"));
    }

    // An editor page over the detail page takes the key (the detail page beneath does not): with
    // an edit it asks "保存修改", and "不保存" goes back to the detail page.
    void backOnAnEditorOverTheDetailPage_data()
    {
        QTest::addColumn<BackKey>("key");
        QTest::newRow("Escape") << BackKey::escape;
        QTest::newRow("Alt+Left") << BackKey::altLeft;
    }
    void backOnAnEditorOverTheDetailPage()
    {
        QFETCH(BackKey, key);
        PageWalk p;
        QVERIFY(p.start(QSize(390, 844)));
        QVERIFY(p.openMaterials());
        QVERIFY(p.openFirstResume());
        p.tap(p.walk.waitFor("resume-personal-info-card"));
        QQuickItem *editor = p.walk.waitFor("personal-info-editor-screen");
        QVERIFY(editor);
        WALK_TRY_COMPARE(locationPath(p.walk.location()), QStringLiteral("/resumes/editor/personal-info"));
        QQuickItem *field = p.walk.waitFor("resume-editor-input");
        p.tap(field);
        WALK_TRY_VERIFY(field->hasActiveFocus());
        QTest::keyClick(&p.walk.view, Qt::Key_X);

        p.press(key);
        WALK_TRY_VERIFY(findOpenPopup(editor, QStringLiteral("resume-editor-leave-dialog")));
        p.tap(p.walk.waitFor("resume-editor-leave-discard"));
        WALK_TRY_VERIFY(!p.walk.item("personal-info-editor-screen"));
        QVERIFY(p.walk.waitFor("resume-display-screen"));
        QCOMPARE(p.walk.location(), QStringLiteral("/resumes"));
    }
};

VQ_TEST_MAIN(TestLeavingPages)
#include "tst_leaving_pages.moc"
