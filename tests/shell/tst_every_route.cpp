// Every route of the application's table opened the way the application opens it: the whole
// application over the local cloud's demo state (demo_walk.h), signed in (or out, for the entry
// pages), each route pushed or gone to with the argument its real opener passes and, where it has
// one, without any (its documented default). The page must load (its own screen, not a placeholder
// or an error page), draw a frame and leave again; a crash, a QML warning or a warning of the
// application's own logging fails the route. A route of the table without a visit here fails the
// suite. The sidebar's destinations, the materials page's buttons and every file picker are
// clicked as a person clicks them.

#include "accessibility.h"
#include "app_routes.h"
#include "qml_modules.h"
#include "route_visits.h"
#include "suite_main.h"

#include <QSet>

using namespace vq;
using namespace vq::test;

namespace {

// Warnings and errors of the application's own logging ("vq." categories), recorded while a test
// runs; every line still reaches Qt Test's handler.
class AppWarnings
{
public:
    AppWarnings() { s_previous = qInstallMessageHandler(&AppWarnings::record); }
    ~AppWarnings()
    {
        qInstallMessageHandler(s_previous);
        s_lines.clear();
    }
    AppWarnings(const AppWarnings &) = delete;
    AppWarnings &operator=(const AppWarnings &) = delete;

    [[nodiscard]] static QStringList lines() { return s_lines; }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg && context.category && qstrncmp(context.category, "vq.", 3) == 0) {
            s_lines.append(QString::fromLatin1(context.category) + QStringLiteral(": ") + message);
        }
        s_previous(type, context, message);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

// The first shown item whose object name starts with `prefix`, depth first.
QQuickItem *findShownItemStartingWith(QQuickItem *from, const QString &prefix)
{
    if (!from || !from->isVisible()) {
        return nullptr;
    }
    if (from->objectName().startsWith(prefix)) {
        return from;
    }
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findShownItemStartingWith(child, prefix)) {
            return found;
        }
    }
    return nullptr;
}

// Qt's own file dialog, while it is shown over the window.
// The application's own file dialog on this desktop, while it is open.
QObject *shownFileDialog(QQuickView &view)
{
    return findOpenPopupIn(view, QStringLiteral("file-open-dialog"));
}


} // namespace

class TestEveryRoute : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }
    // A QML warning anywhere, the tear-down included, fails the test.
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML")));
        m_warnings = std::make_unique<AppWarnings>();
    }
    void cleanup()
    {
        const QStringList lines = AppWarnings::lines();
        m_warnings.reset();
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
    }

    // The table of this build has no route without a visit here, and no visit opens a route the
    // table lacks.
    void everyRouteIsVisited()
    {
        ServiceRegistry registry;
        RouteContext context{registry, buildPlatform()};
        QStringList table;
        for (const RouteDefinition &route : appRouteTable(context).routes) {
            table.append(route.path);
        }
        QSet<QString> visited;
        for (const Visit &visit : visits()) {
            visited.insert(visit.route);
        }
        QStringList unvisited;
        for (const QString &path : std::as_const(table)) {
            if (!visited.contains(path)) {
                unvisited.append(path);
            }
        }
        QVERIFY2(unvisited.isEmpty(), qPrintable(QStringLiteral("routes without a visit: ") + unvisited.join(QStringLiteral(", "))));
        QStringList unknown;
        for (const QString &path : std::as_const(visited)) {
            if (!table.contains(path)) {
                unknown.append(path);
            }
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("visits of no route: ") + unknown.join(QStringLiteral(", "))));
    }

    void eachRouteOpensDrawsAndLeaves_data()
    {
        QTest::addColumn<int>("index");
        const QList<Visit> &all = visits();
        for (int i = 0; i < all.size(); ++i) {
            QTest::newRow(qPrintable(all[i].route + QStringLiteral(" ") + all[i].how)) << i;
        }
    }
    void eachRouteOpensDrawsAndLeaves()
    {
        QFETCH(int, index);
        const Visit &visit = visits().at(index);
        RouteWalk w;
        if (visit.signedIn) {
            w.walk.signInBeforeStart();
        }
        QVERIFY(w.walk.start());
        const QString start = visit.signedIn ? QStringLiteral("home-screen") : QStringLiteral("landing-screen");
        const QString startLocation = visit.signedIn ? QStringLiteral("/") : QStringLiteral("/landing");
        const QPointer<QQuickItem> startScreen = shownScreen(w, start);
        QVERIFY2(startScreen, qPrintable(start + QStringLiteral(" never showed")));
        QCOMPARE(w.walk.location(), startLocation);

        const Opened opened = visit.opened ? visit.opened(w) : Opened{visit.route, {}};
        if (QTest::currentTestFailed()) {
            return;
        }
        if (visit.opening == Opening::push) {
            w.walk.root->router()->push(opened.location, opened.argument);
        } else {
            w.walk.root->router()->go(opened.location, opened.argument);
        }
        if (visit.opening == Opening::go && opened.location == startLocation) {
            // A go to the page already shown keeps that page, with what it has read and shows.
            QVERIFY(drawnFrame(w.walk.view));
            QCOMPARE(w.walk.location(), startLocation);
            QVERIFY(startScreen);
            QCOMPARE(shownScreen(w, visit.screen), startScreen.data());
            return;
        }
        // A page of its own, even where a redirect leads to the screen it started on.
        const QPointer<QQuickItem> screen = shownScreen(w, visit.screen, startScreen);
        QVERIFY2(screen, qPrintable(visit.screen + QStringLiteral(" never showed; at ") + w.walk.location()));
        QCOMPARE(pathOf(w.walk.location()), visit.shownAt);
        QVERIFY(drawnFrame(w.walk.view));

        // Back where it started: a pushed page closes; from a page gone to, the start is gone to.
        if (visit.opening == Opening::push) {
            w.walk.root->router()->pop();
        } else {
            w.walk.root->router()->go(startLocation);
        }
        WALK_TRY_COMPARE(w.walk.location(), startLocation);
        WALK_TRY_VERIFY(screen.isNull());
        QVERIFY(shownScreen(w, start));
        QVERIFY(drawnFrame(w.walk.view));
    }

    // Each file picker of the application opens the file dialog over the window, with its title; a
    // cancel leaves the page as it was.
    void everyFilePickerOpensItsDialog_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::newRow("resume import on the materials page")
            << "/resumes" << "materials-screen" << "materials-resume-import" << "选择简历文件";
        QTest::newRow("knowledge import on the materials page")
            << "/resumes" << "materials-screen" << "materials-knowledge-base-import" << "导入文件";
        QTest::newRow("knowledge import on the knowledge base")
            << "/knowledge-base" << "knowledge-base-screen" << "knowledge-base-primary-import" << "导入文件";
        QTest::newRow("job screenshot on a new analysis")
            << "/jd-analysis?view=create" << "jd-analysis-screen" << "jd-analysis-upload-image" << "选择文件";
        QTest::newRow("resume import in the first-run flow")
            << "/onboarding" << "onboarding-screen" << "onboarding-import-button" << "选择简历";
    }
    void everyFilePickerOpensItsDialog()
    {
        QFETCH(QString, location);
        QFETCH(QString, screen);
        QFETCH(QString, button);
        QFETCH(QString, title);
        RouteWalk w;
        w.walk.signInBeforeStart();
        QVERIFY(w.walk.start());
        QVERIFY(shownScreen(w, QStringLiteral("home-screen")));
        w.walk.root->router()->go(location);
        QQuickItem *page = shownScreen(w, screen);
        QVERIFY2(page, qPrintable(screen + QStringLiteral(" never showed")));
        QQuickItem *picker = nullptr;
        WALK_TRY_VERIFY((picker = findShownItem(page, button)) != nullptr);
        w.walk.click(picker);

        QObject *dialog = nullptr;
        WALK_TRY_VERIFY((dialog = shownFileDialog(w.walk.view)) != nullptr);
        QCOMPARE(dialog->property("title").toString(), title);
        QVERIFY(drawnFrame(w.walk.view));
        QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
        WALK_TRY_VERIFY(!shownFileDialog(w.walk.view));
        QCOMPARE(pathOf(w.walk.location()), pathOf(location));
        QVERIFY(findShownItem(w.walk.view.contentItem(), screen));
        QVERIFY(drawnFrame(w.walk.view));
    }

    // The first-run flow's second step has a screenshot picker of its own, reached with a resume
    // chosen in the first step's dialog.
    void theFirstRunFlowsScreenshotPicker()
    {
        RouteWalk w;
        w.walk.signInBeforeStart();
        QVERIFY(w.walk.start());
        QVERIFY(shownScreen(w, QStringLiteral("home-screen")));
        w.walk.root->router()->go(QStringLiteral("/onboarding"));
        QQuickItem *page = shownScreen(w, QStringLiteral("onboarding-screen"));
        QVERIFY(page);
        w.walk.click(w.walk.waitFor("onboarding-import-button"));
        QObject *dialog = nullptr;
        WALK_TRY_VERIFY((dialog = shownFileDialog(w.walk.view)) != nullptr);
        const QString resume = w.walk.folder.filePath(QStringLiteral("简历.pdf"));
        QFile file(resume);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        file.close();
        QVERIFY(QMetaObject::invokeMethod(dialog, "openFolder", Q_ARG(QString, QUrl::fromLocalFile(w.walk.folder.path()).toString()), Q_ARG(bool, false)));
        QVERIFY(QMetaObject::invokeMethod(dialog, "choose", Q_ARG(QString, QUrl::fromLocalFile(resume).toString())));
        QVERIFY(QMetaObject::invokeMethod(dialog, "acceptChosen"));

        QQuickItem *upload = nullptr;
        WALK_TRY_VERIFY((upload = findShownItem(page, QStringLiteral("onboarding-upload-link"))) != nullptr);
        w.walk.click(upload);
        WALK_TRY_VERIFY((dialog = shownFileDialog(w.walk.view)) != nullptr);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("选择文件"));
        QVERIFY(drawnFrame(w.walk.view));
        QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
        WALK_TRY_VERIFY(!shownFileDialog(w.walk.view));
        QVERIFY(findShownItem(page, QStringLiteral("onboarding-upload-link")));
        QVERIFY(drawnFrame(w.walk.view));
    }

    // A link out of the application (the settings' customer service) goes to the system's browser
    // the environment gives, the one opener of outside pages: here it records the page, and the
    // settings stay shown.
    void aLinkOutOpensInTheEnvironmentsBrowser()
    {
        RouteWalk w;
        w.walk.signInBeforeStart();
        QVERIFY(w.walk.start());
        QVERIFY(shownScreen(w, QStringLiteral("home-screen")));
        w.walk.root->router()->go(QStringLiteral("/settings"));
        QQuickItem *settings = shownScreen(w, QStringLiteral("settings-screen"));
        QVERIFY(settings);
        QQuickItem *contact = nullptr;
        WALK_TRY_VERIFY((contact = findShownItem(settings, QStringLiteral("settings-row-contact"))) != nullptr);
        // Below the fold of the window: pressed as a screen reader presses it.
        const ScreenReaderOn screenReader;
        QVERIFY(actOn(contact, kPress));
        WALK_TRY_COMPARE(w.walk.openedUrls->size(), 1);
        QVERIFY2(w.walk.openedUrls->first().toString().endsWith(QStringLiteral("/customer_service")), qPrintable(w.walk.openedUrls->first().toString()));
        QCOMPARE(w.walk.location(), QStringLiteral("/settings"));
    }

    // The sidebar's destinations, each clicked as a person clicks it, its page shown and drawn, and
    // back to Home; "笔试辅助" opens the relay page for a written test over the tabs, which closes.
    void everySidebarDestination_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("path");
        QTest::newRow("主页") << "sidebar-entry-/" << "home-screen" << "/";
        QTest::newRow("资料") << "sidebar-entry-/resumes" << "materials-screen" << "/resumes";
        QTest::newRow("模拟面试") << "sidebar-entry-/mock-interview" << "mock-workbench-screen" << "/mock-interview";
        QTest::newRow("笔试辅助") << "sidebar-entry-writtenTest" << "pc-relay-screen" << "/copilot/pc-relay";
        QTest::newRow("设置") << "sidebar-entry-/settings" << "settings-screen" << "/settings";
    }
    void everySidebarDestination()
    {
        QFETCH(QString, entry);
        QFETCH(QString, screen);
        QFETCH(QString, path);
        RouteWalk w;
        w.walk.signInBeforeStart();
        QVERIFY(w.walk.start());
        QVERIFY(shownScreen(w, QStringLiteral("home-screen")));
        QQuickItem *button = nullptr;
        WALK_TRY_VERIFY((button = findShownItem(w.walk.view.contentItem(), entry)) != nullptr);
        w.walk.click(button);
        WALK_TRY_COMPARE(pathOf(w.walk.location()), path);
        QPointer<QQuickItem> shown = shownScreen(w, screen);
        QVERIFY2(shown, qPrintable(screen + QStringLiteral(" never showed")));
        QVERIFY(drawnFrame(w.walk.view));

        // A page over the tabs closes; from a tab, Home is a click away.
        if (w.walk.root->router()->canPop()) {
            w.walk.root->router()->pop();
        } else {
            w.walk.click(w.walk.waitFor("sidebar-entry-/"));
        }
        WALK_TRY_COMPARE(w.walk.location(), QStringLiteral("/"));
        if (screen != QLatin1String("home-screen")) {
            WALK_TRY_VERIFY(shown.isNull());
        }
        QVERIFY(shownScreen(w, QStringLiteral("home-screen")));
        QVERIFY(drawnFrame(w.walk.view));
    }

    // The materials page's buttons that open a page or a dialog (its file pickers are above): each
    // opens what it names, which draws and closes again.
    void everyMaterialsButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("opens");
        QTest::newRow("a resume") << "materials-resume-open-" << "expanded-resume-detail-dialog";
        QTest::newRow("new job analysis") << "materials-jd-create" << "jd-analysis-screen";
        QTest::newRow("the whole knowledge base") << "materials-knowledge-base-see-all" << "knowledge-base-screen";
        QTest::newRow("add knowledge") << "materials-knowledge-base-manual-add" << "knowledge-base-item-dialog-page";
    }
    void everyMaterialsButton()
    {
        QFETCH(QString, button);
        QFETCH(QString, opens);
        RouteWalk w;
        w.walk.signInBeforeStart();
        QVERIFY(w.walk.start());
        QVERIFY(shownScreen(w, QStringLiteral("home-screen")));
        w.walk.root->router()->go(QStringLiteral("/resumes"));
        QQuickItem *materials = shownScreen(w, QStringLiteral("materials-screen"));
        QVERIFY(materials);
        QQuickItem *target = nullptr;
        WALK_TRY_VERIFY((target = findShownItemStartingWith(materials, button)) != nullptr);
        w.walk.click(target);
        QPointer<QQuickItem> shown = shownScreen(w, opens);
        QVERIFY2(shown, qPrintable(opens + QStringLiteral(" never showed")));
        QVERIFY(drawnFrame(w.walk.view));

        if (w.walk.root->router()->canPop()) {
            w.walk.root->router()->pop();
        } else {
            w.walk.root->router()->go(QStringLiteral("/resumes"));
        }
        WALK_TRY_VERIFY(shown.isNull());
        QVERIFY(shownScreen(w, QStringLiteral("materials-screen")));
        QCOMPARE(w.walk.location(), QStringLiteral("/resumes"));
        QVERIFY(drawnFrame(w.walk.view));
    }

private:
    std::unique_ptr<AppWarnings> m_warnings;
};

VQ_TEST_MAIN(TestEveryRoute)
#include "tst_every_route.moc"
