// Every route of the application's table drawn whole (layout_check.h), at the window sizes a person
// uses and at each width where the page changes its arrangement, in the states a person meets, and
// with what a person can open from it: the whole application over the local cloud, each route
// opened as the every-route suite opens it (route_visits.h, so a route added to the table is checked
// here too), laid out and settled, then checked.
//
// - The sizes (over devcloud's demo state): a window is walked from a start size through the others
//   by resizing it, as a person drags a window's edge across a breakpoint: the wide start
//   (1280 × 720, a desktop window) through the expanded widths down to one pixel below the expanded
//   breakpoint; the narrow start (390 × 844, a phone-sized window) through one pixel below and at the
//   sidebar's breakpoint. At each size each of the page's menus and dialogs is opened on its own and
//   checked in turn. Once at the default font scale and once at the largest (1.5), in Chinese; and
//   once in English at the default scale, whose texts are longer and cut where Chinese fits.
// - The states, at both start sizes: the demo account with nothing of its own yet (empty lists), a
//   cloud that answers every read with a server error (the error states), one that answers no read
//   (the loading states), and setbacks (a low balance, a failed analysis, the computer's sound
//   that cannot be captured).
// - What a person opens from the route, at both start sizes, over the demo, over a cloud that
//   refuses every change sent to it, and with the setbacks: every control the page shows is pressed
//   (a screen reader's press: the same action as a click), and the page pushed, the dialog or the
//   menu it opens is checked (with each entry of a menu pressed in turn), then closed again; a
//   press that changes the page in place is checked as it leaves the page. Of the rows of a list
//   the first is pressed (the others open the same over another entry).
// - The states a screen shows of its own (ownStates()), each reached as a person reaches it: a
//   failed resume analysis, an empty resume or job report, a failed import on its screen and in
//   the materials strip, an expired order, the sign-in page with the toast of an expired login, at
//   both start sizes and at both font scales.
//
// Each row prints what it laid out (sizes, states, pages and popups) and what it left out, with the
// reason; a popup the page declares that is laid out neither from its opener nor on its own, and is
// not listed with a reason (leftOutPopups()), fails the row.

#include "accessibility.h"
#include "layout_check.h"
#include "qml_modules.h"
#include "route_visits.h"
#include "suite_main.h"

#include "app_warnings.h"

#include "fake_cloud_analysis.h"
#include "fake_cloud_jd_analysis.h"
#include "fake_cloud_orders.h"
#include "fake_cloud_resume_import.h"
#include "fake_cloud_user.h"

#include "account/api/user_api.h"
#include "navigation/page_stack.h"
#include "navigation/route_page.h"
#include "storage/json_file_preferences_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QUrlQuery>

using namespace vq;
using namespace vq::test;

namespace {

// The sizes of one walk: the window starts at the first.
struct LayoutWalk {
    QList<QSize> sizes;
    double fontScale = 1.0;
    // The language of the texts ("zh", the application's first, or "en").
    QString language = QStringLiteral("zh");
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

const QSize kWide(1280, 720);
const QSize kNarrow(390, 844);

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
    sizes.prepend(wide ? kWide : kNarrow);
    return sizes;
}

QString sizeName(const QSize &size)
{
    return QStringLiteral("%1×%2").arg(size.width()).arg(size.height());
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

// -------------------------------------------------------------------------------------------------
// The states of the cloud a route is laid out in.
// -------------------------------------------------------------------------------------------------

enum class CloudState {
    // devcloud's demo data.
    demo,
    // The demo account with nothing of its own yet: every list empty.
    empty,
    // Every read of the cloud answered with a server error: the error states.
    failing,
    // No read of the cloud ever answered: the loading states.
    waiting,
    // The demo data with setbacks in it: a balance too low for a session, a failed job analysis
    // and a failed resume analysis, and the host's capture of the computer's sound and screen
    // refused.
    setbacks,
    // Every change sent to the cloud (a start, a save, a deletion, a sign-in) answered with a
    // server error: what a press meets when it fails.
    refusing,
};

QString stateName(CloudState state)
{
    switch (state) {
    case CloudState::demo:
        return QStringLiteral("demo");
    case CloudState::empty:
        return QStringLiteral("empty");
    case CloudState::failing:
        return QStringLiteral("failing");
    case CloudState::waiting:
        return QStringLiteral("waiting");
    case CloudState::setbacks:
        return QStringLiteral("setbacks");
    case CloudState::refusing:
        return QStringLiteral("refusing");
    }
    return {};
}

// Whether the application's requests are all answered in this state (settling waits for them).
bool cloudAnswers(CloudState state)
{
    return state != CloudState::waiting;
}

// Whether the cloud keeps to its state's script: off while a visit's opener prepares what it hands
// the page (as the real opener did, before the page opened).
bool &cloudScripted()
{
    static bool scripted = true;
    return scripted;
}

// Scripts the cloud for `state`, before the application starts.
void scriptCloud(RouteWalk &w, CloudState state)
{
    FakeCloud &cloud = w.walk.cloud;
    cloudScripted() = true;
    const auto reads = [](const RecordedRequest &request, const Route &route) {
        return cloudScripted() && request.method == "GET" && !route.webSocket;
    };
    switch (state) {
    case CloudState::demo:
    case CloudState::empty:
        return;
    case CloudState::failing:
        cloud.setInterceptor([reads](const RecordedRequest &request, const Route &route) -> Handler {
            return reads(request, route) ? reply::status(500, R"({"code":500,"msg":"服务暂时不可用"})") : Handler();
        });
        return;
    case CloudState::waiting:
        cloud.setInterceptor([reads](const RecordedRequest &request, const Route &route) -> Handler {
            return reads(request, route) ? reply::hang() : Handler();
        });
        return;
    case CloudState::refusing:
        cloud.setInterceptor([](const RecordedRequest &request, const Route &route) -> Handler {
            const bool change = request.method != "GET" && !route.webSocket && request.path != QLatin1String("/api/share");
            return cloudScripted() && change ? reply::status(500, R"({"code":500,"msg":"服务暂时不可用"})") : Handler();
        });
        return;
    case CloudState::setbacks: {
        // The computer's sound cannot be captured, nor its screen (a written test's relay fails).
        w.walk.capture.refuseListen(channels::MethodError{"capture_failed", std::string("系统声音无法采集"), {}});
        w.walk.capture.grant(false, true);
        auto &users = cloud.area<FakeUserCloud>();
        const auto account = users.accountOfPhone(kDemoPhone);
        QVERIFY(account);
        // Ten points: less than any session or paid import takes.
        users.addPoints(account->userId, 10 - account->point);
        cloud.area<FakeJdAnalysisCloud>().addJobAttempt(QStringLiteral("failed"), {}, QStringLiteral("数据分析师"), account->userId);
        cloud.area<FakeAnalysisCloud>().addResumeAttempt(102, QStringLiteral("failed"), {}, 5, account->userId);
        return;
    }
    }
}

// While it lives, the application's own warnings (its "vq." categories) are printed instead of
// failing the test: a cloud that fails every read makes the application log each failure. A QML
// warning still fails it.
class ExpectedAppWarnings
{
public:
    explicit ExpectedAppWarnings(bool on)
        : m_on(on)
    {
        if (m_on) {
            s_previous = qInstallMessageHandler(&ExpectedAppWarnings::record);
        }
    }
    ~ExpectedAppWarnings()
    {
        if (m_on) {
            qInstallMessageHandler(s_previous);
        }
    }
    ExpectedAppWarnings(const ExpectedAppWarnings &) = delete;
    ExpectedAppWarnings &operator=(const ExpectedAppWarnings &) = delete;

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if ((type == QtWarningMsg || type == QtCriticalMsg) && context.category && qstrncmp(context.category, "vq.", 3) == 0) {
            s_previous(QtInfoMsg, context, message);
            return;
        }
        s_previous(type, context, message);
    }

    bool m_on;
    static inline QtMessageHandler s_previous = nullptr;
};

// Whether a screen reader is on for the walk (a press walk's, an own state's): the layout check
// then also judges what it can act on behind a modal popup.
bool &readerOn()
{
    static bool on = false;
    return on;
}
class ReaderOn
{
public:
    ReaderOn() { readerOn() = true; }
    ~ReaderOn() { readerOn() = false; }
    ReaderOn(const ReaderOn &) = delete;
    ReaderOn &operator=(const ReaderOn &) = delete;

private:
    ScreenReaderOn m_reader;
};

// The layout check's findings over what the window shows now.
QList<layout::Finding> windowFindings(QQuickView &view)
{
    layout::WindowCheck check(view);
    check.judgeScreenReader(readerOn());
    return check.run();
}

// -------------------------------------------------------------------------------------------------
// Settling.
// -------------------------------------------------------------------------------------------------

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

// Whether an animation of a finite length runs in what the window shows (a section opening, a
// card sliding in); a spinner's endless one aside. The animations are QObject children of the
// items (or of their Behaviors), not items.
bool animating(QQuickItem *item)
{
    if (!item->isVisible()) {
        return false;
    }
    const QObjectList children = item->children();
    for (QObject *child : children) {
        if (child->isQuickItemType()) {
            continue;
        }
        QList<QObject *> candidates = child->findChildren<QObject *>();
        candidates.prepend(child);
        for (QObject *candidate : std::as_const(candidates)) {
            if (candidate->inherits("QQuickAbstractAnimation") && candidate->property("running").toBool()
                && candidate->property("loops").toInt() >= 0) {
                return true;
            }
        }
    }
    const QList<QQuickItem *> items = item->childItems();
    return std::any_of(items.begin(), items.end(), animating);
}

// What the layout check judges, as it stands: the place, size and text of every shown text and
// control, and the box of every item that clips (a section that opens grows over a few frames), in
// their parents' coordinates, so that a spinning or fading item changes nothing.
void appendLayout(QQuickItem *item, QString &out)
{
    if (!item->isVisible()) {
        return;
    }
    if (layout::isText(item) || item->inherits("QQuickControl") || item->inherits("QQuickPopupItem") || item->clip()) {
        out += QStringLiteral("%1,%2,%3,%4,").arg(item->x()).arg(item->y()).arg(item->width()).arg(item->height()) + layout::shownText(item) + u';';
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        appendLayout(child, out);
    }
}

// Waits until the window has settled: no navigator between pages, nothing loading, no request of
// the application's waiting on the cloud (unless the cloud answers none), and the layout the same
// over two drawn frames.
bool settle(RouteWalk &w, bool cloudAnswers = true)
{
    QQuickView &view = w.walk.view;
    auto &network = w.registry().get<QNetworkAccessManager>();
    QString previous;
    return QTest::qWaitFor(
        [&] {
            if (stillLoading(view.contentItem()) || animating(view.contentItem()) || (cloudAnswers && awaitsTheCloud(network))) {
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

// Has the window draw `count` more frames (also once the test has failed, when a signal spy's wait
// returns at once).
bool framesDrawn(QQuickView &view, int count)
{
    int drawn = 0;
    const QMetaObject::Connection counting = QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&drawn] { ++drawn; });
    const bool done = QTest::qWaitFor(
        [&] {
            view.update();
            return drawn >= count;
        },
        kPatience);
    QObject::disconnect(counting);
    return done;
}

// -------------------------------------------------------------------------------------------------
// Popups and pages.
// -------------------------------------------------------------------------------------------------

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

// The popups shown over the window now (opening, open or closing), found by their items in the
// window's overlay, oldest first.
QList<QObject *> openPopups(QQuickWindow &window)
{
    QList<QObject *> open;
    const QList<QQuickItem *> layers = window.contentItem()->childItems();
    for (QQuickItem *layer : layers) {
        const QList<QQuickItem *> items = layer->childItems();
        for (QQuickItem *item : items) {
            QObject *popup = item->parent();
            if (item->inherits("QQuickPopupItem") && popup && popup->inherits("QQuickPopup") && popup->property("visible").toBool()) {
                open.append(popup);
            }
        }
    }
    return open;
}

// Closes every popup shown, newest first; false when one stays.
bool closePopups(RouteWalk &w)
{
    for (int round = 0; round < 4; ++round) {
        const QList<QObject *> open = openPopups(w.walk.view);
        if (open.isEmpty()) {
            return true;
        }
        QMetaObject::invokeMethod(open.last(), "close");
        (void)QTest::qWaitFor([&] { return !open.last() || !open.last()->property("visible").toBool(); }, kPatience);
    }
    return openPopups(w.walk.view).isEmpty();
}

// Every page on the router's stacks, the shell's own pages included, bottom first.
void appendPages(const PageStack *stack, QList<QPointer<RoutePage>> &out)
{
    for (RoutePage *page : stack->pages()) {
        out.append(page);
        if (page->nestedStack()) {
            appendPages(page->nestedStack(), out);
        }
    }
}
QList<QPointer<RoutePage>> pagesOf(RouteWalk &w)
{
    QList<QPointer<RoutePage>> pages;
    appendPages(w.walk.root->router()->rootStack(), pages);
    return pages;
}

QString pageName(const RoutePage *page)
{
    const QObject *item = page->item();
    const QString screen = item && !item->objectName().isEmpty() ? QStringLiteral(" (") + item->objectName() + u')' : QString();
    return (page->location().isEmpty() ? page->name() : pathOf(page->location())) + screen;
}

// The controls that open a menu at their own place (a row's "更多"), clicked as a person clicks
// them: their menus are declared away from them, so opened on their own they would open elsewhere.
const QStringList &menuOpeners()
{
    static const QStringList names{QStringLiteral("knowledge-base-item-menu")};
    return names;
}

// The popups a page declares that this check opens neither from their openers nor on their own,
// by object name, and why.
const QHash<QString, QString> &leftOutPopups()
{
    static const QHash<QString, QString> reasons{
        {QStringLiteral("model-tier-picker"),
         QStringLiteral("shows only once the answer models are read; with every read failing there are none (laid out in the other "
                        "states)")},
    };
    return reasons;
}

// The controls a press walk leaves alone, by object name, and why.
const QHash<QString, QString> &leftOutControls()
{
    static const QHash<QString, QString> reasons{
        {QStringLiteral("security-code-button"),
         QStringLiteral("asks for the captcha, a web page drawn by the web engine, which a test process does not start")},
        {QStringLiteral("mock-interview-preflight-primary"),
         QStringLiteral("starts the mock interview's audio engine, which the application lets go only as it closes (the live page is "
                        "laid out in its preflight, its sheets and its end dialog)")},
    };
    return reasons;
}

// The controls whose press starts something that outlives the page, and the control a press walk
// presses next to end it again.
const QHash<QString, QString> &undoneBy()
{
    static const QHash<QString, QString> undo{
        // An interview relay goes on after its page leaves, its capture with it.
        {QStringLiteral("pc-relay-start"), QStringLiteral("pc-relay-stop")},
    };
    return undo;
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

// -------------------------------------------------------------------------------------------------
// The controls a press walk presses.
// -------------------------------------------------------------------------------------------------

// A control by which a press walk finds it again after other presses: its object name, or its
// type and text with its place among the controls so described.
QString controlKey(QQuickItem *control, QHash<QString, int> &seen)
{
    const QString described = control->objectName().isEmpty() ? layout::describe(control) : control->objectName();
    const int n = seen[described]++;
    return n == 0 ? described : described + QStringLiteral(" #%1").arg(n + 1);
}

// The controls a person can press under `root`, by key, in the order of the visual tree.
void collectControls(QQuickItem *item, QHash<QString, int> &seen, QList<std::pair<QString, QQuickItem *>> &out)
{
    if (!item->isVisible() || item->opacity() <= 0.0 || !item->isEnabled()) {
        return;
    }
    if (item->inherits("QQuickAbstractButton")) {
        out.append({controlKey(item, seen), item});
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        collectControls(child, seen, out);
    }
}
QList<std::pair<QString, QQuickItem *>> controlsUnder(QQuickItem *root)
{
    QHash<QString, int> seen;
    QList<std::pair<QString, QQuickItem *>> out;
    if (root) {
        collectControls(root, seen, out);
    }
    return out;
}
QQuickItem *controlByKey(QQuickItem *root, const QString &key)
{
    for (const auto &[k, control] : controlsUnder(root)) {
        if (k == key) {
            return control;
        }
    }
    return nullptr;
}

// The kind of control a key names, the same for each row of a list: the key less the entry's
// number or id at its end ("materials-resume-open-101" → "materials-resume-open-", "likely-question-button #2"
// → "likely-question-button").
QString familyOf(const QString &key)
{
    static const QRegularExpression entry(QStringLiteral("(-[0-9]+| #[0-9]+)$"));
    QString family = key;
    family.remove(entry);
    return family;
}

// Presses a control as a screen reader does (the action a click runs); a check box or switch
// toggles.
bool press(QQuickItem *control)
{
    return actOn(control, kPress) || actOn(control, kToggle);
}

// What one row laid out and left out, printed at its end.
struct Coverage {
    QStringList sizes;
    QStringList states;
    QStringList pages;
    QStringList popups;
    QStringList inPlace;
    QStringList leftOut;
    QStringList unexplained;
    QStringList browser;

    void print() const
    {
        const auto line = [](const char *what, const QStringList &items) {
            if (!items.isEmpty()) {
                qInfo().noquote() << what << items.join(QStringLiteral("; "));
            }
        };
        line("laid out at:", sizes);
        line("in the states:", states);
        line("pages opened and laid out:", pages);
        line("popups opened and laid out:", popups);
        line("presses that change the page in place, laid out:", inPlace);
        line("opened in the browser (not laid out):", browser);
        line("left out:", leftOut);
        line("left out WITHOUT A REASON:", unexplained);
    }
};


// -------------------------------------------------------------------------------------------------
// The states a screen shows of its own.
// -------------------------------------------------------------------------------------------------

// A state a screen shows of its own (a failure, an expiry, an empty result), beyond the cloud's
// errors and empty answers that the other walks meet: the cloud set up for it, a page opened as
// the application opens it, then the controls a person presses on the way there, in turn. It is
// laid out once the item that shows it is shown.
struct OwnState {
    QString name;
    Visit visit;
    // Sets the cloud up before the application starts.
    std::function<void(RouteWalk &)> prepare;
    // Moves the cloud on once the application runs, before the page opens (an import that fails).
    std::function<void(RouteWalk &)> beforeOpening;
    // The controls pressed in turn from the page, by object name (each once it is shown and
    // enabled).
    QStringList presses;
    // Moves the cloud on once the page is shown and the presses are made.
    std::function<void(RouteWalk &)> afterPresses;
    // What shows the state: an item whose object name starts with `shows`, showing `showsText`
    // (any text when empty).
    QString shows;
    QString showsText;
    // The state signs the user out (the walk then ends at the landing page).
    bool signsOut = false;
};

// Fails the job of the import `requestId` once the cloud has created it.
void failImport(RouteWalk &w, const QString &requestId)
{
    auto &imports = w.walk.cloud.area<FakeResumeImportCloud>();
    FakeResumeImportCloud::Job *job = nullptr;
    if (!QTest::qWaitFor([&] { return (job = imports.jobOfRequest(requestId)) != nullptr; }, kPatience)) {
        QTest::qFail(qPrintable(QStringLiteral("the import ") + requestId + QStringLiteral(" never reached the cloud")), __FILE__, __LINE__);
        return;
    }
    imports.fail(job->id, QStringLiteral("简历解析失败，请换一份简历重试"));
}

// The demo resume whose row comes first on the materials page, as its rows open it.
constexpr qint64 kFirstResume = 101;

const QList<OwnState> &ownStates()
{
    static const QList<OwnState> all = [] {
        const Visit materials{"/resumes", "from the sidebar", Opening::go, {}, "materials-screen", "/resumes"};
        QList<OwnState> states;
        // Every analysis of the first resume failed: its analysis tab shows the failure page.
        states.append({QStringLiteral("a failed resume analysis"), materials,
                       [](RouteWalk &w) {
                           auto &analyses = w.walk.cloud.area<FakeAnalysisCloud>();
                           QList<qint64> ids;
                           for (const FakeAnalysisCloud::Attempt &attempt : analyses.attempts()) {
                               if (attempt.resumeId == kFirstResume) {
                                   ids.append(attempt.id);
                               }
                           }
                           for (const qint64 id : std::as_const(ids)) {
                               analyses.setStatus(id, QStringLiteral("failed"));
                           }
                       },
                       {}, {QStringLiteral("materials-resume-badge-%1").arg(kFirstResume)}, {}, QStringLiteral("resume-analysis-failure"), {}});
        // The first resume's latest analysis found nothing to report: no impression, no topics.
        states.append({QStringLiteral("an empty resume report"), materials,
                       [](RouteWalk &w) {
                           w.walk.cloud.area<FakeAnalysisCloud>().addAttempt(kFirstResume, QStringLiteral("succeeded"),
                                                                             FakeAnalysisCloud::reportV5({}, QString()), std::nullopt,
                                                                             w.walk.demoAccount());
                       },
                       {}, {QStringLiteral("materials-resume-badge-%1").arg(kFirstResume)}, {}, QStringLiteral("resume-analysis-v5-no-topics"), {}});
        // A job description whose report has no topics.
        states.append({QStringLiteral("an empty job report"),
                       {"/jd-analysis", "its report", Opening::push,
                        [](RouteWalk &w) {
                            qint64 empty = 0;
                            for (const auto &attempt : w.walk.cloud.area<FakeJdAnalysisCloud>().attempts()) {
                                if (attempt.title == QStringLiteral("运营专员")) {
                                    empty = attempt.id;
                                }
                            }
                            return Opened{jdAnalysisLocation(JdAnalysisCompactMode::detail, empty), {}};
                        },
                        "jd-analysis-screen", "/jd-analysis"},
                       [](RouteWalk &w) {
                           auto &users = w.walk.cloud.area<FakeUserCloud>();
                           const auto account = users.accountOfPhone(kDemoPhone);
                           w.walk.cloud.area<FakeJdAnalysisCloud>().addJobAttempt(QStringLiteral("succeeded"), {}, QStringLiteral("运营专员"),
                                                                                  account ? account->userId : QString());
                       },
                       {}, {}, {}, QStringLiteral("jd-analysis-v2-no-topics"), {}});
        // An import whose job fails while its screen is shown.
        states.append({QStringLiteral("a failed import on its screen"),
                       {"/resumes/upload", "from the resume import", Opening::push,
                        [](RouteWalk &w) { return Opened{QStringLiteral("/resumes/upload?request_id=") + w.begunResumeImport(), {}}; },
                        "resume-import-screen", "/resumes/upload"},
                       [](RouteWalk &w) { w.walk.cloud.area<FakeResumeImportCloud>().setAutoAdvance(false); }, {}, {},
                       [](RouteWalk &w) { failImport(w, QUrlQuery(QUrl(w.walk.location())).queryItemValue(QStringLiteral("request_id"))); },
                       QStringLiteral("resume-import-status"), QStringLiteral("处理失败")});
        // An import that failed before the materials page opens: its row in the strip above it.
        states.append({QStringLiteral("a failed import in the materials strip"), materials,
                       [](RouteWalk &w) { w.walk.cloud.area<FakeResumeImportCloud>().setAutoAdvance(false); },
                       [](RouteWalk &w) { failImport(w, w.begunResumeImport()); }, {}, {}, QStringLiteral("resume-import-"),
                       QStringLiteral("处理失败")});
        // The demo resume whose personal information ends in two lines of "other" (the walks open
        // the first row's, which has one): its detail, where that text shows as a chip.
        states.append({QStringLiteral("a resume whose other line has two lines"), materials, {}, {},
                       {QStringLiteral("materials-resume-open-%1").arg(kFirstResume)}, {}, QStringLiteral("resume-"), QStringLiteral("演示用户")});
        // The professional terms saved from Home's session settings: the snack bar that says so,
        // over the settings (a dialog's dim when wide, the sheet's page when narrow).
        states.append({QStringLiteral("the professional terms saved"), {"/", "from the start", Opening::go, {}, "home-screen", "/"}, {}, {},
                       {QStringLiteral("card-settings-row-action"), QStringLiteral("settings-hotwords"), QStringLiteral("hotword-save")}, {},
                       QStringLiteral("snack-text"), QStringLiteral("专业词已保存")});
        // A login that expires on Home: the sign-in page with the expiry's toast over it.
        states.append({QStringLiteral("the sign-in page after an expired login"), {"/", "from the start", Opening::go, {}, "home-screen", "/"},
                       {}, {}, {},
                       [](RouteWalk &w) {
                           QVERIFY(w.walk.tokens->stored);
                           w.walk.cloud.area<FakeUserCloud>().revokeToken(*w.walk.tokens->stored);
                           const auto profile = completed(w.registry().get<UserApi>().getProfile(), kPatience);
                           QVERIFY(profile.isError());
                           QVERIFY(w.walk.waitFor("login-screen"));
                       },
                       QStringLiteral("toast"), QStringLiteral("登录已过期，请重新登录"), true});
        // A WeChat Pay order that expired before it was paid: the payment step's expired code.
        states.append({QStringLiteral("an expired order"), {"/settings", "from the sidebar", Opening::go, {}, "settings-screen", "/settings"},
                       [](RouteWalk &w) {
                           auto &orders = w.walk.cloud.area<FakeOrderCloud>();
                           orders.setNextOrderId(QStringLiteral("order-expired"));
                           orders.scriptStatus(QStringLiteral("order-expired"), {QJsonValue(4)});
                       },
                       {}, {QStringLiteral("settings-buy-now"), QStringLiteral("paywall-continue")}, {}, QStringLiteral("payment-qr-expired"), {}});
        return states;
    }();
    return all;
}

// The shown item whose object name starts with `name` and, unless `text` is empty, that shows
// `text`; null when there is none.
QQuickItem *shownStateItem(QQuickItem *item, const QString &name, const QString &text)
{
    if (!item->isVisible() || item->opacity() <= 0.0) {
        return nullptr;
    }
    if (item->objectName().startsWith(name) && (text.isEmpty() || layout::shownText(item) == text)) {
        return item;
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = shownStateItem(child, name, text)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

class TestRouteLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void init() { failOnQmlAndAppWarnings(); }

    void wideWindow_data() { addVisits(); }
    void wideWindow() { checkRoute({sizes(true), 1.0}, CloudState::demo); }
    void narrowWindow_data() { addVisits(); }
    void narrowWindow() { checkRoute({sizes(false), 1.0}, CloudState::demo); }
    void wideWindowLargestFont_data() { addVisits(); }
    void wideWindowLargestFont() { checkRoute({sizes(true), 1.5}, CloudState::demo); }
    void narrowWindowLargestFont_data() { addVisits(); }
    void narrowWindowLargestFont() { checkRoute({sizes(false), 1.5}, CloudState::demo); }
    void wideWindowInEnglish_data() { addVisits(); }
    void wideWindowInEnglish() { checkRoute({sizes(true), 1.0, QStringLiteral("en")}, CloudState::demo); }
    void narrowWindowInEnglish_data() { addVisits(); }
    void narrowWindowInEnglish() { checkRoute({sizes(false), 1.0, QStringLiteral("en")}, CloudState::demo); }

    // The states, each at both start sizes.
    void emptyState_data() { addVisits(); }
    void emptyState() { checkRoute({{kWide, kNarrow}, 1.0}, CloudState::empty); }
    void failingState_data() { addVisits(); }
    void failingState() { checkRoute({{kWide, kNarrow}, 1.0}, CloudState::failing); }
    void waitingState_data() { addVisits(); }
    void waitingState() { checkRoute({{kWide, kNarrow}, 1.0}, CloudState::waiting); }
    void setbackState_data() { addVisits(); }
    void setbackState() { checkRoute({{kWide, kNarrow}, 1.0}, CloudState::setbacks); }

    // What each control of the route opens, at each start size.
    void pressesInAWideWindow_data() { addVisits(); }
    void pressesInAWideWindow() { walkPresses(kWide, CloudState::demo); }
    void pressesInANarrowWindow_data() { addVisits(); }
    void pressesInANarrowWindow() { walkPresses(kNarrow, CloudState::demo); }
    // What the presses meet when the cloud refuses what they send (a start, a save, a deletion)
    // and with setbacks in the data (a start with too few points, a failed analysis opened, a
    // relay whose sound cannot be captured).
    void pressesWhenRefusedInAWideWindow_data() { addVisits(); }
    void pressesWhenRefusedInAWideWindow() { walkPresses(kWide, CloudState::refusing); }
    void pressesWhenRefusedInANarrowWindow_data() { addVisits(); }
    void pressesWhenRefusedInANarrowWindow() { walkPresses(kNarrow, CloudState::refusing); }
    void pressesWithSetbacksInAWideWindow_data() { addVisits(); }
    void pressesWithSetbacksInAWideWindow() { walkPresses(kWide, CloudState::setbacks); }
    void pressesWithSetbacksInANarrowWindow_data() { addVisits(); }
    void pressesWithSetbacksInANarrowWindow() { walkPresses(kNarrow, CloudState::setbacks); }

    // The states a screen shows of its own, each at both start sizes and at the default and the
    // largest font scale.
    void ownStatesLaidOut_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("fontScale");
        for (int i = 0; i < ownStates().size(); ++i) {
            for (const QSize &size : {kWide, kNarrow}) {
                for (const double scale : {1.0, 1.5}) {
                    QTest::newRow(qPrintable(ownStates().at(i).name + u' ' + sizeName(size) + QStringLiteral(" at font scale %1").arg(scale)))
                        << i << size << scale;
                }
            }
        }
    }
    void ownStatesLaidOut()
    {
        QFETCH(int, index);
        QFETCH(QSize, size);
        QFETCH(double, fontScale);
        const OwnState &own = ownStates().at(index);
        const ReaderOn screenReader;
        RouteWalk w;
        if (own.prepare) {
            own.prepare(w);
        }
        QVERIFY(start(w, own.visit, CloudState::demo, fontScale));
        if (own.beforeOpening) {
            QVERIFY(shownScreen(w, QStringLiteral("home-screen")));
            own.beforeOpening(w);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        const QPointer<QQuickItem> screen = openVisit(w, own.visit, size);
        if (!screen) {
            return;
        }
        const auto leave = qScopeGuard([&w, &own] { leaveVisit(w, own.visit, own.signsOut); });
        QVERIFY2(settle(w), "the window never settled");
        for (const QString &name : own.presses) {
            QQuickItem *control = nullptr;
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             control = findShownItem(w.walk.view.contentItem(), name);
                             return control && control->isEnabled();
                         },
                         kPatience),
                     qPrintable(name + QStringLiteral(" is not shown, or never enabled")));
            QVERIFY2(press(control), qPrintable(name + QStringLiteral(" offers no press")));
            QVERIFY2(settle(w), qPrintable(QStringLiteral("the window never settled after pressing ") + name));
        }
        if (own.afterPresses) {
            own.afterPresses(w);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        QVERIFY2(QTest::qWaitFor([&] { return shownStateItem(w.walk.view.contentItem(), own.shows, own.showsText) != nullptr; }, kPatience),
                 qPrintable(own.shows + QStringLiteral(" never showed ") + own.showsText + QStringLiteral(" at ") + w.walk.location()));
        QVERIFY2(settle(w), "the window never settled in its state");
        QStringList findings;
        checkWindow(w, sizeName(size) + QStringLiteral(" (") + own.name + QStringLiteral("): "), {}, findings);
        qInfo().noquote() << "laid out:" << own.name << "at" << sizeName(size) << "font scale" << fontScale << "through"
                          << (QStringList{own.visit.route} + own.presses).join(QStringLiteral(" → "));
        report(findings);
    }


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

    // The route's page, opened in `w` as its visit opens it, at `size`, or null (the test has
    // failed then).
    static QPointer<QQuickItem> openVisit(RouteWalk &w, const Visit &visit, QSize size)
    {
        w.walk.view.resize(size);
        const QString start = visit.signedIn ? QStringLiteral("home-screen") : QStringLiteral("landing-screen");
        const QString startLocation = visit.signedIn ? QStringLiteral("/") : QStringLiteral("/landing");
        const QPointer<QQuickItem> startScreen = shownScreen(w, start);
        if (!startScreen) {
            QTest::qFail(qPrintable(start + QStringLiteral(" never showed")), __FILE__, __LINE__);
            return nullptr;
        }
        cloudScripted() = false;
        const Opened opened = visit.opened ? visit.opened(w) : Opened{visit.route, {}};
        cloudScripted() = true;
        if (QTest::currentTestFailed()) {
            return nullptr;
        }
        if (opened.location == startLocation && visit.opening != Opening::push) {
            return startScreen;
        }
        if (visit.opening == Opening::push) {
            w.walk.root->router()->push(opened.location, opened.argument);
        } else {
            w.walk.root->router()->go(opened.location, opened.argument);
        }
        QPointer<QQuickItem> screen = shownScreen(w, visit.screen, startScreen);
        if (!screen) {
            QTest::qFail(qPrintable(visit.screen + QStringLiteral(" never showed; at ") + w.walk.location()), __FILE__, __LINE__);
        }
        return screen;
    }

    // Back at the start page, as the visit's opener leaves its page: a pushed page is popped (its
    // own leaving, which a page that asks before it goes does not ask about), a tab is left for the
    // start. False when it never gets there.
    // `signedOut`: the visit signed the user out on its way (the start is then the landing page).
    static bool backToTheStart(RouteWalk &w, const Visit &visit, bool signedOut = false)
    {
        closePopups(w);
        const QString startLocation = visit.signedIn && !signedOut ? QStringLiteral("/") : QStringLiteral("/landing");
        for (int round = 0; round < 6 && w.walk.location() != startLocation; ++round) {
            const QString before = w.walk.location();
            const qsizetype depth = pagesOf(w).size();
            if (visit.opening == Opening::push && w.walk.root->router()->canPop()) {
                w.walk.root->router()->pop();
            } else {
                w.walk.root->router()->go(startLocation);
            }
            (void)QTest::qWaitFor([&] { return (w.walk.location() != before || pagesOf(w).size() < depth) && w.walk.settled(); }, kPatience);
            closePopups(w);
        }
        return QTest::qWaitFor([&] { return w.walk.location() == startLocation && w.walk.settled(); }, kPatience);
    }

    // Leaves the visit's page before the walk ends: its arguments go only after it.
    static void leaveVisit(RouteWalk &w, const Visit &visit, bool signedOut = false)
    {
        const bool startPage = visit.screen == QLatin1String("home-screen") || visit.screen == QLatin1String("landing-screen");
        const QPointer<QQuickItem> screen = startPage ? nullptr : findShownItem(w.walk.view.contentItem(), visit.screen);
        if (!backToTheStart(w, visit, signedOut) || !QTest::qWaitFor([&] { return screen.isNull(); }, kPatience)) {
            QTest::qFail("the page never left", __FILE__, __LINE__);
            return;
        }
        // What the pages left behind (a live session's stop and the host's answer to it) done
        // while the application is there to take it.
        if (!framesDrawn(w.walk.view, 2)) {
            QTest::qFail("the window drew no frame after the page left", __FILE__, __LINE__);
        }
    }

    // Starts the application in `state` at the first size (at the font scale) signed in or out as the
    // visit needs.
    static bool start(RouteWalk &w, const Visit &visit, CloudState state, double fontScale, const QString &language = QStringLiteral("zh"))
    {
        QJsonObject stored;
        if (fontScale != 1.0) {
            stored.insert(QStringLiteral("app_font_scale"), fontScale);
        }
        if (language != QLatin1String("zh")) {
            stored.insert(QStringLiteral("app_locale"), language);
        }
        // Where a press meets a refusal, the sound has been checked before: Home's start goes to
        // the cloud at once (the check is laid out from the demo's start).
        if (state == CloudState::refusing || state == CloudState::setbacks) {
            stored.insert(QStringLiteral("INTERVIEW_HOME_SOUND_CHECKED_V1_automatic"), true);
            stored.insert(QStringLiteral("INTERVIEW_HOME_SOUND_CHECKED_V1_advanced"), true);
        }
        if (!stored.isEmpty()) {
            QFile preferences(w.walk.folder.filePath(QLatin1String(JsonFilePreferencesStore::fileName)));
            if (!preferences.open(QIODevice::WriteOnly)) {
                return false;
            }
            preferences.write(QJsonDocument(stored).toJson(QJsonDocument::Compact));
        }
        scriptCloud(w, state);
        if (visit.signedIn) {
            w.walk.signInBeforeStart();
        }
        return w.walk.start();
    }

    // Prints the findings (the first ones: a page drawn all over itself breaks a rule for nearly
    // every pair of texts) and fails when there are any.
    static void report(QStringList findings)
    {
        findings.removeDuplicates();
        constexpr qsizetype shownAtMost = 60;
        for (const QString &finding : findings.mid(0, shownAtMost)) {
            qInfo().noquote() << finding;
        }
        if (findings.size() > shownAtMost) {
            qInfo().noquote() << "and" << findings.size() - shownAtMost << "more";
        }
        QVERIFY2(findings.isEmpty(), qPrintable(QString::number(findings.size()) + QStringLiteral(" layout findings (above)")));
    }

    // The window's findings now, each prefixed with `at`, less those of `known`.
    static void checkWindow(RouteWalk &w, const QString &at, const QStringList &known, QStringList &findings)
    {
        for (const layout::Finding &finding : windowFindings(w.walk.view)) {
            if (!known.contains(finding.line())) {
                findings.append(at + finding.line());
            }
        }
    }

    // Each menu and dialog of what the window shows, opened, settled, checked and closed in turn:
    // the menus of the controls that open them at their place by a click, the others on their own.
    // A popup that cannot be drawn on its own (its bindings fail without what its opener hands it)
    // is left to its opener (`leftToOpener`).
    // `shown`: the findings without a popup, not repeated for each popup over them.
    static void checkPopups(RouteWalk &w, bool cloudAnswers, const QString &at, const QStringList &shown, QStringList &findings,
                            QStringList &laidOut, QStringList &leftToOpener, const QStringList &alreadyLaidOut = {})
    {
        QQuickView &view = w.walk.view;
        QList<QObject *> opened;
        const auto check = [&](QObject *popup) {
            QVERIFY2(settle(w, cloudAnswers), qPrintable(QStringLiteral("the window never settled with ") + popupName(popup) + QStringLiteral(" open")));
            checkWindow(w, at + QStringLiteral("with ") + popupName(popup) + QStringLiteral(" open: "), shown, findings);
            laidOut.append(popupName(popup));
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
            // A tooltip shows while its control is hovered, never on its own.
            if (opened.contains(popup) || alreadyLaidOut.contains(popupName(popup)) || popup->inherits("QQuickToolTip")) {
                continue;
            }
            bool bare = false;
            {
                const BareOpening opening;
                QVERIFY(QMetaObject::invokeMethod(popup, "open"));
                // A popup that needs what its opener hands it first may refuse to show.
                if (!popup->property("visible").toBool()) {
                    leftToOpener.append(popupName(popup));
                    continue;
                }
                QVERIFY2(QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }, kPatience),
                         qPrintable(popupName(popup) + QStringLiteral(" never opened")));
                QVERIFY(settle(w, cloudAnswers));
                bare = BareOpening::warned();
                if (bare) {
                    leftToOpener.append(popupName(popup));
                    QVERIFY(QMetaObject::invokeMethod(popup, "close"));
                    WALK_TRY_VERIFY(!popup->property("visible").toBool());
                    QVERIFY(settle(w, cloudAnswers));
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

    void checkRoute(const LayoutWalk &walk, CloudState state)
    {
        QFETCH(int, index);
        const Visit &visit = visits().at(index);
        if (state == CloudState::empty && visit.needsTheDemosData) {
            QSKIP("opened with something the empty account does not have");
        }
        const ExpectedAppWarnings appWarnings(state == CloudState::failing || state == CloudState::waiting || state == CloudState::setbacks);
        RouteWalk w(state == CloudState::empty ? DemoData::accountOnly : DemoData::full);
        QVERIFY(start(w, visit, state, walk.fontScale, walk.language));
        const QPointer<QQuickItem> screen = openVisit(w, visit, walk.sizes.first());
        if (!screen) {
            return;
        }
        const auto leave = qScopeGuard([&w, &visit] { leaveVisit(w, visit); });
        const bool answers = cloudAnswers(state);
        Coverage coverage;
        coverage.states.append(stateName(state) + (walk.fontScale != 1.0 ? QStringLiteral(" at font scale %1").arg(walk.fontScale) : QString())
                               + (walk.language != QLatin1String("zh") ? QStringLiteral(" in ") + walk.language : QString()));
        QStringList findings;
        QStringList leftToOpener;
        for (const QSize &size : walk.sizes) {
            w.walk.view.resize(size);
            QVERIFY2(settle(w, answers), "the window never settled");
            coverage.sizes.append(sizeName(size));
            const QString at = sizeName(size) + QStringLiteral(" (") + coverage.states.first() + QStringLiteral("): ");
            QStringList shown;
            for (const layout::Finding &finding : windowFindings(w.walk.view)) {
                shown.append(finding.line());
                findings.append(at + finding.line());
            }
            QStringList laidOut;
            checkPopups(w, answers, at, shown, findings, laidOut, leftToOpener);
            for (const QString &popup : std::as_const(laidOut)) {
                coverage.popups.append(popup + QStringLiteral(" (on its own, ") + sizeName(size) + u')');
            }
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        leftToOpener.removeDuplicates();
        for (const QString &popup : std::as_const(leftToOpener)) {
            coverage.leftOut.append(popup + QStringLiteral(": warns when opened on its own; laid out from its opener by the press walks"));
        }
        coverage.print();
        report(findings);
    }

    // ---------------------------------------------------------------------------------------------
    // The press walk.
    // ---------------------------------------------------------------------------------------------

    struct PressWalk {
        RouteWalk &w;
        const Visit &visit;
        QPointer<QQuickItem> screen;
        QString at;
        QStringList shown;
        QStringList findings;
        Coverage coverage;
        QStringList popupsLaidOut;
    };

    // Brings the walk back to the visit's page, as it was opened: no popup, no page over it, at its
    // own location; opens it again when a press took the application elsewhere. False when that
    // fails (the test has failed then).
    static bool backToTheVisit(PressWalk &p, const QList<QPointer<RoutePage>> &pagesBefore, const QString &locationBefore)
    {
        RouteWalk &w = p.w;
        closePopups(w);
        for (int round = 0; round < 4; ++round) {
            const QList<QPointer<RoutePage>> now = pagesOf(w);
            if (now.size() <= pagesBefore.size() || !w.walk.root->router()->canPop()) {
                break;
            }
            const QPointer<RoutePage> top = now.last();
            w.walk.root->router()->pop();
            (void)QTest::qWaitFor([&] { return top.isNull() || !pagesOf(w).contains(top); }, kPatience);
            // A page that asks before it goes: its question is a popup.
            if (!openPopups(w.walk.view).isEmpty()) {
                closePopups(w);
            }
        }
        if (!settle(w)) {
            QTest::qFail("the window never settled after going back", __FILE__, __LINE__);
            return false;
        }
        if (p.screen && w.walk.location() == locationBefore && openPopups(w.walk.view).isEmpty()) {
            return true;
        }
        // Elsewhere: the visit's page again, as its visit opens it.
        if (!backToTheStart(w, p.visit)) {
            QTest::qFail("the start page never came back", __FILE__, __LINE__);
            return false;
        }
        p.screen = openVisit(w, p.visit, w.walk.view.size());
        return p.screen && settle(w);
    }

    // What pressing `control` opened, laid out: a page, a popup (a menu's entries pressed in turn,
    // when `entries`), or the page changed in place. `name`: how the report names the control.
    // True when the press opened a page or a popup.
    static bool pressAndLayOut(PressWalk &p, const QString &name, const std::function<QQuickItem *()> &find, bool entries)
    {
        RouteWalk &w = p.w;
        QQuickItem *control = find();
        if (!control) {
            p.coverage.leftOut.append(name + QStringLiteral(": gone after an earlier press"));
            return false;
        }
        const QList<QPointer<RoutePage>> pagesBefore = pagesOf(w);
        const QString locationBefore = w.walk.location();
        const qsizetype urlsBefore = w.walk.openedUrls->size();
        if (!press(control)) {
            p.coverage.leftOut.append(name + QStringLiteral(": offers no press action"));
            return false;
        }
        if (!settle(w)) {
            QTest::qFail(qPrintable(QStringLiteral("the window never settled after pressing ") + name), __FILE__, __LINE__);
            return false;
        }
        bool opened = true;
        const QList<QPointer<RoutePage>> pagesAfter = pagesOf(w);
        QStringList newPages;
        for (const QPointer<RoutePage> &page : pagesAfter) {
            if (page && !pagesBefore.contains(page)) {
                newPages.append(pageName(page));
            }
        }
        const QList<QObject *> popups = openPopups(w.walk.view);
        const QString at = p.at + QStringLiteral("after pressing ") + name + QStringLiteral(": ");
        if (!newPages.isEmpty() || w.walk.location() != locationBefore) {
            const QString opened = newPages.isEmpty() ? pathOf(w.walk.location()) : newPages.join(QStringLiteral(", "));
            checkWindow(w, at, {}, p.findings);
            p.coverage.pages.append(opened + QStringLiteral(" (by ") + name + u')');
        } else if (!popups.isEmpty()) {
            QStringList names;
            for (QObject *popup : popups) {
                names.append(popupName(popup));
                p.popupsLaidOut.append(popupName(popup));
            }
            checkWindow(w, at, p.shown, p.findings);
            p.coverage.popups.append(names.join(QStringLiteral(", ")) + QStringLiteral(" (by ") + name + u')');
            QObject *menu = popups.last();
            if (entries && menu->inherits("QQuickMenu")) {
                auto *menuItem = menu->property("contentItem").value<QQuickItem *>();
                QStringList entryKeys;
                for (const auto &[key, entry] : controlsUnder(menuItem)) {
                    entryKeys.append(key);
                }
                closePopups(w);
                for (const QString &key : std::as_const(entryKeys)) {
                    if (leftOutControls().contains(key)) {
                        p.coverage.leftOut.append(key + QStringLiteral(": ") + leftOutControls().value(key));
                        continue;
                    }
                    // The menu again from its opener, then its entry.
                    QQuickItem *opener = find();
                    if (!opener || !press(opener) || !settle(w) || openPopups(w.walk.view).isEmpty()) {
                        p.coverage.leftOut.append(key + QStringLiteral(": its menu did not open again"));
                        continue;
                    }
                    QObject *again = openPopups(w.walk.view).last();
                    auto *againItem = again->property("contentItem").value<QQuickItem *>();
                    pressAndLayOut(p, name + QStringLiteral(" → ") + key, [againItem, key] { return controlByKey(againItem, key); }, false);
                    if (QTest::currentTestFailed()) {
                        return true;
                    }
                }
            }
        } else if (w.walk.openedUrls->size() > urlsBefore) {
            p.coverage.browser.append(name + QStringLiteral(" → ") + w.walk.openedUrls->last().toString());
        } else {
            opened = false;
            checkWindow(w, at, p.shown, p.findings);
            p.coverage.inPlace.append(name);
            // What it started (when it did) ended again.
            if (QQuickItem *undo = undoneBy().contains(name) ? controlByKey(p.screen, undoneBy().value(name)) : nullptr) {
                if (!press(undo) || !settle(w)) {
                    QTest::qFail(qPrintable(name + QStringLiteral(" could not be undone by ") + undoneBy().value(name)), __FILE__, __LINE__);
                    return false;
                }
            }
        }
        backToTheVisit(p, pagesBefore, locationBefore);
        return opened;
    }

    void walkPresses(QSize size, CloudState state)
    {
        QFETCH(int, index);
        const Visit &visit = visits().at(index);
        const ReaderOn screenReader;
        const ExpectedAppWarnings appWarnings(state == CloudState::refusing || state == CloudState::setbacks);
        RouteWalk w;
        QVERIFY(start(w, visit, state, 1.0));
        PressWalk p{w, visit, openVisit(w, visit, size), sizeName(size) + QStringLiteral(" (") + stateName(state) + QStringLiteral("): "), {}, {}, {}, {}};
        if (!p.screen) {
            return;
        }
        const auto leave = qScopeGuard([&w, &visit] { leaveVisit(w, visit); });
        QVERIFY2(settle(w), "the window never settled");
        p.coverage.sizes.append(sizeName(size));
        p.coverage.states.append(stateName(state));
        for (const layout::Finding &finding : windowFindings(w.walk.view)) {
            p.shown.append(finding.line());
            p.findings.append(p.at + finding.line());
        }
        QStringList keys;
        for (const auto &[key, control] : controlsUnder(p.screen)) {
            keys.append(key);
        }
        // The rows of a list whose first one opened a page or a popup: the others open the same
        // over another entry.
        QHash<QString, QString> opening;
        for (const QString &key : std::as_const(keys)) {
            if (leftOutControls().contains(key)) {
                p.coverage.leftOut.append(key + QStringLiteral(": ") + leftOutControls().value(key));
                continue;
            }
            const QString family = familyOf(key);
            if (opening.contains(family)) {
                p.coverage.leftOut.append(key + QStringLiteral(": opens what ") + opening.value(family) + QStringLiteral(" opens, over another entry"));
                continue;
            }
            if (pressAndLayOut(p, key, [&p, key] { return controlByKey(p.screen, key); }, true)) {
                opening.insert(family, key);
            }
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        // The page's popups that no press opened, on their own.
        QStringList laidOut;
        QStringList leftToOpener;
        checkPopups(w, true, p.at, p.shown, p.findings, laidOut, leftToOpener, p.popupsLaidOut);
        if (QTest::currentTestFailed()) {
            return;
        }
        for (const QString &popup : std::as_const(laidOut)) {
            p.coverage.popups.append(popup + QStringLiteral(" (on its own)"));
        }
        for (const QString &popup : std::as_const(leftToOpener)) {
            if (leftOutPopups().contains(popup)) {
                p.coverage.leftOut.append(popup + QStringLiteral(": ") + leftOutPopups().value(popup));
            } else {
                p.coverage.unexplained.append(popup + QStringLiteral(": no press opened it, and it warns when opened on its own"));
            }
        }
        p.coverage.print();
        report(p.findings);
        QVERIFY2(p.coverage.unexplained.isEmpty(), qPrintable(QStringLiteral("left out without a reason: ") + p.coverage.unexplained.join(QStringLiteral("; "))));
    }
};

VQ_TEST_MAIN(TestRouteLayout)
#include "tst_route_layout.moc"
