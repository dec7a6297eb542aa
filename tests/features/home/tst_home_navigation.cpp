// The tab shell's navigation (which entry a path selects, the footer's phone and its refreshes)
// and Home's first requests over the fake cloud with a signed-in account.
#include "home_test_rig.h"
#include "suite_main.h"

#include "home/home_routes.h"
#include "home/view_models/home_navigation.h"
#include "home/view_models/home_scaffold_state.h"

#include "home_route_services.h"

#include "fake_cloud_resume_import.h"

#include "home_qml.h"
#include "resumes/import/resume_import_coordinator.h"
#include "resumes/resumes_services.h"

#include "navigation/route_definition.h"
#include "qml/display_settings.h"
#include "qml_modules.h"
#include "utils/clock.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

// The tab shell's frame in a window over the fake cloud's demo account (1200 points), its state
// made as the shell makes it, with the app's resume imports beside it.
struct ScaffoldWindow {
    ScaffoldWindow()
    {
        registry.add<Clock>([](ServiceRegistry &) { return std::make_unique<SystemClock>(); });
        addHomeRouteServices(registry, home);
        registerResumesServices(registry);
        scaffold = createHomeScaffoldState(registry, navigator);
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), QStringLiteral("zh"), 1.0);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1000, 700);
        view.setInitialProperties({{QStringLiteral("scaffoldState"), QVariant::fromValue<QObject *>(scaffold)}});
        view.setSource(QUrl(QLatin1String(home_qml::HomeScaffold)));
        view.show();
    }
    ~ScaffoldWindow()
    {
        view.setSource(QUrl());
        delete scaffold;
    }
    ScaffoldWindow(const ScaffoldWindow &) = delete;
    ScaffoldWindow &operator=(const ScaffoldWindow &) = delete;

    // The footer's balance line as shown ("" while the sidebar is hidden).
    [[nodiscard]] QString balance() const
    {
        auto *item = view.rootObject() ? view.rootObject()->findChild<QQuickItem *>(QStringLiteral("sidebar-balance")) : nullptr;
        return item && item->isVisible() ? item->property("text").toString() : QString();
    }
    [[nodiscard]] qsizetype profileReads() const { return home.cloud.requestsTo("GET", QStringLiteral("/api/user/profile")).size(); }

    HomeCloud home;
    ServiceRegistry registry;
    RecordingNavigator navigator;
    HomeScaffoldState *scaffold = nullptr;
    QQuickView view;
};

// Runs every event posted so far: a marker posted now runs after them.
bool homeNavigationPostedEventsRan()
{
    auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [ran] { *ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([ran] { return *ran; }, 5000);
}

} // namespace

class TestHomeNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }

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

    // The bottom bar as the theme draws it: the selected destination in ink with a weight-500
    // label, the others muted (#736C64) with weight-400 labels.
    void theBottomBarsColoursAndWeights()
    {
        ScaffoldWindow w;
        w.view.resize(390, 844);
        QQuickItem *bar = nullptr;
        QTRY_VERIFY((bar = w.view.rootObject()->findChild<QQuickItem *>(QStringLiteral("home-bottom-bar"))) && bar->isVisible());
        QCOMPARE(w.scaffold->bottomBarIndex(), 0);
        const QStringList labels{QStringLiteral("主页"), QStringLiteral("资料"), QStringLiteral("我")};
        const QStringList icons{QStringLiteral("home"), QStringLiteral("folder"), QStringLiteral("person")};
        // Every item under `item`, drawn ones (delegates included).
        const std::function<QList<QQuickItem *>(QQuickItem *)> under = [&under](QQuickItem *item) {
            QList<QQuickItem *> all;
            for (QQuickItem *child : item->childItems()) {
                all.append(child);
                all.append(under(child));
            }
            return all;
        };
        for (int i = 0; i < 3; ++i) {
            QQuickItem *tab = nullptr;
            for (QQuickItem *item : under(bar)) {
                if (item->objectName() == QStringLiteral("bottom-tab-") + QString::number(i)) {
                    tab = item;
                }
            }
            QVERIFY(tab);
            QQuickItem *label = nullptr;
            QQuickItem *icon = nullptr;
            for (QQuickItem *item : under(tab)) {
                if (item->property("text").toString() == labels.at(i)) {
                    label = item;
                }
                if (item->property("name").toString() == icons.at(i)) {
                    icon = item;
                }
            }
            QVERIFY2(label && icon, qPrintable(labels.at(i)));
            const bool selected = i == 0;
            const QColor colour = selected ? QColor(0x17, 0x12, 0x0E) : QColor(0x73, 0x6C, 0x64);
            QCOMPARE(label->property("font").value<QFont>().weight(), selected ? QFont::Weight(500) : QFont::Weight(400));
            QCOMPARE(label->property("color").value<QColor>(), colour);
            QCOMPARE(icon->property("color").value<QColor>(), colour);
        }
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
        QCOMPARE(users.loads, 0); // nothing before the sidebar shows
        scaffold.setSidebarShown(true);
        scaffold.setSidebarShown(true); // told again: nothing more
        QTRY_VERIFY(scaffold.profileLoaded());
        QCOMPARE(users.loads, 1);
        QCOMPARE(scaffold.balanceText(), QStringLiteral("1,234,567"));
        QCOMPARE(scaffold.maskedPhone(), QStringLiteral("139****5678"));
        users.gate.close();
        scaffold.purchase();
        QTRY_COMPARE(told.count(), 1);
        QCOMPARE(paywall.sources, QStringList{QStringLiteral("sidebar")});
        QCOMPARE(users.loads, 2); // the second waits for the first
        // Placeholders while a refresh runs.
        QVERIFY(!scaffold.profileLoaded());
        QCOMPARE(scaffold.balanceText(), QStringLiteral("—"));
        QCOMPARE(scaffold.maskedPhone(), QStringLiteral("—"));
        users.gate.open();
        QTRY_COMPARE(users.loads, 3);
        QTRY_VERIFY(scaffold.profileLoaded());
        QCOMPARE(scaffold.refreshesRun(), 3);
    }

    // A resume import paid with points (no free import left, 30 points each) brings the footer's
    // balance down to what the cloud now holds, without a word from the import itself. What does
    // not change a job (its upload, its preview) reloads nothing; a job that moves on reloads once.
    void aBilledResumeImportRefreshesTheFootersBalance()
    {
        ScaffoldWindow window;
        QTRY_COMPARE(window.balance(), QStringLiteral("1,200 砺点"));
        window.home.cloud.area<FakeUserCloud>().setResumeImportTerms(window.home.userId, 0, 30);
        FakeResumeImportCloud &cloudImports = window.home.cloud.area<FakeResumeImportCloud>();
        cloudImports.setHoldUploads(true);
        QTemporaryDir folder;
        QFile document(folder.filePath(QStringLiteral("cv.pdf")));
        QVERIFY(document.open(QIODevice::WriteOnly));
        QVERIFY(document.write(QByteArray(2000, 'x')) == 2000);
        document.close();
        auto &imports = window.registry.get<ResumeImportCoordinator>();
        QSignalSpy importChanges(&imports, &ResumeImportCoordinator::changed);
        const int loads = window.scaffold->refreshesRun();
        const QString requestId = imports.beginImport(document.fileName(), ResumeImportPaymentPolicy::quotaThenPoints, 30);

        // Uploading: no job yet, nothing billed.
        QTRY_VERIFY(std::any_of(cloudImports.uploads().cbegin(), cloudImports.uploads().cend(),
                                [](const FakeResumeImportCloud::Upload &upload) { return upload.received.size() == 2000; }));
        QVERIFY(importChanges.count() > 0);
        QCOMPARE(window.scaffold->refreshesRun(), loads);

        cloudImports.answerHeldUploads();
        QTRY_VERIFY(imports.sessionForRequest(requestId) && imports.sessionForRequest(requestId)->job);
        QCOMPARE(imports.sessionForRequest(requestId)->job->billedPoints, std::optional<qint64>(30));
        QTRY_COMPARE(window.balance(), QStringLiteral("1,170 砺点"));
        QCOMPARE(window.scaffold->refreshesRun(), loads + 1);

        // The preview grows: the job stays as it is.
        const qint64 job = imports.sessionForRequest(requestId)->job->jobId;
        QTRY_VERIFY(!cloudImports.openStreams(job).isEmpty());
        cloudImports.sendPreviewReset(job, 1);
        cloudImports.sendPreviewDelta(job, 1, 1, QStringLiteral("张三 · 后端工程师"));
        QTRY_COMPARE(imports.sessionForRequest(requestId)->preview.text, QStringLiteral("张三 · 后端工程师"));
        QCOMPARE(window.scaffold->refreshesRun(), loads + 1);

        // The job runs (its next version): read once more.
        cloudImports.setRunning(job);
        QTRY_COMPARE(window.scaffold->refreshesRun(), loads + 2);
        QTRY_VERIFY(window.scaffold->profileLoaded());
        imports.dispose();
    }

    // While the window is too narrow for the sidebar, the footer is gone: neither a purchase
    // elsewhere nor a moving import reloads it; the sidebar's return loads it once.
    void aHiddenFooterHearsNothing()
    {
        ScaffoldWindow window;
        QTRY_COMPARE(window.balance(), QStringLiteral("1,200 砺点"));
        FakeResumeImportCloud &cloudImports = window.home.cloud.area<FakeResumeImportCloud>();
        QTemporaryDir folder;
        QFile document(folder.filePath(QStringLiteral("cv.pdf")));
        QVERIFY(document.open(QIODevice::WriteOnly));
        QVERIFY(document.write(QByteArray(2000, 'x')) == 2000);
        document.close();
        auto &imports = window.registry.get<ResumeImportCoordinator>();
        const QString requestId = imports.beginImport(document.fileName());
        QTRY_VERIFY(imports.sessionForRequest(requestId) && imports.sessionForRequest(requestId)->job);
        const qint64 job = imports.sessionForRequest(requestId)->job->jobId;
        QTRY_VERIFY(window.scaffold->profileLoaded());

        window.view.resize(699, 700);
        QTRY_VERIFY(!window.scaffold->sidebarShown());
        const int loads = window.scaffold->refreshesRun();
        window.registry.get<PointsChangedSignal>().notify();
        QTRY_VERIFY(!cloudImports.openStreams(job).isEmpty());
        cloudImports.setRunning(job);
        QTRY_COMPARE(imports.sessionForRequest(requestId)->job->status, ResumeImportJobStatus::running);
        QCOMPARE(window.scaffold->refreshesRun(), loads);

        window.view.resize(700, 700);
        QTRY_COMPARE(window.scaffold->refreshesRun(), loads + 1);
        QTRY_COMPARE(window.balance(), QStringLiteral("1,200 砺点"));
        imports.dispose();
    }

    // The shell's frame goes while the footer's profile is still on its way: the late answer
    // touches nothing.
    void aFooterThatGoesBeforeItsProfileArrives()
    {
        ScaffoldWindow window;
        QPointer<Exchange> held;
        window.home.cloud.script("GET", QStringLiteral("/api/user/profile"), [&held](Exchange &exchange) { held = &exchange; });
        window.view.resize(600, 700);
        QTRY_VERIFY(!window.scaffold->sidebarShown());
        window.view.resize(1000, 700);
        QTRY_VERIFY(!held.isNull());
        window.view.setSource(QUrl());
        delete std::exchange(window.scaffold, nullptr);
        QSignalSpy finished(&window.registry.get<QNetworkAccessManager>(), &QNetworkAccessManager::finished);
        held->respondOk(QJsonObject{{QStringLiteral("phone"), QStringLiteral("+8613800138000")}, {QStringLiteral("point"), 1200}});
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(homeNavigationPostedEventsRan());
    }

    // The footer lives with the sidebar: a window narrowed to the bottom bar and widened again
    // shows a balance loaded afresh (bought elsewhere meanwhile), not the one it had before.
    void theSidebarComingBackLoadsTheBalanceAfresh()
    {
        ScaffoldWindow window;
        QTRY_COMPARE(window.balance(), QStringLiteral("1,200 砺点"));
        QCOMPARE(window.scaffold->refreshesRun(), 1);
        // A purchase elsewhere: one more load, not one per time the sidebar was told it shows.
        window.registry.get<PointsChangedSignal>().notify();
        QCOMPARE(window.scaffold->refreshesRun(), 2);
        QTRY_VERIFY(window.scaffold->profileLoaded());
        const qsizetype reads = window.profileReads();
        window.view.resize(699, 700);
        QTRY_VERIFY(window.view.rootObject()->findChild<QQuickItem *>(QStringLiteral("home-bottom-bar"))->isVisible());
        QCOMPARE(window.balance(), QString());
        window.home.cloud.area<FakeUserCloud>().addPoints(window.home.userId, 300);
        window.view.resize(700, 700);
        QTRY_COMPARE(window.balance(), QStringLiteral("1,500 砺点"));
        QCOMPARE(window.profileReads(), reads + 1);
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
