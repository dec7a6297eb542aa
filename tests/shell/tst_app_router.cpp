#include "app_router.h"
#include "app_routes.h"
#include "route_test_services.h"
#include "auth/auth_routes.h"
#include "analytics/analytics_context_provider.h"
#include "fake_auth_repository.h"
#include "navigation/route_extras.h"
#include "route_screens.h"
#include "qml/web/web_pages.h"
#include "suite_main.h"

#include "await_task.h"
#include "navigation/leave_guard.h"
#include "utils/type_error.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using vq::test::FakeAuthRepository;

namespace {

// Names of the pages `router` shows, bottom first; the shell's own pages follow "shell".
QStringList pageNamesOf(const AppRouter &router)
{
    QStringList names;
    for (RoutePage *page : router.rootStack()->pages()) {
        names << page->name();
        if (page->nestedStack()) {
            for (RoutePage *inner : page->nestedStack()->pages()) {
                names << inner->name();
            }
        }
    }
    return names;
}

// The application's router over a fake sign-in state.
struct AppRouterFixture {
    explicit AppRouterFixture(bool signedIn, AppPlatform platform = AppPlatform::windows)
        : auth(signedIn)
        , webPages(launcher, platform)
        , router(auth, screens, test::testRouteTable(test::addRouteServices(registry, auth, webPages), platform))
    {
    }

    // Names of the pages shown, bottom first; the shell's own pages follow "shell".
    QStringList pageNames() const { return pageNamesOf(router); }

    FakeAuthRepository auth;
    test::RecordingUrlLauncher launcher;
    LocalRouteScreenTracker screens;
    WebPageOpener webPages;
    ServiceRegistry registry;
    AppRouter router;
};

std::unique_ptr<RoutePage> plainPage(const QString &name)
{
    return std::make_unique<RoutePage>(QUrl(), name);
}

RouteDefinition redirectingRoute(const QString &path, const QString &target)
{
    return {path, {}, false, [target](const RouteState &) { return std::optional<QString>(target); },
            [](Navigator &, const RouteState &state) { return plainPage(state.path()); }};
}

RouteDefinition plainRoute(const QString &path)
{
    return {path, {}, false, {}, [](Navigator &, const RouteState &state) { return plainPage(state.path()); }};
}

// A route whose page cannot be built: its builder throws what a strict reader throws.
RouteDefinition failingRoute(const QString &path)
{
    return {path, {}, false, {}, [](Navigator &, const RouteState &) -> std::unique_ptr<RoutePage> {
                throw TypeError(QStringLiteral("route extra: \"id\" must be an integer"));
            }};
}

RouteTable plainTable(std::initializer_list<QString> paths)
{
    RouteTable table;
    for (const QString &path : paths) {
        table.routes.push_back(plainRoute(path));
    }
    return table;
}

// A router over two tab pages ("/" and "/tab", in the shell) and two pages that cover the shell
// ("/cover", "/other"), where a test holds pages with leave guards it answers itself.
struct GuardedRouter {
    explicit GuardedRouter()
        : router(auth, screens, table())
    {
    }

    static RouteTable table()
    {
        RouteTable table;
        for (const char *path : {"/", "/tab"}) {
            RouteDefinition route = plainRoute(QLatin1String(path));
            route.inShell = true;
            table.routes.push_back(std::move(route));
        }
        table.routes.push_back(plainRoute(QStringLiteral("/cover")));
        table.routes.push_back(plainRoute(QStringLiteral("/other")));
        table.routes.push_back(plainRoute(QStringLiteral("/landing")));
        return table;
    }

    // The shown page named `name` (its location, or "shell"), anywhere in the stacks.
    RoutePage *page(const QString &name) const
    {
        for (RoutePage *page : router.rootStack()->pages()) {
            if (page->name() == name) {
                return page;
            }
            if (page->nestedStack()) {
                for (RoutePage *inner : page->nestedStack()->pages()) {
                    if (inner->name() == name) {
                        return inner;
                    }
                }
            }
        }
        return nullptr;
    }
    // Holds the page named `name` with a guard that waits for the test's answer; `calls` counts
    // the times the page asks it.
    LeaveGuard *guard(const QString &name, int *calls = nullptr)
    {
        auto *guard = new LeaveGuard(&guards);
        QPointer<LeaveGuard> held(guard);
        page(name)->setLeaveGuard([held, calls]() -> QCoro::Task<bool> {
            if (calls) {
                ++*calls;
            }
            if (!held) {
                co_return true;
            }
            QCoro::Task<bool> asking = held->check();
            const bool allowed = co_await std::move(asking);
            co_return allowed;
        });
        return guard;
    }
    QStringList pageNames() const { return pageNamesOf(router); }

    FakeAuthRepository auth{true};
    LocalRouteScreenTracker screens;
    QObject guards;
    AppRouter router;
};

} // namespace

class TestAppRouter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void globalRedirect_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // empty: kept

        QTest::newRow("out, landing") << false << "/landing" << "";
        QTest::newRow("out, login") << false << "/login" << "";
        QTest::newRow("out, login code") << false << "/login/code" << "";
        QTest::newRow("out, home") << false << "/" << "/landing";
        QTest::newRow("out, settings") << false << "/settings" << "/landing";
        QTest::newRow("out, onboarding") << false << "/onboarding" << "/landing";
        QTest::newRow("out, unknown") << false << "/nowhere" << "/landing";
        QTest::newRow("out, login prefix is not an entry") << false << "/login/other" << "/landing";
        QTest::newRow("in, landing") << true << "/landing" << "/";
        QTest::newRow("in, login") << true << "/login" << "/";
        QTest::newRow("in, login code") << true << "/login/code" << "/";
        QTest::newRow("in, home") << true << "/" << "";
        QTest::newRow("in, resume upload") << true << "/resumes/upload" << "";
    }
    void globalRedirect()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(AppRouter::globalRedirect(path, signedIn).value_or(QString()), expected);
    }

    void navigationEndsWhereTheRulesSay_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expectedLocation");
        QTest::addColumn<QStringList>("expectedPages");

        const QStringList landing{"/landing"};
        const QStringList home{"shell", "/"};
        QTest::newRow("out, start") << false << "/" << "/landing" << landing;
        QTest::newRow("out, landing") << false << "/landing" << "/landing" << landing;
        QTest::newRow("out, login") << false << "/login" << "/login" << QStringList{"/login"};
        QTest::newRow("out, login code without its state") << false << "/login/code" << "/login/code" << QStringList{"/login/code"};
        QTest::newRow("out, deep link") << false << "/resumes/upload?request_id=r-1" << "/landing" << landing;
        QTest::newRow("out, settings page") << false << "/settings/font-size" << "/landing" << landing;
        QTest::newRow("in, start") << true << "/" << "/" << home;
        QTest::newRow("in, landing") << true << "/landing" << "/" << home;
        QTest::newRow("in, login") << true << "/login" << "/" << home;
        QTest::newRow("in, login code") << true << "/login/code" << "/" << home;
        QTest::newRow("in, deep link") << true << "/resumes/upload?request_id=r-1" << "/resumes/upload?request_id=r-1"
                                       << QStringList{"/resumes/upload"};
        QTest::newRow("in, deep link with empty request id") << true << "/resumes/upload?request_id=" << "/resumes"
                                                             << QStringList{"shell", "/resumes"};
        QTest::newRow("in, shell page") << true << "/settings" << "/settings" << QStringList{"shell", "/settings"};
        QTest::newRow("in, jd report link") << true << "/jd-analysis?view=report&attempt_id=7&topic=2"
                                            << "/jd-analysis?view=report&attempt_id=7&topic=2"
                                            << QStringList{"shell", "/jd-analysis"};
        QTest::newRow("in, session without view model") << true << "/copilot/interview/session" << "/" << home;
        QTest::newRow("in, live mock interview without id") << true << "/mock-interview/live" << "/mock-interview"
                                                            << QStringList{"shell", "/mock-interview"};
        QTest::newRow("in, live mock interview id 0") << true << "/mock-interview/live?session_id=0" << "/mock-interview"
                                                      << QStringList{"shell", "/mock-interview"};
        QTest::newRow("in, live mock interview id text") << true << "/mock-interview/live?session_id=x" << "/mock-interview"
                                                         << QStringList{"shell", "/mock-interview"};
        QTest::newRow("in, live mock interview id 12") << true << "/mock-interview/live?session_id=12"
                                                       << "/mock-interview/live?session_id=12"
                                                       << QStringList{"/mock-interview/live"};
        QTest::newRow("in, purchase without view model") << true << "/knowledge-base/purchase" << "/knowledge-base"
                                                         << QStringList{"/knowledge-base"};
        QTest::newRow("in, editor without map") << true << "/resumes/editor/project" << "/resumes"
                                                << QStringList{"shell", "/resumes"};
        QTest::newRow("in, written test without view model") << true << "/copilot/written-test/session"
                                                             << "/copilot/written-test/settings"
                                                             << QStringList{"/copilot/written-test/settings"};
        QTest::newRow("in, unknown") << true << "/nowhere" << "/nowhere" << QStringList{"error"};
    }
    void navigationEndsWhereTheRulesSay()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, location);
        QFETCH(QString, expectedLocation);
        QFETCH(QStringList, expectedPages);

        AppRouterFixture f(signedIn);
        QVERIFY(test::awaitTask(f.router.goTo(location)));
        QCOMPARE(f.router.location(), expectedLocation);
        QCOMPARE(f.pageNames(), expectedPages);
    }

    void editorWithMapIsShown()
    {
        AppRouterFixture f(true);
        QVERIFY(test::awaitTask(f.router.goTo(QStringLiteral("/resumes/editor/project"),
                                              QVariantMap{{QStringLiteral("sectionTitle"), QStringLiteral("项目")}})));
        QCOMPARE(f.router.location(), QStringLiteral("/resumes/editor/project"));
    }

    void pcRelayShowsUnavailablePageWithoutPurpose_data()
    {
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<bool>("unavailable");
        QTest::newRow("no extra") << QVariant() << true;
        QTest::newRow("text extra") << QVariant(QStringLiteral("interview")) << true;
        QTest::newRow("interview") << QVariant::fromValue(PcRelayPurpose::interview) << false;
        QTest::newRow("written test") << QVariant::fromValue(PcRelayPurpose::writtenTest) << false;
    }
    void pcRelayShowsUnavailablePageWithoutPurpose()
    {
        QFETCH(QVariant, extra);
        QFETCH(bool, unavailable);
        AppRouterFixture f(true);
        QVERIFY(test::awaitTask(f.router.goTo(QStringLiteral("/copilot/pc-relay"), extra)));
        QCOMPARE(f.router.location(), QStringLiteral("/copilot/pc-relay"));
        const bool shownUnavailable = f.router.rootStack()->top()->component().toString().endsWith(
            QLatin1String("CopilotUnavailableScreen.qml"));
        QCOMPARE(shownUnavailable, unavailable);
    }

    void signedOutDeepLinkTracksOnlyLanding()
    {
        AppRouterFixture f(false);
        QSignalSpy viewed(&f.router, &AppRouter::screenViewed);
        QVERIFY(test::awaitTask(f.router.goTo(QStringLiteral("/resumes/upload?request_id=r-1"))));
        QCOMPARE(viewed.count(), 1);
        QCOMPARE(viewed.at(0).at(0).toString(), QStringLiteral("landing"));
        QCOMPARE(viewed.at(0).at(1).toString(), QString());
    }

    void routeRedirectTracksBothScreens()
    {
        AppRouterFixture f(true);
        QVERIFY(test::awaitTask(f.router.start()));
        QSignalSpy viewed(&f.router, &AppRouter::screenViewed);
        QVERIFY(test::awaitTask(f.router.goTo(QStringLiteral("/copilot/interview/session"))));
        QCOMPARE(viewed.count(), 2);
        QCOMPARE(viewed.at(0), (QVariantList{QStringLiteral("interview_session"), QStringLiteral("home")}));
        QCOMPARE(viewed.at(1), (QVariantList{QStringLiteral("home"), QStringLiteral("interview_session")}));
    }

    void analyticsContextFollowsTheRouter()
    {
        FakeAuthRepository auth(true);
        test::RecordingUrlLauncher launcher;
        WebPageOpener webPages(launcher, AppPlatform::windows);
        AnalyticsContextProvider context;
        AnalyticsRouteScreenTracker screens(context);
        ServiceRegistry registry;
        AppRouter router(auth, screens, test::testRouteTable(test::addRouteServices(registry, auth, webPages)));
        QSignalSpy viewed(&router, &AppRouter::screenViewed);

        QVERIFY(test::awaitTask(router.goTo(QStringLiteral("/settings"))));
        QCOMPARE(context.screen(), std::optional<QString>(QStringLiteral("settings")));
        router.pushTrackedScreen(plainPage(QStringLiteral("item")), QStringLiteral("knowledge_base_item"));
        QCOMPARE(context.screen(), std::optional<QString>(QStringLiteral("knowledge_base_item")));
        QCOMPARE(viewed.count(), 2);
        QCOMPARE(viewed.at(1), (QVariantList{QStringLiteral("knowledge_base_item"), QStringLiteral("settings")}));
    }

    void locationWithoutScreenKeepsTheCurrentOne()
    {
        AppRouterFixture f(true);
        QVERIFY(test::awaitTask(f.router.goTo(QStringLiteral("/settings"))));
        QSignalSpy viewed(&f.router, &AppRouter::screenViewed);
        QVERIFY(test::awaitTask(f.router.goTo(QStringLiteral("/settings/account-security"))));
        QCOMPARE(viewed.count(), 0);
        QCOMPARE(f.screens.currentScreen(), std::optional<QString>(QStringLiteral("settings")));
    }

    void pushTrackedScreenAnnouncesOnlyAChange()
    {
        AppRouterFixture f(true);
        QVERIFY(test::awaitTask(f.router.start()));
        QSignalSpy viewed(&f.router, &AppRouter::screenViewed);

        f.router.pushTrackedScreen(plainPage(QStringLiteral("detail")), QStringLiteral("resume_detail"));
        QCOMPARE(viewed.count(), 1);
        QCOMPARE(viewed.at(0), (QVariantList{QStringLiteral("resume_detail"), QStringLiteral("home")}));
        QCOMPARE(f.router.location(), QStringLiteral("/")); // a page without a route keeps the location

        f.router.pushTrackedScreen(plainPage(QStringLiteral("detail 2")), QStringLiteral("resume_detail"));
        QCOMPARE(viewed.count(), 1);
    }

    void pushedPageDeliversItsResult()
    {
        AppRouterFixture f(true);
        QVERIFY(test::awaitTask(f.router.start()));
        std::optional<QVariant> result;
        auto waiter = [](AppRouter &router, std::optional<QVariant> &out) -> QCoro::Task<void> {
            out = co_await router.pushFor(QStringLiteral("/settings/font-size"));
        };
        waiter(f.router, result);
        QCOMPARE(f.pageNames(), (QStringList{"shell", "/", "/settings/font-size"}));
        QVERIFY(!result);
        QVERIFY(f.router.canPop());

        f.router.pop(42);
        QTRY_VERIFY(result.has_value());
        QCOMPARE(result->toInt(), 42);
        QCOMPARE(f.router.location(), QStringLiteral("/"));
        QVERIFY(!f.router.canPop());
    }

    // A caller awaiting a page always wakes: with the page's result even when the page is deleted
    // before the queued resume runs, and with none when the page goes with its router unclosed.
    void awaitedPageAlwaysResumes_data()
    {
        QTest::addColumn<bool>("tracked"); // pushTrackedScreen, else pushFor
        QTest::addColumn<bool>("destroyRouter");
        QTest::addColumn<QVariant>("expected");
        for (const bool tracked : {false, true}) {
            const char *how = tracked ? "tracked screen" : "route";
            QTest::addRow("%s popped, deleted at once", how) << tracked << false << QVariant(42);
            QTest::addRow("%s gone with its router", how) << tracked << true << QVariant();
        }
    }
    void awaitedPageAlwaysResumes()
    {
        QFETCH(bool, tracked);
        QFETCH(bool, destroyRouter);
        QFETCH(QVariant, expected);
        FakeAuthRepository auth(true);
        LocalRouteScreenTracker screens;
        auto router = std::make_unique<AppRouter>(auth, screens, plainTable({QStringLiteral("/"), QStringLiteral("/detail")}));
        QVERIFY(test::awaitTask(router->start()));

        std::optional<QVariant> result;
        auto waiter = [](QCoro::Task<QVariant> page, std::optional<QVariant> &out) -> QCoro::Task<void> {
            out = co_await std::move(page);
        };
        auto task = tracked ? router->pushTrackedScreen(plainPage(QStringLiteral("detail")), QStringLiteral("detail"))
                            : router->pushFor(QStringLiteral("/detail"));
        startDetached(waiter(std::move(task), result), "test page");
        QCOMPARE(router->rootStack()->depth(), 2);
        QVERIFY(!result);

        if (destroyRouter) {
            router.reset();
        } else {
            router->pop(42);
            // As a view or Qt Test does: pending deletions run before the queued calls.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, expected);
    }

    // What finds nothing to take away changes nothing: no page leaves or is finished, the view is
    // not told of a change, nothing is logged.
    void aStackOperationWithNothingToTakeChangesNothing_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("operation");
        QTest::newRow("pop of an empty stack") << 0 << "pop";
        QTest::newRow("clear of an empty stack") << 0 << "clear";
        QTest::newRow("truncate to the depth") << 2 << "truncate to 2";
        QTest::newRow("truncate beyond the depth") << 2 << "truncate to 5";
        QTest::newRow("drop of a page not on the stack") << 2 << "drop a stranger";
    }
    void aStackOperationWithNothingToTakeChangesNothing()
    {
        QFETCH(int, depth);
        QFETCH(QString, operation);
        PageStack stack;
        QList<QPointer<RoutePage>> pages;
        for (int i = 0; i < depth; ++i) {
            auto page = plainPage(QStringLiteral("page %1").arg(i));
            pages << page.get();
            stack.push(std::move(page));
        }
        RoutePage stranger(QUrl(), QStringLiteral("stranger"));
        QSignalSpy changed(&stack, &PageStack::changed);
        QSignalSpy notCreated(&stack, &PageStack::pageNotCreated);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

        if (operation == QLatin1String("pop")) {
            stack.pop(42);
        } else if (operation == QLatin1String("clear")) {
            stack.clear();
        } else if (operation.startsWith(QLatin1String("truncate to "))) {
            stack.truncate(operation.section(u' ', -1).toInt());
        } else {
            stack.dropUncreated(&stranger);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(stack.depth(), depth);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(notCreated.count(), 0);
        for (int i = 0; i < depth; ++i) {
            QVERIFY(pages.at(i));
            QCOMPARE(stack.pages().at(i), pages.at(i).data());
            QVERIFY(!pages.at(i)->isFinished());
        }
        QVERIFY(!stranger.isFinished());
    }

    // A navigation that fails still lowers the router's in-flight count: later sign-in changes
    // redirect as before instead of waiting for it for ever.
    void failedNavigationLeavesLaterRedirectsWorking()
    {
        RouteTable table = plainTable({QStringLiteral("/"), QStringLiteral("/landing")});
        table.routes.push_back(failingRoute(QStringLiteral("/broken")));
        FakeAuthRepository auth(true);
        LocalRouteScreenTracker screens;
        AppRouter router(auth, screens, std::move(table));
        QVERIFY(test::awaitTask(router.start()));

        const auto failed = test::complete(test::awaiting::asBool(router.goTo(QStringLiteral("/broken"))));
        QVERIFY(failed.done);
        QVERIFY(failed.raisedAs<TypeError>());
        QCOMPARE(router.location(), QStringLiteral("/"));

        auth.setSignedIn(false);
        QTRY_COMPARE(router.location(), QStringLiteral("/landing"));
    }

    void shellStaysWhileItsPagesChange()
    {
        AppRouterFixture f(true);
        QVERIFY(test::awaitTask(f.router.goTo(QStringLiteral("/"))));
        RoutePage *shell = f.router.rootStack()->top();
        QVERIFY(test::awaitTask(f.router.goTo(QStringLiteral("/resumes"))));
        QCOMPARE(f.router.rootStack()->top(), shell);
        QCOMPARE(f.pageNames(), (QStringList{"shell", "/resumes"}));

        // A shell page pushed from a shell page goes on the shell's own navigator.
        f.router.push(QStringLiteral("/settings"));
        QCOMPARE(f.pageNames(), (QStringList{"shell", "/resumes", "/settings"}));
        f.router.pop();
        QCOMPARE(f.router.location(), QStringLiteral("/resumes"));
    }

    void loginAndLogoutMoveThroughTheRedirect()
    {
        AppRouterFixture f(false);
        QVERIFY(test::awaitTask(f.router.start()));
        f.router.push(QStringLiteral("/login"), QVariantMap{{QStringLiteral("agreementAccepted"), true}});
        QCOMPARE(f.pageNames(), (QStringList{"/landing", "/login"}));

        f.auth.setSignedIn(true);
        QCOMPARE(f.router.location(), QStringLiteral("/"));
        QCOMPARE(f.pageNames(), (QStringList{"shell", "/"}));

        f.router.push(QStringLiteral("/settings/font-size"));
        f.auth.setSignedIn(false);
        QCOMPARE(f.router.location(), QStringLiteral("/landing"));
        QCOMPARE(f.pageNames(), (QStringList{"/landing"}));
    }

    // A sign-in shows Home through the redirect; the sign-in screen's own go to "/" right after
    // finds it shown and keeps it (Home and what it loads are made once). A go with another
    // extra, another query, or from another place, builds anew; one with the extra shown keeps the
    // pages.
    void goToThePagesShownKeepsThem()
    {
        AppRouterFixture f(false);
        QVERIFY(test::awaitTask(f.router.start()));
        f.router.push(QStringLiteral("/login"), QVariantMap{{QStringLiteral("agreementAccepted"), true}});
        f.auth.setSignedIn(true);
        QCOMPARE(f.pageNames(), (QStringList{"shell", "/"}));
        RoutePage *shell = f.router.rootStack()->top();
        // Pages are told apart by a mark (a new page may take a gone one's address).
        const auto marked = [shell] { return shell->nestedStack()->top()->property("test-mark").isValid(); };
        const auto mark = [shell] { shell->nestedStack()->top()->setProperty("test-mark", true); };
        mark();
        f.router.go(QStringLiteral("/"));
        QCOMPARE(f.pageNames(), (QStringList{"shell", "/"}));
        QCOMPARE(f.router.rootStack()->top(), shell);
        QVERIFY(marked());

        const QVariantMap extra{{QStringLiteral("from"), QStringLiteral("test")}};
        f.router.go(QStringLiteral("/"), extra);
        QCOMPARE(f.pageNames(), (QStringList{"shell", "/"}));
        QVERIFY(!marked());
        mark();
        f.router.go(QStringLiteral("/"), extra);
        QVERIFY(marked());
        f.router.push(QStringLiteral("/settings"));
        f.router.go(QStringLiteral("/"), extra);
        QCOMPARE(f.pageNames(), (QStringList{"shell", "/"}));
        QVERIFY(!marked());

        // The query is part of the place: the same one keeps the page, another builds anew.
        f.router.go(QStringLiteral("/settings?from=a"));
        mark();
        f.router.go(QStringLiteral("/settings?from=a"));
        QVERIFY(marked());
        f.router.go(QStringLiteral("/settings?from=b"));
        QCOMPARE(f.router.location(), QStringLiteral("/settings?from=b"));
        QVERIFY(!marked());
    }

    void authChangeKeepsAnAllowedPage()
    {
        AppRouterFixture f(true);
        QVERIFY(test::awaitTask(f.router.goTo(QStringLiteral("/settings"))));
        RoutePage *before = f.router.rootStack()->top()->nestedStack()->top();
        f.auth.setSignedIn(true);
        QCOMPARE(f.router.rootStack()->top()->nestedStack()->top(), before);
    }

    void authChangeDuringANavigationIsCheckedAfterIt()
    {
        AppRouterFixture f(true);
        f.auth.hold();
        bool done = false;
        auto run = [](AppRouter &router, bool &d) -> QCoro::Task<void> {
            co_await router.goTo(QStringLiteral("/settings"));
            d = true;
        };
        run(f.router, done);
        QVERIFY(!done);
        f.auth.setSignedIn(false); // a logout while the navigation waits for the state
        f.auth.release();
        QTRY_VERIFY(done);
        QCOMPARE(f.router.location(), QStringLiteral("/landing"));
    }

    void newerNavigationWins()
    {
        AppRouterFixture f(true);
        f.auth.hold();
        f.router.go(QStringLiteral("/settings"));
        f.router.go(QStringLiteral("/resumes"));
        f.auth.release();
        QTRY_COMPARE(f.router.location(), QStringLiteral("/resumes"));
        QCOMPARE(f.pageNames(), (QStringList{"shell", "/resumes"}));
    }

    void redirectLimit_data()
    {
        QTest::addColumn<int>("redirects");
        QTest::addColumn<bool>("fails");
        QTest::newRow("five redirects") << 5 << false;
        QTest::newRow("six redirects") << 6 << true;
    }
    void redirectLimit()
    {
        QFETCH(int, redirects);
        QFETCH(bool, fails);
        // /r0 → /r1 → … → /r<redirects>, which is a plain page.
        RouteTable table;
        for (int i = 0; i < redirects; ++i) {
            table.routes.push_back(redirectingRoute(QStringLiteral("/r%1").arg(i), QStringLiteral("/r%1").arg(i + 1)));
        }
        table.routes.push_back(plainRoute(QStringLiteral("/r%1").arg(redirects)));
        FakeAuthRepository auth(true);
        LocalRouteScreenTracker screens;
        AppRouter router(auth, screens, std::move(table));
        QSignalSpy failed(&router, &AppRouter::navigationFailed);

        QVERIFY(test::awaitTask(router.goTo(QStringLiteral("/r0"))));
        QCOMPARE(failed.count(), fails ? 1 : 0);
        QCOMPARE(router.rootStack()->top()->name(), fails ? QStringLiteral("error") : QStringLiteral("/r%1").arg(redirects));
    }

    void redirectLoopEndsOnTheErrorPage()
    {
        RouteTable table;
        table.routes.push_back(redirectingRoute(QStringLiteral("/a"), QStringLiteral("/b")));
        table.routes.push_back(redirectingRoute(QStringLiteral("/b"), QStringLiteral("/a")));
        FakeAuthRepository auth(true);
        LocalRouteScreenTracker screens;
        AppRouter router(auth, screens, std::move(table));
        QSignalSpy failed(&router, &AppRouter::navigationFailed);

        QVERIFY(test::awaitTask(router.goTo(QStringLiteral("/a"))));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(router.rootStack()->depth(), 1);
        QCOMPARE(router.rootStack()->top()->name(), QStringLiteral("error"));
        // The first location and the five redirects allowed each read the sign-in state once.
        QCOMPARE(auth.reads(), 6);
    }

    void removedPagesReleaseTheirViewModels()
    {
        AppRouterFixture f(true);
        QVERIFY(test::awaitTask(f.router.start()));
        f.router.push(QStringLiteral("/onboarding"));
        QPointer<QObject> viewModel = f.router.rootStack()->top()->properties().value(QStringLiteral("viewModel")).value<QObject *>();
        QVERIFY(viewModel);
        f.router.pop();
        QTRY_VERIFY(viewModel.isNull());
    }

    void loginAgreementFromExtra_data()
    {
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("none") << QVariant() << true;
        QTest::newRow("text") << QVariant(QStringLiteral("x")) << true;
        QTest::newRow("map without key") << QVariant(QVariantMap{}) << true;
        QTest::newRow("true") << QVariant(QVariantMap{{QStringLiteral("agreementAccepted"), true}}) << true;
        QTest::newRow("false") << QVariant(QVariantMap{{QStringLiteral("agreementAccepted"), false}}) << false;
        QTest::newRow("text true") << QVariant(QVariantMap{{QStringLiteral("agreementAccepted"), QStringLiteral("true")}}) << false;
    }
    void loginAgreementFromExtra()
    {
        QFETCH(QVariant, extra);
        QFETCH(bool, accepted);
        QCOMPARE(loginAgreementAcceptedFromExtra(extra), accepted);
    }

    void guardedPcRelayPurpose_data()
    {
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("writtenTestAllowed");
        QTest::addColumn<int>("expected"); // -1: none

        const QVariant interview = QVariant::fromValue(PcRelayPurpose::interview);
        const QVariant writtenTest = QVariant::fromValue(PcRelayPurpose::writtenTest);
        QTest::newRow("interview") << interview << true << true << int(PcRelayPurpose::interview);
        QTest::newRow("written test") << writtenTest << true << true << int(PcRelayPurpose::writtenTest);
        QTest::newRow("written test not allowed") << writtenTest << true << false << -1;
        QTest::newRow("interview, written test not allowed") << interview << true << false << int(PcRelayPurpose::interview);
        QTest::newRow("relay not offered") << interview << false << true << -1;
        QTest::newRow("no extra") << QVariant() << true << true << -1;
        QTest::newRow("integer extra") << QVariant(0) << true << true << -1;
    }
    void guardedPcRelayPurpose()
    {
        QFETCH(QVariant, extra);
        QFETCH(bool, offered);
        QFETCH(bool, writtenTestAllowed);
        QFETCH(int, expected);
        const auto purpose = guardedPcRelayPurposeFromRouteExtra(extra, offered, writtenTestAllowed);
        QCOMPARE(purpose ? int(*purpose) : -1, expected);
    }

    void mockInterviewLiveLocationCarriesTheSession()
    {
        QCOMPARE(mockInterviewLiveLocation(12), QStringLiteral("/mock-interview/live?session_id=12"));
    }

    void mockInterviewLocationCarriesTheJob()
    {
        QCOMPARE(mockInterviewLocation(std::nullopt), QStringLiteral("/mock-interview"));
        QCOMPARE(mockInterviewLocation(42), QStringLiteral("/mock-interview?jd_attempt=42"));
    }

    void jdAnalysisLocation_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("attemptId"); // 0: none
        QTest::addColumn<int>("topicIndex");   // -1: none
        QTest::addColumn<QString>("location");
        const int dashboard = int(JdAnalysisCompactMode::dashboard);
        const int detail = int(JdAnalysisCompactMode::detail);
        QTest::newRow("bare dashboard") << dashboard << qint64(0) << -1 << "/jd-analysis";
        QTest::newRow("dashboard on an analysis") << dashboard << qint64(7) << -1 << "/jd-analysis?attempt_id=7";
        QTest::newRow("create") << int(JdAnalysisCompactMode::create) << qint64(0) << -1 << "/jd-analysis?view=create";
        QTest::newRow("detail at a topic") << detail << qint64(42) << 3 << "/jd-analysis?view=detail&attempt_id=42&topic=3";
        QTest::newRow("topic 0 is a topic") << dashboard << qint64(42) << 0 << "/jd-analysis?attempt_id=42&topic=0";
        QTest::newRow("a topic without its analysis is dropped") << detail << qint64(0) << 2 << "/jd-analysis?view=detail";
    }
    void jdAnalysisLocation()
    {
        QFETCH(int, mode);
        QFETCH(qint64, attemptId);
        QFETCH(int, topicIndex);
        QFETCH(QString, location);
        QCOMPARE(vq::jdAnalysisLocation(static_cast<JdAnalysisCompactMode>(mode), attemptId ? std::optional<qint64>(attemptId) : std::nullopt,
                                        topicIndex >= 0 ? std::optional<int>(topicIndex) : std::nullopt),
                 location);
    }

    // The page of the compact layout, from a `view` value or a map's "compactMode": exact texts
    // only, with their aliases; anything else is the dashboard.
    void jdAnalysisCompactModeFromObject_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("mode");
        const int dashboard = int(JdAnalysisCompactMode::dashboard);
        const int create = int(JdAnalysisCompactMode::create);
        const int detail = int(JdAnalysisCompactMode::detail);
        QTest::newRow("a mode is kept") << QVariant::fromValue(JdAnalysisCompactMode::detail) << detail;
        QTest::newRow("create") << QVariant(QStringLiteral("create")) << create;
        QTest::newRow("new") << QVariant(QStringLiteral("new")) << create;
        QTest::newRow("detail") << QVariant(QStringLiteral("detail")) << detail;
        QTest::newRow("report") << QVariant(QStringLiteral("report")) << detail;
        QTest::newRow("Create is not create") << QVariant(QStringLiteral("Create")) << dashboard;
        QTest::newRow("list") << QVariant(QStringLiteral("list")) << dashboard;
        QTest::newRow("history") << QVariant(QStringLiteral("history")) << dashboard;
        QTest::newRow("empty text") << QVariant(QString()) << dashboard;
        QTest::newRow("a number") << QVariant(2) << dashboard;
        QTest::newRow("absent") << QVariant() << dashboard;
    }
    void jdAnalysisCompactModeFromObject()
    {
        QFETCH(QVariant, value);
        QFETCH(int, mode);
        QCOMPARE(int(vq::jdAnalysisCompactModeFromObject(value)), mode);
    }

    void jdAnalysisRouteExtraFromExtra_data()
    {
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<bool>("picks");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("dashboardBack");
        const int dashboard = int(JdAnalysisCompactMode::dashboard);
        QTest::newRow("an extra is kept") << QVariant::fromValue(JdAnalysisRouteExtra{true, JdAnalysisCompactMode::create, true}) << true
                                          << int(JdAnalysisCompactMode::create) << true;
        QTest::newRow("map picking on create")
            << QVariant(QVariantMap{{"pickForCurrentInterviewSettings", true}, {"compactMode", "new"}}) << true
            << int(JdAnalysisCompactMode::create) << false;
        QTest::newRow("the text true does not pick")
            << QVariant(QVariantMap{{"pickForCurrentInterviewSettings", "true"}, {"compactMode", "report"}}) << false
            << int(JdAnalysisCompactMode::detail) << false;
        QTest::newRow("the number 1 does not pick") << QVariant(QVariantMap{{"pickForCurrentInterviewSettings", 1}}) << false << dashboard << false;
        QTest::newRow("a map never keeps the dashboard's back")
            << QVariant(QVariantMap{{"showsDashboardBack", true}, {"compactMode", "list"}}) << false << dashboard << false;
        QTest::newRow("a text") << QVariant(QStringLiteral("create")) << false << dashboard << false;
        QTest::newRow("absent") << QVariant() << false << dashboard << false;
    }
    void jdAnalysisRouteExtraFromExtra()
    {
        QFETCH(QVariant, extra);
        QFETCH(bool, picks);
        QFETCH(int, mode);
        QFETCH(bool, dashboardBack);
        const JdAnalysisRouteExtra read = vq::jdAnalysisRouteExtraFromExtra(extra);
        QCOMPARE(read.pickForCurrentInterviewSettings, picks);
        QCOMPARE(int(read.compactMode), mode);
        QCOMPARE(read.showsDashboardBack, dashboardBack);
    }

    // The back action closes the top page only once its guard lets it go; a refusal keeps it.
    void backAsksTheTopPage_data()
    {
        QTest::addColumn<bool>("inShell");
        QTest::newRow("a page over the shell") << false;
        QTest::newRow("a page in the shell") << true;
    }
    void backAsksTheTopPage()
    {
        QFETCH(bool, inShell);
        GuardedRouter f;
        QVERIFY(test::awaitTask(f.router.goTo(QStringLiteral("/"))));
        const QString top = inShell ? QStringLiteral("/tab") : QStringLiteral("/cover");
        f.router.push(top);
        QTRY_COMPARE(f.router.location(), top);
        LeaveGuard *guard = f.guard(top);
        QSignalSpy asked(guard, &LeaveGuard::leaveRequested);

        f.router.back();
        QCOMPARE(asked.count(), 1);
        QCOMPARE(f.router.location(), top);
        guard->refuse();
        QTRY_VERIFY(!f.page(top)->checkingLeave());
        QCOMPARE(f.router.location(), top);

        f.router.back();
        QCOMPARE(asked.count(), 2);
        guard->allow();
        QTRY_COMPARE(f.router.location(), QStringLiteral("/"));
        QCOMPARE(f.pageNames(), (QStringList{"shell", "/"}));
    }

    // A go elsewhere (the sidebar, the bottom bar) asks every page it would take away, top first,
    // and changes nothing while one of them keeps itself; a go within the shell keeps the shell.
    void aGoAsksEveryPageItTakesAway_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("to a tab") << "/" << QStringList{"/cover", "/tab", "/"} << QStringList{"shell", "/"};
        QTest::newRow("over the shell") << "/other" << QStringList{"/cover", "/tab", "/", "shell"} << QStringList{"/other"};
        QTest::newRow("to no route") << "/nowhere" << QStringList{"/cover", "/tab", "/", "shell"} << QStringList{"error"};
    }
    void aGoAsksEveryPageItTakesAway()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, after);
        const QStringList before{"shell", "/", "/tab", "/cover"};
        for (const bool refused : {true, false}) {
            GuardedRouter f;
            QVERIFY(test::awaitTask(f.router.goTo(QStringLiteral("/"))));
            f.router.push(QStringLiteral("/tab"));
            f.router.push(QStringLiteral("/cover"));
            QTRY_COMPARE(f.pageNames(), before);
            QStringList order;
            QList<LeaveGuard *> guards;
            for (const QString &name : before) {
                LeaveGuard *guard = f.guard(name);
                guards.append(guard);
                connect(guard, &LeaveGuard::leaveRequested, guard, [&order, name, guard, refused] {
                    order.append(name);
                    // The shell's tab page refuses when this round refuses.
                    if (refused && name == QLatin1String("/")) {
                        guard->refuse();
                    } else {
                        guard->allow();
                    }
                });
            }
            QVERIFY(test::awaitTask(f.router.goTo(target)));
            if (refused) {
                QCOMPARE(order, (QStringList{"/cover", "/tab", "/"}));
                QCOMPARE(f.pageNames(), before);
                QCOMPARE(f.router.location(), QStringLiteral("/cover"));
            } else {
                QCOMPARE(order, asked);
                QCOMPARE(f.pageNames(), after);
            }
        }
    }

    // A go to the pages already shown (a tap on the current tab) takes none away: it asks no guard,
    // so no question shows, and the pages stay.
    void aGoToThePagesShownAsksNone_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("a tab") << "/" << QStringList{"shell", "/"};
        QTest::newRow("over the shell") << "/other" << QStringList{"/other"};
    }
    void aGoToThePagesShownAsksNone()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, pages);
        GuardedRouter f;
        QVERIFY(test::awaitTask(f.router.goTo(location)));
        QCOMPARE(f.pageNames(), pages);
        const QPointer<RoutePage> top = f.page(pages.last());
        int calls = 0;
        for (const QString &name : pages) {
            LeaveGuard *guard = f.guard(name, &calls);
            connect(guard, &LeaveGuard::leaveRequested, guard, &LeaveGuard::allow);
        }
        QVERIFY(test::awaitTask(f.router.goTo(location)));
        QCOMPARE(calls, 0);
        QCOMPARE(f.pageNames(), pages);
        QCOMPARE(f.page(pages.last()), top.data());
    }

    // A page closes itself only from the top of a stack: not under another page, not once it has
    // left, and not before it is on any stack.
    void aPageClosesItselfOnlyOnTop()
    {
        RoutePage loose(QUrl(), QStringLiteral("loose"));
        QVERIFY(!loose.closeIfOnTop());
        QVERIFY(!loose.isFinished());

        GuardedRouter f;
        QVERIFY(test::awaitTask(f.router.goTo(QStringLiteral("/cover"))));
        f.router.push(QStringLiteral("/other"));
        QTRY_COMPARE(f.pageNames(), (QStringList{"/cover", "/other"}));
        const QPointer<RoutePage> cover = f.page(QStringLiteral("/cover"));
        const QPointer<RoutePage> other = f.page(QStringLiteral("/other"));
        QVERIFY(!cover->closeIfOnTop());
        QCOMPARE(f.pageNames(), (QStringList{"/cover", "/other"}));
        QVERIFY(other->closeIfOnTop(QStringLiteral("done")));
        QCOMPARE(f.pageNames(), QStringList{"/cover"});
        QCOMPARE(other->result(), QVariant(QStringLiteral("done")));
        QVERIFY(!other->closeIfOnTop());
        QCOMPARE(f.pageNames(), QStringList{"/cover"});
    }

    // A page that closes itself, a replace and the sign-in state's redirect do not ask. Each
    // finishes the page: the caller that opened it resumes, with no result.
    void theOtherWaysOffDoNotAsk_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("pop") << "pop" << QStringList{"shell", "/"};
        QTest::newRow("replace") << "replace" << QStringList{"shell", "/", "/other"};
        QTest::newRow("sign-out") << "sign-out" << QStringList{"/landing"};
    }
    void theOtherWaysOffDoNotAsk()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, after);
        GuardedRouter f;
        QVERIFY(test::awaitTask(f.router.goTo(QStringLiteral("/"))));
        std::optional<QVariant> result;
        auto opener = [](QCoro::Task<QVariant> page, std::optional<QVariant> &out) -> QCoro::Task<void> {
            out = co_await std::move(page);
        };
        startDetached(opener(f.router.pushFor(QStringLiteral("/cover")), result), "test page");
        QTRY_COMPARE(f.router.location(), QStringLiteral("/cover"));
        LeaveGuard *guard = f.guard(QStringLiteral("/cover"));
        QSignalSpy asked(guard, &LeaveGuard::leaveRequested);
        if (how == QLatin1String("pop")) {
            f.router.pop();
        } else if (how == QLatin1String("replace")) {
            QVERIFY(test::awaitTask(f.router.replaceWith(QStringLiteral("/other"))));
        } else {
            f.auth.setSignedIn(false);
        }
        QTRY_COMPARE(f.pageNames(), after);
        QCOMPARE(asked.count(), 0);
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, QVariant());
    }

    // The pages still open when the router goes (the shell, its pages, a page over it) are
    // finished with it, without a result: what waits for a page to leave (an editor that closes
    // its document, a caller awaiting the page) hears of it.
    void pagesOpenAtTeardownAreFinished()
    {
        FakeAuthRepository auth(true);
        LocalRouteScreenTracker screens;
        auto router = std::make_unique<AppRouter>(auth, screens, GuardedRouter::table());
        QVERIFY(test::awaitTask(router->goTo(QStringLiteral("/"))));
        router->push(QStringLiteral("/tab"));
        router->push(QStringLiteral("/cover"));
        QTRY_COMPARE(pageNamesOf(*router), (QStringList{"shell", "/", "/tab", "/cover"}));
        QList<std::shared_ptr<QSignalSpy>> finished;
        QStringList names;
        for (RoutePage *page : router->rootStack()->pages()) {
            QList<RoutePage *> pages{page};
            if (page->nestedStack()) {
                pages << page->nestedStack()->pages();
            }
            for (RoutePage *each : std::as_const(pages)) {
                names << each->name();
                finished << std::make_shared<QSignalSpy>(each, &RoutePage::finished);
            }
        }

        router.reset();
        for (qsizetype i = 0; i < finished.size(); ++i) {
            QVERIFY2(finished.at(i)->count() == 1, qPrintable(names.at(i)));
            QCOMPARE(finished.at(i)->constFirst().constFirst(), QVariant());
        }
    }

    // A second way off while the page is being asked waits for the same answer: one question.
    // The newest way wins; the back action asked before it is dropped.
    void aSecondWayOffSharesTheQuestion()
    {
        GuardedRouter f;
        QVERIFY(test::awaitTask(f.router.goTo(QStringLiteral("/"))));
        f.router.push(QStringLiteral("/tab"));
        QTRY_COMPARE(f.router.location(), QStringLiteral("/tab"));
        int calls = 0;
        LeaveGuard *guard = f.guard(QStringLiteral("/tab"), &calls);
        QSignalSpy asked(guard, &LeaveGuard::leaveRequested);
        f.router.back();
        f.router.go(QStringLiteral("/other"));
        f.router.back();
        QCOMPARE(calls, 1);
        QCOMPARE(asked.count(), 1);
        guard->allow();
        QTRY_COMPARE(f.pageNames(), (QStringList{"/other"}));
        QCOMPARE(calls, 1);
    }

    // A page that has gone, or left its stack, keeps nothing: its guard is not asked.
    void aGonePageMayGo()
    {
        int calls = 0;
        auto refusing = [&calls]() -> QCoro::Task<bool> {
            ++calls;
            co_return false;
        };
        QPointer<RoutePage> page(new RoutePage(QUrl(), QStringLiteral("page")));
        page->setLeaveGuard(refusing);
        QCOMPARE(*test::awaitTask(RoutePage::mayLeave(page)), false);
        QCOMPARE(calls, 1);
        // Finished: it releases itself (it has no item) once the events run.
        page->finish({});
        QCOMPARE(*test::awaitTask(RoutePage::mayLeave(page)), true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!page);
        QCOMPARE(*test::awaitTask(RoutePage::mayLeave(page)), true);
        QCOMPARE(calls, 1);
    }

    // A page whose screen takes the system back for itself is not closed by the back action.
    void backLeavesAPageThatTakesItToItsScreen()
    {
        GuardedRouter f;
        QVERIFY(test::awaitTask(f.router.goTo(QStringLiteral("/"))));
        f.router.push(QStringLiteral("/cover"));
        QTRY_COMPARE(f.router.location(), QStringLiteral("/cover"));
        f.page(QStringLiteral("/cover"))->setBackClosesPage(false);
        QVERIFY(test::awaitTask(f.router.goBack()));
        QCOMPARE(f.router.location(), QStringLiteral("/cover"));
        f.router.pop();
        QCOMPARE(f.router.location(), QStringLiteral("/"));
    }

    // Only the page on top of each navigator counts as uncovered; the shell with its pages is
    // covered by a page over it.
    void everyPageButTheTopIsCovered()
    {
        GuardedRouter f;
        QVERIFY(test::awaitTask(f.router.goTo(QStringLiteral("/"))));
        f.router.push(QStringLiteral("/tab"));
        QTRY_COMPARE(f.router.location(), QStringLiteral("/tab"));
        QVERIFY(f.page(QStringLiteral("/"))->covered());
        QVERIFY(!f.page(QStringLiteral("/tab"))->covered());
        QVERIFY(!f.page(QStringLiteral("shell"))->covered());
        f.router.push(QStringLiteral("/cover"));
        QTRY_COMPARE(f.router.location(), QStringLiteral("/cover"));
        QVERIFY(f.page(QStringLiteral("shell"))->covered());
        QVERIFY(!f.page(QStringLiteral("/cover"))->covered());
        QPointer<RoutePage> cover(f.page(QStringLiteral("/cover")));
        f.router.pop();
        QVERIFY(!f.page(QStringLiteral("shell"))->covered());
        // On its way out a page is covered too.
        QVERIFY(!cover || cover->covered());
    }

    void screenForRoute_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("screen");
        QTest::newRow("editor") << "/resumes/editor/project" << "resume_editor";
        QTest::newRow("purchase") << "/knowledge-base/purchase" << "knowledge_base_purchase";
        QTest::newRow("sign in") << "/login" << "sign_in";
        QTest::newRow("code has none") << "/login/code" << "";
        QTest::newRow("mock interview has none") << "/mock-interview" << "";
    }
    void screenForRoute()
    {
        QFETCH(QString, path);
        QFETCH(QString, screen);
        QCOMPARE(vq::screenForRoute(path).value_or(QString()), screen);
    }
};

VQ_TEST_GUILESS_MAIN(TestAppRouter)
#include "tst_app_router.moc"
