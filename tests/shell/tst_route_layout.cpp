// Every route of the application's table drawn whole (layout_check.h), at the window sizes a person
// uses and at each width where the page changes its arrangement: the whole application over the
// local cloud's demo state, each route opened as the every-route suite opens it (route_visits.h,
// so a route added to the table is checked here too), laid out and settled, then checked; then
// each of the page's menus and dialogs is opened and checked in turn. Once at the default font
// scale and once at the largest (1.5).
//
// A window is walked from a start size through the others by resizing it, as a person drags a
// window's edge across a breakpoint: the wide start (1280 × 720, a desktop window) through the
// expanded widths down to one pixel below the expanded breakpoint; the narrow start (390 × 844, a
// phone-sized window) through one pixel below and at the sidebar's breakpoint.

#include "layout_check.h"
#include "qml_modules.h"
#include "route_visits.h"
#include "suite_main.h"

#include "app_warnings.h"

#include "storage/json_file_preferences_store.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>

using namespace vq;
using namespace vq::test;

namespace {

// The sizes of one walk: the window starts at the first.
struct LayoutWalk {
    QList<QSize> sizes;
    double fontScale = 1.0;
};

// The widths and heights (logical pixels) of the window where a page of a route changes its
// arrangement by rules of its own, beyond the application's breakpoints (700 and 980 wide): each is
// walked one pixel below and at it. Beside the sidebar a page is the window less 241 (the sidebar's
// 240 and its 1-pixel rule) wide.
QList<QSize> ownBreakpoints(const QString &route)
{
    // Home's area is roomy (larger margins and title) from 900 wide, and short below 700 high.
    if (route == QLatin1String("/")) {
        return {{1140, 720}, {1141, 720}, {1280, 699}, {1280, 700}};
    }
    // The workbench shows its create rail beside the plans from a body 900 wide.
    if (route == QLatin1String("/mock-interview")) {
        return {{1140, 720}, {1141, 720}};
    }
    // The wide job page takes larger margins and rail from 900 wide, a taller draft box from 680
    // high.
    if (route == QLatin1String("/jd-analysis")) {
        return {{1140, 720}, {1141, 720}, {1280, 679}, {1280, 680}};
    }
    // The knowledge-base pages widen their insets when the window less the sidebar's 240 is 900;
    // below that (insets of 36) the header is roomy, and the purchase card stands beside its notes,
    // from 640 of content, and the card widens from 760.
    if (route == QLatin1String("/knowledge-base")) {
        return {{952, 720}, {953, 720}, {1139, 720}, {1140, 720}};
    }
    if (route == QLatin1String("/knowledge-base/purchase")) {
        return {{952, 720}, {953, 720}, {1072, 720}, {1073, 720}, {1139, 720}, {1140, 720}};
    }
    // The relay page's pairing code stands beside its texts from a window 1200 wide.
    if (route == QLatin1String("/copilot/pc-relay")) {
        return {{1199, 720}, {1200, 720}};
    }
    return {};
}

// The sizes one walk of a route goes through: from the wide start down through the expanded
// widths to one pixel below them, or from the narrow start up through the compact and medium ones.
QList<QSize> sizesOf(const QString &route, bool wide)
{
    QList<QSize> sizes{QSize(980, 720), QSize(979, 720)};
    if (!wide) {
        sizes = {QSize(699, 720), QSize(700, 720)};
    }
    for (const QSize &size : ownBreakpoints(route)) {
        if ((size.width() >= 980) == wide) {
            sizes.append(size);
        }
    }
    std::stable_sort(sizes.begin(), sizes.end(), [wide](const QSize &a, const QSize &b) {
        return wide ? a.width() > b.width() : a.width() < b.width();
    });
    sizes.prepend(wide ? QSize(1280, 720) : QSize(390, 844));
    return sizes;
}

// The visits that show a page of their own route (not the ones a redirect leads elsewhere).
QList<int> checkedVisits()
{
    QList<int> checked;
    const QList<Visit> &all = visits();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].shownAt == all[i].route) {
            checked.append(i);
        }
    }
    return checked;
}

// Whether the application waits on the cloud: a request of its own without its whole answer
// (an event stream, which stays open, aside).
bool awaitsTheCloud(QNetworkAccessManager &network)
{
    const QList<QNetworkReply *> replies = network.findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        if (reply->isFinished()) {
            continue;
        }
        if (reply->header(QNetworkRequest::ContentTypeHeader).toString().contains(QLatin1String("event-stream"))) {
            continue;
        }
        return true;
    }
    return false;
}

// Whether something shown is still loading (a picture, an asynchronous loader) or a navigator is
// between pages.
bool stillLoading(QQuickItem *item)
{
    if (!item->isVisible()) {
        return false;
    }
    if (item->inherits("QQuickStackView") && item->property("busy").toBool()) {
        return true;
    }
    if ((item->inherits("QQuickImageBase") || item->inherits("QQuickLoader")) && item->property("status").toInt() == 2) {
        return true;
    }
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(), stillLoading);
}

// What the layout check judges, as it stands: the place, size and text of every shown text and
// control (in their parents' coordinates, so that a spinning or fading item changes nothing).
void appendLayout(QQuickItem *item, QString &out)
{
    if (!item->isVisible()) {
        return;
    }
    if (layout::isText(item) || item->inherits("QQuickControl") || item->inherits("QQuickPopupItem")) {
        out += QStringLiteral("%1,%2,%3,%4,").arg(item->x()).arg(item->y()).arg(item->width()).arg(item->height()) + layout::shownText(item) + u';';
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        appendLayout(child, out);
    }
}

// Waits until the window has settled: no navigator between pages, nothing loading, no request of
// the application's waiting on the cloud, and the layout the same over two drawn frames.
bool settle(RouteWalk &w)
{
    QQuickView &view = w.walk.view;
    auto &network = w.registry().get<QNetworkAccessManager>();
    QString previous;
    return QTest::qWaitFor(
        [&] {
            if (stillLoading(view.contentItem()) || awaitsTheCloud(network)) {
                previous.clear();
                return false;
            }
            if (!QQuickTest::qWaitForPolish(&view) || !drawnFrame(view)) {
                return false;
            }
            QString now;
            appendLayout(view.contentItem(), now);
            const bool same = now == previous;
            previous = now;
            return same;
        },
        kPatience);
}

QString popupName(const QObject *popup)
{
    return popup->objectName().isEmpty() ? layout::typeName(popup) : popup->objectName();
}

// The popups declared by what the window shows (its pages, the shell around them; a popup is a
// QObject child of the item that declares it): one of each kind, by object name (or type, for a
// popup without one).
void collectPopups(QQuickItem *item, QList<QObject *> &found, QStringList &kinds)
{
    if (!item->isVisible()) {
        return;
    }
    const QObjectList children = item->children();
    for (QObject *child : children) {
        if (child->inherits("QQuickPopup") && !kinds.contains(popupName(child))) {
            kinds.append(popupName(child));
            found.append(child);
        }
    }
    const QList<QQuickItem *> items = item->childItems();
    for (QQuickItem *child : items) {
        collectPopups(child, found, kinds);
    }
}
QList<QObject *> shownPopups(QQuickItem *root)
{
    QList<QObject *> found;
    QStringList kinds;
    collectPopups(root, found, kinds);
    return found;
}

// The controls that open a menu at their own place (a row's "更多"), clicked as a person clicks
// them: their menus are declared away from them, so opened on their own they would open elsewhere.
const QStringList &menuOpeners()
{
    static const QStringList names{QStringLiteral("knowledge-base-item-menu")};
    return names;
}

// While it lives, the warnings that would fail the test (app_warnings.h) are recorded instead:
// a popup opened on its own, without what its opener hands it first, may read values it lacks.
class BareOpening
{
public:
    BareOpening()
    {
        s_lines.clear();
        s_previous = qInstallMessageHandler(&BareOpening::record);
    }
    ~BareOpening() { qInstallMessageHandler(s_previous); }
    BareOpening(const BareOpening &) = delete;
    BareOpening &operator=(const BareOpening &) = delete;

    [[nodiscard]] static bool warned() { return !s_lines.isEmpty(); }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (failsTheTest(type, context)) {
            s_lines.append(message);
        } else if (s_previous) {
            s_previous(type, context, message);
        }
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

} // namespace

class TestRouteLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void init() { failOnQmlAndAppWarnings(); }

    void wideWindow_data() { addVisits(); }
    void wideWindow() { checkRoute({sizes(true), 1.0}); }
    void narrowWindow_data() { addVisits(); }
    void narrowWindow() { checkRoute({sizes(false), 1.0}); }
    void wideWindowLargestFont_data() { addVisits(); }
    void wideWindowLargestFont() { checkRoute({sizes(true), 1.5}); }
    void narrowWindowLargestFont_data() { addVisits(); }
    void narrowWindowLargestFont() { checkRoute({sizes(false), 1.5}); }

private:
    static void addVisits()
    {
        QTest::addColumn<int>("index");
        for (const int i : checkedVisits()) {
            const Visit &visit = visits().at(i);
            QTest::newRow(qPrintable(visit.route + QStringLiteral(" ") + visit.how)) << i;
        }
    }
    static QList<QSize> sizes(bool wide)
    {
        QFETCH(int, index);
        return sizesOf(visits().at(index).route, wide);
    }

    // Each menu and dialog of what the window shows, opened, settled, checked and closed in turn:
    // the menus of the controls that open them at their place by a click, the others on their own.
    // A popup that cannot be drawn on its own (its bindings fail without what its opener hands it)
    // is left out.
    // `shown`: the findings without a popup, not repeated for each popup over them.
    static void checkPopups(RouteWalk &w, const QString &at, const QStringList &shown, QStringList &findings)
    {
        QQuickView &view = w.walk.view;
        QList<QObject *> opened;
        const auto check = [&](QObject *popup) {
            QVERIFY2(settle(w), qPrintable(QStringLiteral("the window never settled with ") + popupName(popup) + QStringLiteral(" open")));
            for (const layout::Finding &finding : layout::WindowCheck(view).run()) {
                if (!shown.contains(finding.line())) {
                    findings.append(at + QStringLiteral("with ") + popupName(popup) + QStringLiteral(" open: ") + finding.line());
                }
            }
            QVERIFY(QMetaObject::invokeMethod(popup, "close"));
            WALK_TRY_VERIFY(!popup->property("visible").toBool());
        };
        for (const QString &name : menuOpeners()) {
            QQuickItem *opener = findShownItem(view.contentItem(), name);
            if (!opener) {
                continue;
            }
            w.walk.click(opener);
            QObject *popup = nullptr;
            const auto openNow = [&] {
                for (QObject *candidate : shownPopups(view.contentItem())) {
                    if (candidate->property("opened").toBool()) {
                        popup = candidate;
                    }
                }
                return popup != nullptr;
            };
            QVERIFY2(QTest::qWaitFor(openNow, kPatience), qPrintable(name + QStringLiteral(" opened no menu")));
            opened.append(popup);
            check(popup);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        for (QObject *popup : shownPopups(view.contentItem())) {
            if (opened.contains(popup)) {
                continue;
            }
            bool bare = false;
            {
                const BareOpening opening;
                QVERIFY(QMetaObject::invokeMethod(popup, "open"));
                QVERIFY2(QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }, kPatience),
                         qPrintable(popupName(popup) + QStringLiteral(" never opened")));
                QVERIFY(settle(w));
                bare = BareOpening::warned();
                if (bare) {
                    qInfo().noquote() << "left to its opener:" << popupName(popup);
                    QVERIFY(QMetaObject::invokeMethod(popup, "close"));
                    WALK_TRY_VERIFY(!popup->property("visible").toBool());
                    QVERIFY(settle(w));
                }
            }
            if (!bare) {
                check(popup);
            }
            if (QTest::currentTestFailed()) {
                return;
            }
        }
    }

    void checkRoute(const LayoutWalk &walk)
    {
        QFETCH(int, index);
        const Visit &visit = visits().at(index);
        RouteWalk w;
        if (walk.fontScale != 1.0) {
            QFile preferences(w.walk.folder.filePath(QLatin1String(JsonFilePreferencesStore::fileName)));
            QVERIFY(preferences.open(QIODevice::WriteOnly));
            preferences.write(QByteArrayLiteral("{\"app_font_scale\":") + QByteArray::number(walk.fontScale) + '}');
        }
        if (visit.signedIn) {
            w.walk.signInBeforeStart();
        }
        QVERIFY(w.walk.start());
        w.walk.view.resize(walk.sizes.first());
        const QString start = visit.signedIn ? QStringLiteral("home-screen") : QStringLiteral("landing-screen");
        const QString startLocation = visit.signedIn ? QStringLiteral("/") : QStringLiteral("/landing");
        const QPointer<QQuickItem> startScreen = shownScreen(w, start);
        QVERIFY2(startScreen, qPrintable(start + QStringLiteral(" never showed")));

        const Opened opened = visit.opened ? visit.opened(w) : Opened{visit.route, {}};
        if (QTest::currentTestFailed()) {
            return;
        }
        QPointer<QQuickItem> screen = startScreen;
        if (opened.location != startLocation || visit.opening == Opening::push) {
            if (visit.opening == Opening::push) {
                w.walk.root->router()->push(opened.location, opened.argument);
            } else {
                w.walk.root->router()->go(opened.location, opened.argument);
            }
            screen = shownScreen(w, visit.screen, startScreen);
            QVERIFY2(screen, qPrintable(visit.screen + QStringLiteral(" never showed; at ") + w.walk.location()));
        }
        // The page leaves before the walk ends: its arguments go only after it.
        const auto leave = qScopeGuard([&w, &visit, &startLocation, &screen, &startScreen] {
            if (screen == startScreen) {
                return;
            }
            if (visit.opening == Opening::push) {
                w.walk.root->router()->pop();
            } else {
                w.walk.root->router()->go(startLocation);
            }
            if (!QTest::qWaitFor([&] { return screen.isNull() && w.walk.location() == startLocation; }, kPatience)) {
                QTest::qFail("the page never left", __FILE__, __LINE__);
            }
        });
        QStringList findings;
        for (const QSize &size : walk.sizes) {
            w.walk.view.resize(size);
            QVERIFY2(settle(w), "the window never settled");
            const QString at = QStringLiteral("%1×%2%3: ").arg(size.width()).arg(size.height())
                                   .arg(walk.fontScale != 1.0 ? QStringLiteral(" at font scale %1").arg(walk.fontScale) : QString());
            QStringList shown;
            for (const layout::Finding &finding : layout::WindowCheck(w.walk.view).run()) {
                shown.append(finding.line());
                findings.append(at + finding.line());
            }
            checkPopups(w, at, shown, findings);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        findings.removeDuplicates();
        // The first ones: a page drawn all over itself breaks a rule for nearly every pair of texts.
        constexpr qsizetype shownAtMost = 60;
        for (const QString &finding : findings.mid(0, shownAtMost)) {
            qInfo().noquote() << finding;
        }
        if (findings.size() > shownAtMost) {
            qInfo().noquote() << "and" << findings.size() - shownAtMost << "more";
        }
        QVERIFY2(findings.isEmpty(), qPrintable(QString::number(findings.size()) + QStringLiteral(" layout findings (above)")));
    }
};

VQ_TEST_MAIN(TestRouteLayout)
#include "tst_route_layout.moc"
