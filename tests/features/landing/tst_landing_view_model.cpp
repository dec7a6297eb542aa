// The landing screen's state behind its two arrangements, as the landing route builds it: over the
// application's router, with the real web-page opener (the system browser at the edge records
// what it is asked to open).
#include "app_router.h"
#include "fake_auth_repository.h"
#include "landing/landing_routes.h"
#include "landing/view_models/landing_view_model.h"
#include "route_screens.h"
#include "qml/web/web_pages.h"
#include "services/service_registry.h"
#include "suite_main.h"

#include "await_task.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;

namespace {

RouteTable landingTable(ServiceRegistry &registry, WebPageOpener &webPages)
{
    registry.addBorrowed<WebPageOpener>(webPages);
    RouteContext context{registry, AppPlatform::windows};
    RouteTable table;
    table.routes = landingRoutes(context);
    // The sign-in page and a signed-in user's start, as plain pages.
    for (const char *path : {"/login", "/"}) {
        table.routes.push_back({QLatin1String(path), {}, false, {}, [](Navigator &, const RouteState &state) {
                                    return std::make_unique<RoutePage>(QUrl(), state.path());
                                }});
    }
    return table;
}

// The landing page shown by the router, signed out.
struct Landing {
    Landing()
        : webPages(launcher, AppPlatform::windows)
        , router(auth, screens, landingTable(registry, webPages))
    {
        if (test::awaitTask(router.goTo(QStringLiteral("/landing")))) {
            viewModel = qobject_cast<LandingViewModel *>(
                router.rootStack()->top()->properties().value(QStringLiteral("viewModel")).value<QObject *>());
        }
    }

    // The names of the pages, bottom first.
    [[nodiscard]] QStringList pages() const
    {
        QStringList names;
        for (const RoutePage *page : router.rootStack()->pages()) {
            names << page->name();
        }
        return names;
    }
    [[nodiscard]] WebViewScreenViewModel *webPage() const
    {
        RoutePage *top = router.rootStack()->top();
        return top->name() == QLatin1String("webPage")
                   ? qobject_cast<WebViewScreenViewModel *>(top->properties().value(QStringLiteral("viewModel")).value<QObject *>())
                   : nullptr;
    }

    test::FakeAuthRepository auth{false};
    LocalRouteScreenTracker screens;
    test::RecordingUrlLauncher launcher;
    WebPageOpener webPages;
    ServiceRegistry registry;
    AppRouter router;
    LandingViewModel *viewModel = nullptr;
};

} // namespace

class TestLandingViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshScreenStartsAtOnce_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::newRow("compact") << false;
        QTest::newRow("wide") << true;
    }
    void freshScreenStartsAtOnce()
    {
        QFETCH(bool, wide);
        Landing l;
        QVERIFY(l.viewModel);
        QSignalSpy dialog(l.viewModel, &LandingViewModel::agreementDialogRequested);
        QVERIFY(l.viewModel->agreementAccepted());
        wide ? l.viewModel->startWide() : l.viewModel->startCompact();
        QCOMPARE(l.pages(), (QStringList{"/landing", "/login"}));
        QCOMPARE(l.router.rootStack()->top()->extra(), QVariant(QVariantMap{{QStringLiteral("agreementAccepted"), true}}));
        QCOMPARE(dialog.count(), 0);
        QVERIFY(!l.viewModel->agreementErrorShown());
    }

    void compactAsksThroughTheDialog()
    {
        Landing l;
        QVERIFY(l.viewModel);
        QSignalSpy dialog(l.viewModel, &LandingViewModel::agreementDialogRequested);
        l.viewModel->setAgreementAccepted(false, false);
        l.viewModel->startCompact();
        QCOMPARE(dialog.count(), 1);
        QCOMPARE(l.pages(), QStringList{"/landing"});
        QVERIFY(!l.viewModel->agreementErrorShown());

        l.viewModel->agreeFromDialog();
        QVERIFY(l.viewModel->agreementAccepted());
        QCOMPARE(l.pages(), (QStringList{"/landing", "/login"}));
        QCOMPARE(l.router.rootStack()->top()->extra(), QVariant(QVariantMap{{QStringLiteral("agreementAccepted"), true}}));
    }

    void wideShowsTheErrorUntilTheBoxIsTickedThere()
    {
        Landing l;
        QVERIFY(l.viewModel);
        l.viewModel->setAgreementAccepted(false, true);
        l.viewModel->startWide();
        QVERIFY(l.viewModel->agreementErrorShown());
        QCOMPARE(l.pages(), QStringList{"/landing"});

        // Ticking on the compact page leaves the error flag as it is.
        l.viewModel->setAgreementAccepted(true, false);
        QVERIFY(l.viewModel->agreementErrorShown());
        l.viewModel->setAgreementAccepted(false, true);
        QVERIFY(l.viewModel->agreementErrorShown());
        l.viewModel->setAgreementAccepted(true, true);
        QVERIFY(!l.viewModel->agreementErrorShown());

        l.viewModel->startWide();
        QCOMPARE(l.pages(), (QStringList{"/landing", "/login"}));
    }

    void uncheckingDoesNotShowTheError()
    {
        Landing l;
        QVERIFY(l.viewModel);
        l.viewModel->setAgreementAccepted(false, true);
        QVERIFY(!l.viewModel->agreementErrorShown());
    }

    // Each link pushes the web page over the landing (the browser opens after its first frame);
    // the screen knows a page of its own is open until that page closes, and the box stays as it
    // was.
    void linksOpenTheirPagesWhateverTheBox_data()
    {
        QTest::addColumn<bool>("terms");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("path");
        QTest::newRow("terms") << true << "Terms of Use" << "/agreement";
        QTest::newRow("privacy") << false << "Privacy Policy" << "/agreement_privacy";
    }
    void linksOpenTheirPagesWhateverTheBox()
    {
        QFETCH(bool, terms);
        QFETCH(QString, title);
        QFETCH(QString, path);
        Landing l;
        QVERIFY(l.viewModel);
        QSignalSpy open(l.viewModel, &LandingViewModel::webPageOpenChanged);
        l.viewModel->setAgreementAccepted(false, true);
        QVERIFY(!l.viewModel->webPageOpen());
        terms ? l.viewModel->openTerms(title) : l.viewModel->openPrivacy(title);
        QCOMPARE(l.pages(), (QStringList{"/landing", "webPage"}));
        QVERIFY(l.viewModel->webPageOpen());
        QCOMPARE(open.count(), 1);
        WebViewScreenViewModel *page = l.webPage();
        QVERIFY(page);
        QCOMPARE(page->title(), title);
        QCOMPARE(page->url().path(), path);
        page->pageShown();
        QCOMPARE(l.launcher.opened, QList<QUrl>{page->url()});

        page->back();
        QTRY_VERIFY(!l.viewModel->webPageOpen());
        QCOMPARE(open.count(), 2);
        QCOMPARE(l.pages(), QStringList{"/landing"});
        QVERIFY(!l.viewModel->agreementAccepted());
    }

    // Two pages over the screen (the second link pressed before the first page came): the screen
    // counts as covered until both have closed, and again when a page opens after them.
    void aPageStaysOpenUntilTheLastCloses()
    {
        Landing l;
        QVERIFY(l.viewModel);
        l.viewModel->openTerms(QStringLiteral("《用户协议》"));
        l.viewModel->openPrivacy(QStringLiteral("《隐私政策》"));
        QCOMPARE(l.pages(), (QStringList{"/landing", "webPage", "webPage"}));
        l.webPage()->back();
        QTRY_COMPARE(l.pages(), (QStringList{"/landing", "webPage"}));
        QVERIFY(l.viewModel->webPageOpen());
        l.webPage()->back();
        QTRY_VERIFY(!l.viewModel->webPageOpen());
        QCOMPARE(l.pages(), QStringList{"/landing"});

        l.viewModel->openTerms(QStringLiteral("《用户协议》"));
        QVERIFY(l.viewModel->webPageOpen());
        l.webPage()->back();
        QTRY_VERIFY(!l.viewModel->webPageOpen());
    }

    // A page that is still open when the landing goes (a sign-in replaces every page) ends
    // without reaching the screen's state.
    void aPageClosedAfterTheLandingWentReachesNothing()
    {
        Landing l;
        QVERIFY(l.viewModel);
        QPointer<LandingViewModel> viewModel(l.viewModel);
        l.viewModel->openTerms(QStringLiteral("《用户协议》"));
        QCOMPARE(l.pages(), (QStringList{"/landing", "webPage"}));
        l.auth.setSignedIn(true);
        l.router.go(QStringLiteral("/landing"));
        QTRY_VERIFY(!viewModel);
        QVERIFY(!l.pages().contains(QStringLiteral("webPage")));
    }
};

VQ_TEST_GUILESS_MAIN(TestLandingViewModel)
#include "tst_landing_view_model.moc"
