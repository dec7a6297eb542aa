#include "app_router.h"
#include "fake_auth_repository.h"
#include "route_screens.h"
#include "shell_qml.h"
#include "suite_main.h"

#include "await_task.h"
#include "qml/display_settings.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vq;
using vq::test::FakeAuthRepository;

namespace {

// Pages whose screen cannot be made, each for its own reason.
const char *const kRequiredUnset = "import QtQuick\nItem { objectName: \"required-page\"; required property int value }\n";
const char *const kUnknownType = "import QtQuick\nItem { objectName: \"unknown-page\"; NoSuchItem {} }\n";

// The router's pages in a window shown by the application's RouterView: "/" and "/next" on the
// root navigator, "/tab" in the shell (whose screen holds a RouterView of its own), "/required" and
// "/unknown" (and "/tab-required" in the shell) whose screens fail, an error page, and "/keys" and
// "/keys-over" whose screens count their Ctrl+K shortcut and hold a modal popup.
struct RouterPages {
    QTemporaryDir folder;
    FakeAuthRepository auth{true};
    LocalRouteScreenTracker screens;
    AppRouter router;
    QQuickView view;

    explicit RouterPages(bool errorPageFails = false)
        : router(auth, screens, table(errorPageFails))
    {
        addAppQmlImportPath(*view.engine());
        view.resize(640, 480);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setInitialProperties({{QStringLiteral("stack"), QVariant::fromValue(router.rootStack())}});
        view.setSource(QUrl(QLatin1String(shell_qml::RouterView)));
        view.show();
    }

    QUrl file(const QString &name, const char *text)
    {
        QFile out(QDir(folder.path()).filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(text) < 0) {
            qFatal("cannot write %s", qPrintable(out.fileName()));
        }
        return QUrl::fromLocalFile(out.fileName());
    }

    RouteTable table(bool errorPageFails)
    {
        const QUrl home = file(QStringLiteral("Home.qml"), "import QtQuick\nItem { objectName: \"home-page\" }\n");
        const QUrl next = file(QStringLiteral("Next.qml"), "import QtQuick\nItem { objectName: \"next-page\" }\n");
        const QUrl tab = file(QStringLiteral("Tab.qml"), "import QtQuick\nItem { objectName: \"tab-page\" }\n");
        const QUrl error = errorPageFails ? file(QStringLiteral("Error.qml"), kUnknownType)
                                          : file(QStringLiteral("Error.qml"), "import QtQuick\nItem { objectName: \"error-page\" }\n");
        const QUrl required = file(QStringLiteral("Required.qml"), kRequiredUnset);
        const QUrl unknown = file(QStringLiteral("Unknown.qml"), kUnknownType);
        const QUrl shell = file(QStringLiteral("Shell.qml"),
                                "import QtQuick\nimport Velmotin.Core\nimport Velmotin.Shell\n"
                                "Item { id: shell; objectName: \"shell-page\"; required property PageStack stack\n"
                                "  RouterView { objectName: \"shell-navigator\"; anchors.fill: parent; stack: shell.stack } }\n");
        const auto route = [](const QString &path, const QUrl &component, bool inShell = false) {
            return RouteDefinition{path, {}, inShell, {}, [component](Navigator &, const RouteState &state) {
                                       return std::make_unique<RoutePage>(component, state.path());
                                   }};
        };
        RouteTable table;
        const char *const keys = "import QtQuick\nimport QtQuick.Controls.Basic\n"
                                 "Item { id: page; property int fired: 0\n"
                                 "  Shortcut { sequence: \"Ctrl+K\"; onActivated: page.fired++ }\n"
                                 "  Popup { objectName: \"keys-popup\"; modal: true; width: 100; height: 100 } }\n";
        const QUrl keysPage = file(QStringLiteral("Keys.qml"), keys);
        table.routes = {route(QStringLiteral("/"), home),
                        route(QStringLiteral("/keys"), keysPage),
                        route(QStringLiteral("/keys-over"), keysPage),
                        route(QStringLiteral("/next"), next),
                        route(QStringLiteral("/required"), required),
                        route(QStringLiteral("/unknown"), unknown),
                        route(QStringLiteral("/tab"), tab, true),
                        route(QStringLiteral("/tab-required"), required, true)};
        table.shell = [shell](Navigator &) { return std::make_unique<RoutePage>(shell, QStringLiteral("shell")); };
        table.error = [error](Navigator &, const QString &) { return std::make_unique<RoutePage>(error, QStringLiteral("error")); };
        return table;
    }

    // The StackView of the root navigator, or the shell's.
    [[nodiscard]] QQuickItem *navigator(bool inShell) const
    {
        QQuickItem *root = view.rootObject();
        return inShell ? root->findChild<QQuickItem *>(QStringLiteral("shell-navigator")) : root;
    }
    // The name of the item on top of a navigator, and how many items it holds.
    [[nodiscard]] QString shownName(bool inShell) const
    {
        QQuickItem *stack = navigator(inShell);
        auto *current = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
        return current ? current->objectName() : QString();
    }
    [[nodiscard]] int shownDepth(bool inShell) const
    {
        QQuickItem *stack = navigator(inShell);
        return stack ? stack->property("depth").toInt() : -1;
    }
    // How often the Ctrl+K shortcut of the page at `index` of the root navigator acted.
    [[nodiscard]] int fired(int index) const
    {
        RoutePage *page = router.rootStack()->pages().value(index);
        QObject *item = page ? page->item() : nullptr;
        return item ? item->property("fired").toInt() : -1;
    }
    [[nodiscard]] int pageCount(bool inShell) const
    {
        PageStack *stack = router.rootStack();
        if (inShell) {
            stack = stack->depth() > 0 ? stack->pages().first()->nestedStack() : nullptr;
        }
        return stack ? stack->depth() : -1;
    }
};

// The warnings of a page that cannot be made: Qt's own, then the router's naming the page.
void expectUnmade(const QString &path, bool unknownType = false)
{
    if (unknownType) {
        QTest::ignoreMessage(QtWarningMsg, "QQmlComponent: Component is not ready");
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("RouterView: push: ")));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^The page %1 at %1 could not be created from file:.*and leaves its stack$")
                                                .arg(QRegularExpression::escape(path))));
}

} // namespace

class TestRouterPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A page pushed whose screen cannot be made leaves again: the page beneath stays shown and
    // answers, its push resumes with no result, and the navigator goes on working.
    void aPushedPageThatCannotBeMadeLeavesThePageBeneath_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("broken");
        QTest::addColumn<bool>("inShell");
        QTest::addColumn<QString>("beneath");
        QTest::newRow("required property unset") << "/" << "/required" << false << "home-page";
        QTest::newRow("unknown type") << "/" << "/unknown" << false << "home-page";
        QTest::newRow("in the shell") << "/tab" << "/tab-required" << true << "tab-page";
    }
    void aPushedPageThatCannotBeMadeLeavesThePageBeneath()
    {
        QFETCH(QString, start);
        QFETCH(QString, broken);
        QFETCH(bool, inShell);
        QFETCH(QString, beneath);
        RouterPages p;
        QVERIFY(test::awaitTask(p.router.goTo(start)));
        QTRY_COMPARE(p.shownName(inShell), beneath);

        expectUnmade(broken, broken == QLatin1String("/unknown"));
        const auto pushed = test::complete(p.router.pushFor(broken, {}));
        QVERIFY(pushed.done);
        QVERIFY(pushed.returned());
        QVERIFY(!pushed.value->isValid());
        QCOMPARE(p.router.location(), start);
        QCOMPARE(p.pageCount(inShell), 1);
        QCOMPARE(p.shownDepth(inShell), 1);
        QCOMPARE(p.shownName(inShell), beneath);
        QVERIFY(!p.router.canPop());

        // The navigator still pushes and pops.
        p.router.push(QStringLiteral("/next"));
        QTRY_COMPARE(p.shownName(false), QStringLiteral("next-page"));
        QCOMPARE(p.router.location(), QStringLiteral("/next"));
        p.router.pop();
        QTRY_COMPARE(p.shownName(inShell), beneath);
        QTRY_COMPARE(p.shownDepth(false), 1);
        QCOMPARE(p.router.location(), start);
    }

    // A go whose page cannot be made has taken the pages shown away: the error page stands in for
    // the location, and the router still goes elsewhere.
    void aGoToAPageThatCannotBeMadeShowsTheErrorPage_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("broken");
        QTest::newRow("root") << "/next" << "/required";
        QTest::newRow("in the shell") << "/tab" << "/tab-required";
    }
    void aGoToAPageThatCannotBeMadeShowsTheErrorPage()
    {
        QFETCH(QString, start);
        QFETCH(QString, broken);
        RouterPages p;
        QVERIFY(test::awaitTask(p.router.goTo(start)));
        QTRY_VERIFY(!p.shownName(false).isEmpty());
        QSignalSpy failed(&p.router, &AppRouter::navigationFailed);

        expectUnmade(broken);
        QVERIFY(test::awaitTask(p.router.goTo(broken)));
        QTRY_COMPARE(p.shownName(false), QStringLiteral("error-page"));
        QCOMPARE(p.shownDepth(false), 1);
        QCOMPARE(p.router.location(), broken);
        QCOMPARE(failed, (QList<QList<QVariant>>{{broken}}));

        QVERIFY(test::awaitTask(p.router.goTo(QStringLiteral("/"))));
        QTRY_COMPARE(p.shownName(false), QStringLiteral("home-page"));
        QCOMPARE(p.shownDepth(false), 1);
    }

    // An error page that cannot be made either is not tried again and again: the window stays
    // empty, and the next go shows its page.
    void anErrorPageThatCannotBeMadeIsShownOnce()
    {
        RouterPages p(true);
        QVERIFY(test::awaitTask(p.router.goTo(QStringLiteral("/"))));
        QTRY_COMPARE(p.shownName(false), QStringLiteral("home-page"));
        QSignalSpy failed(&p.router, &AppRouter::navigationFailed);
        QSignalSpy changed(p.router.rootStack(), &PageStack::changed);

        expectUnmade(QStringLiteral("/required"));
        QTest::ignoreMessage(QtWarningMsg, "QQmlComponent: Component is not ready");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("RouterView: push: .*NoSuchItem is not a type")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The page error at /required could not be created")));
        QVERIFY(test::awaitTask(p.router.goTo(QStringLiteral("/required"))));
        QTRY_COMPARE(failed.count(), 1);
        // A second try would be a queued call: let those run.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(p.pageCount(false), 0);
        QCOMPARE(p.shownDepth(false), 0);

        QVERIFY(test::awaitTask(p.router.goTo(QStringLiteral("/next"))));
        QTRY_COMPARE(p.shownName(false), QStringLiteral("next-page"));
    }

    // A page that has left goes once its item has gone, and the view models it owns with it.
    void aPageThatLeftGoesWithItsItem()
    {
        RouterPages p;
        QVERIFY(test::awaitTask(p.router.goTo(QStringLiteral("/"))));
        p.router.push(QStringLiteral("/next"));
        QTRY_COMPARE(p.shownName(false), QStringLiteral("next-page"));
        const QPointer<RoutePage> page = p.router.rootStack()->top();
        const QPointer<QObject> owned = new QObject(page);
        p.router.pop();
        QTRY_COMPARE(p.shownName(false), QStringLiteral("home-page"));
        QTRY_VERIFY(page.isNull());
        QVERIFY(owned.isNull());
        QCOMPARE(p.shownDepth(false), 1);
    }

    // Only the page on top acts on its shortcuts: a page covered by another does not, and, as
    // everywhere in Qt Quick Controls, neither does a page under its own modal popup.
    void onlyTheTopPageActsOnItsShortcuts()
    {
        RouterPages p;
        p.view.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&p.view));
        QVERIFY(test::awaitTask(p.router.goTo(QStringLiteral("/keys"))));
        QTRY_COMPARE(p.shownDepth(false), 1);
        QTest::keyClick(&p.view, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(p.fired(0), 1);

        // The same page's screen pushed over it: the key acts on the top one alone (two
        // shortcuts on one key would act on neither).
        p.router.push(QStringLiteral("/keys-over"));
        QTRY_COMPARE(p.shownDepth(false), 2);
        QTRY_COMPARE(p.navigator(false)->property("busy").toBool(), false);
        QTest::keyClick(&p.view, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(p.fired(0), 1);
        QCOMPARE(p.fired(1), 1);
        p.router.pop();
        QTRY_COMPARE(p.shownDepth(false), 1);
        QTest::keyClick(&p.view, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(p.fired(0), 2);

        QObject *popup = p.router.rootStack()->top()->item()->findChild<QObject *>(QStringLiteral("keys-popup"));
        QVERIFY(popup);
        QMetaObject::invokeMethod(popup, "open");
        QTRY_VERIFY(popup->property("opened").toBool());
        QTest::keyClick(&p.view, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(p.fired(0), 2);
        QMetaObject::invokeMethod(popup, "close");
        QTRY_VERIFY(!popup->property("visible").toBool());
        QTest::keyClick(&p.view, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(p.fired(0), 3);
    }
};

VQ_TEST_MAIN(TestRouterPages)
#include "tst_router_pages.moc"
