// Home, the live interview screen, the materials page, a resume and the knowledge base of the whole
// application (demo_walk.h) as a screen reader or voice control drives them: accessible actions
// alone, from Home into a session over the local cloud, a typed question, its end and back; each
// control's role, name, actions and state, and the texts a sighted user reads. Nothing on the way
// may log a warning of QML or of the application.

// The host's headers before Qt's.
#include "mock_audio/mock_audio_channel.h"
#include "scripted_mock_audio_engine.h"

#include "accessibility.h"
#include "app_warnings.h"
#include "await_task.h"
#include "auth/view_models/captcha_prompt.h"
#include "copilot/screens/answer_document_style.h"
#include "demo_walk.h"
#include "painted_texts.h"
#include "qml_modules.h"
#include "qml/accessibility/accessible_texts.h"
#include "qml/accessibility/modal_reach.h"
#include "storage/app_settings_provider.h"
#include "storage/json_file_preferences_store.h"
#include "suite_main.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QPointer>
#include <QQuickTextDocument>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>
#include <utility>

using namespace vq;
using namespace vq::test;

namespace {

// The open popup named `name` under `owner`, as the item a screen reader finds its controls in.
QQuickItem *popupItemOf(QObject *popup)
{
    auto *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
    return content ? content->parentItem() : nullptr;
}

// The open one of the session settings sheet's two forms (a dialog on wide windows, a page on
// narrow ones) under Home.
QObject *openSessionSettings(QQuickItem *home)
{
    QObject *dialog = findOpenPopup(home, QStringLiteral("session-settings-dialog"));
    return dialog ? dialog : findOpenPopup(home, QStringLiteral("session-settings-page"));
}

// The rows among `rows` that read checked (or selected) to a screen reader, by object name.
QStringList checkedRows(const QList<QQuickItem *> &rows)
{
    QStringList checked;
    for (QQuickItem *row : rows) {
        QAccessibleInterface *node = accessibleOf(row);
        if (node && (node->state().checked || node->state().selected)) {
            checked << row->objectName();
        }
    }
    return checked;
}

// The rows of a picker (item delegates) shown under `root` whose object names start with `prefix`.
QList<QQuickItem *> choiceRowsNamed(QObject *root, const QString &prefix)
{
    QList<QQuickItem *> found;
    const QList<QQuickItem *> all = root ? root->findChildren<QQuickItem *>() : QList<QQuickItem *>();
    for (QQuickItem *item : all) {
        if (item->objectName().startsWith(prefix) && item->isVisible() && item->inherits("QQuickItemDelegate")) {
            found << item;
        }
    }
    return found;
}

// The rows of the knowledge base's list that are shown.
QList<QQuickItem *> knowledgeBaseRows(QQuickItem *from)
{
    QList<QQuickItem *> rows;
    if (!from || !from->isVisible()) {
        return rows;
    }
    if (from->objectName().startsWith(QLatin1String("knowledge-base-item-")) && from->property("entryId").isValid()) {
        rows << from;
    }
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *child : children) {
        rows << knowledgeBaseRows(child);
    }
    return rows;
}

// The shown items whose object name starts with `prefix`.
QList<QQuickItem *> shownItemsNamedFrom(QQuickItem *from, const QString &prefix)
{
    QList<QQuickItem *> items;
    if (!from || !from->isVisible()) {
        return items;
    }
    if (from->objectName().startsWith(prefix)) {
        items << from;
    }
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *child : children) {
        items << shownItemsNamedFrom(child, prefix);
    }
    return items;
}

// The actions a node offers.
QStringList actionsOf(QAccessibleInterface *node)
{
    return node && node->actionInterface() ? node->actionInterface()->actionNames() : QStringList();
}

// The list rows shown in the tree under `scope`, in reading order.
QList<QAccessibleInterface *> listItemsUnder(QQuickItem *scope)
{
    QList<QAccessibleInterface *> rows;
    const std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
        if (!node || !node->isValid() || node->state().invisible) {
            return;
        }
        if (node->role() == QAccessible::ListItem) {
            rows << node;
        }
        for (int i = 0; i < node->childCount(); ++i) {
            visit(node->child(i));
        }
    };
    forEachAccessibleTop(scope, visit);
    return rows;
}

// The first node shown in the window's tree named `name` (as a screen reader's search finds it).
QAccessibleInterface *accessibleNamed(QQuickWindow &window, const QString &name)
{
    return vq::test::findAccessibleUnder(QAccessible::queryAccessibleInterface(&window),
                                         [&](QAccessibleInterface *node) { return node->text(QAccessible::Name) == name; });
}

// What a screen reader meets of an open popup: its own node a dialog named `name`, and each of
// `texts` read whole within it; empty when all holds, else what differs and the popup's tree.
QStringList dialogMismatches(QObject *popup, const QString &name, const QStringList &texts)
{
    QQuickItem *drawn = popupItemOf(popup);
    QAccessibleInterface *node = accessibleNodeOf(drawn);
    if (!node || !node->isValid()) {
        return {QStringLiteral("the popup has no node")};
    }
    QStringList wrong;
    if (node->role() != QAccessible::Dialog || node->text(QAccessible::Name) != name) {
        wrong << QStringLiteral("wanted Dialog \"%1\", reads %2").arg(name, accessibleSummary(node));
    }
    for (const QString &text : texts) {
        if (!readsWholeText(drawn, text)) {
            wrong << text + QStringLiteral(" is not read");
        }
    }
    if (!wrong.isEmpty()) {
        wrong << accessibleTreeDump(drawn);
    }
    return wrong;
}

// The texts among `texts` that a screen reader cannot read whole under `scope`, with its tree.
QStringList unreadTexts(QQuickItem *scope, const QStringList &texts)
{
    QStringList unread;
    for (const QString &text : texts) {
        if (!readsWholeText(scope, text)) {
            unread << text;
        }
    }
    if (!unread.isEmpty()) {
        unread << QStringLiteral("is not read; the tree:\n") + accessibleTreeDump(scope);
    }
    return unread;
}

// A new account (no resumes, no points) whose login is stored before the start: the application
// opens the first-run flow over Home.
void signInNewAccountBeforeStart(DemoWalk &walk)
{
    auto &users = walk.cloud.area<FakeUserCloud>();
    const QString userId = users.addAccount(QStringLiteral("+8613900139000"), QStringLiteral("new-password"));
    walk.tokens->stored = users.issueToken(userId);
}

// From the landing screen through the sign-in screen's code request for +86 13900139000 (the
// captcha passes at once) to where the code is typed, `codeEntry`, in a window of `size` (or the
// walk's own): false when it never came.
bool openCodeEntry(DemoWalk &walk, std::optional<QSize> size, const char *codeEntry, const QString &phone = QStringLiteral("13900139000"))
{
    if (!walk.start()) {
        return false;
    }
    if (size) {
        walk.view.resize(*size);
    }
    walk.root->registry().add<CaptchaSeam>([](ServiceRegistry &) {
        return std::make_unique<CaptchaSeam>([] {
            return CaptchaOutcome{CaptchaRequest{QString::fromLatin1(FakeUserCloud::validTicket), QString::fromLatin1(FakeUserCloud::validRandstr)}, false};
        });
    });
    return settledAt(walk, "landing-start") && actOn(walk.item("landing-start"), kPress) && settledAt(walk, "phone-field")
           && walk.item("phone-field")->setProperty("text", phone) && QTest::qWaitFor([&walk] {
                  QQuickItem *send = walk.item("get-code-button");
                  return send && send->isEnabled();
              }, kPatience)
           && actOn(walk.item("get-code-button"), kPress) && settledAt(walk, codeEntry);
}

// Opens `screen` the way its user comes to it and waits until it has settled: false when it never
// came. Signed-out screens start signed out; the paywall and the first-run flow with a new account;
// the rest at Home with the demo account.
bool openScreen(DemoWalk &walk, const QString &screen)
{
    if (screen == QLatin1String("landing")) {
        return walk.start() && settledAt(walk, "landing-screen");
    }
    if (screen == QLatin1String("sign-in")) {
        return walk.start() && settledAt(walk, "landing-start") && actOn(walk.item("landing-start"), kPress) && settledAt(walk, "country-code-button");
    }
    if (screen == QLatin1String("code screen")) {
        // A phone's width: the code is typed on a screen of its own.
        return openCodeEntry(walk, QSize(390, 844), "login-code-screen");
    }
    if (screen == QLatin1String("signed in")) {
        // Through the sign-in screen by password, as its user does: the focus was on the sign-in
        // button, on the page that goes.
        if (!walk.start() || !settledAt(walk, "landing-start")) {
            return false;
        }
        walk.signInFromLanding();
        return !QTest::currentTestFailed() && settledAt(walk, "home-screen");
    }
    if (screen == QLatin1String("signed in by code")) {
        // Through the sign-in screen by a code (the demo account's number), typed into its field
        // and sent by Return, as its user does: the focus was in the field, on the page that goes.
        if (!openCodeEntry(walk, std::nullopt, "expanded-code-step", QStringLiteral("13800138000"))) {
            return false;
        }
        if (!QTest::qWaitForWindowActive(&walk.view) || !QTest::qWaitFor([&walk] {
                QQuickItem *field = walk.view.activeFocusItem();
                return field && accessibleOf(field)->role() == QAccessible::EditableText;
            }, kPatience)) {
            return false;
        }
        for (const char digit : {'2', '4', '6', '8', '1', '0'}) {
            QTest::keyClick(&walk.view, digit);
        }
        QTest::keyClick(&walk.view, Qt::Key_Return);
        return settledAt(walk, "home-screen");
    }
    if (screen == QLatin1String("wide code step")) {
        // A desktop's width: the code is typed in the sign-in card's own step.
        return openCodeEntry(walk, std::nullopt, "expanded-code-step");
    }
    if (screen == QLatin1String("onboarding") || screen == QLatin1String("paywall")) {
        signInNewAccountBeforeStart(walk);
        if (!walk.start() || !settledAt(walk, "onboarding-skip")) {
            return false;
        }
        if (screen == QLatin1String("onboarding")) {
            return true;
        }
        return actOn(walk.item("onboarding-skip"), kPress) && settledAt(walk, "onboarding-skip-confirm")
               && actOn(walk.item("onboarding-skip-confirm"), kPress) && settledAt(walk, "paywall-plans-step")
               // The cards come again once the offer is in: a card found before would be gone.
               && QTest::qWaitFor([&walk] {
                      QQuickItem *card = walk.item("plan-card-0");
                      return card && !card->property("placeholder").toBool();
                  }, kPatience)
               && settledAt(walk, "plan-card-0");
    }
    if (!walk.startAtHome()) {
        return false;
    }
    if (screen == QLatin1String("Home")) {
        return settledAt(walk, "likely-question") && settledAt(walk, "sidebar-balance");
    }
    if (screen == QLatin1String("materials") || screen == QLatin1String("job") || screen.startsWith(QLatin1String("knowledge base"))) {
        walk.root->router()->go(QStringLiteral("/resumes"));
        if (!settledAt(walk, "materials-resume-open-101") || !settledAt(walk, "materials-jd-701")) {
            return false;
        }
        if (screen == QLatin1String("job")) {
            return actOn(walk.item("materials-jd-701"), kPress) && settledAt(walk, "jd-analysis-v2-requirements");
        }
        if (screen.startsWith(QLatin1String("knowledge base"))) {
            QList<QQuickItem *> rows;
            if (!actOn(walk.waitFor("materials-knowledge-base-see-all"), kPress) || !settledAt(walk, "knowledge-base-screen")
                || !QTest::qWaitFor([&] { return (rows = knowledgeBaseRows(walk.item("knowledge-base-screen"))).size() == 3; }, kPatience)) {
                return false;
            }
            return screen == QLatin1String("knowledge base") || (actOn(rows.at(1), kPress) && settledAt(walk, "knowledge-base-item-screen"));
        }
        return true;
    }
    if (screen == QLatin1String("written test")) {
        return actOn(walk.waitFor("sidebar-entry-writtenTest"), kPress) && settledAt(walk, "pc-relay-screen");
    }
    if (screen == QLatin1String("mock workbench")) {
        return actOn(walk.waitFor("sidebar-entry-/mock-interview"), kPress) && settledAt(walk, "mock-create-submit")
               && QTest::qWaitFor([&walk] { return !walk.item("mock-plans-loading"); }, kPatience);
    }
    if (screen == QLatin1String("settings")) {
        walk.root->router()->go(QStringLiteral("/settings"));
        return settledAt(walk, "settings-row-font-size");
    }
    if (screen == QLatin1String("font page")) {
        walk.root->router()->go(QStringLiteral("/settings"));
        return settledAt(walk, "settings-row-font-size") && actOn(walk.item("settings-row-font-size"), kPress) && settledAt(walk, "font-size-slider");
    }
    if (screen == QLatin1String("live session")) {
        if (!settledAt(walk, "start-interview") || !QTest::qWaitFor([&walk] { return walk.item("start-interview")->isEnabled(); }, kPatience)
            || !actOn(walk.item("start-interview"), kPress) || !settledAt(walk, "sound-check-skip") || !actOn(walk.item("sound-check-skip"), kPress)
            || !settledAt(walk, "interview-screen")) {
            return false;
        }
        walk.sendSystemAudio();
        return !QTest::currentTestFailed() && settledAt(walk, "desktop-question-row-2");
    }
    return false;
}

// Ends the live session through its end button and confirmation, and waits until its sockets
// have closed; false when it did not end.
bool endLiveSession(DemoWalk &walk)
{
    return actOn(walk.waitFor("desktop-end"), kPress) && walk.waitFor("interview-end-confirm") && actOn(walk.item("interview-end-confirm"), kPress)
           && walk.waitFor("desktop-start") && QTest::qWaitFor([&walk] { return walk.openInterviewSockets() == 0; }, kPatience);
}

// The open popup whose drawn item holds `item`, or null.
QObject *popupHolding(QQuickItem *item)
{
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        if (at->parent() && at->parent()->inherits("QQuickPopup")) {
            return at->parent();
        }
    }
    return nullptr;
}

// Whether `item` is a control a screen reader's user can go on from: shown, in the Tab order and
// read by a node of its own that reads focused.
bool isFocusedControl(QQuickItem *item)
{
    QAccessibleInterface *node = accessibleOf(item);
    const QVariant policy = item ? item->property("focusPolicy") : QVariant();
    return item && item->isVisible() && (item->activeFocusOnTab() || (policy.isValid() && (policy.toInt() & Qt::TabFocus)))
           && node && node->state().focused && !node->state().invisible && !node->rect().isEmpty();
}

// The item with the keyboard focus, as a failure's message tells it.
QString focusDescription(QQuickWindow &window)
{
    QQuickItem *at = window.activeFocusItem();
    return at ? QStringLiteral("%1 (%2)").arg(itemPath(at), QString::fromLatin1(at->metaObject()->className())) : QStringLiteral("nothing");
}

// Whether the keyboard focus is on a control (isFocusedControl) inside `scope`.
bool focusedInside(QQuickWindow &window, const QQuickItem *scope)
{
    QQuickItem *at = window.activeFocusItem();
    return scope && at && at != scope && scope->isAncestorOf(at) && isFocusedControl(at);
}

// While a modal popup or panel shows, the keyboard focus is on a control inside it (or inside a
// popup it opened over itself, a combo box's list): what is wrong, or empty.
QString modalFocusProblem(QQuickWindow &window)
{
    QQuickItem *top = topModalPopupItem(&window);
    if (!top) {
        top = ModalPanels::instance().topPanel(&window);
    }
    if (!top) {
        return {};
    }
    QQuickItem *at = window.activeFocusItem();
    QObject *popup = at ? popupOf(at) : nullptr;
    const bool overIt = popup && popup != popupOf(top) && popup->property("visible").toBool() && !popup->property("modal").toBool();
    if (at && (top->isAncestorOf(at) || overIt) && isFocusedControl(at)) {
        return {};
    }
    return QStringLiteral("%1 is open, and the keyboard focus is on %2").arg(itemPath(top), focusDescription(window));
}

// What a screen reader meets of the toasts and top cards shown: each layer they show in is a
// group with a name, never a dialog nor a notification (a reader would announce the layer as well
// as what it holds), each toast and card a notification, and each action a card offers is a
// button with a press (by its label). Empty when all holds.
QStringList noticeProblems(QQuickWindow &window)
{
    QStringList problems;
    for (const char *layer : {"toast-layer", "top-notification-layer"}) {
        QObject *popup = findOpenPopupIn(window, QLatin1String(layer));
        QAccessibleInterface *node = popup ? accessibleNodeOf(popupItemOf(popup)) : nullptr;
        if (popup && (!node || node->role() != QAccessible::Grouping || node->text(QAccessible::Name).trimmed().isEmpty())) {
            problems << QStringLiteral("%1 reads %2, not a named group").arg(QLatin1String(layer), accessibleSummary(node));
        }
        for (QQuickItem *notice : shownItemsNamedFrom(popup ? popupItemOf(popup) : nullptr, QStringLiteral("to"))) {
            if (notice->objectName() != QLatin1String("toast") && notice->objectName() != QLatin1String("top-notification-card")) {
                continue;
            }
            QAccessibleInterface *read = accessibleNodeOf(notice);
            if (!read || read->role() != QAccessible::Notification) {
                problems << QStringLiteral("%1 reads %2, not a notification").arg(notice->objectName(), accessibleSummary(read));
            }
        }
    }
    // The toasts' layer's name holds every message it shows.
    QObject *toastLayer = findOpenPopupIn(window, QStringLiteral("toast-layer"));
    QAccessibleInterface *toastNode = toastLayer ? accessibleNodeOf(popupItemOf(toastLayer)) : nullptr;
    for (QQuickItem *toast : shownItemsNamedFrom(popupItemOf(toastLayer), QStringLiteral("toast"))) {
        const QString message = toast->property("text").toString();
        if (toastNode && toast->objectName() == QLatin1String("toast") && !toastNode->text(QAccessible::Name).contains(message)) {
            problems << QStringLiteral("the toasts' layer reads %1, without \"%2\"").arg(accessibleSummary(toastNode), message);
        }
    }
    const QList<QQuickItem *> cards = shownItemsNamedFrom(window.contentItem(), QStringLiteral("top-notification-card"));
    for (QQuickItem *card : cards) {
        const QObject *model = card->property("card").value<QObject *>();
        const QString action = model ? model->property("actionLabel").toString() : QString();
        if (action.isEmpty()) {
            continue;
        }
        QAccessibleInterface *button = findAccessibleUnder(accessibleNodeOf(card), [&](QAccessibleInterface *node) {
            return node->role() == QAccessible::Button && node->text(QAccessible::Name) == action && actionsOf(node).contains(kPress);
        });
        if (!button) {
            problems << QStringLiteral("the card \"%1\" offers \"%2\", which no button with a press reads:\n%3")
                            .arg(model->property("title").toString(), action, accessibleTreeDump(card));
        }
    }
    return problems;
}

// Whether a signal of `object` has a receiver, a QML handler included (QObject keeps the
// question to its own kind: a member pointer taken through a derived class asks it of any).
struct SignalReceivers : QObject {
    static bool connected(const QObject *object, const QMetaMethod &signal)
    {
        return (object->*(&SignalReceivers::isSignalConnected))(signal);
    }
};

// Whether QML gave `item` a Return or Enter handler of its own (Keys.onReturnPressed,
// Keys.onEnterPressed): its Keys object is a child of the item.
bool handlesReturnItself(const QQuickItem *item)
{
    const QList<QObject *> children = item->children();
    for (const QObject *child : children) {
        if (!child->inherits("QQuickKeysAttached")) {
            continue;
        }
        const QMetaObject *meta = child->metaObject();
        for (const char *signal : {"returnPressed(QQuickKeyEvent*)", "enterPressed(QQuickKeyEvent*)"}) {
            const int index = meta->indexOfSignal(signal);
            if (index >= 0 && SignalReceivers::connected(child, meta->method(index))) {
                return true;
            }
        }
    }
    return false;
}

// The controls shown in the window that the keyboard reaches and a press acts on (buttons, rows,
// tabs, links, check boxes, switches, a menu's items, combo boxes), in reach of the modal popup or
// panel on top, in the order of the tree. Text boxes and sliders take their own keys.
QList<QPointer<QQuickItem>> pressableControls(QQuickWindow &window)
{
    QList<QPointer<QQuickItem>> found;
    const std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        if (!item->isVisible() || !item->isEnabled()) {
            return;
        }
        const QVariant policy = item->property("focusPolicy");
        const bool stop = item->activeFocusOnTab() || (policy.isValid() && (policy.toInt() & Qt::TabFocus) == Qt::TabFocus);
        QAccessibleInterface *node = stop ? accessibleOf(item) : nullptr;
        const QStringList actions = actionsOf(node);
        const QAccessible::Role role = node ? node->role() : QAccessible::NoRole;
        const bool ownKeys = role == QAccessible::EditableText || role == QAccessible::Slider || role == QAccessible::SpinBox
                             || role == QAccessible::ScrollBar;
        if (node && !ownKeys && !node->state().disabled && !outOfModalReach(item) && (actions.contains(kPress) || actions.contains(kToggle))) {
            found << item;
        }
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            visit(child);
        }
    };
    visit(window.contentItem());
    return found;
}

// A control as a failure's message names it.
QString controlLabel(QQuickItem *control)
{
    QAccessibleInterface *node = accessibleOf(control);
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(control->objectName(), node ? node->text(QAccessible::Name) : QString(), QString::fromLatin1(control->metaObject()->className()));
}

// The rules every screen holds: a modal popup or panel holds the focus, toasts and cards read as
// notifications with pressable actions, page tabs stand in named tab lists with one selected, and
// Chinese is joined with "，". Empty when all hold.
QStringList screenRuleProblems(QQuickWindow &window)
{
    QStringList problems;
    if (const QString modal = modalFocusProblem(window); !modal.isEmpty()) {
        problems << modal;
    }
    problems << noticeProblems(window) << tabListProblems(window);
    for (const QString &comma : asciiCommasInChinese(window)) {
        problems << comma + QStringLiteral(" joins Chinese with an ASCII comma");
    }
    return problems;
}


// A row's place as a screen reader tells it ("N of M": Orca counts the row among its parent
// node's children, every one but separators, hidden ones included), with the row's parent, for a
// failure's message.
QString placeOf(QQuickItem *row)
{
    QAccessibleInterface *node = accessibleOf(row);
    QAccessibleInterface *parent = node ? node->parent() : nullptr;
    if (!parent) {
        return QStringLiteral("no place (%1)").arg(accessibleSummary(node));
    }
    QList<QAccessibleInterface *> siblings;
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface *child = parent->child(i);
        if (child && child->isValid() && child->role() != QAccessible::Separator) {
            siblings << child;
        }
    }
    return QStringLiteral("%1 of %2 in %3").arg(siblings.indexOf(node) + 1).arg(siblings.size()).arg(accessibleSummary(parent));
}

// The page a screen reader hears the keyboard focus is on as it moves there: the name of the
// nearest node around the focused control read as a page (a layered pane), or "no page".
QString pageHeardAt(QQuickWindow &window)
{
    QQuickItem *at = window.activeFocusItem();
    for (QAccessibleInterface *node = at ? accessibleOf(at) : nullptr; node; node = node->parent()) {
        if (node->role() == QAccessible::LayeredPane) {
            return node->text(QAccessible::Name);
        }
        if (node->role() == QAccessible::Window) {
            break;
        }
    }
    return QStringLiteral("no page");
}

// What a screen reader was told by the notices `notices` (SpokenNotices): the names of their
// notification nodes shown, oldest first.
QStringList toldBy(QQuickItem *notices)
{
    QStringList told;
    for (QQuickItem *notice : shownItemsNamedFrom(notices, QStringLiteral("spoken-notice"))) {
        QAccessibleInterface *node = accessibleOf(notice);
        if (node && node->role() == QAccessible::Notification) {
            told << node->text(QAccessible::Name);
        }
    }
    return told;
}

// What Orca speaks of a dialog as the focus moves into it, after its name and role: the texts
// under it read as labels (static texts) of three words or more that its name does not hold, in
// reading order; or, where there is none, its description. (Orca 43 counts words by spaces, so a
// Chinese sentence is one; it leaves out what stands under a combo box, a table or a tree.)
QString heardAsDialogOpens(QAccessibleInterface *dialog)
{
    QStringList labels;
    const QString name = dialog->text(QAccessible::Name);
    const std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface *child = node->child(i);
            if (!child || !child->isValid() || child->state().invisible) {
                continue;
            }
            const QAccessible::Role role = child->role();
            if (role == QAccessible::ComboBox || role == QAccessible::Table || role == QAccessible::Tree || role == QAccessible::MenuBar) {
                continue;
            }
            const QString text = child->text(QAccessible::Name);
            if (role == QAccessible::StaticText && text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size() >= 3
                && !name.contains(text) && text != node->text(QAccessible::Name)) {
                labels << text;
            }
            visit(child);
        }
    };
    visit(dialog);
    return labels.isEmpty() ? dialog->text(QAccessible::Description) : labels.join(u' ');
}

// The home folder a file dialog opens in: a folder of the test's own, holding the PDFs named,
// set as HOME while the fixture lives.
class HomeFolder
{
public:
    explicit HomeFolder(const QStringList &pdfs, const QByteArray &content = "%PDF-1.4\n")
        : m_oldHome(qgetenv("HOME"))
    {
        m_ready = m_dir.isValid();
        for (const QString &name : pdfs) {
            m_ready = m_ready && addPdf(name, content);
        }
        qputenv("HOME", QFile::encodeName(m_dir.path()));
    }
    ~HomeFolder() { qputenv("HOME", m_oldHome); }
    HomeFolder(const HomeFolder &) = delete;
    HomeFolder &operator=(const HomeFolder &) = delete;

    [[nodiscard]] bool ready() const { return m_ready; }
    // Puts one more PDF into the folder (a file that comes while a dialog shows it).
    [[nodiscard]] bool addPdf(const QString &name, const QByteArray &content = "%PDF-1.4\n") const
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(content) > 0;
    }
    [[nodiscard]] QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    bool m_ready = false;
};

// What a screen reader is told of the notifications in a window: a reader announces a
// notification each time its node shows (Qt sends AT-SPI's "showing" state as the item becomes
// visible, also where only what holds it was hidden and shown again), by the name it reads from
// the node a moment later. Each time a watched notification's item becomes visible is one
// telling; one that becomes visible outside any window (its holder destroyed under it, as a page
// goes) is told by a name the reader no longer finds: "notification." with nothing after it.
// `watch` looks for the notifications the window holds, shown or not; `heard` watches those made
// since.
class ToldNotices
{
public:
    explicit ToldNotices(QQuickWindow &window)
        : m_window(window)
    {
        watch();
    }

    void watch()
    {
        const std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(item);
            if (node && node->role() == QAccessible::Notification && !m_watched.contains(item)) {
                m_watched.insert(item);
                QObject::connect(item, &QQuickItem::visibleChanged, &m_context, [this, item] {
                    if (item->isVisible()) {
                        m_shown.append({QPointer<QQuickItem>(item), item->window() != nullptr});
                    }
                });
                QObject::connect(item, &QObject::destroyed, &m_context, [this, item] { m_watched.remove(item); });
            }
            const QList<QQuickItem *> children = item->childItems();
            for (QQuickItem *child : children) {
                visit(child);
            }
        };
        visit(m_window.contentItem()->parentItem() ? m_window.contentItem()->parentItem() : m_window.contentItem());
    }
    // What the reader heard since the last call: "notification NAME" for each telling.
    QStringList heard()
    {
        QStringList heard;
        for (const auto &[item, inWindow] : std::as_const(m_shown)) {
            QAccessibleInterface *node = item && inWindow ? QAccessible::queryAccessibleInterface(item) : nullptr;
            heard << (node ? QStringLiteral("notification ") + node->text(QAccessible::Name) : QStringLiteral("notification."));
        }
        m_shown.clear();
        watch();
        return heard;
    }

private:
    QQuickWindow &m_window;
    QObject m_context;
    QSet<QQuickItem *> m_watched;
    QList<std::pair<QPointer<QQuickItem>, bool>> m_shown;
};

// Has the application start in English: its stored language before its start.
bool storeLanguageEnglish(DemoWalk &walk)
{
    QFile preferences(walk.folder.filePath(QLatin1String(JsonFilePreferencesStore::fileName)));
    return preferences.open(QIODevice::WriteOnly)
           && preferences.write(QJsonDocument(QJsonObject{{QStringLiteral("app_locale"), QStringLiteral("en")}}).toJson(QJsonDocument::Compact)) > 0;
}

// The demo account with under two minutes of a session's points, charged slowly enough not to run
// out meanwhile: a session starts with the low balance's top card.
bool lowerDemoBalance(DemoWalk &walk)
{
    auto &users = walk.cloud.area<FakeUserCloud>();
    const auto account = users.accountOfPhone(kDemoPhone);
    if (!account) {
        return false;
    }
    users.addPoints(account->userId, 15 - account->point);
    playInterviewsScripted(walk.cloud, 1, 0.0);
    return true;
}

// Asks "CAP" as the desktop layout's user types a question: typed into 输入问题, sent by Return.
void askCapByTyping(DemoWalk &walk)
{
    QQuickItem *field = walk.item("desktop-input-field");
    QVERIFY(field);
    field->forceActiveFocus(Qt::TabFocusReason);
    for (const char letter : {'C', 'A', 'P'}) {
        QTest::keyClick(&walk.view, letter);
    }
    QTest::keyClick(&walk.view, Qt::Key_Return);
}

} // namespace

class TestAppAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }
    void everyDrawnTextIsRead_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("Home") << QStringLiteral("Home")
                              << QStringList{QStringLiteral("这场可能会问"), QStringLiteral("来自左边这份简历的分析，换简历会跟着变"), QStringLiteral("1,200 砺点")};
        QTest::newRow("资料") << QStringLiteral("materials")
                            << QStringList{QStringLiteral("资料"), QStringLiteral("面试时 AI 先查这里，按你自己的经历和说法回答"), QStringLiteral("共 2 份"),
                                           QStringLiteral("共 3 个"), QStringLiteral("贴上岗位 JD，分析这场面试会考什么")};
        QTest::newRow("笔试辅助") << QStringLiteral("written test")
                              << QStringList{QStringLiteral("笔试截图转发"), QStringLiteral("电脑端转发服务"), QStringLiteral("192.0.2.2 · eth0"), QStringLiteral("使用方式"),
                                             QStringLiteral("允许屏幕录制权限后，在电脑端启动服务。"), QStringLiteral("连接条件"), QStringLiteral("权限说明")};
        QTest::newRow("job") << QStringLiteral("job")
                             << QStringList{QStringLiteral("贴上岗位 JD，分析这场面试会考什么、该准备什么"), QStringLiteral("技术")};
        QTest::newRow("knowledge base") << QStringLiteral("knowledge base")
                                        << QStringList{QStringLiteral("全部问答"), QStringLiteral("我是一名有五年经验的后端工程师，专注于分布式系统。")};
        QTest::newRow("knowledge-base entry") << QStringLiteral("knowledge base, entry")
                                              << QStringList{QStringLiteral("匹配关键词"), QStringLiteral("参考答案")};
        QTest::newRow("mock workbench") << QStringLiteral("mock workbench")
                                        << QStringList{QStringLiteral("和 AI 面试官真实对练"), QStringLiteral("把已完成的简历与岗位分析组合起来，形成一套针对性的模拟面试。"),
                                                       QStringLiteral("生成完成前请保持此页面在线。创建中的选择会暂时锁定。")};
        QTest::newRow("font page") << QStringLiteral("font page")
                                   << QStringList{QStringLiteral("你可以通过拖动下面的滑块设置字号大小。\n设置后，会改变系统全局的字号大小。如果在使用过程中遇到问题，可以反馈给我们。")};
        QTest::newRow("landing") << QStringLiteral("landing")
                                 << QStringList{QStringLiteral("实时面试辅助 · 简历优化 · 全程陪练你拿下理想职位"), QStringLiteral("支持常见远程面试平台"), QStringLiteral("我已阅读并同意")};
        QTest::newRow("code screen") << QStringLiteral("code screen")
                                     << QStringList{QStringLiteral("请输入验证码"), QStringLiteral("短信已发送至 +8613900139000")};
        QTest::newRow("wide code step") << QStringLiteral("wide code step") << QStringList{QStringLiteral("短信已发送至 +8613900139000")};
        QTest::newRow("onboarding") << QStringLiteral("onboarding")
                                    << QStringList{QStringLiteral("导入后免费送一份简历分析"), QStringLiteral("加密传输 · 不做他用 · 随时删除")};
        QTest::newRow("paywall") << QStringLiteral("paywall")
                                 << QStringList{QStringLiteral("约 3 场面试，先试一两家"), QStringLiteral("按每场面试 30 分钟估算")};
        QTest::newRow("live session") << QStringLiteral("live session")
                                      << QStringList{QStringLiteral("面试辅助"), QStringLiteral("进行中"), QStringLiteral("本场问题 · 3"), QStringLiteral("问题 1"),
                                                     QStringLiteral("01"), QStringLiteral("新")};
    }
    void everyDrawnTextIsRead()
    {
        QFETCH(QString, screen);
        QFETCH(QStringList, texts);
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY2(openScreen(walk, screen), qPrintable(screen + QStringLiteral(" did not come")));
        if (QTest::currentTestFailed()) {
            return;
        }
        const auto drawn = [&walk] {
            QStringList shown;
            const QList<PaintedText> painted = paintedTexts(walk.view);
            for (const PaintedText &text : painted) {
                shown << text.text;
            }
            return shown;
        };
        for (const QString &text : std::as_const(texts)) {
            QTRY_VERIFY2_WITH_TIMEOUT(drawn().contains(text), qPrintable(text + QStringLiteral(" is not drawn; drawn: ") + drawn().join(QStringLiteral(" | "))), kPatience);
        }
        QStringList unread;
        const bool allRead = QTest::qWaitFor([&] { return (unread = unreadPaintedTexts(walk.view)).isEmpty(); }, 5000);
        const QString tree = allRead ? QString() : accessibleTreeDump(walk.view.contentItem());
        // The rules of every screen hold there too.
        QStringList broken;
        const bool rulesHold = QTest::qWaitFor([&] { return (broken = screenRuleProblems(walk.view)).isEmpty(); }, 5000);
        // A live session is ended as its user ends it before the application goes.
        if (screen == QLatin1String("live session")) {
            QVERIFY(endLiveSession(walk));
        }
        QVERIFY2(allRead, qPrintable(QStringLiteral("not read: ") + unread.join(QStringLiteral(", ")) + QStringLiteral("\nthe tree:\n") + tree));
        QVERIFY2(rulesHold, qPrintable(broken.join(u'\n')));
    }

    // No two controls of a screen a screen reader's user can press share a name, unless one is
    // inside the other (a row and its own switch): Home's "写我的回答" of each likely question, the
    // knowledge base's back link beside the sidebar's "资料".
    void controlsOfAScreenHaveNamesOfTheirOwn_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("Home") << QStringLiteral("Home")
                              << QStringList{QStringLiteral("写我的回答：你们的服务是怎么做限流和熔断的？"), QStringLiteral("写我的回答：和产品意见不一致时你怎么办？")};
        QTest::newRow("knowledge base") << QStringLiteral("knowledge base") << QStringList{QStringLiteral("返回资料"), QStringLiteral("资料")};
    }
    void controlsOfAScreenHaveNamesOfTheirOwn()
    {
        QFETCH(QString, screen);
        QFETCH(QStringList, names);
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY2(openScreen(walk, screen), qPrintable(screen + QStringLiteral(" did not come")));
        for (const QString &name : std::as_const(names)) {
            QVERIFY2(accessibleNamed(walk.view, name), qPrintable(name + QStringLiteral(" is not read; the tree:\n") + accessibleTreeDump(walk.view.contentItem())));
        }
        const QStringList shared = sharedControlNames(walk.view);
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(u'\n')));
    }

    // Every popup a screen reader meets is a named node of its own (the account menu, a row's menu,
    // a combo box's list, the paywall, the resume's drawer), and a modal one (all but a combo box's
    // list) leaves nothing behind it in reach: a confirmation included.
    void popupsAreNamedAndHoldWhatIsBehind_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("popup");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("account menu") << QStringLiteral("Home") << QStringLiteral("sidebar-user-footer") << QStringLiteral("sidebar-logout")
                                      << int(QAccessible::Dialog) << QStringLiteral("账号菜单");
        QTest::newRow("knowledge-base row menu") << QStringLiteral("knowledge base") << QStringLiteral("knowledge-base-item-menu")
                                                 << QStringLiteral("knowledge-base-item-delete") << int(QAccessible::PopupMenu)
                                                 << QStringLiteral("更多 介绍一下你自己");
        QTest::newRow("knowledge-base delete") << QStringLiteral("knowledge base") << QStringLiteral("knowledge-base-item-delete")
                                               << QStringLiteral("knowledge-base-delete-cancel") << int(QAccessible::Dialog) << QStringLiteral("删除");
        QTest::newRow("combo box list") << QStringLiteral("mock workbench") << QStringLiteral("mock-create-resume-picker") << QString()
                                        << int(QAccessible::List) << QStringLiteral("简历分析");
        QTest::newRow("paywall") << QStringLiteral("paywall") << QString() << QStringLiteral("paywall-plans-step") << int(QAccessible::Dialog)
                                 << QStringLiteral("充值点数");
        QTest::newRow("resume drawer") << QStringLiteral("materials") << QStringLiteral("materials-resume-open-101")
                                       << QStringLiteral("resume-detail-close") << int(QAccessible::Dialog) << QStringLiteral("后端工程师简历");
        QTest::newRow("country picker") << QStringLiteral("sign-in") << QStringLiteral("country-code-button") << QStringLiteral("country-code-search")
                                        << int(QAccessible::Dialog) << QStringLiteral("选择国家/地区");
    }
    void popupsAreNamedAndHoldWhatIsBehind()
    {
        QFETCH(QString, screen);
        QFETCH(QString, opener);
        QFETCH(QString, popup);
        QFETCH(int, role);
        QFETCH(QString, name);
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY2(openScreen(walk, screen), qPrintable(screen + QStringLiteral(" did not come")));
        if (opener == QLatin1String("knowledge-base-item-delete")) {
            QVERIFY(actOn(findShownItem(walk.item("knowledge-base-item-1"), QStringLiteral("knowledge-base-item-menu")), kPress));
        }
        if (!opener.isEmpty()) {
            QQuickItem *control = walk.waitFor(qPrintable(opener));
            QVERIFY(control);
            QVERIFY(actOn(control, kPress));
        }
        // The node that holds the popup's content: a popup's drawn item, or the panel's own item.
        QQuickItem *inside = nullptr;
        if (popup.isEmpty()) {
            QObject *list = walk.item(qPrintable(opener))->property("popup").value<QObject *>();
            WALK_TRY_VERIFY(list && list->property("opened").toBool());
            inside = popupItemOf(list);
        } else {
            WALK_TRY_VERIFY((inside = walk.item(qPrintable(popup))));
        }
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        QAccessibleInterface *holder = nullptr;
        for (QQuickItem *at = inside; at && !holder; at = at->parentItem()) {
            QAccessibleInterface *node = accessibleNodeOf(at);
            const QAccessible::Role found = node ? node->role() : QAccessible::NoRole;
            holder = found == QAccessible::Dialog || found == QAccessible::PopupMenu || found == QAccessible::List ? node : nullptr;
        }
        QVERIFY2(holder, qPrintable(QStringLiteral("no dialog, menu or list holds ") + popup));
        QCOMPARE(int(holder->role()), role);
        WALK_TRY_COMPARE(holder->text(QAccessible::Name), name);
        QStringList broken;
        QTRY_VERIFY2_WITH_TIMEOUT((broken = screenRuleProblems(walk.view)).isEmpty(), qPrintable(broken.join(u'\n')), kPatience);
        if (role != int(QAccessible::List)) {
            auto *held = qobject_cast<QQuickItem *>(holder->object());
            QObject *owner = popupHolding(held);
            QStringList behind;
            WALK_TRY_VERIFY((behind = actionableOutside(walk.view, owner ? popupItemOf(owner) : held)).isEmpty());
        }
    }

    // Return presses every control the keyboard reaches as Space does, on every screen and in
    // its popups: the control reads pressed while the key is down, as under Space, and the key's
    // release would click it (here the focus moves on first, which cancels the press: nothing
    // acts). A control handles Return itself only where it means more than a press: a file
    // dialog's row opens its file.
    void returnPressesEveryControlAsSpaceDoes_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("ownReturn"); // the object names (their start) of the rows that open on Return
        for (const char *screen : {"landing", "sign-in", "code screen", "onboarding", "paywall", "Home", "materials", "job", "knowledge base",
                                   "knowledge base, entry", "written test", "mock workbench", "settings", "font page", "live session"}) {
            QTest::newRow(screen) << QString::fromLatin1(screen) << QString() << QString();
        }
        QTest::newRow("account menu") << QStringLiteral("Home") << QStringLiteral("sidebar-user-footer") << QString();
        QTest::newRow("本场设置") << QStringLiteral("Home") << QStringLiteral("card-settings-row-action") << QString();
        QTest::newRow("country picker") << QStringLiteral("sign-in") << QStringLiteral("country-code-button") << QString();
        QTest::newRow("resume drawer") << QStringLiteral("materials") << QStringLiteral("materials-resume-open-101") << QString();
        QTest::newRow("file dialog") << QStringLiteral("materials") << QStringLiteral("materials-resume-import") << QStringLiteral("file-open-row-");
    }
    void returnPressesEveryControlAsSpaceDoes()
    {
        QFETCH(QString, screen);
        QFETCH(QString, opener);
        QFETCH(QString, ownReturn);
        const ScreenReaderOn screenReader;
        const HomeFolder home({QStringLiteral("resume.pdf")});
        QVERIFY(home.ready());
        DemoWalk walk;
        QVERIFY2(openScreen(walk, screen), qPrintable(screen + QStringLiteral(" did not come")));
        if (!opener.isEmpty()) {
            // What it opens is modal, and comes once its content is read (a resume's drawer): its
            // controls are the ones pressed.
            QVERIFY(actOn(walk.waitFor(qPrintable(opener)), kPress));
            WALK_TRY_VERIFY(walk.settled() && walk.view.activeFocusItem() && walk.view.activeFocusItem() != walk.item(qPrintable(opener))
                            && isFocusedControl(walk.view.activeFocusItem())
                            && (topModalPopupItem(&walk.view) || ModalPanels::instance().topPanel(&walk.view))
                            && modalFocusProblem(walk.view).isEmpty());
            QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        }
        if (!ownReturn.isEmpty()) {
            // The file dialog's rows come as it reads the folder: the file put there has come.
            WALK_TRY_VERIFY(walk.item(qPrintable(ownReturn + QStringLiteral("resume.pdf"))) && walk.settled());
            QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        }
        const QList<QPointer<QQuickItem>> controls = pressableControls(walk.view);
        QVERIFY2(!controls.isEmpty(), "no control found");
        QStringList problems;
        int pressed = 0;
        for (const QPointer<QQuickItem> &control : controls) {
            if (!control || !control->isVisible()) {
                continue;
            }
            const bool mayOwnReturn = !ownReturn.isEmpty() && control->objectName().startsWith(ownReturn);
            if (handlesReturnItself(control) && !mayOwnReturn) {
                // Its own handler would act at once: it is not pressed here.
                problems << controlLabel(control) + QStringLiteral(" handles Return itself");
                continue;
            }
            if (mayOwnReturn) {
                continue;
            }
            control->forceActiveFocus(Qt::TabFocusReason);
            if (!control->hasActiveFocus()) {
                problems << controlLabel(control) + QStringLiteral(" takes no keyboard focus");
                continue;
            }
            QTest::keyPress(&walk.view, Qt::Key_Return);
            if (!control) {
                problems << QStringLiteral("a control went on Return");
                continue;
            }
            if (!control->property("pressed").toBool()) {
                problems << controlLabel(control) + QStringLiteral(" is not pressed by Return");
                continue;
            }
            ++pressed;
        }
        // The last control pressed loses the focus before the key comes up, which cancels its
        // press: the release acts on nothing.
        if (QQuickItem *last = walk.view.activeFocusItem()) {
            last->setFocus(false);
            QVERIFY2(!last->property("pressed").toBool(), qPrintable(controlLabel(last) + QStringLiteral(" is still pressed without the focus")));
        }
        QTest::keyRelease(&walk.view, Qt::Key_Return);
        if (screen == QLatin1String("live session")) {
            QVERIFY(endLiveSession(walk));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 of %2 controls pressed by Return; ").arg(pressed).arg(controls.size()) + problems.join(u'\n')));
    }

    // The country picker's keys go from the row with the focus, however it came there (Tab,
    // here): Down and Up to the next and the previous row, Home and End to the first and the last,
    // Page Down and Page Up a page on and back (as many rows as the list shows whole). The row
    // reached has the keyboard focus, shows it and reads focused; at an end the focus stays.
    void countryPickerKeysGoFromTheFocusedRow()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("sign-in")));
        QVERIFY(actOn(walk.item("country-code-button"), kPress));
        QQuickItem *list = nullptr;
        WALK_TRY_VERIFY((list = walk.item("country-code-list")) && walk.settled());
        QQuickItem *search = walk.item("country-code-search");
        WALK_TRY_VERIFY(walk.view.activeFocusItem() && search->isAncestorOf(walk.view.activeFocusItem()));
        // The list as it starts, and how many of its rows it shows whole.
        const QStringList order{QStringLiteral("CN"), QStringLiteral("HK"), QStringLiteral("MO"), QStringLiteral("TW"), QStringLiteral("US"),
                                QStringLiteral("CA"), QStringLiteral("EG"), QStringLiteral("ZA"), QStringLiteral("GR"), QStringLiteral("NL"),
                                QStringLiteral("BE"), QStringLiteral("FR"), QStringLiteral("ES"), QStringLiteral("PT"), QStringLiteral("LU")};
        const int page = int(list->height() / walk.item("country-row-CN")->height());
        QVERIFY2(page >= 3 && page + 3 < order.size(), qPrintable(QString::number(page)));
        const auto focusedRow = [&walk]() -> QString {
            QQuickItem *at = walk.view.activeFocusItem();
            return at && at->objectName().startsWith(QLatin1String("country-row-")) ? at->objectName().mid(12) : QStringLiteral("(not a row)");
        };
        for (const QString &row : {QStringLiteral("CN"), QStringLiteral("HK"), QStringLiteral("MO"), QStringLiteral("TW")}) {
            QTest::keyClick(&walk.view, Qt::Key_Tab);
            QCOMPARE(focusedRow(), row);
        }
        const QList<std::pair<Qt::Key, QString>> steps{
            {Qt::Key_Down, QStringLiteral("US")},  {Qt::Key_Up, QStringLiteral("TW")},    {Qt::Key_Up, QStringLiteral("MO")},
            {Qt::Key_End, QStringLiteral("MM")},   {Qt::Key_Down, QStringLiteral("MM")},  {Qt::Key_Up, QStringLiteral("LK")},
            {Qt::Key_Home, QStringLiteral("CN")},  {Qt::Key_Up, QStringLiteral("CN")},    {Qt::Key_PageDown, order.at(page)},
            {Qt::Key_Down, order.at(page + 1)},    {Qt::Key_PageUp, order.at(1)},         {Qt::Key_PageUp, QStringLiteral("CN")},
        };
        QStringList went;
        QStringList wanted;
        for (const auto &[key, row] : steps) {
            QTest::keyClick(&walk.view, key);
            const QString name = QKeySequence(key).toString();
            went << name + QStringLiteral(" → ") + focusedRow();
            wanted << name + QStringLiteral(" → ") + row;
            QQuickItem *focused = walk.view.activeFocusItem();
            if (focusedRow() == row && !(focused->property("visualFocus").toBool() && isFocusedControl(focused))) {
                went.last() += QStringLiteral(" (its focus not shown or not read)");
            }
        }
        QVERIFY2(went == wanted, qPrintable(QStringLiteral("the keys went: ") + went.join(QStringLiteral(", ")) + QStringLiteral("\nnot: ")
                                            + wanted.join(QStringLiteral(", "))));
    }

    // A warning or critical message anywhere on the way or in the tear-down fails the test,
    // whatever it says: QML's, the application's, and Qt's own (a focus policy dropped from the
    // focused control, a delegate cancelled out of its model's range).
    void init()
    {
        failOnQmlAndAppWarnings();
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    }

    // The keyboard focus, which a screen reader follows, is on a control that shows: a sign-in
    // mode's field hidden by another mode gives it up to a control that shows; the code screen's
    // field has it where the boxes are drawn (a transparent field reads as not shown).
    void focusIsOnAControlThatShows()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("landing")));
        QVERIFY(actOn(walk.item("landing-start"), kPress));
        QVERIFY(settledAt(walk, "login-mode-email"));
        QVERIFY(actOn(walk.item("login-mode-email"), kPress));
        WALK_TRY_VERIFY(walk.view.activeFocusItem() && findShownItem(walk.item("email-field"), QStringLiteral("text-input")) == walk.view.activeFocusItem());
        QVERIFY(actOn(walk.item("login-mode-password"), kPress));
        WALK_TRY_VERIFY(walk.item("password-field"));
        WALK_TRY_VERIFY(walk.view.activeFocusItem() && walk.view.activeFocusItem()->isVisible());
        QVERIFY2(isFocusedControl(walk.view.activeFocusItem()), qPrintable(walk.view.activeFocusItem()->objectName()));
    }
    void codeFieldHasTheFocusWhereTheBoxesAre()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("code screen")));
        QQuickItem *field = walk.waitFor("code-input");
        QVERIFY(field);
        WALK_TRY_VERIFY(walk.view.activeFocusItem() == field);
        QAccessibleInterface *node = accessibleOf(field);
        QVERIFY(node);
        QVERIFY2(!node->state().invisible && node->state().focused, qPrintable(accessibleSummary(node)));
        QQuickItem *firstBox = walk.item("code-box-0");
        QVERIFY(firstBox);
        const QRect box(firstBox->mapToGlobal(QPointF(0, 0)).toPoint(), firstBox->size().toSize());
        QVERIFY2(node->rect().contains(box.center()), qPrintable(QStringLiteral("the field reads at %1,%2 %3×%4")
                                                                     .arg(node->rect().x()).arg(node->rect().y()).arg(node->rect().width()).arg(node->rect().height())));
    }

    // The code's page (a phone's width) and the wide sign-in's code step say where the code went
    // through the field that has the focus (its description), and the countdown to a new code is a
    // stop of the Tab order though it waits: read by its text as unavailable, it takes no key or
    // press meanwhile.
    void codeEntrySaysWhereTheCodeWentAndWhenANewOneComes_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("line"); // the item that draws where the code went
        QTest::newRow("code screen") << QStringLiteral("code screen") << QStringLiteral("sent-to");
        QTest::newRow("wide code step") << QStringLiteral("wide code step") << QStringLiteral("auth-panel-subtitle");
    }
    void codeEntrySaysWhereTheCodeWentAndWhenANewOneComes()
    {
        QFETCH(QString, screen);
        QFETCH(QString, line);
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, screen));
        QVERIFY(QTest::qWaitForWindowActive(&walk.view));
        QQuickItem *sentTo = walk.waitFor(qPrintable(line));
        QVERIFY(sentTo);
        const QString where = sentTo->property("text").toString();
        QVERIFY2(where.startsWith(QStringLiteral("短信已发送至 ")), qPrintable(where));
        QQuickItem *field = nullptr;
        WALK_TRY_VERIFY((field = walk.view.activeFocusItem()) && accessibleOf(field)->role() == QAccessible::EditableText);
        QAccessibleInterface *fieldNode = accessibleOf(field);
        QVERIFY2(fieldNode->text(QAccessible::Description).contains(where), qPrintable(accessibleSummary(fieldNode)));
        QQuickItem *resend = walk.item("resend-button");
        QVERIFY(resend);
        for (int i = 0; i < 12 && walk.view.activeFocusItem() != resend; ++i) {
            QTest::keyClick(&walk.view, Qt::Key_Tab);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(walk.view.activeFocusItem() == resend, qPrintable(focusDescription(walk.view)), 1000);
        QAccessibleInterface *countdown = accessibleOf(resend);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+秒后重新发送$")).match(countdown->text(QAccessible::Name)).hasMatch(), qPrintable(accessibleSummary(countdown)));
        QVERIFY2(countdown->state().disabled && countdown->state().focused, qPrintable(accessibleSummary(countdown)));
        const int codes = walk.cloud.area<FakeUserCloud>().codeRecipients().size();
        QTest::keyClick(&walk.view, Qt::Key_Space);
        QTest::keyClick(&walk.view, Qt::Key_Return);
        (void)actOn(resend, kPress);
        QTest::mouseClick(&walk.view, Qt::LeftButton, {}, resend->mapToScene(QPointF(resend->width() / 2, resend->height() / 2)).toPoint());
        QCoreApplication::processEvents();
        QCOMPARE(walk.cloud.area<FakeUserCloud>().codeRecipients().size(), codes);
        QVERIFY(walk.view.activeFocusItem() == resend && countdown->text(QAccessible::Name).endsWith(QStringLiteral("秒后重新发送")));
    }

    // Where a popup closes the focus goes to a control, also where no control opened it: Escape on
    // the paywall that the first-run flow's end opened by itself leaves it on a control of Home.
    // A combo box's list takes the focus on its current row, Down moves it to the next row (each
    // reads selectable, the choice checked), Escape gives it back to the combo box.
    void escapeLeavesTheFocusOnAControl()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("paywall")));
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!walk.item("paywall-plans-step") && walk.settled());
        WALK_TRY_VERIFY(walk.view.activeFocusItem() && isFocusedControl(walk.view.activeFocusItem()));
    }
    void comboBoxListTakesTheFocus()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("mock workbench")));
        QQuickItem *combo = walk.item("mock-create-resume-picker");
        QVERIFY(combo);
        QObject *list = combo->property("popup").value<QObject *>();
        QVERIFY(list);
        QVERIFY(actOn(combo, kPress));
        WALK_TRY_VERIFY(list->property("opened").toBool());
        const auto focusedRow = [&walk] {
            QAccessibleInterface *node = accessibleOf(walk.view.activeFocusItem());
            return node && node->role() == QAccessible::ListItem && node->state().focused ? node->text(QAccessible::Name) : QString();
        };
        WALK_TRY_COMPARE(focusedRow(), QStringLiteral("简历分析 #503"));
        QAccessibleInterface *current = accessibleOf(walk.view.activeFocusItem());
        QVERIFY2(current->state().checked && current->state().selected, qPrintable(accessibleSummary(current)));
        QTest::keyClick(&walk.view, Qt::Key_Down);
        WALK_TRY_COMPARE(focusedRow(), QStringLiteral("简历分析 #502"));
        QAccessibleInterface *next = accessibleOf(walk.view.activeFocusItem());
        QVERIFY2(next->state().selectable && !next->state().checked, qPrintable(accessibleSummary(next)));
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!list->property("visible").toBool());
        WALK_TRY_VERIFY(walk.view.activeFocusItem() == combo);
        QVERIFY(isFocusedControl(combo));
        // The choice is unchanged: Escape chose nothing.
        QCOMPARE(accessibleOf(combo)->text(QAccessible::Value), QStringLiteral("简历分析 #503"));
    }

    // Return and Enter open a combo box's list as Space does (the mock interview's three
    // pickers): its list opens and takes the keyboard focus, and Escape gives it back to the combo
    // box, its choice unchanged.
    void comboBoxesOpenOnReturnAsOnSpace_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("combo");
        QTest::addColumn<int>("key");
        QTest::newRow("简历分析, Return") << QStringLiteral("mock workbench") << QStringLiteral("mock-create-resume-picker") << int(Qt::Key_Return);
        QTest::newRow("岗位分析, Return") << QStringLiteral("mock workbench") << QStringLiteral("mock-create-jd-picker") << int(Qt::Key_Return);
        QTest::newRow("计划档位, Return") << QStringLiteral("mock workbench") << QStringLiteral("mock-create-tier-picker") << int(Qt::Key_Return);
        QTest::newRow("简历分析, Enter") << QStringLiteral("mock workbench") << QStringLiteral("mock-create-resume-picker") << int(Qt::Key_Enter);
        QTest::newRow("简历分析, Space") << QStringLiteral("mock workbench") << QStringLiteral("mock-create-resume-picker") << int(Qt::Key_Space);
    }
    void comboBoxesOpenOnReturnAsOnSpace()
    {
        QFETCH(QString, screen);
        QFETCH(QString, combo);
        QFETCH(int, key);
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, screen));
        QVERIFY(QTest::qWaitForWindowActive(&walk.view));
        QQuickItem *box = walk.waitFor(qPrintable(combo));
        QVERIFY(box);
        WALK_TRY_VERIFY(walk.settled() && box->isVisible() && box->isEnabled());
        QObject *list = box->property("popup").value<QObject *>();
        QVERIFY(list);
        const QString choice = accessibleOf(box)->text(QAccessible::Value);
        box->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(box->hasActiveFocus());
        QTest::keyClick(&walk.view, Qt::Key(key));
        WALK_TRY_VERIFY(list->property("opened").toBool());
        // On a row of the list, which reads focused.
        const auto onRow = [&walk, list] {
            QQuickItem *at = walk.view.activeFocusItem();
            QAccessibleInterface *node = accessibleOf(at);
            return at && popupItemOf(list)->isAncestorOf(at) && node && node->role() == QAccessible::ListItem && node->state().focused;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(onRow(), qPrintable(focusDescription(walk.view)), kPatience);
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!list->property("visible").toBool());
        WALK_TRY_VERIFY(walk.view.activeFocusItem() == box);
        QCOMPARE(accessibleOf(box)->text(QAccessible::Value), choice);
    }

    // Home's session settings sheet and its pickers as a screen reader uses them: the rows'
    // table; a dialog opened over the sheet ("回答提示词") leaves nothing of the sheet behind it
    // within reach (its knowledge-base switch ignores Toggle); the language and region pickers
    // read their current row checked, and follow a choice; the "断句" slider reports its range,
    // value and step and takes a value set or stepped by the screen reader.
    void sessionSettingsByScreenReader()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QQuickItem *home = walk.startAtHome();
        QVERIFY(home);
        QObject *settings = home->property("screenState").value<QObject *>()->property("sessionSettings").value<QObject *>();
        QVERIFY(settings);

        QVERIFY(actOn(walk.waitFor("card-settings-row-action"), kPress));
        QObject *sheet = nullptr;
        WALK_TRY_VERIFY((sheet = openSessionSettings(home)));
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        const QList<AccessibleRow> rows{
            {QStringLiteral("settings-language"), QAccessible::ListItem, QStringLiteral("语言"), {kPress}},
            {QStringLiteral("settings-silence"), QAccessible::ListItem, QStringLiteral("断句设置"), {kPress}},
            {QStringLiteral("settings-region"), QAccessible::ListItem, QStringLiteral("处理区域"), {kPress}},
            {QStringLiteral("settings-prompt"), QAccessible::ListItem, QStringLiteral("回答提示词"), {kPress}},
            {QStringLiteral("setting-switch"), QAccessible::CheckBox, QStringLiteral("知识库"), {kToggle},
             checkedWhen(settings->property("knowledgeBase").toBool())},
        };
        QStringList differences = accessibleTableMismatches(walk.view.contentItem(), rows);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
        QVERIFY2(actionableOutside(walk.view, popupItemOf(sheet)).isEmpty(),
                 qPrintable(actionableOutside(walk.view, popupItemOf(sheet)).join(u'\n')));

        // "回答提示词" over the sheet: the sheet's switch is out of reach while it is open.
        const bool knowledgeBase = settings->property("knowledgeBase").toBool();
        QQuickItem *kbSwitch = walk.item("settings-knowledge-base")->findChild<QQuickItem *>(QStringLiteral("setting-switch"));
        QVERIFY(kbSwitch);
        QVERIFY(actOn(walk.waitFor("settings-prompt"), kPress));
        QObject *prompts = nullptr;
        WALK_TRY_VERIFY((prompts = findOpenPopup(home, QStringLiteral("prompt-list-dialog"))
                                   ? findOpenPopup(home, QStringLiteral("prompt-list-dialog"))
                                   : findOpenPopup(home, QStringLiteral("prompt-list-page"))));
        QVERIFY(accessibleOf(kbSwitch)->state().disabled);
        actOn(kbSwitch, kToggle);
        actOn(kbSwitch, kPress);
        QCoreApplication::processEvents();
        QCOMPARE(settings->property("knowledgeBase").toBool(), knowledgeBase);
        const QStringList behind = actionableOutside(walk.view, popupItemOf(prompts));
        QVERIFY2(behind.isEmpty(), qPrintable(behind.join(u'\n')));
        // Its list reads the prompt in use checked, and only that one, also to a screen reader
        // started while the list is shown.
        QAccessible::setActive(false);
        QAccessible::setActive(true);
        QList<QQuickItem *> promptRows;
        WALK_TRY_VERIFY(!(promptRows = choiceRowsNamed(walk.view.contentItem(), QStringLiteral("prompt-"))).isEmpty());
        QStringList inUse;
        for (QQuickItem *row : promptRows) {
            if (row->property("current").toBool()) {
                inUse << row->objectName();
            }
        }
        QCOMPARE(inUse.size(), 1);
        QCOMPARE(checkedRows(promptRows), inUse);
        // The editor goes with its dialog.
        const QPointer<QObject> promptDialog(prompts);
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!promptDialog || !promptDialog->property("visible").toBool());
        WALK_TRY_VERIFY(!accessibleOf(kbSwitch)->state().disabled);
        QVERIFY(actOn(kbSwitch, kToggle));
        WALK_TRY_COMPARE(settings->property("knowledgeBase").toBool(), !knowledgeBase);

        // The region picker: the region in use reads checked, also to a screen reader started
        // while it is shown.
        QVERIFY(actOn(walk.waitFor("settings-region"), kPress));
        QList<QQuickItem *> regions;
        WALK_TRY_VERIFY(!(regions = choiceRowsNamed(walk.view.contentItem(), QStringLiteral("edge-node-"))).isEmpty());
        QAccessible::setActive(false);
        QAccessible::setActive(true);
        QStringList selected;
        for (QQuickItem *row : regions) {
            if (row->property("selected").toBool()) {
                selected << row->objectName();
            }
        }
        QCOMPARE(selected.size(), 1);
        QCOMPARE(checkedRows(regions), selected);
        QTest::keyClick(&walk.view, Qt::Key_Escape);

        // "断句设置": a slider of 250 to 2000 ms in steps of 50, at the current value; a value set
        // or stepped by the screen reader is saved.
        WALK_TRY_VERIFY(walk.item("settings-silence"));
        QVERIFY(actOn(walk.item("settings-silence"), kPress));
        QQuickItem *slider = walk.waitFor("silence-slider");
        QVERIFY(slider);
        QAccessibleInterface *node = accessibleOf(slider);
        QVERIFY(node);
        QCOMPARE(node->role(), QAccessible::Slider);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("断句设置"));
        // A slider is stepped, not pressed: it offers no press that would do nothing.
        QVERIFY2(!actionsOf(node).contains(kPress), qPrintable(accessibleSummary(node)));
        QAccessibleValueInterface *value = node->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->minimumValue().toDouble(), 250.0);
        QCOMPARE(value->maximumValue().toDouble(), 2000.0);
        QCOMPARE(value->minimumStepSize().toDouble(), 50.0);
        QCOMPARE(value->currentValue().toDouble(), settings->property("silenceTimeout").toDouble());
        value->setCurrentValue(800.0);
        QCOMPARE(slider->property("value").toDouble(), 800.0);
        QVERIFY(actOn(slider, QAccessibleActionInterface::increaseAction()));
        QCOMPARE(value->currentValue().toDouble(), 850.0);
        QVERIFY(actOn(walk.waitFor("silence-save"), kPress));
        WALK_TRY_COMPARE(settings->property("silenceTimeout").toDouble(), 850.0);
    }

    // The session settings sheet, a dialog on a wide window and a page on a phone's width, is a
    // dialog named by its title; Tab goes round its controls, meeting each choice once: the
    // knowledge base's row and its switch are one stop (the switch, named by the row).
    void sessionSettingsSheetIsNamedAndEachChoiceOneStop_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("form");
        QTest::newRow("dialog") << QSize(1280, 720) << QStringLiteral("session-settings-dialog");
        QTest::newRow("phone") << QSize(390, 844) << QStringLiteral("session-settings-page");
    }
    void sessionSettingsSheetIsNamedAndEachChoiceOneStop()
    {
        QFETCH(QSize, size);
        QFETCH(QString, form);
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QQuickItem *home = walk.startAtHome();
        QVERIFY(home);
        QVERIFY(QTest::qWaitForWindowActive(&walk.view));
        walk.view.resize(size);
        WALK_TRY_VERIFY(qFuzzyCompare(walk.view.contentItem()->width(), qreal(size.width())));
        QQuickItem *opener = nullptr;
        WALK_TRY_VERIFY((opener = walk.item("card-settings-row-action")) && walk.settled());
        QVERIFY(actOn(opener, kPress));
        QObject *sheet = nullptr;
        WALK_TRY_VERIFY((sheet = openSessionSettings(home)) && sheet->property("opened").toBool());
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        QCOMPARE(sheet->objectName(), form);
        QStringList named = dialogMismatches(sheet, QStringLiteral("本场设置"), {});
        QVERIFY2(named.isEmpty(), qPrintable(named.join(u'\n')));

        QTRY_VERIFY2_WITH_TIMEOUT(focusedInside(walk.view, popupItemOf(sheet)), qPrintable(focusDescription(walk.view)), kPatience);
        QStringList stops;
        QQuickItem *first = walk.view.activeFocusItem();
        for (int i = 0; i < 60; ++i) {
            QAccessibleInterface *node = accessibleOf(walk.view.activeFocusItem());
            stops << (node ? node->text(QAccessible::Name) : QString());
            QTest::keyClick(&walk.view, Qt::Key_Tab);
            if (walk.view.activeFocusItem() == first) {
                break;
            }
        }
        QVERIFY2(walk.view.activeFocusItem() == first, qPrintable(QStringLiteral("Tab did not come round: ") + stops.join(QStringLiteral(", "))));
        QVERIFY2(stops.count(QStringLiteral("知识库")) == 1, qPrintable(stops.join(QStringLiteral(", "))));
        QCOMPARE(walk.view.activeFocusItem()->objectName(), first->objectName());
    }

    // "专业词已保存", shown after the session settings' term editor saved, is a notification named
    // by what it says, inside no dialog: a screen reader announces the message, not a dialog
    // without a name.
    void savedTermsMessageIsANamedNotification()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QQuickItem *home = walk.startAtHome();
        QVERIFY(home);
        QQuickItem *opener = nullptr;
        WALK_TRY_VERIFY((opener = walk.item("card-settings-row-action")) && walk.settled());
        QVERIFY(actOn(opener, kPress));
        QObject *sheet = nullptr;
        WALK_TRY_VERIFY((sheet = openSessionSettings(home)) && sheet->property("opened").toBool());
        QQuickItem *terms = nullptr;
        WALK_TRY_VERIFY((terms = findShownItem(popupItemOf(sheet), QStringLiteral("settings-hotwords"))) && terms->property("tappable").toBool() && walk.settled());
        QVERIFY(actOn(terms, kPress));
        QQuickItem *field = nullptr;
        WALK_TRY_VERIFY((field = walk.item("hotword-field")) && walk.settled());
        field->setProperty("text", QStringLiteral("GraphQL\nKubernetes"));
        QVERIFY(actOn(walk.waitFor("hotword-save"), kPress));
        QObject *snack = nullptr;
        WALK_TRY_VERIFY((snack = findOpenPopupIn(walk.view, QStringLiteral("hotword-snack"))));
        QAccessibleInterface *node = nullptr;
        WALK_TRY_VERIFY((node = accessibleNodeOf(popupItemOf(snack))));
        QVERIFY2(node->role() == QAccessible::Notification && node->text(QAccessible::Name) == QStringLiteral("专业词已保存"),
                 qPrintable(QStringLiteral("the message reads ") + accessibleSummary(node) + u'\n' + accessibleTreeDump(popupItemOf(snack))));
        for (QAccessibleInterface *at = node->parent(); at; at = at->parent()) {
            QVERIFY2(at->role() != QAccessible::Dialog, qPrintable(QStringLiteral("the message lies in ") + accessibleSummary(at)));
        }
    }

    // Home's resume picker (the card's "更换") and the session settings sheet's language picker
    // as a screen reader works them: each row's role, name, action and state, the current one
    // checked; nothing behind the picker within reach; Escape gives the focus back to the control
    // that opened it; a row's press chooses it and closes the picker.
    void homeResumeAndLanguagePickersByScreenReader()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QQuickItem *home = walk.startAtHome();
        QVERIFY(home);
        QObject *homeState = home->property("screenState").value<QObject *>();
        QVERIFY(homeState);
        WALK_TRY_COMPARE(homeState->property("resumeTitle").toString(), QStringLiteral("Product manager resume"));

        QQuickItem *change = walk.waitFor("resume-row-action");
        QVERIFY(change);
        change->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(actOn(change, kPress));
        QObject *picker = nullptr;
        WALK_TRY_VERIFY((picker = findOpenPopup(home, QStringLiteral("resume-picker"))));
        WALK_TRY_VERIFY(walk.item("resume-102"));
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        QStringList wrong = accessibleTableMismatches(walk.view.contentItem(), {
            {QStringLiteral("resume-101"), QAccessible::ListItem, QStringLiteral("后端工程师简历"), {kPress}, checkedWhen(false)},
            {QStringLiteral("resume-102"), QAccessible::ListItem, QStringLiteral("Product manager resume"), {kPress}, checkedWhen(true)},
            {QStringLiteral("resume-picker-cancel"), QAccessible::Button, QStringLiteral("取消"), {kPress}, {}},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("Resume picker:\n") + wrong.join(u'\n')));
        QStringList behind = actionableOutside(walk.view, popupItemOf(picker));
        QVERIFY2(behind.isEmpty(), qPrintable(behind.join(u'\n')));
        const QPointer<QObject> closing(picker);
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!closing || !closing->property("visible").toBool());
        WALK_TRY_VERIFY(walk.view.activeFocusItem() == change);
        QVERIFY(actOn(change, kPress));
        WALK_TRY_VERIFY(findOpenPopup(home, QStringLiteral("resume-picker")));
        QQuickItem *other = walk.waitFor("resume-101");
        QVERIFY(other);
        QVERIFY(actOn(other, kPress));
        WALK_TRY_COMPARE(homeState->property("resumeTitle").toString(), QStringLiteral("后端工程师简历"));
        WALK_TRY_VERIFY(!findOpenPopup(home, QStringLiteral("resume-picker")));

        // The language picker, over the session settings sheet.
        QObject *settings = homeState->property("sessionSettings").value<QObject *>();
        QVERIFY(settings);
        QVERIFY(actOn(walk.waitFor("card-settings-row-action"), kPress));
        WALK_TRY_VERIFY(openSessionSettings(home));
        WALK_TRY_COMPARE(settings->property("languageValue").toString(), QStringLiteral("中文"));
        QVERIFY(actOn(walk.waitFor("settings-language"), kPress));
        WALK_TRY_VERIFY((picker = findOpenPopup(home, QStringLiteral("language-picker"))));
        WALK_TRY_VERIFY(walk.item("language-en-US"));
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        wrong = accessibleTableMismatches(walk.view.contentItem(), {
            {QStringLiteral("language-zh-CN"), QAccessible::ListItem, QStringLiteral("中文"), {kPress}, checkedWhen(true)},
            {QStringLiteral("language-en-US"), QAccessible::ListItem, QStringLiteral("English (US)"), {kPress}, checkedWhen(false)},
            {QStringLiteral("language-picker-cancel"), QAccessible::Button, QStringLiteral("取消"), {kPress}, {}},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("Language picker:\n") + wrong.join(u'\n')));
        behind = actionableOutside(walk.view, popupItemOf(picker));
        QVERIFY2(behind.isEmpty(), qPrintable(behind.join(u'\n')));
        QVERIFY(actOn(walk.item("language-en-US"), kPress));
        WALK_TRY_COMPARE(settings->property("languageValue").toString(), QStringLiteral("English (US)"));
        WALK_TRY_VERIFY(!findOpenPopup(home, QStringLiteral("language-picker")));
    }

    // A page that comes takes the keyboard focus onto its first control (never on the page that
    // went, nor on the window's navigator), and a screen reader moving there hears the page's
    // title, whatever opened it: a sign-in, a row, a press of a screen reader (which moves no
    // focus).
    void aPageThatComesTakesTheFocusAndTellsItsTitle_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("after sign-in") << QStringLiteral("signed in") << 1280 << QStringList() << QStringLiteral("home-screen")
                                       << QStringLiteral("下一场面试");
        QTest::newRow("after sign-in by code") << QStringLiteral("signed in by code") << 1280 << QStringList() << QStringLiteral("home-screen")
                                               << QStringLiteral("下一场面试");
        QTest::newRow("字体") << QStringLiteral("settings") << 1280 << QStringList{QStringLiteral("settings-row-font-size")}
                            << QStringLiteral("font-size-screen") << QStringLiteral("字体");
        QTest::newRow("账号与安全") << QStringLiteral("settings") << 1280 << QStringList{QStringLiteral("settings-row-account-security")}
                               << QStringLiteral("account-security-screen") << QStringLiteral("账号与安全");
        QTest::newRow("knowledge-base entry") << QStringLiteral("knowledge base item") << 1280 << QStringList()
                                              << QStringLiteral("knowledge-base-item-screen") << QStringLiteral("知识条目");
        QTest::newRow("knowledge-base entry, editing") << QStringLiteral("knowledge base item") << 1280
                                                       << QStringList{QStringLiteral("knowledge-base-item-edit")}
                                                       << QStringLiteral("knowledge-base-item-screen") << QStringLiteral("知识条目");
        QTest::newRow("new knowledge-base entry") << QStringLiteral("knowledge base") << 1280 << QStringList{QStringLiteral("knowledge-base-manual-add")}
                                                  << QStringLiteral("knowledge-base-item-screen") << QStringLiteral("添加知识条目");
        QTest::newRow("job page") << QStringLiteral("job") << 1280 << QStringList() << QStringLiteral("jd-analysis-screen") << QStringLiteral("岗位");
        // By Space on 资料's row: the page shows its job coming (not the form to add one, whose
        // text box would keep the focus on the page), and the focus goes onto its first control.
        QTest::newRow("job page, by Space") << QStringLiteral("materials") << 1280 << QStringList{QStringLiteral("key:materials-jd-701")}
                                            << QStringLiteral("jd-analysis-screen") << QStringLiteral("岗位");
        QTest::newRow("resume page at 390") << QStringLiteral("materials") << 390 << QStringList{QStringLiteral("materials-resume-open-101")}
                                            << QStringLiteral("resume-display-screen") << QStringLiteral("后端工程师简历");
        QTest::newRow("live interview") << QStringLiteral("live session") << 1280 << QStringList() << QStringLiteral("interview-screen")
                                        << QStringLiteral("面试辅助");
        QTest::newRow("live interview at 390") << QStringLiteral("live session") << 390 << QStringList() << QStringLiteral("interview-screen")
                                               << QStringLiteral("面试辅助");
    }
    void aPageThatComesTakesTheFocusAndTellsItsTitle()
    {
        QFETCH(QString, screen);
        QFETCH(int, width);
        QFETCH(QStringList, presses);
        QFETCH(QString, page);
        QFETCH(QString, title);
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, screen));
        if (width != 1280) {
            walk.view.resize(width, 844);
            QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        }
        // A press "key:NAME" is Space on the control focused, as a keyboard's user presses it.
        bool byKey = false;
        for (const QString &press : std::as_const(presses)) {
            byKey = press.startsWith(QLatin1String("key:"));
            const QString name = byKey ? press.mid(4) : press;
            QQuickItem *control = walk.waitFor(qPrintable(name));
            QVERIFY2(control, qPrintable(name));
            WALK_TRY_VERIFY(walk.settled() && control->isEnabled() && !accessibleOf(control)->state().disabled);
            if (byKey) {
                control->forceActiveFocus(Qt::TabFocusReason);
                QTest::keyClick(&walk.view, Qt::Key_Space);
            } else {
                QVERIFY2(actOn(control, kPress), qPrintable(name));
            }
        }
        QQuickItem *shown = walk.waitFor(qPrintable(page));
        QVERIFY(shown);
        WALK_TRY_VERIFY(walk.settled());
        // On its first control, or on the page itself where that is a text field (which would
        // open a phone's keyboard): read by its title either way. A page opened by a key whose
        // first control is none has the focus there.
        QTRY_VERIFY2_WITH_TIMEOUT(focusedInside(walk.view, shown) || (!byKey && walk.view.activeFocusItem() == shown),
                                  qPrintable(focusDescription(walk.view)), kPatience);
        QCOMPARE(pageHeardAt(walk.view), title);
        if (screen == QLatin1String("live session")) {
            walk.view.resize(1280, 720);
            QVERIFY(endLiveSession(walk));
        }
    }

    // Back from a page (Escape) puts the keyboard focus on the control that opened it, by a key
    // or a screen reader's press: not on its neighbour, also where the opener shows again only
    // once the page has gone, or stands beside the page the shell shows (the sidebar's 笔试辅助);
    // opened again from there, the page takes the focus once more.
    void backLandsOnTheOpener_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("page");
        QTest::newRow("《隐私政策》, phone") << QStringLiteral("landing") << 390 << QStringLiteral("landing-privacy-link") << false
                                       << QStringLiteral("web-page");
        QTest::newRow("《用户协议》, phone") << QStringLiteral("landing") << 390 << QStringLiteral("landing-terms-link") << false
                                       << QStringLiteral("web-page");
        QTest::newRow("《隐私政策》, wide, Space") << QStringLiteral("landing") << 1280 << QStringLiteral("landing-privacy-link") << true
                                             << QStringLiteral("web-page");
        QTest::newRow("《隐私政策》, wide, press") << QStringLiteral("landing") << 1280 << QStringLiteral("landing-privacy-link") << false
                                             << QStringLiteral("web-page");
        QTest::newRow("字体") << QStringLiteral("settings") << 1280 << QStringLiteral("settings-row-font-size") << true
                            << QStringLiteral("font-size-screen");
        QTest::newRow("笔试截图转发, Space") << QStringLiteral("Home") << 1280 << QStringLiteral("sidebar-entry-writtenTest") << true
                                      << QStringLiteral("pc-relay-screen");
        QTest::newRow("笔试截图转发, press") << QStringLiteral("Home") << 1280 << QStringLiteral("sidebar-entry-writtenTest") << false
                                      << QStringLiteral("pc-relay-screen");
    }
    void backLandsOnTheOpener()
    {
        QFETCH(QString, screen);
        QFETCH(int, width);
        QFETCH(QString, opener);
        QFETCH(bool, byKey);
        QFETCH(QString, page);
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, screen));
        QVERIFY(QTest::qWaitForWindowActive(&walk.view));
        walk.view.resize(width, width == 390 ? 844 : 720);
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        QQuickItem *control = walk.waitFor(qPrintable(opener));
        QVERIFY(control);
        WALK_TRY_VERIFY(walk.settled() && control->isVisible() && control->isEnabled());
        control->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(control->hasActiveFocus());
        if (byKey) {
            QTest::keyClick(&walk.view, Qt::Key_Space);
        } else {
            QVERIFY(actOn(control, kPress));
        }
        QVERIFY(walk.waitFor(qPrintable(page)));
        WALK_TRY_VERIFY(walk.settled());
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!walk.item(qPrintable(page)) && walk.settled());
        QTRY_VERIFY2_WITH_TIMEOUT(walk.view.activeFocusItem() && walk.view.activeFocusItem()->objectName() == opener,
                                  qPrintable(focusDescription(walk.view)), 5000);
        // Opened again from there, the page takes the focus as it did the first time: the opener
        // given the focus back keeps it only until the pages change.
        if (byKey) {
            QTest::keyClick(&walk.view, Qt::Key_Space);
        } else {
            QVERIFY(actOn(walk.view.activeFocusItem(), kPress));
        }
        QQuickItem *again = walk.waitFor(qPrintable(page));
        QVERIFY(again);
        WALK_TRY_VERIFY(walk.settled());
        QTRY_VERIFY2_WITH_TIMEOUT(focusedInside(walk.view, again) || walk.view.activeFocusItem() == again,
                                  qPrintable(QStringLiteral("opened again: ") + focusDescription(walk.view)), 5000);
    }

    // The keyboard goes back where the user goes on from, as a page, a step or a popup goes: back
    // from the live page on 开始面试, which opened it through the sound check (the start waited
    // meanwhile, its neighbour holding the focus); past the paywall's 继续 on the payment step;
    // after a top-up from the dialog that tells the points ran out (opened by itself while the
    // user read a question), or after its 知道了, on the session's start, on a desktop and in the
    // phone layout; after a top-up from the low balance's card, reached by F6 from 输入问题, in
    // 输入问题 again (the card went with the top-up); after the first-run flow's file dialog on
    // 导入简历, which waited while the file was picked; after the mock stage's 结束面试, whose
    // controls went with the session, on the first control of the screen that shows it ended.
    void focusGoesOnWhereTheUserGoesOn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("focused");
        QTest::newRow("back from the live page") << QStringLiteral("live page") << QStringLiteral("start-interview");
        QTest::newRow("the paywall's 继续") << QStringLiteral("paywall") << QStringLiteral("paywall-back");
        QTest::newRow("a top-up from the exhausted dialog") << QStringLiteral("top-up") << QStringLiteral("desktop-start");
        QTest::newRow("a top-up from the low balance's card, by F6 from 输入问题") << QStringLiteral("card top-up")
                                                                          << QStringLiteral("desktop-input-field");
        QTest::newRow("a top-up from the exhausted dialog in the phone layout") << QStringLiteral("phone top-up") << QStringLiteral("phone-start");
        QTest::newRow("the exhausted dialog's 知道了 in the phone layout") << QStringLiteral("phone understood") << QStringLiteral("phone-start");
        QTest::newRow("the first-run flow's file dialog") << QStringLiteral("file dialog") << QStringLiteral("onboarding-import-button");
        QTest::newRow("the mock stage's 结束面试") << QStringLiteral("mock stage") << QStringLiteral("mock-interview-live-back");
    }
    void focusGoesOnWhereTheUserGoesOn()
    {
        QFETCH(QString, how);
        QFETCH(QString, focused);
        const ScreenReaderOn screenReader;
        const HomeFolder home({QStringLiteral("resume.pdf")});
        QVERIFY(home.ready());
        DemoWalk walk;
        // The host's mock-interview audio engine, scripted, behind the host's own channel handler.
        ScriptedMockAudioEngine engine;
        host::MockInterviewAudioChannelHandler audioHost{walk.channels.host(), engine};
        // Space on a control that the keyboard is on, as its user presses it.
        const auto press = [&walk](const char *name) {
            QQuickItem *control = walk.waitFor(name);
            if (!control || !QTest::qWaitFor([&] { return walk.settled() && control->isVisible() && control->isEnabled(); }, kPatience)) {
                return false;
            }
            control->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(&walk.view, Qt::Key_Space);
            return true;
        };
        if (how == QLatin1String("mock stage")) {
            QVERIFY(openScreen(walk, QStringLiteral("mock workbench")));
            QVERIFY(QTest::qWaitForWindowActive(&walk.view));
            // A plan that is ready to practise.
            QQuickItem *start = nullptr;
            WALK_TRY_VERIFY([&] {
                for (QQuickItem *each : shownItemsNamedFrom(walk.view.contentItem(), QStringLiteral("mock-plan-start"))) {
                    start = each->isEnabled() ? each : start;
                }
                return start != nullptr;
            }());
            start->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(&walk.view, Qt::Key_Space);
            QVERIFY(press("mock-interview-preflight-primary"));
            QQuickItem *end = nullptr;
            WALK_TRY_VERIFY((end = walk.item("desktop-end")) && end->isEnabled() && walk.settled());
            QVERIFY(press("desktop-end"));
            // "结束面试？" asks first where the session has begun.
            WALK_TRY_VERIFY(walk.item("confirm-yes") || walk.item("mock-session-ended-panel"));
            if (walk.item("confirm-yes")) {
                QVERIFY(press("confirm-yes"));
            }
            WALK_TRY_VERIFY(walk.item("mock-session-ended-panel") && walk.settled());
        } else if (how == QLatin1String("file dialog")) {
            QVERIFY(openScreen(walk, QStringLiteral("onboarding")));
            QVERIFY(QTest::qWaitForWindowActive(&walk.view));
            QVERIFY(press("onboarding-import-button"));
            WALK_TRY_VERIFY(walk.item("file-open-row-resume.pdf") && walk.settled());
            QTest::keyClick(&walk.view, Qt::Key_Escape);
            WALK_TRY_VERIFY(!walk.item("file-open-list"));
        } else if (how == QLatin1String("live page")) {
            QVERIFY(openScreen(walk, QStringLiteral("Home")));
            QVERIFY(QTest::qWaitForWindowActive(&walk.view));
            QVERIFY(press("start-interview"));
            QVERIFY(press("sound-check-skip"));
            QVERIFY(settledAt(walk, "interview-screen"));
            QVERIFY(press("desktop-back"));
            QVERIFY(press("interview-end-confirm"));
            WALK_TRY_VERIFY(walk.location() == QStringLiteral("/") && walk.settled() && walk.openInterviewSockets() == 0);
        } else if (how == QLatin1String("card top-up")) {
            auto &users = walk.cloud.area<FakeUserCloud>();
            const auto account = users.accountOfPhone(kDemoPhone);
            QVERIFY(account);
            // A low balance, charged slowly enough not to run out meanwhile: its card shows.
            users.addPoints(account->userId, 15 - account->point);
            playInterviewsScripted(walk.cloud, 1, 0.0);
            QVERIFY(openScreen(walk, QStringLiteral("live session")));
            QVERIFY(QTest::qWaitForWindowActive(&walk.view));
            walk.cloud.area<FakeOrderCloud>().setAutoPayAfter(std::chrono::milliseconds(200));
            // The user types a question, and goes to the card's action by F6, and on from it.
            QQuickItem *field = walk.waitFor("desktop-input-field");
            QVERIFY(field);
            WALK_TRY_VERIFY(walk.item("top-notification-action") && walk.settled());
            field->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(&walk.view, Qt::Key_F6);
            QTRY_COMPARE_WITH_TIMEOUT(walk.view.activeFocusItem(), walk.item("top-notification-action"), 5000);
            QTest::keyClick(&walk.view, Qt::Key_Space);
            WALK_TRY_VERIFY(walk.item("plan-card-0") && !walk.item("plan-card-0")->property("placeholder").toBool());
            QVERIFY(press("paywall-continue"));
            QVERIFY(press("payment-method-wechat"));
            WALK_TRY_VERIFY(!walk.item("paywall-dialog") && walk.settled());
        } else {
            // The dialog that tells the points ran out, on a desktop or in the phone layout, its
            // 购买点数 leading to a top-up or its 知道了.
            const bool phone = how.startsWith(QLatin1String("phone "));
            const bool exhausted = how == QLatin1String("top-up") || phone;
            const bool topUp = how != QLatin1String("phone understood");
            QVERIFY(openScreen(walk, how == QLatin1String("paywall") ? QStringLiteral("Home") : QStringLiteral("live session")));
            QVERIFY(QTest::qWaitForWindowActive(&walk.view));
            // The order the paywall makes is paid on its own, as a user pays it on the phone; on
            // the payment step that the paywall's 继续 leads to, not before the focus is judged.
            walk.cloud.area<FakeOrderCloud>().setAutoPayAfter(exhausted && topUp ? std::optional(std::chrono::milliseconds(200)) : std::nullopt);
            if (exhausted) {
                if (phone) {
                    walk.view.resize(390, 844);
                    QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
                }
                // The user reads a question as the points run out (the balance left: a few seconds).
                QQuickItem *reading = walk.waitFor(phone ? "phone-question-counter" : "desktop-question-row-2");
                QVERIFY(reading);
                WALK_TRY_VERIFY(walk.settled() && reading->isVisible());
                reading->forceActiveFocus(Qt::TabFocusReason);
                auto &users = walk.cloud.area<FakeUserCloud>();
                const auto account = users.accountOfPhone(kDemoPhone);
                QVERIFY(account);
                users.addPoints(account->userId, 5 - account->point);
                const char *answer = topUp ? "interview-balance-buy" : "interview-balance-understood";
                WALK_TRY_VERIFY(walk.item(answer) && walk.settled());
                QVERIFY(press(answer));
            } else {
                QVERIFY(press("sidebar-purchase"));
            }
            if (topUp) {
                WALK_TRY_VERIFY(walk.item("plan-card-0") && !walk.item("plan-card-0")->property("placeholder").toBool());
                QVERIFY(press("paywall-continue"));
            }
            if (exhausted && topUp) {
                QVERIFY(press("payment-method-wechat"));
                WALK_TRY_VERIFY(!walk.item("paywall-dialog") && walk.settled());
            }
        }
        QTRY_VERIFY2_WITH_TIMEOUT(walk.view.activeFocusItem() && walk.view.activeFocusItem()->objectName() == focused && isFocusedControl(walk.view.activeFocusItem()),
                                  qPrintable(focusDescription(walk.view)), kPatience);
        // The session the top-up let go on is ended as its user ends it; the one the points
        // stopped has closed its sockets.
        if (how == QLatin1String("card top-up")) {
            QVERIFY(endLiveSession(walk));
        }
        WALK_TRY_VERIFY(walk.openInterviewSockets() == 0);
    }

    // Closing the sound check that a start asked for (its close button or Escape) gives the
    // keyboard focus back to 开始面试, which waited meanwhile (its start running), not to its
    // neighbour.
    void closingTheSoundCheckFocusesTheStart()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("Home")));
        QVERIFY(QTest::qWaitForWindowActive(&walk.view));
        QQuickItem *home = walk.waitFor("home-screen");
        QQuickItem *start = walk.waitFor("start-interview");
        QVERIFY(home && start);
        WALK_TRY_VERIFY(start->isEnabled() && walk.settled());
        start->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&walk.view, Qt::Key_Space);
        QObject *soundCheck = nullptr;
        WALK_TRY_VERIFY((soundCheck = findOpenPopup(home, QStringLiteral("sound-check-dialog"))) && soundCheck->property("opened").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(focusedInside(walk.view, popupItemOf(soundCheck)), kPatience);
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!findOpenPopup(home, QStringLiteral("sound-check-dialog")));
        QTRY_VERIFY2_WITH_TIMEOUT(walk.view.activeFocusItem() == start, qPrintable(focusDescription(walk.view)), 5000);
    }

    // 生成面试计划 pressed by a key: while the plan is made (the button waits meanwhile) the
    // keyboard focus stays on the workbench, on its first control that can take it (or on the
    // page itself, read by its title, while none can), and once the button can be pressed again
    // it is back on it; never on the navigator around the page. A control the user went on to by
    // Tab meanwhile keeps the focus.
    void generatingAPlanKeepsTheFocus_data()
    {
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("left where the page put it") << false;
        QTest::newRow("the user goes on by Tab") << true;
    }
    void generatingAPlanKeepsTheFocus()
    {
        QFETCH(bool, goesOn);
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("mock workbench")));
        QVERIFY(QTest::qWaitForWindowActive(&walk.view));
        QQuickItem *submit = walk.waitFor("mock-create-submit");
        QVERIFY(submit);
        WALK_TRY_VERIFY(submit->isEnabled() && walk.settled());
        QQuickItem *page = walk.waitFor("mock-workbench-screen");
        QVERIFY(page);
        submit->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&walk.view, Qt::Key_Space);
        WALK_TRY_VERIFY(!submit->isEnabled());
        QTRY_VERIFY2_WITH_TIMEOUT(walk.view.activeFocusItem() == page || focusedInside(walk.view, page),
                                  qPrintable(QStringLiteral("while making: ") + focusDescription(walk.view)), 1000);
        if (!goesOn) {
            WALK_TRY_VERIFY(submit->isEnabled() && walk.settled());
            QTRY_VERIFY2_WITH_TIMEOUT(walk.view.activeFocusItem() == submit, qPrintable(QStringLiteral("once made: ") + focusDescription(walk.view)), 5000);
            return;
        }
        const QPointer<QQuickItem> stand = walk.view.activeFocusItem();
        QTest::keyClick(&walk.view, Qt::Key_Tab);
        const QPointer<QQuickItem> went = walk.view.activeFocusItem();
        QVERIFY2(went && went != stand && went != submit, qPrintable(focusDescription(walk.view)));
        WALK_TRY_VERIFY(submit->isEnabled() && walk.settled());
        // What the button's coming back set off has run.
        bool turned = false;
        QTimer::singleShot(0, [&turned] { turned = true; });
        QTRY_VERIFY(turned);
        QCOMPARE(walk.view.activeFocusItem(), went.data());
    }

    // A row's place ("N of M", as Orca tells it) is its place among the rows of its list: the
    // country picker's among every country (also those its view has not made), a section's among
    // that section's rows, a picker's among its choices, a resume's among the resumes shown, an
    // entry's or a job's among the entries or jobs listed. A choice of one (a radio button) is
    // placed among the choices of its group: a page of the sidebar among its pages, past the
    // entries between them that open no page.
    void rowsArePlacedAmongTheRowsOfTheirList_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("place");
        const QStringList country{QStringLiteral("country-code-button")};
        QTest::newRow("first country") << QStringLiteral("sign-in") << country << QStringLiteral("country-row-CN") << QStringLiteral("1 of 56");
        QTest::newRow("台湾") << QStringLiteral("sign-in") << country << QStringLiteral("country-row-TW") << QStringLiteral("4 of 56");
        const QStringList resumes{QStringLiteral("resume-row-action")};
        QTest::newRow("resume picker") << QStringLiteral("Home") << resumes << QStringLiteral("resume-102") << QStringLiteral("1 of 2");
        QTest::newRow("resume picker, second") << QStringLiteral("Home") << resumes << QStringLiteral("resume-101") << QStringLiteral("2 of 2");
        const QStringList sheet{QStringLiteral("card-settings-row-action")};
        QTest::newRow("本场设置, 识别") << QStringLiteral("Home") << sheet << QStringLiteral("settings-language") << QStringLiteral("1 of 4");
        QTest::newRow("本场设置, 处理") << QStringLiteral("Home") << sheet << QStringLiteral("settings-region") << QStringLiteral("1 of 1");
        QTest::newRow("本场设置, 回答") << QStringLiteral("Home") << sheet << QStringLiteral("settings-translation") << QStringLiteral("4 of 4");
        const QStringList languages{QStringLiteral("card-settings-row-action"), QStringLiteral("settings-language")};
        QTest::newRow("language picker") << QStringLiteral("Home") << languages << QStringLiteral("language-zh-CN") << QStringLiteral("1 of 2");
        QTest::newRow("materials, resume") << QStringLiteral("materials") << QStringList() << QStringLiteral("materials-resume-open-102")
                                           << QStringLiteral("1 of 2");
        QTest::newRow("设置, 语言") << QStringLiteral("settings") << QStringList() << QStringLiteral("settings-row-language") << QStringLiteral("1 of 2");
        QTest::newRow("设置, 字体") << QStringLiteral("settings") << QStringList() << QStringLiteral("settings-row-font-size") << QStringLiteral("2 of 2");
        QTest::newRow("设置, 检查更新") << QStringLiteral("settings") << QStringList() << QStringLiteral("settings-row-check-update")
                                      << QStringLiteral("3 of 3");
        QTest::newRow("设置's language picker") << QStringLiteral("settings") << QStringList{QStringLiteral("settings-row-language")}
                                                << QStringLiteral("language-item-zh") << QStringLiteral("2 of 2");
        // A row among the rows of its list, whatever stands beside the list.
        QTest::newRow("knowledge base, first entry") << QStringLiteral("knowledge base") << QStringList() << QStringLiteral("knowledge-base-item-1")
                                                    << QStringLiteral("1 of 3");
        QTest::newRow("knowledge base, last entry") << QStringLiteral("knowledge base") << QStringList() << QStringLiteral("knowledge-base-item-3")
                                                   << QStringLiteral("3 of 3");
        QTest::newRow("materials, knowledge") << QStringLiteral("materials") << QStringList() << QStringLiteral("materials-knowledge-base-item-1")
                                             << QStringLiteral("2 of 3");
        QTest::newRow("materials, job") << QStringLiteral("materials") << QStringList() << QStringLiteral("materials-jd-701") << QStringLiteral("3 of 3");
        QTest::newRow("job page, its list") << QStringLiteral("job") << QStringList() << QStringLiteral("jd-analysis-attempt-703") << QStringLiteral("1 of 3");
        // Home's job picker (添加岗位) lists the finished analyses.
        const QStringList jobs{QStringLiteral("job-row-action")};
        QTest::newRow("job picker, first") << QStringLiteral("Home") << jobs << QStringLiteral("jd-row-0") << QStringLiteral("1 of 2");
        QTest::newRow("job picker, second") << QStringLiteral("Home") << jobs << QStringLiteral("jd-row-1") << QStringLiteral("2 of 2");
        // A choice among the choices of its group, whatever stands between them.
        QTest::newRow("sidebar, 主页") << QStringLiteral("Home") << QStringList() << QStringLiteral("sidebar-entry-/") << QStringLiteral("1 of 4");
        QTest::newRow("sidebar, 设置") << QStringLiteral("Home") << QStringList() << QStringLiteral("sidebar-entry-/settings") << QStringLiteral("4 of 4");
        QTest::newRow("高级模式") << QStringLiteral("Home") << QStringList() << QStringLiteral("mode-0") << QStringLiteral("1 of 2");
        QTest::newRow("答案在, 手机上看") << QStringLiteral("Home") << QStringList() << QStringLiteral("surface-1") << QStringLiteral("2 of 2");
        QTest::newRow("paywall, 1000 点") << QStringLiteral("paywall") << QStringList() << QStringLiteral("plan-card-0") << QStringLiteral("1 of 3");
        QTest::newRow("paywall, 10000 点") << QStringLiteral("paywall") << QStringList() << QStringLiteral("plan-card-2") << QStringLiteral("3 of 3");
    }
    void rowsArePlacedAmongTheRowsOfTheirList()
    {
        QFETCH(QString, screen);
        QFETCH(QStringList, presses);
        QFETCH(QString, row);
        QFETCH(QString, place);
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, screen));
        for (const QString &press : std::as_const(presses)) {
            QVERIFY2(actOn(walk.waitFor(qPrintable(press)), kPress), qPrintable(press));
        }
        QVERIFY(settledAt(walk, qPrintable(row)));
        QQuickItem *shown = walk.item(qPrintable(row));
        const QString found = placeOf(shown);
        QVERIFY2(found.startsWith(place + QStringLiteral(" in ")), qPrintable(row + QStringLiteral(": ") + found));
    }

    // Where a node stands, as a screen reader asks it of the window, of a list and of a row alike:
    // the window it shows in, its place among its parent's children (the index the parent gives
    // it), what lies at a point of it (at a row's centre, the row or a node inside the row). The
    // window reads active and tells which node holds the keyboard focus.
    void nodesTellWhereTheyStand()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("settings")));
        QVERIFY(QTest::qWaitForWindowActive(&walk.view));
        QVERIFY(settledAt(walk, "settings-row-language"));
        QQuickItem *row = walk.item("settings-row-language");
        QWindow *const shownIn = &walk.view;
        QAccessibleInterface *window = accessibleOf(shownIn);
        QAccessibleInterface *rowNode = accessibleOf(row);
        QAccessibleInterface *list = rowNode ? rowNode->parent() : nullptr;
        QVERIFY(window && list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(window->window(), shownIn);
        for (QAccessibleInterface *at = rowNode; at != window; at = at->parent()) {
            QAccessibleInterface *parent = at ? at->parent() : nullptr;
            QVERIFY2(parent, qPrintable(accessibleSummary(at) + QStringLiteral(" stands outside the window")));
            QCOMPARE(at->window(), shownIn);
            int place = -1;
            for (int i = 0; i < parent->childCount() && place < 0; ++i) {
                place = parent->child(i) == at ? i : -1;
            }
            QVERIFY2(place >= 0, qPrintable(accessibleSummary(at) + QStringLiteral(" is no child of ") + accessibleSummary(parent)));
            QCOMPARE(parent->indexOfChild(at), place);
        }
        const QPoint centre = rowNode->rect().center();
        for (QAccessibleInterface *from : {window, list}) {
            QAccessibleInterface *found = from->childAt(centre.x(), centre.y());
            QAccessibleInterface *at = found;
            while (at && at != rowNode && at != from) {
                at = at->parent();
            }
            QVERIFY2(at == rowNode, qPrintable(QStringLiteral("at the row's centre, %1 finds %2").arg(accessibleSummary(from), accessibleSummary(found))));
        }
        row->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(window->focusChild(), rowNode);
        QVERIFY(window->state().active);
    }

    // A status that a row of its own draws (each source's "等待声音" in the sound check) reads as
    // every static text reads: focusable, and taking the focus from a screen reader's or voice
    // control's SetFocus.
    void statusRowsReadAsStaticTexts()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("Home")));
        QQuickItem *home = walk.waitFor("home-screen");
        QQuickItem *start = walk.waitFor("start-interview");
        QVERIFY(home && start);
        WALK_TRY_VERIFY(start->isEnabled() && walk.settled());
        QVERIFY(actOn(start, kPress));
        QObject *soundCheck = nullptr;
        WALK_TRY_VERIFY((soundCheck = findOpenPopup(home, QStringLiteral("sound-check-dialog"))) && soundCheck->property("opened").toBool());
        QQuickItem *status = findShownItem(popupItemOf(soundCheck), QStringLiteral("sound-source-status"));
        QAccessibleInterface *node = accessibleOf(status);
        QVERIFY(node);
        QCOMPARE(node->role(), QAccessible::StaticText);
        QVERIFY2(node->state().focusable, qPrintable(accessibleSummary(node)));
        QCOMPARE(actionsOf(node), QStringList{QStringLiteral("SetFocus")});
    }

    // The resume opened from the materials page in its sheet at the window's right edge: Escape
    // closes it and gives the focus back to the row that opened it, also when a screen reader
    // pressed the row while the keyboard focus was on another control of the page (its press
    // moves no focus).
    void escapeFromResumeSheetRefocusesItsRow_data()
    {
        QTest::addColumn<QString>("focusedBefore");
        QTest::newRow("the row focused") << QStringLiteral("materials-resume-open-101");
        QTest::newRow("导入简历 focused") << QStringLiteral("materials-resume-import");
    }
    void escapeFromResumeSheetRefocusesItsRow()
    {
        QFETCH(QString, focusedBefore);
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(walk.startAtHome());
        QVERIFY(QTest::qWaitForWindowActive(&walk.view));
        walk.root->router()->go(QStringLiteral("/resumes"));
        QQuickItem *row = walk.waitFor("materials-resume-open-101");
        QVERIFY(row);
        WALK_TRY_VERIFY(walk.settled());
        QQuickItem *focus = walk.waitFor(focusedBefore.toUtf8().constData());
        QVERIFY(focus);
        focus->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(focus->hasActiveFocus());
        QVERIFY(actOn(row, kPress));
        QVERIFY(walk.waitFor("expanded-resume-detail-dialog"));
        WALK_TRY_VERIFY(walk.settled() && walk.item("resume-expanded-name"));
        QVERIFY(!row->hasActiveFocus());
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!walk.item("expanded-resume-detail-dialog"));
        WALK_TRY_VERIFY(walk.view.activeFocusItem() == row);
    }

    // A drawer, sheet or dialog that opens takes the keyboard focus onto a control of its own (a
    // screen reader's press moves no focus, and the page beneath reads disabled under it), however
    // it was opened; when it goes, the focus goes back to the control that opened it: the resume's
    // drawer, the resume's page on a phone's width, the knowledge base's entry dialog once saved,
    // the session's question sheet on a phone's width.
    void panelsTakeTheFocusAndGiveItBack_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("how");
        QTest::newRow("resume drawer, screen reader press") << QStringLiteral("resume drawer") << QStringLiteral("reader");
        QTest::newRow("resume drawer, Space") << QStringLiteral("resume drawer") << QStringLiteral("Space");
        QTest::newRow("resume page at 390 wide, screen reader press") << QStringLiteral("resume page") << QStringLiteral("reader");
        QTest::newRow("knowledge-base entry, saved") << QStringLiteral("knowledge-base entry") << QStringLiteral("reader");
        QTest::newRow("the imported resume's drawer") << QStringLiteral("imported resume") << QStringLiteral("reader");
        QTest::newRow("本场问题 at 390 wide, screen reader press") << QStringLiteral("question sheet") << QStringLiteral("reader");
    }
    void panelsTakeTheFocusAndGiveItBack()
    {
        QFETCH(QString, panel);
        QFETCH(QString, how);
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        const auto press = [&](QQuickItem *control) {
            if (how == QLatin1String("Space")) {
                control->forceActiveFocus(Qt::TabFocusReason);
                QTest::keyClick(&walk.view, Qt::Key_Space);
                return true;
            }
            return actOn(control, kPress);
        };
        if (panel == QLatin1String("question sheet")) {
            QVERIFY(openScreen(walk, QStringLiteral("live session")));
            walk.view.resize(390, 844);
            QQuickItem *opener = walk.waitFor("phone-question-counter");
            QVERIFY(opener);
            WALK_TRY_VERIFY(walk.settled() && opener->isEnabled());
            QVERIFY(press(opener));
            QObject *sheet = nullptr;
            WALK_TRY_VERIFY((sheet = findOpenPopupIn(walk.view, QStringLiteral("phone-question-sheet"))) && sheet->property("opened").toBool());
            QTRY_VERIFY2_WITH_TIMEOUT(focusedInside(walk.view, popupItemOf(sheet)), qPrintable(focusDescription(walk.view)), kPatience);
            QTest::keyClick(&walk.view, Qt::Key_Escape);
            WALK_TRY_VERIFY(!sheet->property("visible").toBool());
            QTRY_VERIFY2_WITH_TIMEOUT(walk.view.activeFocusItem() == opener, qPrintable(focusDescription(walk.view)), kPatience);
            walk.view.resize(1280, 720);
            QVERIFY(endLiveSession(walk));
            return;
        }
        // The file dialog opens in the home folder, where the imported resume lies.
        const HomeFolder home({QStringLiteral("resume.pdf")}, "%PDF-1.4\n%demo resume\n");
        QVERIFY(home.ready());
        walk.signInBeforeStart();
        QVERIFY(walk.start());
        QVERIFY(QTest::qWaitForWindowActive(&walk.view));
        if (panel == QLatin1String("resume page")) {
            walk.view.resize(390, 844);
        }
        QVERIFY(walk.waitFor("home-screen"));
        WALK_TRY_VERIFY(walk.settled());
        walk.root->router()->go(QStringLiteral("/resumes"));
        QQuickItem *opener = walk.waitFor(panel == QLatin1String("knowledge-base entry") ? "materials-knowledge-base-manual-add"
                                          : panel == QLatin1String("imported resume")    ? "materials-resume-import"
                                                                                         : "materials-resume-open-101");
        QVERIFY(opener);
        // Once the page has read what it shows, its controls act.
        WALK_TRY_VERIFY(walk.settled() && walk.item("materials-resume-open-101") && !accessibleOf(opener)->state().disabled);
        // The focus rests on another control of the page before the press.
        QQuickItem *elsewhere = walk.waitFor(panel == QLatin1String("imported resume") ? "materials-jd-create" : "materials-resume-import");
        QVERIFY(elsewhere);
        elsewhere->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(press(opener));
        if (panel == QLatin1String("imported resume")) {
            // The file chosen in the file dialog, imported; the imported resume opens in the drawer.
            QQuickItem *row = walk.waitFor("file-open-row-resume.pdf");
            QVERIFY(row);
            QVERIFY(actOn(row, kPress));
            QQuickItem *accept = walk.waitFor("file-open-accept");
            QVERIFY(accept);
            WALK_TRY_VERIFY(accept->isEnabled() && !accessibleOf(accept)->state().disabled);
            QVERIFY(actOn(accept, kPress));
        }
        if (panel == QLatin1String("resume drawer") || panel == QLatin1String("imported resume")) {
            QQuickItem *drawer = walk.waitFor("expanded-resume-detail-dialog");
            QVERIFY(drawer);
            WALK_TRY_VERIFY(walk.settled() && walk.item("resume-expanded-name"));
            QTRY_VERIFY2_WITH_TIMEOUT(focusedInside(walk.view, drawer), qPrintable(focusDescription(walk.view)), kPatience);
            QVERIFY2(!accessibleOf(walk.view.activeFocusItem())->state().disabled, qPrintable(accessibleSummary(accessibleOf(walk.view.activeFocusItem()))));
            QTest::keyClick(&walk.view, Qt::Key_Escape);
            WALK_TRY_VERIFY(!walk.item("expanded-resume-detail-dialog"));
        } else if (panel == QLatin1String("resume page")) {
            QVERIFY(walk.waitFor("resume-display-screen"));
            WALK_TRY_VERIFY(walk.settled() && walk.item("resume-display-screen"));
            QTest::keyClick(&walk.view, Qt::Key_Escape);
            WALK_TRY_VERIFY(!walk.item("resume-display-screen") && walk.settled());
        } else {
            QObject *dialog = nullptr;
            WALK_TRY_VERIFY((dialog = findOpenPopupIn(walk.view, QStringLiteral("knowledge-base-item-dialog"))) && dialog->property("opened").toBool());
            QTRY_VERIFY2_WITH_TIMEOUT(focusedInside(walk.view, popupItemOf(dialog)), qPrintable(focusDescription(walk.view)), kPatience);
            for (const auto &[field, text] : {std::pair{"knowledge-base-item-question-field", "离职原因"},
                                              std::pair{"knowledge-base-item-answer-field", "想在更大的团队里做基础服务。"}}) {
                QQuickItem *input = findShownItem(walk.waitFor(field), QStringLiteral("field-input"));
                QVERIFY(input);
                QVERIFY(input->setProperty("text", QString::fromUtf8(text)));
            }
            QVERIFY(actOn(walk.waitFor("knowledge-base-item-save"), kPress));
            WALK_TRY_VERIFY(!walk.item("knowledge-base-item-dialog-page") && walk.settled());
        }
        QTRY_VERIFY2_WITH_TIMEOUT(walk.view.activeFocusItem() == opener, qPrintable(focusDescription(walk.view)), kPatience);
        QVERIFY(isFocusedControl(opener));
    }

    // After a live session, the materials page's file dialog over a folder that other programs
    // change meanwhile (a file written at the top of its list and removed again, many times): the
    // keyboard stays on a row of the list, and nothing warns (init fails the test on any warning).
    void fileDialogAfterALiveSessionOverAChangingFolder()
    {
        const ScreenReaderOn screenReader;
        QStringList pdfs;
        for (int i = 10; i < 50; ++i) {
            pdfs << QStringLiteral("resume-%1.pdf").arg(i);
        }
        const HomeFolder home(pdfs);
        QVERIFY(home.ready());
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("live session")));
        QVERIFY(endLiveSession(walk));
        QVERIFY(actOn(walk.waitFor("desktop-back"), kPress));
        WALK_TRY_VERIFY(walk.location() == QStringLiteral("/") && walk.item("home-screen") && walk.settled());
        QVERIFY(actOn(walk.waitFor("sidebar-entry-/resumes"), kPress));
        QQuickItem *import = walk.waitFor("materials-resume-import");
        QVERIFY(import);
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(actOn(import, kPress));
        QQuickItem *first = nullptr;
        WALK_TRY_VERIFY((first = walk.item("file-open-row-resume-10.pdf")) && walk.view.activeFocusItem() == first);
        QTest::keyClick(&walk.view, Qt::Key_Down);
        for (int round = 0; round < 12; ++round) {
            const QString name = QStringLiteral("0-%1.pdf").arg(round);
            QVERIFY(home.addPdf(name));
            WALK_TRY_VERIFY(walk.item(qPrintable(QStringLiteral("file-open-row-") + name)));
            QVERIFY(QFile::remove(home.filePath(name)));
            WALK_TRY_VERIFY(!walk.item(qPrintable(QStringLiteral("file-open-row-") + name)) && walk.item("file-open-row-resume-10.pdf"));
        }
        QTRY_VERIFY2_WITH_TIMEOUT(walk.view.activeFocusItem() && walk.view.activeFocusItem()->objectName().startsWith(QLatin1String("file-open-row-")),
                                  qPrintable(focusDescription(walk.view)), kPatience);
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!walk.item("file-open-list"));
        WALK_TRY_VERIFY(walk.view.activeFocusItem() == import);
    }

    // The first-run flow's steps take the keyboard focus as they come: the import page's "导入简历"
    // as the flow opens, and after the file dialog (which gives the focus back to its opener as it
    // closes) the job step's first control, though the opener went with its page.
    void onboardingStepsTakeTheFocusPastTheFileDialog()
    {
        const ScreenReaderOn screenReader;
        const HomeFolder home({QStringLiteral("resume.pdf")});
        QVERIFY(home.ready());
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("onboarding")));
        QQuickItem *import = walk.waitFor("onboarding-import-button");
        QVERIFY(import);
        QTRY_VERIFY2_WITH_TIMEOUT(walk.view.activeFocusItem() == import, qPrintable(focusDescription(walk.view)), kPatience);
        QVERIFY(actOn(import, kPress));
        QQuickItem *row = nullptr;
        WALK_TRY_VERIFY((row = walk.item("file-open-row-resume.pdf")) && walk.view.activeFocusItem() == row);
        // Enter on a file chooses it and opens it.
        QTest::keyClick(&walk.view, Qt::Key_Return);
        WALK_TRY_VERIFY(!walk.item("file-open-list"));
        QQuickItem *first = walk.waitFor("onboarding-preset-backend-engineer");
        QVERIFY(first);
        QTRY_VERIFY2_WITH_TIMEOUT(walk.view.activeFocusItem() == first && isFocusedControl(first) && walk.settled(), qPrintable(focusDescription(walk.view)),
                                  kPatience);
    }

    // The low-balance card of a live session offers "购买点数" as a button with a press, which opens
    // the purchase as a tap does; the layer the card shows in is a notification with a name, as is
    // the toasts' ("已经是最新版本了" after the settings' update check), never a dialog; the toasts'
    // layer is named with the message it shows.
    void cardsAndToastsReadAsNotificationsWithTheirActions()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        auto &users = walk.cloud.area<FakeUserCloud>();
        const auto account = users.accountOfPhone(kDemoPhone);
        QVERIFY(account);
        // Under two minutes of the session's rate, charged slowly enough not to run out meanwhile.
        users.addPoints(account->userId, 15 - account->point);
        playInterviewsScripted(walk.cloud, 1, 0.0);
        QVERIFY(walk.startAtHome());
        QQuickItem *start = walk.waitFor("start-interview");
        QVERIFY(start);
        WALK_TRY_VERIFY(start->isEnabled() && walk.settled());
        QVERIFY(actOn(start, kPress));
        QVERIFY(actOn(walk.waitFor("sound-check-skip"), kPress));
        QVERIFY(walk.waitFor("interview-screen"));
        walk.sendSystemAudio();
        QQuickItem *card = walk.waitFor("top-notification-card");
        QVERIFY(card);
        QCOMPARE(card->property("card").value<QObject *>()->property("title").toString(), QStringLiteral("点数即将用完"));
        QStringList problems;
        QTRY_VERIFY2_WITH_TIMEOUT((problems = noticeProblems(walk.view)).isEmpty(), qPrintable(problems.join(u'\n')), 5000);
        QAccessibleInterface *buy = findAccessibleUnder(accessibleNodeOf(card), [](QAccessibleInterface *node) {
            return node->role() == QAccessible::Button && node->text(QAccessible::Name) == QStringLiteral("购买点数");
        });
        QVERIFY(buy);
        buy->actionInterface()->doAction(kPress);
        WALK_TRY_VERIFY(walk.item("paywall-plans-step"));
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!walk.item("paywall-plans-step") && walk.settled());
        QVERIFY(endLiveSession(walk));

        QVERIFY(actOn(walk.waitFor("desktop-back"), kPress));
        WALK_TRY_VERIFY(walk.location() == QStringLiteral("/") && walk.item("home-screen") && walk.settled());
        QVERIFY(actOn(walk.waitFor("sidebar-entry-/settings"), kPress));
        QVERIFY(actOn(walk.waitFor("settings-row-check-update"), kPress));
        WALK_TRY_VERIFY(findOpenPopupIn(walk.view, QStringLiteral("toast-layer")) && readsText(walk.view.contentItem(), QStringLiteral("已经是最新版本了")));
        // While the toast shows (it goes by itself after a few seconds).
        problems = noticeProblems(walk.view);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The font size slider: Home and End take it to its ends (0.8 and 1.5), as the arrows take it
    // a step.
    void fontSliderHomeAndEnd()
    {
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("font page")));
        QQuickItem *slider = walk.waitFor("font-size-slider");
        QVERIFY(slider);
        QObject *fontState = walk.waitFor("font-size-screen")->property("st").value<QObject *>();
        QVERIFY(fontState);
        slider->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&walk.view, Qt::Key_End);
        WALK_TRY_COMPARE(fontState->property("pendingScale").toDouble(), 1.5);
        QCOMPARE(slider->property("value").toDouble(), 1.5);
        QTest::keyClick(&walk.view, Qt::Key_Home);
        WALK_TRY_COMPARE(fontState->property("pendingScale").toDouble(), 0.8);
        QCOMPARE(slider->property("value").toDouble(), 0.8);
        QTest::keyClick(&walk.view, Qt::Key_Right);
        QVERIFY(fontState->property("pendingScale").toDouble() > 0.8);
    }

    // Titles read as headings: the written-test relay's page, the live session's settings sheet
    // and, on a phone's width, its question sheet. The session's "自动跳转到新问题" keeps one name
    // whatever its state, which reads as checked or not.
    void titlesAreHeadingsAndASwitchKeepsItsName()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("written test")));
        WALK_TRY_VERIFY(accessibleTextsOf(walk.view, QAccessible::Heading).contains(QStringLiteral("笔试截图转发")));
        QVERIFY(actOn(walk.waitFor("pc-relay-back"), kPress));

        WALK_TRY_VERIFY(walk.item("start-interview") && walk.settled() && walk.item("start-interview")->isEnabled());
        QVERIFY(actOn(walk.item("start-interview"), kPress));
        QVERIFY(actOn(walk.waitFor("sound-check-skip"), kPress));
        QVERIFY(walk.waitFor("interview-screen"));
        walk.sendSystemAudio();
        QVERIFY(walk.waitFor("desktop-question-row-1"));
        QVERIFY(actOn(walk.waitFor("desktop-settings"), kPress));
        QObject *sheet = nullptr;
        WALK_TRY_VERIFY((sheet = findOpenPopupIn(walk.view, QStringLiteral("in-session-settings-sheet"))) && sheet->property("opened").toBool());
        QVERIFY2(accessibleTextsOf(walk.view, QAccessible::Heading).contains(QStringLiteral("设置")), qPrintable(accessibleTreeDump(popupItemOf(sheet))));
        QQuickItem *autoJump = walk.waitFor("in-session-auto-jump");
        QVERIFY(autoJump);
        for (const bool checked : {false, true, false}) {
            QAccessibleInterface *node = accessibleOf(autoJump);
            WALK_TRY_COMPARE(node->state().checked, checked);
            QCOMPARE(node->text(QAccessible::Name), QStringLiteral("自动跳转到新问题"));
            QVERIFY(actOn(autoJump, kToggle));
        }
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!sheet->property("visible").toBool());

        walk.view.resize(390, 844);
        QQuickItem *counter = walk.waitFor("phone-question-counter");
        QVERIFY(counter);
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(actOn(counter, kPress));
        WALK_TRY_VERIFY((sheet = findOpenPopupIn(walk.view, QStringLiteral("phone-question-sheet"))) && sheet->property("opened").toBool());
        QVERIFY2(accessibleTextsOf(walk.view, QAccessible::Heading).contains(QStringLiteral("本场问题")), qPrintable(accessibleTreeDump(popupItemOf(sheet))));
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!sheet->property("visible").toBool());
        walk.view.resize(1280, 720);
        QVERIFY(endLiveSession(walk));
    }

    // The settings screen as a screen reader reads it: its rows' table; the language dialog reads
    // the language in use checked (and only it), also to a screen reader started while it is
    // shown, and blocks the screen behind it; Escape gives the focus back to the row that opened
    // it. The font size screen's slider reports its range, 0.8 to 1.5, and a value the screen
    // reader sets is the one the screen shows.
    void settingsByScreenReader()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(walk.startAtHome());
        QVERIFY(actOn(walk.waitFor("sidebar-entry-/settings"), kPress));
        QQuickItem *screen = walk.waitFor("settings-screen");
        QVERIFY(screen);
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        const QList<AccessibleRow> rows{
            {QStringLiteral("settings-row-account-security"), QAccessible::ListItem, QStringLiteral("账号与安全"), {kPress}},
            {QStringLiteral("settings-row-language"), QAccessible::ListItem, QStringLiteral("语言"), {kPress}},
            {QStringLiteral("settings-row-font-size"), QAccessible::ListItem, QStringLiteral("字体"), {kPress}},
        };
        const QStringList differences = accessibleTableMismatches(walk.view.contentItem(), rows);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));

        QQuickItem *languageRow = walk.waitFor("settings-row-language");
        languageRow->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&walk.view, Qt::Key_Return);
        QObject *dialog = nullptr;
        WALK_TRY_VERIFY((dialog = findOpenPopup(screen, QStringLiteral("settings-language-dialog"))));
        QAccessible::setActive(false);
        QAccessible::setActive(true);
        const QList<AccessibleRow> languages{
            {QStringLiteral("language-item-zh"), QAccessible::ListItem, QStringLiteral("中文"), {kPress}, checkedWhen(true)},
            {QStringLiteral("language-item-en"), QAccessible::ListItem, QStringLiteral("English"), {kPress}, checkedWhen(false)},
        };
        WALK_TRY_VERIFY(findAccessible(walk.view, QStringLiteral("language-item-en")));
        const QStringList languageDifferences = accessibleTableMismatches(walk.view.contentItem(), languages);
        QVERIFY2(languageDifferences.isEmpty(), qPrintable(languageDifferences.join(u'\n')));
        const QStringList behind = actionableOutside(walk.view, popupItemOf(dialog));
        QVERIFY2(behind.isEmpty(), qPrintable(behind.join(u'\n')));
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!dialog->property("visible").toBool());
        WALK_TRY_VERIFY(walk.view.activeFocusItem() == languageRow);

        // Only a slider has a value to report: a row has none.
        QVERIFY(!accessibleOf(walk.waitFor("settings-row-font-size"))->valueInterface());
        QVERIFY(actOn(walk.waitFor("settings-row-font-size"), kPress));
        QQuickItem *slider = walk.waitFor("font-size-slider");
        QVERIFY(slider);
        QAccessibleInterface *node = accessibleOf(slider);
        QVERIFY(node && node->valueInterface());
        QCOMPARE(node->role(), QAccessible::Slider);
        QCOMPARE(node->valueInterface()->minimumValue().toDouble(), 0.8);
        QCOMPARE(node->valueInterface()->maximumValue().toDouble(), 1.5);
        QCOMPARE(node->valueInterface()->currentValue().toDouble(), 1.0);
        node->valueInterface()->setCurrentValue(1.5);
        QObject *fontState = walk.waitFor("font-size-screen")->property("st").value<QObject *>();
        QVERIFY(fontState);
        WALK_TRY_COMPARE(fontState->property("pendingScale").toDouble(), 1.5);
    }


    // The materials page, a resume and the knowledge base as a screen reader meets them: each
    // control's role, name, actions and state, the resume's texts, the current resume and report
    // checked in their menus, and the knowledge base's rows and the body of its delete dialog.
    void materialsResumeAndKnowledgeBaseByScreenReader()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(walk.startAtHome());
        QVERIFY(actOn(walk.waitFor("sidebar-entry-/resumes"), kPress));
        WALK_TRY_COMPARE(walk.location(), QStringLiteral("/resumes"));
        QQuickItem *materials = walk.waitFor("materials-screen");
        QVERIFY(materials);
        QVERIFY(walk.waitFor("materials-resume-open-101"));
        QVERIFY(walk.waitFor("materials-knowledge-base-item-2"));
        QVERIFY(walk.waitFor("materials-jd-701"));
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        const QStringList press{kPress};
        QStringList wrong = accessibleTableMismatches(materials, {
            {QStringLiteral("materials-knowledge-base-expand"), QAccessible::Button, QStringLiteral("扩容"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("materials-knowledge-base-progress"), QAccessible::ProgressBar, QStringLiteral("已用 3 / 50 条"), {}, {}},
            {QStringLiteral("materials-knowledge-base-item-0"), QAccessible::ListItem, QStringLiteral("介绍一下你自己"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("materials-knowledge-base-item-1"), QAccessible::ListItem, QStringLiteral("你为什么想加入我们？"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("materials-knowledge-base-item-2"), QAccessible::ListItem, QStringLiteral("说说一次慢查询的排查过程。"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("materials-knowledge-base-see-all"), QAccessible::Button, QStringLiteral("全部 3 条"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("materials-knowledge-base-import"), QAccessible::Button, QStringLiteral("导入文件"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("materials-knowledge-base-manual-add"), QAccessible::Button, QStringLiteral("手动添加"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("materials-resume-import"), QAccessible::Button, QStringLiteral("导入简历"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("materials-resume-open-101"), QAccessible::ListItem, QStringLiteral("后端工程师简历"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("materials-resume-menu-101"), QAccessible::Button, QStringLiteral("更多 后端工程师简历"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("materials-resume-open-102"), QAccessible::ListItem, QStringLiteral("Product manager resume"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("materials-resume-menu-102"), QAccessible::Button, QStringLiteral("更多 Product manager resume"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("materials-jd-create"), QAccessible::Button, QStringLiteral("添加岗位"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("materials-jd-701"), QAccessible::ListItem, QStringLiteral("后端开发工程师 · 示例科技"), press, {QStringLiteral("focusable")}},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("Materials:\n") + wrong.join(u'\n')));
        QStringList missing = controlsWithoutAction(walk.view);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("Materials:\n") + missing.join(u'\n')));

        // A resume, opened by its row's press: its controls, its tabs' selection, and its texts.
        QVERIFY(actOn(walk.item("materials-resume-open-101"), kPress));
        QQuickItem *view = walk.waitFor("resume-expanded-content");
        QVERIFY(view);
        QVERIFY(walk.waitFor("resume-expanded-name"));
        WALK_TRY_VERIFY(walk.settled());
        // The analysis tab's name tells the report's state once it is known.
        WALK_TRY_VERIFY(accessibleNodeOf(walk.item("resume-workspace-analysis-tab"))->text(QAccessible::Name).startsWith(QStringLiteral("面试官视角 · ")));
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        wrong = accessibleTableMismatches(walk.view.contentItem(), {
            {QStringLiteral("resume-switcher"), QAccessible::Button, QStringLiteral("后端工程师简历，切换简历"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("resume-detail-start-interview"), QAccessible::Button, QStringLiteral("带这份简历去面试"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("resume-detail-close"), QAccessible::Button, QStringLiteral("关闭"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("resume-workspace-tabs"), QAccessible::PageTabList, QStringLiteral("简历详情"), {}, {}},
            {QStringLiteral("resume-workspace-content-tab"), QAccessible::PageTab, QStringLiteral("简历内容"), press,
             {QStringLiteral("focusable"), QStringLiteral("selected")}},
            {QStringLiteral("resume-workspace-analysis-tab"), QAccessible::PageTab, QStringLiteral("面试官视角 · 已有报告 · 最近更新未完成"), press,
             {QStringLiteral("focusable"), QStringLiteral("!selected")}},
            {QStringLiteral("resume-nav-personal-info"), QAccessible::Button, QStringLiteral("跳转到个人信息"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("resume-nav-experience"), QAccessible::Button, QStringLiteral("跳转到工作经历"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("resume-nav-custom-0"), QAccessible::Button, QStringLiteral("跳转到专业技能"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("resume-expanded-edit-personal-info"), QAccessible::Button, QStringLiteral("编辑个人信息"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("resume-expanded-edit-experience"), QAccessible::Button, QStringLiteral("编辑工作经历"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("resume-expanded-add-custom-section"), QAccessible::Button, QStringLiteral("添加自定义模块"), press, {QStringLiteral("focusable")}},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("Resume:\n") + wrong.join(u'\n')));
        for (const QString &text : {QStringLiteral("演示用户"), QStringLiteral("星河科技"), QStringLiteral("高级后端工程师"),
                                    QStringLiteral("负责订单与支付服务的拆分和重构，接口平均延迟降低 40%。"), QStringLiteral("云帆网络"),
                                    QStringLiteral("华东理工大学"), QStringLiteral("计算机科学与技术 本科"), QStringLiteral("实时风控平台"),
                                    QStringLiteral("基于流式计算的交易风控，规则热更新，命中后 200 毫秒内拦截。"),
                                    QStringLiteral("Go、C++、MySQL、Redis、Kafka、Kubernetes")}) {
            QVERIFY2(readsText(view, text), qPrintable(text + QStringLiteral(" is not read; the tree:\n") + accessibleTreeDump(view)));
        }
        // The analysis history: the report shown is the one checked entry of its menu.
        QVERIFY(actOn(walk.item("resume-detail-history-menu"), kPress));
        QList<QQuickItem *> attempts;
        WALK_TRY_VERIFY((attempts = shownItemsNamedFrom(walk.view.contentItem(), QStringLiteral("resume-history-entry-"))).size() == 3);
        QStringList checkedAttempts;
        for (QQuickItem *attempt : std::as_const(attempts)) {
            QAccessibleInterface *node = accessibleNodeOf(attempt);
            QVERIFY(node);
            if (node->state().checked) {
                checkedAttempts << node->text(QAccessible::Name);
            }
        }
        QCOMPARE(checkedAttempts.size(), 1);
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(shownItemsNamedFrom(walk.view.contentItem(), QStringLiteral("resume-history-entry-")).isEmpty());

        // The switcher's menu: the resume shown is the checked one; another's press switches.
        QVERIFY(actOn(walk.item("resume-switcher"), kPress));
        QVERIFY(walk.waitFor("resume-switcher-entry-102"));
        wrong = accessibleTableMismatches(walk.view.contentItem(), {
            {QStringLiteral("resume-switcher-entry-101"), QAccessible::MenuItem, QStringLiteral("后端工程师简历"), press, {QStringLiteral("checked")}},
            {QStringLiteral("resume-switcher-entry-102"), QAccessible::MenuItem, QStringLiteral("Product manager resume"), press, {QStringLiteral("!checked")}},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("Resume switcher:\n") + wrong.join(u'\n')));
        QVERIFY(actOn(walk.item("resume-switcher-entry-102"), kPress));
        WALK_TRY_COMPARE(accessibleNodeOf(walk.item("resume-switcher"))->text(QAccessible::Name),
                         QStringLiteral("Product manager resume，切换简历"));
        QVERIFY(actOn(walk.item("resume-switcher"), kPress));
        QVERIFY(walk.waitFor("resume-switcher-entry-101"));
        WALK_TRY_VERIFY(accessibleNodeOf(walk.item("resume-switcher-entry-102"))->state().checked);
        QVERIFY(!accessibleNodeOf(walk.item("resume-switcher-entry-101"))->state().checked);
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!walk.item("resume-switcher-entry-101"));

        // The knowledge base: every row is reached by Tab and pressed, and its "更多" names it.
        // (The page is out of reach until the resume's sheet has gone.)
        QVERIFY(actOn(walk.waitFor("resume-detail-close"), kPress));
        WALK_TRY_VERIFY(!walk.item("expanded-resume-detail-dialog"));
        QQuickItem *seeAll = walk.waitFor("materials-knowledge-base-see-all");
        QVERIFY(seeAll);
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(actOn(seeAll, kPress));
        QQuickItem *knowledgeBase = walk.waitFor("knowledge-base-screen");
        QVERIFY(knowledgeBase);
        WALK_TRY_VERIFY(walk.settled());
        const QStringList questions{QStringLiteral("介绍一下你自己"), QStringLiteral("你为什么想加入我们？"), QStringLiteral("说说一次慢查询的排查过程。")};
        QList<QQuickItem *> rows;
        WALK_TRY_VERIFY((rows = knowledgeBaseRows(knowledgeBase)).size() == questions.size());
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        for (QQuickItem *row : std::as_const(rows)) {
            const QString question = row->property("question").toString();
            QVERIFY2(questions.contains(question), qPrintable(question));
            QAccessibleInterface *node = accessibleNodeOf(row);
            QVERIFY(node);
            QCOMPARE(node->role(), QAccessible::ListItem);
            QCOMPARE(node->text(QAccessible::Name), question);
            QVERIFY2(node->state().focusable, qPrintable(accessibleSummary(node)));
            QVERIFY(node->actionInterface() && node->actionInterface()->actionNames().contains(kPress));
            QAccessibleInterface *menu = accessibleNodeOf(findShownItem(row, QStringLiteral("knowledge-base-item-menu")));
            QVERIFY(menu);
            QCOMPARE(menu->role(), QAccessible::Button);
            QCOMPARE(menu->text(QAccessible::Name), QStringLiteral("更多 ") + question);
        }
        missing = controlsWithoutAction(walk.view);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("Knowledge base:\n") + missing.join(u'\n')));
        // Tab reaches the rows.
        QQuickItem *firstRow = rows.constFirst();
        bool reached = false;
        for (int i = 0; i < 80 && !reached; ++i) {
            QTest::keyClick(&walk.view, Qt::Key_Tab);
            reached = firstRow->hasActiveFocus();
        }
        QVERIFY2(reached, "Tab never reaches the knowledge base's rows");

        // Its "更多" → "删除" asks in a dialog whose question is read.
        QVERIFY(actOn(findShownItem(firstRow, QStringLiteral("knowledge-base-item-menu")), kPress));
        // The menu's entry is found as a screen reader finds it, by its name in the window's tree.
        QObject *rowMenu = nullptr;
        WALK_TRY_VERIFY((rowMenu = findOpenPopup(knowledgeBase, QStringLiteral("knowledge-base-item-menu-popup"))));
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        QAccessibleInterface *deleteEntry = accessibleNamed(walk.view, QStringLiteral("删除"));
        QVERIFY2(deleteEntry, qPrintable(accessibleTreeDump(popupItemOf(rowMenu))));
        QCOMPARE(deleteEntry->role(), QAccessible::MenuItem);
        QVERIFY(deleteEntry->actionInterface() && deleteEntry->actionInterface()->actionNames().contains(kPress));
        deleteEntry->actionInterface()->doAction(kPress);
        QObject *dialog = nullptr;
        WALK_TRY_VERIFY((dialog = findOpenPopup(knowledgeBase, QStringLiteral("knowledge-base-delete"))));
        QQuickItem *dialogItem = dialog->property("contentItem").value<QQuickItem *>();
        QVERIFY(dialogItem);
        QVERIFY2(readsText(dialogItem->parentItem(), QStringLiteral("确定要删除这个知识条目吗？")),
                 qPrintable(accessibleTreeDump(dialogItem->parentItem())));
        QVERIFY(actOn(walk.waitFor("knowledge-base-delete-cancel"), kPress));
        WALK_TRY_VERIFY(!findOpenPopup(knowledgeBase, QStringLiteral("knowledge-base-delete")));
        QCOMPARE(knowledgeBaseRows(knowledgeBase).size(), questions.size());
    }

    // Where the keyboard focus goes when a screen reader's user works the popups by their press
    // actions alone (which move no focus): Escape from Home's resume picker gives it to "更换",
    // from the language picker over the session settings sheet to the sheet's "语言" row; the
    // account menu's one entry takes it and Escape gives it back to the footer; the logout
    // confirmation opens on "取消", and closing it gives the focus back to the footer that opened
    // the menu.
    void focusGoesBackToWhatOpenedEachPopup()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QQuickItem *home = walk.startAtHome();
        QVERIFY(home);
        const auto focused = [&walk] { return walk.view.activeFocusItem() ? walk.view.activeFocusItem()->objectName() : QString(); };

        QVERIFY(actOn(walk.waitFor("resume-row-action"), kPress));
        WALK_TRY_VERIFY(findOpenPopup(home, QStringLiteral("resume-picker")));
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!findOpenPopup(home, QStringLiteral("resume-picker")));
        WALK_TRY_COMPARE(focused(), QStringLiteral("resume-row-action"));

        QVERIFY(actOn(walk.waitFor("card-settings-row-action"), kPress));
        WALK_TRY_VERIFY(openSessionSettings(home));
        QVERIFY(actOn(walk.waitFor("settings-language"), kPress));
        WALK_TRY_VERIFY(findOpenPopup(home, QStringLiteral("language-picker")));
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!findOpenPopup(home, QStringLiteral("language-picker")));
        WALK_TRY_COMPARE(focused(), QStringLiteral("settings-language"));
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!openSessionSettings(home));
        WALK_TRY_COMPARE(focused(), QStringLiteral("card-settings-row-action"));

        // The account menu, by the screen reader's press and then by the keyboard.
        QQuickItem *footer = walk.waitFor("sidebar-user-footer");
        QVERIFY(footer);
        QVERIFY(actOn(footer, kPress));
        QQuickItem *logout = walk.waitFor("sidebar-logout");
        QVERIFY(logout);
        QCOMPARE(logout->height(), 42.0);
        WALK_TRY_COMPARE(focused(), QStringLiteral("sidebar-logout"));
        QCOMPARE(accessibleOf(logout)->role(), QAccessible::MenuItem);
        QVERIFY(accessibleOf(logout)->state().focused);
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Up}) {
            QTest::keyClick(&walk.view, key);
            QCOMPARE(focused(), QStringLiteral("sidebar-logout"));
        }
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!walk.item("sidebar-logout"));
        WALK_TRY_COMPARE(focused(), QStringLiteral("sidebar-user-footer"));
        QTest::keyClick(&walk.view, Qt::Key_Space);
        WALK_TRY_COMPARE(focused(), QStringLiteral("sidebar-logout"));
        QTest::keyClick(&walk.view, Qt::Key_Return);
        WALK_TRY_VERIFY(findOpenPopup(home, QStringLiteral("sidebar-logout-dialog")) || walk.item("sidebar-logout-cancel"));
        WALK_TRY_COMPARE(focused(), QStringLiteral("sidebar-logout-cancel"));
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!walk.item("sidebar-logout-cancel"));
        WALK_TRY_COMPARE(focused(), QStringLiteral("sidebar-user-footer"));
        QCOMPARE(walk.location(), QStringLiteral("/"));
    }

    // A knowledge-base entry deleted by a screen reader's presses alone: the confirmation opens on
    // "取消"; once the entry has gone the focus is on the next entry, not on the window.
    void deletingAnEntryKeepsTheFocusInTheList()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(walk.startAtHome());
        walk.root->router()->go(QStringLiteral("/resumes"));
        QQuickItem *seeAll = walk.waitFor("materials-knowledge-base-see-all");
        QVERIFY(seeAll);
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(actOn(seeAll, kPress));
        QQuickItem *knowledgeBase = walk.waitFor("knowledge-base-screen");
        QVERIFY(knowledgeBase);
        WALK_TRY_VERIFY(walk.settled());
        QList<QQuickItem *> rows;
        WALK_TRY_VERIFY((rows = knowledgeBaseRows(knowledgeBase)).size() == 3);
        const QString nextQuestion = rows.at(1)->property("question").toString();

        QVERIFY(actOn(findShownItem(rows.constFirst(), QStringLiteral("knowledge-base-item-menu")), kPress));
        WALK_TRY_VERIFY(findOpenPopup(knowledgeBase, QStringLiteral("knowledge-base-item-menu-popup")));
        QVERIFY(actOn(walk.waitFor("knowledge-base-item-delete"), kPress));
        WALK_TRY_VERIFY(findOpenPopup(knowledgeBase, QStringLiteral("knowledge-base-delete")));
        WALK_TRY_VERIFY(walk.view.activeFocusItem() == walk.item("knowledge-base-delete-cancel"));
        QVERIFY(accessibleOf(walk.view.activeFocusItem())->state().focused);
        QVERIFY(actOn(walk.item("knowledge-base-delete-confirm"), kPress));
        WALK_TRY_VERIFY(!findOpenPopup(knowledgeBase, QStringLiteral("knowledge-base-delete")));
        WALK_TRY_VERIFY(knowledgeBaseRows(knowledgeBase).size() == 2);
        // The entry after the deleted one, or its "更多".
        QQuickItem *next = knowledgeBaseRows(knowledgeBase).constFirst();
        QCOMPARE(next->property("question").toString(), nextQuestion);
        const auto onNext = [&walk, next] {
            QQuickItem *at = walk.view.activeFocusItem();
            return at && (at == next || next->isAncestorOf(at));
        };
        if (!QTest::qWaitFor(onNext, kPatience)) {
            QQuickItem *at = walk.view.activeFocusItem();
            QFAIL(qPrintable(QStringLiteral("the focus is on %1 (%2)").arg(at ? at->objectName() : QStringLiteral("nothing"), at ? QString::fromLatin1(at->metaObject()->className()) : QString())));
        }
        QVERIFY(accessibleOf(walk.view.activeFocusItem())->state().focused);
    }

    // The resume sheet and the file dialog block what lies behind them: nothing of the page reads
    // actionable to a screen reader and a press on the page's "手动添加" opens nothing; Tab goes
    // round the sheet's own controls. The file dialog, opened by "导入简历", speaks Chinese, lists the
    // folder's entries in a list named by the folder, and closing it gives the focus back to "导入简历".
    void panelsAndTheFileDialogBlockThePageBehind()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(walk.startAtHome());
        walk.root->router()->go(QStringLiteral("/resumes"));
        QQuickItem *row = walk.waitFor("materials-resume-open-101");
        QVERIFY(row);
        WALK_TRY_VERIFY(walk.settled());
        QQuickItem *manualAdd = walk.waitFor("materials-knowledge-base-manual-add");
        QVERIFY(manualAdd);

        QVERIFY(actOn(row, kPress));
        QQuickItem *sheet = walk.waitFor("expanded-resume-detail-dialog");
        QVERIFY(sheet);
        WALK_TRY_VERIFY(walk.settled() && walk.item("resume-expanded-name"));
        QStringList behind = actionableOutside(walk.view, sheet);
        QVERIFY2(behind.isEmpty(), qPrintable(behind.join(u'\n')));
        QVERIFY(accessibleOf(manualAdd)->state().disabled);
        actOn(manualAdd, kPress);
        QCoreApplication::processEvents();
        QVERIFY(!walk.item("knowledge-base-item-dialog"));
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(&walk.view, Qt::Key_Tab);
            QQuickItem *at = walk.view.activeFocusItem();
            QVERIFY2(at && sheet->isAncestorOf(at), qPrintable(QStringLiteral("Tab %1 left the sheet for %2").arg(i).arg(at ? at->objectName() : QString())));
        }
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!walk.item("expanded-resume-detail-dialog"));
        WALK_TRY_VERIFY(!accessibleOf(manualAdd)->state().disabled);

        QQuickItem *import = walk.waitFor("materials-resume-import");
        QVERIFY(import);
        QVERIFY(actOn(import, kPress));
        QQuickItem *dialog = nullptr;
        WALK_TRY_VERIFY((dialog = walk.item("file-open-list")));
        QObject *popup = nullptr;
        for (QQuickItem *at = dialog; at && !popup; at = at->parentItem()) {
            popup = at->parent() && at->parent()->objectName() == QLatin1String("file-open-dialog") ? at->parent() : nullptr;
        }
        QVERIFY(popup);
        QVERIFY(popup->property("modal").toBool());
        QCOMPARE(popup->property("title").toString(), QStringLiteral("选择简历文件"));
        // The folder's entries are a list named by the folder, which a screen reader counts its
        // rows in.
        QAccessibleInterface *list = accessibleNodeOf(dialog);
        QVERIFY2(list && list->role() == QAccessible::List && !list->text(QAccessible::Name).isEmpty(),
                 qPrintable(QStringLiteral("the folder's entries read ") + accessibleSummary(list)));
        behind = actionableOutside(walk.view, popupItemOf(popup));
        QVERIFY2(behind.isEmpty(), qPrintable(behind.join(u'\n')));
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!walk.item("file-open-list"));
        WALK_TRY_VERIFY(walk.view.activeFocusItem() == import);
    }

    // The compact resume: each card is one button, which shows a screen reader none of the texts
    // inside it; its description reads what the card shows.
    void compactResumeCardsAreRead()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        walk.signInBeforeStart();
        QVERIFY(walk.start());
        walk.view.resize(390, 844);
        QVERIFY(walk.waitFor("home-screen"));
        WALK_TRY_VERIFY(walk.settled());
        walk.root->router()->go(QStringLiteral("/resumes"));
        QQuickItem *row = walk.waitFor("materials-resume-open-101");
        QVERIFY(row);
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(actOn(row, kPress));
        QQuickItem *personal = walk.waitFor("resume-personal-info-card");
        QVERIFY(personal);
        WALK_TRY_VERIFY(walk.settled());
        const QString personalText = accessibleNodeOf(personal)->text(QAccessible::Description);
        for (const QString &text : {QStringLiteral("演示用户"), QStringLiteral("138 0013 8000"), QStringLiteral("demo@example.com")}) {
            QVERIFY2(personalText.contains(text), qPrintable(accessibleSummary(accessibleNodeOf(personal))));
        }
        QQuickItem *custom = walk.waitFor("resume-custom-section-card-0");
        QVERIFY(custom);
        QCOMPARE(accessibleNodeOf(custom)->text(QAccessible::Description), QStringLiteral("Go、C++、MySQL、Redis、Kafka、Kubernetes"));
        const QStringList texts = readableTexts(walk.view.contentItem());
        for (const QString &text : {QStringLiteral("星河科技"), QStringLiteral("高级后端工程师"), QStringLiteral("搭建基于 Kubernetes 的灰度发布流程。"),
                                    QStringLiteral("华东理工大学"), QStringLiteral("实时风控平台"), QStringLiteral("技术负责人")}) {
            QVERIFY2(std::any_of(texts.begin(), texts.end(), [&text](const QString &readable) { return readable.contains(text); }),
                     qPrintable(text + QStringLiteral(" is not read; the tree:\n") + accessibleTreeDump(walk.view.contentItem())));
        }
    }

    // The mock-interview workbench as a screen reader meets it, reached from the sidebar: its
    // table, its three pickers opened and chosen from by accessible actions alone, the plans' texts.
    void mockWorkbenchByScreenReader()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        walk.signInBeforeStart();
        QVERIFY(walk.start());
        WALK_TRY_COMPARE(walk.location(), QStringLiteral("/"));
        QVERIFY(walk.waitFor("home-screen"));
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(actOn(walk.waitFor("sidebar-entry-/mock-interview"), kPress));
        WALK_TRY_COMPARE(walk.location(), QStringLiteral("/mock-interview"));
        QQuickItem *workbench = walk.waitFor("mock-workbench-screen");
        QVERIFY(workbench);
        WALK_TRY_VERIFY(walk.settled() && !walk.item("mock-plans-loading"));
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        QStringList wrong = accessibleTableMismatches(workbench, {
            {QStringLiteral("mock-create-resume-picker"), QAccessible::ComboBox, QStringLiteral("简历分析"), {kPress}, {QStringLiteral("focusable")}},
            {QStringLiteral("mock-create-jd-picker"), QAccessible::ComboBox, QStringLiteral("岗位分析"), {kPress}, {QStringLiteral("focusable")}},
            {QStringLiteral("mock-create-tier-picker"), QAccessible::ComboBox, QStringLiteral("计划档位"), {kPress}, {QStringLiteral("focusable")}},
            {QStringLiteral("mock-create-submit"), QAccessible::Button, QStringLiteral("生成面试计划"), {kPress}, {QStringLiteral("focusable")}},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        // Each picker as a screen reader works it: its choice is its value; Press opens its list
        // and closes it again, as a tap does; the list's rows read their titles, the current one
        // selected; a row's Press chooses it, closes the list, and the form follows.
        QObject *form = walk.item("mock-create-form")->property("formState").value<QObject *>();
        QVERIFY(form);
        const struct {
            const char *picker;
            const char *titles;
            const char *index;
        } pickers[] = {
            {"mock-create-resume-picker", "resumeTitles", "resumeIndex"},
            {"mock-create-jd-picker", "jdTitles", "jdIndex"},
            {"mock-create-tier-picker", "tierLabels", "tierIndex"},
        };
        for (const auto &picker : pickers) {
            QQuickItem *combo = walk.item(picker.picker);
            QVERIFY(combo);
            QAccessibleInterface *node = accessibleOf(combo);
            QVERIFY(node);
            const QStringList titles = form->property(picker.titles).toStringList();
            QVERIFY2(titles.size() >= 2, picker.picker);
            const int before = form->property(picker.index).toInt();
            QCOMPARE(node->text(QAccessible::Value), before >= 0 ? titles.at(before) : QString());
            QVERIFY(actionsOf(node).contains(kPress));
            QVERIFY(node->state().expandable && !node->state().expanded);
            auto *list = combo->property("popup").value<QObject *>();
            QVERIFY(list);
            QVERIFY(actOn(combo, kPress));
            WALK_TRY_VERIFY(list->property("opened").toBool());
            QVERIFY(node->state().expanded);
            QVERIFY(actOn(combo, kPress));
            WALK_TRY_VERIFY(!list->property("visible").toBool());
            QVERIFY(!node->state().expanded);
            QVERIFY(actOn(combo, kPress));
            WALK_TRY_VERIFY(list->property("opened").toBool());
            QList<QAccessibleInterface *> rows;
            WALK_TRY_VERIFY((rows = listItemsUnder(popupItemOf(list))).size() == titles.size());
            QStringList read;
            QStringList selected;
            for (QAccessibleInterface *row : std::as_const(rows)) {
                read << row->text(QAccessible::Name);
                QVERIFY2(actionsOf(row).contains(kPress) && row->state().selectable, qPrintable(accessibleSummary(row)));
                if (row->state().selected) {
                    selected << row->text(QAccessible::Name);
                }
            }
            QCOMPARE(read, titles);
            QCOMPARE(selected, before >= 0 ? QStringList{titles.at(before)} : QStringList());
            const int chosen = before == 0 ? 1 : 0;
            rows.at(chosen)->actionInterface()->doAction(kPress);
            WALK_TRY_COMPARE(form->property(picker.index).toInt(), chosen);
            WALK_TRY_VERIFY(!list->property("visible").toBool());
            QCOMPARE(node->text(QAccessible::Value), titles.at(chosen));
        }
        // Each plan reads its title and its status beside its button, as they are drawn.
        const QList<QQuickItem *> planTexts = shownItemsNamedFrom(workbench, QStringLiteral("mock-plan-title"))
                                              + shownItemsNamedFrom(workbench, QStringLiteral("mock-plan-status"));
        QVERIFY(planTexts.size() >= 4);
        for (QQuickItem *text : planTexts) {
            const QString shown = text->property("text").toString();
            QVERIFY(!shown.isEmpty());
            QVERIFY2(readsWholeText(workbench, shown), qPrintable(shown + QStringLiteral(" is not read; the tree:\n") + accessibleTreeDump(workbench)));
        }
        const QStringList missing = controlsWithoutAction(walk.view);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("Mock workbench:\n") + missing.join(u'\n')));
    }

    // The landing screen reads its headline (without the colour tag of its last word) and every
    // feature line, in Chinese and in English.
    void landingReadsItsHeadlineAndFeatures()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(walk.start());
        QQuickItem *landing = walk.waitFor("landing-headline");
        QVERIFY(landing);
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        QStringList unread = unreadTexts(walk.view.contentItem(), {
            QStringLiteral("AI 面试助手，从简历到面试通关，助你拿下心仪 Offer"),
            QStringLiteral("核心功能"), QStringLiteral("AI面试辅助"), QStringLiteral("获取实时反馈，轻松应对各类面试"),
            QStringLiteral("简历优化"), QStringLiteral("创建和管理多份简历，支持PDF/DOCX导入"),
        });
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join(u'\n')));
        QVERIFY(!readsText(walk.view.contentItem(), QStringLiteral("<font")));

        QVERIFY(succeeds(walk.root->registry().get<AppSettingsProvider>().setLocale({QStringLiteral("en"), {}}), kPatience));
        WALK_TRY_VERIFY(readsWholeText(walk.view.contentItem(), QStringLiteral("Your AI interview copilot — from résumé to landing the Offer")));
        unread = unreadTexts(walk.view.contentItem(), {
            QStringLiteral("Core Features"), QStringLiteral("AI Interview Copilot"), QStringLiteral("Real-time insights, tailored advice, instant feedback"),
            QStringLiteral("Resume Builder"), QStringLiteral("Create and manage multiple resumes, support PDF/DOCX import"),
        });
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join(u'\n')));
    }

    // Home's card as a screen reader reads it: each row's choice and what its link changes, the
    // warning of a balance too small to start, and a likely question's "我的回答已存进知识库".
    void homeCardReadsItsChoicesAndWarnings()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        auto &users = walk.cloud.area<FakeUserCloud>();
        const auto account = users.accountOfPhone(kDemoPhone);
        QVERIFY(account);
        users.addPoints(account->userId, 5 - account->point);
        QQuickItem *home = walk.startAtHome();
        QVERIFY(home);
        QObject *homeState = home->property("screenState").value<QObject *>();
        QVERIFY(homeState);
        WALK_TRY_COMPARE(homeState->property("resumeTitle").toString(), QStringLiteral("Product manager resume"));
        QQuickItem *warning = walk.waitFor("low-points-text");
        QVERIFY(warning);
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        const QString focusable = QStringLiteral("focusable");
        QStringList wrong = accessibleTableMismatches(home, {
            {QStringLiteral("resume-row-value"), QAccessible::StaticText, QStringLiteral("Product manager resume"), {}, {}},
            {QStringLiteral("resume-row-action"), QAccessible::Button, QStringLiteral("更换简历"), {kPress}, {focusable}},
            {QStringLiteral("job-row-value"), QAccessible::StaticText, QStringLiteral("不带岗位"), {}, {}},
            {QStringLiteral("job-row-detail"), QAccessible::StaticText, QStringLiteral("贴上岗位 JD，回答会更贴这个岗位"), {}, {}},
            {QStringLiteral("job-row-action"), QAccessible::Button, QStringLiteral("添加岗位"), {kPress}, {focusable}},
            {QStringLiteral("card-settings-row-value"), QAccessible::StaticText, homeState->property("settingsSummary").toString(), {}, {}},
            {QStringLiteral("card-settings-row-action"), QAccessible::Button, QStringLiteral("调整设置"), {kPress}, {focusable}},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QVERIFY(!homeState->property("settingsSummary").toString().isEmpty());
        QVERIFY2(readsWholeText(home, QStringLiteral("点数不足：开始一场至少需要 10 点，现在有 5 点。")), qPrintable(accessibleTreeDump(home)));

        // A job chosen: both links read "更换", each says what it changes.
        QVERIFY(actOn(walk.waitFor("job-row-action"), kPress));
        QQuickItem *job = walk.waitFor("jd-row-0");
        QVERIFY(job);
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(actOn(job, kPress));
        WALK_TRY_VERIFY(!homeState->property("jobTitle").toString().isEmpty());
        WALK_TRY_VERIFY(walk.settled());
        wrong = accessibleTableMismatches(home, {
            {QStringLiteral("resume-row-action"), QAccessible::Button, QStringLiteral("更换简历"), {kPress}, {focusable}},
            {QStringLiteral("job-row-value"), QAccessible::StaticText, homeState->property("jobTitle").toString(), {}, {}},
            {QStringLiteral("job-row-action"), QAccessible::Button, QStringLiteral("更换岗位"), {kPress}, {focusable}},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));

        // A likely question whose answer is saved says so.
        QQuickItem *question = walk.waitFor("likely-question-button");
        QVERIFY(question);
        QObject *saved = homeState->property("savedAnswers").value<QObject *>();
        QVERIFY(saved);
        QVERIFY(QMetaObject::invokeMethod(saved, "markSaved", Q_ARG(QString, question->property("text").toString())));
        WALK_TRY_VERIFY(walk.item("likely-answer-saved"));
        QVERIFY2(readsWholeText(home, QStringLiteral("我的回答已存进知识库")), qPrintable(accessibleTreeDump(home)));
    }

    // The settings and the account screen read the values they show (the language, the font
    // scale, the balance, the phone number and the password's state); the logout confirmation
    // is named by its title and reads its question, in Chinese and in English.
    void settingsReadTheirValuesAndTheLogoutQuestion()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(walk.startAtHome());
        QVERIFY(actOn(walk.waitFor("sidebar-entry-/settings"), kPress));
        QQuickItem *screen = walk.waitFor("settings-screen");
        QVERIFY(screen);
        WALK_TRY_VERIFY(walk.settled() && walk.item("settings-points"));
        WALK_TRY_VERIFY(readsWholeText(screen, QStringLiteral("1200 点")));
        QStringList unread = unreadTexts(screen, {QStringLiteral("中文"), QStringLiteral("1.0x"), QStringLiteral("砺点余额")});
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join(u'\n')));

        QVERIFY(actOn(walk.waitFor("settings-row-logout"), kPress));
        QObject *dialog = nullptr;
        WALK_TRY_VERIFY((dialog = findOpenPopup(screen, QStringLiteral("settings-logout-dialog"))));
        QStringList wrong = dialogMismatches(dialog, QStringLiteral("退出登录"), {QStringLiteral("确定要退出登录吗？")});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QVERIFY(actOn(walk.waitFor("logout-cancel"), kPress));
        WALK_TRY_VERIFY(!findOpenPopup(screen, QStringLiteral("settings-logout-dialog")));

        QVERIFY(actOn(walk.waitFor("settings-row-account-security"), kPress));
        QQuickItem *security = walk.waitFor("security-password-state");
        QVERIFY(security);
        WALK_TRY_VERIFY(walk.settled() && security->property("text").toString() != QStringLiteral("—"));
        unread = unreadTexts(walk.view.contentItem(), {QStringLiteral("手机号"), QStringLiteral("138****8000"), QStringLiteral("已设置密码")});
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join(u'\n')));
        QVERIFY(actOn(walk.waitFor("app-bar-back"), kPress));
        WALK_TRY_VERIFY(!walk.item("security-password-state"));

        // In English.
        QVERIFY(succeeds(walk.root->registry().get<AppSettingsProvider>().setLocale({QStringLiteral("en"), {}}), kPatience));
        WALK_TRY_VERIFY(readsWholeText(screen, QStringLiteral("English")));
        QVERIFY(actOn(walk.waitFor("settings-row-logout"), kPress));
        WALK_TRY_VERIFY((dialog = findOpenPopup(screen, QStringLiteral("settings-logout-dialog"))));
        wrong = dialogMismatches(dialog, QStringLiteral("Logout confirmation"), {QStringLiteral("Are you sure you want to logout?")});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QVERIFY(actOn(walk.waitFor("logout-cancel"), kPress));
        WALK_TRY_VERIFY(!findOpenPopup(screen, QStringLiteral("settings-logout-dialog")));
    }

    // A dialog is announced with what it says: its node is described by the texts its body shows
    // outside its controls (Orca reads a dialog's description when the focus enters it, while a
    // Chinese sentence is too short a label for it to read by itself).
    void dialogsAreDescribedByTheirMessage_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("inside");
        QTest::addColumn<QStringList>("message");
        QTest::newRow("退出登录") << QStringLiteral("settings") << QStringLiteral("settings-row-logout") << QStringLiteral("logout-cancel")
                              << QStringList{QStringLiteral("确定要退出登录吗？")};
        QTest::newRow("本场设置") << QStringLiteral("Home") << QStringLiteral("card-settings-row-action") << QStringLiteral("session-settings-done")
                              << QStringList{QStringLiteral("改动马上生效，下次开始也用这些设置。")};
        QTest::newRow("先试一下声音") << QStringLiteral("Home") << QStringLiteral("start-interview") << QStringLiteral("sound-check-skip")
                                << QStringList{QStringLiteral("第一次用高级模式，先确认两路声音都能听到。"), QStringLiteral("电脑声音（面试官）：等待声音"),
                                               QStringLiteral("麦克风（你）：等待声音")};
    }
    void dialogsAreDescribedByTheirMessage()
    {
        QFETCH(QString, screen);
        QFETCH(QString, opener);
        QFETCH(QString, inside);
        QFETCH(QStringList, message);
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("Home")));
        if (screen == QLatin1String("settings")) {
            QVERIFY(actOn(walk.waitFor("sidebar-entry-/settings"), kPress));
            QVERIFY(settledAt(walk, "settings-row-logout"));
        }
        QQuickItem *control = walk.waitFor(qPrintable(opener));
        QVERIFY(control);
        WALK_TRY_VERIFY(control->isEnabled());
        QVERIFY(actOn(control, kPress));
        QObject *popup = nullptr;
        QQuickItem *held = nullptr;
        WALK_TRY_VERIFY((held = walk.item(qPrintable(inside))) && (popup = popupHolding(held)) && popup->property("opened").toBool());
        QAccessibleInterface *node = accessibleNodeOf(popupItemOf(popup));
        QVERIFY(node && node->role() == QAccessible::Dialog);
        for (const QString &part : std::as_const(message)) {
            QTRY_VERIFY2_WITH_TIMEOUT(node->text(QAccessible::Description).contains(part),
                             qPrintable(QStringLiteral("\"%1\" is not in the description of %2").arg(part, accessibleSummary(node))), kPatience);
        }
        // The title is read as the name (and its heading), not again in the description.
        QVERIFY2(!node->text(QAccessible::Description).split(u'\n').contains(node->text(QAccessible::Name)), qPrintable(accessibleSummary(node)));
        const QStringList commas = asciiCommasInChinese(walk.view);
        QVERIFY2(commas.isEmpty(), qPrintable(commas.join(u'\n')));
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!popup->property("visible").toBool());
    }

    // The agreement's reminder is announced when it shows: a notification (Orca speaks one as it
    // appears, as it does the sign-in's errors), not an alert (which Orca 43 leaves unsaid).
    void agreementReminderIsANotification()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("landing")));
        QQuickItem *box = walk.waitFor("landing-agreement-checkbox");
        QVERIFY(box);
        if (box->property("checked").toBool()) {
            QVERIFY(actOn(box, kToggle));
            WALK_TRY_VERIFY(!box->property("checked").toBool());
        }
        QVERIFY(actOn(walk.waitFor("landing-start"), kPress));
        QQuickItem *reminder = nullptr;
        WALK_TRY_VERIFY((reminder = walk.item("landing-agreement-error")) && reminder->isVisible());
        QAccessibleInterface *node = accessibleNodeOf(reminder);
        QVERIFY(node);
        QCOMPARE(node->role(), QAccessible::Notification);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("请先同意用户协议和隐私政策"));
        QVERIFY(!node->state().invisible);
        QVERIFY(walk.item("landing-screen"));
    }

    // The current choice reads as the state of a control whose role carries it: the sidebar's
    // pages, the mode and where the answers are read are radio buttons, the chosen one checked;
    // the sidebar's entries that open no page stay buttons.
    void currentChoicesReadAsCheckedRadioButtons()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("Home")));
        WALK_TRY_VERIFY(walk.settled());
        QQuickItem *content = walk.view.contentItem();
        QStringList wrong = accessibleTableMismatches(content, {
            {QStringLiteral("sidebar-entry-/"), QAccessible::RadioButton, QStringLiteral("主页"), {kPress}, checkedWhen(true)},
            {QStringLiteral("sidebar-entry-/resumes"), QAccessible::RadioButton, QStringLiteral("资料"), {kPress}, checkedWhen(false)},
            {QStringLiteral("sidebar-entry-/mock-interview"), QAccessible::RadioButton, QStringLiteral("模拟面试"), {kPress}, checkedWhen(false)},
            {QStringLiteral("sidebar-entry-/settings"), QAccessible::RadioButton, QStringLiteral("设置"), {kPress}, checkedWhen(false)},
            {QStringLiteral("sidebar-entry-writtenTest"), QAccessible::Button, QStringLiteral("笔试辅助"), {kPress}, {QStringLiteral("!checked")}},
            {QStringLiteral("sidebar-entry-help"), QAccessible::Button, QStringLiteral("帮助"), {kPress}, {QStringLiteral("!checked")}},
            {QStringLiteral("mode-0"), QAccessible::RadioButton, QStringLiteral("高级模式"), {kPress}, checkedWhen(true)},
            {QStringLiteral("mode-1"), QAccessible::RadioButton, QStringLiteral("自动模式"), {kPress}, checkedWhen(false)},
            {QStringLiteral("surface-0"), QAccessible::RadioButton, QStringLiteral("这台电脑上看"), {kPress}, checkedWhen(true)},
            {QStringLiteral("surface-1"), QAccessible::RadioButton, QStringLiteral("手机上看（转发）"), {kPress}, checkedWhen(false)},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));

        // A press moves the choice, and the state with it.
        QVERIFY(actOn(walk.waitFor("mode-1"), kPress));
        WALK_TRY_VERIFY(accessibleTableMismatches(content, {
            {QStringLiteral("mode-0"), QAccessible::RadioButton, QStringLiteral("高级模式"), {kPress}, checkedWhen(false)},
            {QStringLiteral("mode-1"), QAccessible::RadioButton, QStringLiteral("自动模式"), {kPress}, checkedWhen(true)},
        }).isEmpty());
        QVERIFY(actOn(walk.waitFor("sidebar-entry-/resumes"), kPress));
        QVERIFY(settledAt(walk, "materials-resume-open-101"));
        wrong = accessibleTableMismatches(content, {
            {QStringLiteral("sidebar-entry-/"), QAccessible::RadioButton, QStringLiteral("主页"), {kPress}, checkedWhen(false)},
            {QStringLiteral("sidebar-entry-/resumes"), QAccessible::RadioButton, QStringLiteral("资料"), {kPress}, checkedWhen(true)},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // The paywall's packs are one choice: each reads as a radio button, the pack drawn chosen
    // (3000 点) checked; Space on another chooses it, which then reads checked, and the keyboard
    // stays on it (the packs are not made anew by a choice).
    void paywallPacksReadAsAChoiceOfOne()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("paywall")));
        QVERIFY(QTest::qWaitForWindowActive(&walk.view));
        const auto states = [&walk] {
            QStringList read;
            for (const char *name : {"plan-card-0", "plan-card-1", "plan-card-2"}) {
                QAccessibleInterface *node = accessibleOf(walk.item(name));
                // Checked and selected both: a reader speaks the new state of a focused radio
                // button as it becomes selected.
                const bool chosen = node && node->state().checked && node->state().selected;
                const bool unchosen = node && !node->state().checked && !node->state().selected && node->state().selectable;
                read << (node ? QStringLiteral("%1 %2 %3")
                                    .arg(QString::fromLatin1(name), QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(node->role())),
                                         chosen ? QStringLiteral("chosen") : unchosen ? QStringLiteral("not chosen") : accessibleSummary(node))
                              : QString::fromLatin1(name) + QStringLiteral(" has no node"));
            }
            return read;
        };
        QCOMPARE(states(), (QStringList{QStringLiteral("plan-card-0 RadioButton not chosen"), QStringLiteral("plan-card-1 RadioButton chosen"),
                                        QStringLiteral("plan-card-2 RadioButton not chosen")}));
        const QPointer<QQuickItem> pack = walk.item("plan-card-0");
        QVERIFY(accessibleOf(pack)->text(QAccessible::Name).startsWith(QStringLiteral("1000 点")));
        pack->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&walk.view, Qt::Key_Space);
        WALK_TRY_COMPARE(states(), (QStringList{QStringLiteral("plan-card-0 RadioButton chosen"), QStringLiteral("plan-card-1 RadioButton not chosen"),
                                                QStringLiteral("plan-card-2 RadioButton not chosen")}));
        QVERIFY2(pack && walk.view.activeFocusItem() == pack, qPrintable(focusDescription(walk.view)));
    }

    // A control describes the value it shows beside it: the settings' rows their values, Home's
    // "更换简历" the resume in use, the new password's field its rule, the eye button whether the
    // password shows.
    void controlsDescribeTheValuesTheyShow()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QQuickItem *home = walk.startAtHome();
        QVERIFY(home);
        QObject *homeState = home->property("screenState").value<QObject *>();
        QVERIFY(homeState);
        WALK_TRY_COMPARE(homeState->property("resumeTitle").toString(), QStringLiteral("Product manager resume"));
        WALK_TRY_VERIFY(walk.settled());
        const auto description = [](QQuickItem *item) {
            QAccessibleInterface *node = accessibleOf(item);
            return node ? node->text(QAccessible::Description) : QStringLiteral("<no node>");
        };
        QTRY_VERIFY2_WITH_TIMEOUT(description(walk.item("resume-row-action")).startsWith(QStringLiteral("Product manager resume")),
                         qPrintable(accessibleSummary(accessibleOf(walk.item("resume-row-action")))), kPatience);
        WALK_TRY_COMPARE(description(walk.item("job-row-action")), QStringLiteral("不带岗位，贴上岗位 JD，回答会更贴这个岗位"));

        QVERIFY(actOn(walk.waitFor("sidebar-entry-/settings"), kPress));
        QVERIFY(settledAt(walk, "settings-row-contact"));
        WALK_TRY_COMPARE(description(walk.item("settings-row-language")), QStringLiteral("中文"));
        WALK_TRY_COMPARE(description(walk.item("settings-row-font-size")), QStringLiteral("1.0x"));
        WALK_TRY_COMPARE(description(walk.item("settings-row-contact")), QStringLiteral("微信客服"));
        // A row without a value keeps its subtitle alone.
        const QString version = walk.item("settings-row-check-update")->property("subtitle").toString();
        QVERIFY(!version.isEmpty());
        QCOMPARE(description(walk.item("settings-row-check-update")), version);

        QVERIFY(actOn(walk.waitFor("settings-row-account-security"), kPress));
        QQuickItem *field = walk.waitFor("security-new-password");
        QVERIFY(field);
        QQuickItem *input = findShownItem(field, QStringLiteral("text-input"));
        QVERIFY(input);
        WALK_TRY_COMPARE(description(input), QStringLiteral("至少 8 个字符，建议使用较长密码。"));
        QQuickItem *eye = walk.waitFor("security-eye");
        QVERIFY(eye);
        QCOMPARE(accessibleOf(eye)->text(QAccessible::Name), QStringLiteral("显示密码"));
        QCOMPARE(description(eye), QStringLiteral("密码已隐藏"));
        QVERIFY(actOn(eye, kPress));
        WALK_TRY_COMPARE(accessibleOf(eye)->text(QAccessible::Name), QStringLiteral("隐藏密码"));
        QCOMPARE(description(eye), QStringLiteral("密码已显示"));
    }

    // ---- Names in their context: pages, dialogs and controls as a reader hears them ----------

    // Pages are heard by the names they show: the wide 设置 by its own title (the first heading it
    // draws is its first section's, "账号与安全"); a page a Return chooses on its sidebar entry is
    // told as the current page while the focus stays on the entry (Orca speaks a radio button's
    // new state after Space only); 字体's slider with the page's help beneath it.
    void pagesAreHeardByTheirNames()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("Home")));
        QVERIFY(QTest::qWaitForWindowActive(&walk.view));
        const auto description = [](QQuickItem *item) {
            QAccessibleInterface *node = accessibleOf(item);
            return node ? node->text(QAccessible::Description) : QStringLiteral("<no node>");
        };
        QQuickItem *settings = walk.waitFor("sidebar-entry-/settings");
        QVERIFY(settings);
        QCOMPARE(toldBy(walk.item("sidebar-page-notice")), QStringList());
        settings->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&walk.view, Qt::Key_Return);
        QVERIFY(settledAt(walk, "settings-row-language"));
        QCOMPARE(walk.view.activeFocusItem(), settings);
        QCOMPARE(toldBy(walk.item("sidebar-page-notice")), QStringList{QStringLiteral("当前页面：设置")});

        walk.item("settings-row-language")->forceActiveFocus(Qt::TabFocusReason);
        QCOMPARE(pageHeardAt(walk.view), QStringLiteral("设置"));

        QVERIFY(actOn(walk.item("settings-row-font-size"), kPress));
        QVERIFY(settledAt(walk, "font-size-slider"));
        QCOMPARE(description(walk.item("font-size-slider")),
                 QStringLiteral("你可以通过拖动下面的滑块设置字号大小。\n设置后，会改变系统全局的字号大小。如果在使用过程中遇到问题，可以反馈给我们。"));
    }

    // A dialog is heard as it opens by what it shows: the resume's drawer by the whole resume (Orca
    // reads a dialog's labels of three words or more where there are any, which left the name,
    // the companies, the titles and the school out); the personal information's editor not by its
    // fields' captions, which name the fields.
    void dialogsAreHeardByWhatTheyShow()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("materials")));
        QVERIFY(actOn(walk.item("materials-resume-open-101"), kPress));
        QVERIFY(settledAt(walk, "resume-expanded-name"));
        QAccessibleInterface *drawer = accessibleOf(walk.item("expanded-resume-detail-sheet"));
        QVERIFY(drawer);
        QCOMPARE(drawer->role(), QAccessible::Dialog);
        QCOMPARE(drawer->text(QAccessible::Name), QStringLiteral("后端工程师简历"));
        const QString heard = heardAsDialogOpens(drawer);
        for (const QString &text : {QStringLiteral("演示用户"), QStringLiteral("138 0013 8000"), QStringLiteral("星河科技"), QStringLiteral("高级后端工程师"),
                                    QStringLiteral("2021.03 - 至今"), QStringLiteral("云帆网络"), QStringLiteral("华东理工大学"),
                                    QStringLiteral("计算机科学与技术 本科"), QStringLiteral("实时风控平台")}) {
            QVERIFY2(heard.contains(text), qPrintable(text + QStringLiteral(" is not heard as the drawer opens; Orca says: ") + heard));
        }

        QVERIFY(actOn(walk.item("resume-expanded-edit-personal-info"), kPress));
        QObject *editor = nullptr;
        WALK_TRY_VERIFY((editor = findOpenPopupIn(walk.view, QStringLiteral("personal-info-dialog"))) && editor->property("opened").toBool());
        QAccessibleInterface *node = accessibleNodeOf(popupItemOf(editor));
        QVERIFY(node);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("个人信息"));
        const QString told = heardAsDialogOpens(node);
        const QList<std::pair<const char *, QString>> fields{{"editor-field-name", QStringLiteral("姓名")}, {"editor-field-phone", QStringLiteral("电话")},
                                                             {"editor-field-email", QStringLiteral("邮箱")}, {"editor-field-other", QStringLiteral("其他")}};
        for (const auto &[field, caption] : fields) {
            QVERIFY2(!told.contains(caption), qPrintable(QStringLiteral("the editor is heard by its field's caption: ") + told));
            QQuickItem *box = walk.item(field);
            QVERIFY(box);
            QQuickItem *input = box->property("input").value<QQuickItem *>();
            QVERIFY(input);
            QCOMPARE(accessibleOf(input)->text(QAccessible::Name), caption);
        }
    }

    // The sign-in's methods say which is the current one and what it asks for (a reader speaks no
    // page tab's state): Space on 密码登录 keeps the focus on the tab and tells, as a notification,
    // that the password comes below.
    void signInMethodsSayWhichIsCurrent()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("sign-in")));
        QVERIFY(QTest::qWaitForWindowActive(&walk.view));
        const auto description = [&walk](const char *name) {
            QAccessibleInterface *node = accessibleOf(walk.item(name));
            return node ? node->text(QAccessible::Description) : QStringLiteral("<no node>");
        };
        QCOMPARE(description("login-mode-sms"), QStringLiteral("当前登录方式，用手机号和短信验证码登录"));
        QCOMPARE(description("login-mode-email"), QString());
        QCOMPARE(description("login-mode-password"), QString());
        QQuickItem *password = walk.item("login-mode-password");
        password->forceActiveFocus(Qt::TabFocusReason);
        QCOMPARE(toldBy(walk.item("login-mode-notice")), QStringList());
        QTest::keyClick(&walk.view, Qt::Key_Space);
        QVERIFY(settledAt(walk, "password-field"));
        WALK_TRY_COMPARE(description("login-mode-password"), QStringLiteral("当前登录方式，下方填写手机号和密码"));
        QCOMPARE(description("login-mode-sms"), QString());
        QCOMPARE(walk.view.activeFocusItem(), password);
        // Told as the key chose it, the focus staying on the tab.
        QCOMPARE(toldBy(walk.item("login-mode-notice")), QStringList{QStringLiteral("当前登录方式，下方填写手机号和密码")});
        QVERIFY(actOn(walk.item("login-mode-email"), kPress));
        WALK_TRY_COMPARE(description("login-mode-email"), QStringLiteral("当前登录方式，用邮箱和验证码登录"));
        QCOMPARE(description("login-mode-password"), QString());
    }

    // 新密码 is described by its rule also for a screen reader that starts once the page is open:
    // Qt Quick's text field then gives a field its hint (here none) for its description.
    void aFieldKeepsItsDescriptionForAReaderThatStartsLate()
    {
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("settings")));
        walk.root->router()->go(QStringLiteral("/settings/account-security"));
        QVERIFY(settledAt(walk, "security-new-password"));
        QQuickItem *input = findShownItem(walk.item("security-new-password"), QStringLiteral("text-input"));
        QVERIFY(input);
        const ScreenReaderOn screenReader;
        QCOMPARE(accessibleOf(input)->text(QAccessible::Description), QStringLiteral("至少 8 个字符，建议使用较长密码。"));
        QQuickItem *code = findShownItem(walk.item("security-code-field"), QStringLiteral("text-input"));
        QVERIFY(code);
        QCOMPARE(accessibleOf(code)->text(QAccessible::Description), QStringLiteral("请输入验证码"));
    }

    // 模拟面试's plans: each one's start is named with the plan it starts.
    void planStartsAreNamedWithTheirPlans()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("mock workbench")));
        QStringList names;
        WALK_TRY_VERIFY(([&] {
            names.clear();
            for (QQuickItem *start : shownItemsNamedFrom(walk.view.contentItem(), QStringLiteral("mock-plan-start"))) {
                names << accessibleOf(start)->text(QAccessible::Name);
            }
            names.sort();
            return names.size() == 2;
        }()));
        QCOMPARE(names, (QStringList{QStringLiteral("开始面试，资深后端工程师"), QStringLiteral("继续练习，高级产品经理")}));
    }

    // The live session on a phone's width at the largest font, as a screen reader reads it: the
    // status pill says "进行中" with its clock even where the word does not fit beside it; the bar
    // under the answer reads its newest line, and describes the transcript with it; a line of the
    // transcript is named by who spoke and when, as it is drawn; the question list says which
    // question is on show ("正在看").
    void phoneLiveSessionReadsWhoSpokeAndWhatIsOnShow()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        {
            QFile preferences(walk.folder.filePath(QLatin1String(JsonFilePreferencesStore::fileName)));
            QVERIFY(preferences.open(QIODevice::WriteOnly));
            preferences.write(QJsonDocument(QJsonObject{{QStringLiteral("app_font_scale"), 1.5}}).toJson(QJsonDocument::Compact));
        }
        QVERIFY(openScreen(walk, QStringLiteral("live session")));
        walk.view.resize(390, 844);
        QQuickItem *counter = walk.waitFor("phone-question-counter");
        QVERIFY(counter);
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        const auto nameOf = [](QQuickItem *item) {
            QAccessibleInterface *node = accessibleOf(item);
            return node ? node->text(QAccessible::Name) : QString();
        };

        QQuickItem *pill = walk.item("copilot-status-pill");
        QVERIFY(pill);
        QTRY_VERIFY2_WITH_TIMEOUT(QRegularExpression(QStringLiteral("^进行中，\\d\\d:\\d\\d")).match(nameOf(pill)).hasMatch(),
                                  qPrintable(accessibleSummary(accessibleOf(pill))), kPatience);
        QCOMPARE(accessibleOf(pill)->role(), QAccessible::StaticText);

        QQuickItem *line = walk.waitFor("phone-caption-line");
        QVERIFY(line);
        const QString newest = line->property("text").toString();
        QVERIFY(!newest.isEmpty());
        QCOMPARE(nameOf(line), newest);
        QVERIFY2(accessibleOf(walk.item("phone-caption-tap"))->text(QAccessible::Description).endsWith(u'，' + newest),
                 qPrintable(accessibleSummary(accessibleOf(walk.item("phone-caption-tap")))));

        QVERIFY(actOn(walk.item("phone-caption-tap"), kPress));
        QObject *sheet = nullptr;
        WALK_TRY_VERIFY((sheet = findOpenPopupIn(walk.view, QStringLiteral("phone-transcript-sheet"))) && sheet->property("opened").toBool());
        QQuickItem *row = nullptr;
        WALK_TRY_VERIFY((row = walk.item("phone-transcript-row-0")));
        const QString first = row->property("lineText").toString();
        const QString seen = row->property("firstSeen").toString();
        QVERIFY(!first.isEmpty() && !seen.isEmpty());
        QCOMPARE(row->property("speaker").toString(), QStringLiteral("interviewer"));
        QCOMPARE(nameOf(row), QStringLiteral("面试官，") + seen + u'，' + first);
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!sheet->property("visible").toBool());

        QVERIFY(actOn(counter, kPress));
        WALK_TRY_VERIFY((sheet = findOpenPopupIn(walk.view, QStringLiteral("phone-question-sheet"))) && sheet->property("opened").toBool());
        QList<QQuickItem *> rows;
        WALK_TRY_VERIFY((rows = shownItemsNamedFrom(popupItemOf(sheet), QStringLiteral("phone-question-row-"))).size() >= 2);
        QStringList viewing;
        for (QQuickItem *question : std::as_const(rows)) {
            QAccessibleInterface *node = accessibleOf(question);
            QVERIFY(node);
            const bool shown = question->property("isSelected").toBool();
            QCOMPARE(node->text(QAccessible::Description).contains(QStringLiteral("正在看")), shown);
            QCOMPARE(node->state().selected, shown);
            QVERIFY2(node->text(QAccessible::Description).startsWith(QStringLiteral("第 %1 题").arg(question->property("number").toInt(), 2, 10, QLatin1Char('0'))),
                     qPrintable(accessibleSummary(node)));
            if (shown) {
                viewing << question->objectName();
            }
        }
        QCOMPARE(viewing.size(), 1);
        // Return on another question shows it; the focus is back on the list's button, which
        // reads the counter it draws: which question shows now.
        const auto other = std::find_if(rows.cbegin(), rows.cend(), [](QQuickItem *question) { return !question->property("isSelected").toBool(); });
        QVERIFY(other != rows.cend());
        const int chosen = (*other)->property("index").toInt();
        (*other)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&walk.view, Qt::Key_Return);
        WALK_TRY_VERIFY(!sheet->property("visible").toBool());
        WALK_TRY_COMPARE(walk.view.activeFocusItem(), counter);
        QQuickItem *drawn = walk.item("phone-question-counter-text");
        QVERIFY(drawn);
        QCOMPARE(drawn->property("text").toString(), QStringLiteral("%1 / %2").arg(chosen + 1).arg(rows.size()));
        QCOMPARE(accessibleOf(counter)->text(QAccessible::Description), drawn->property("text").toString());
        walk.view.resize(1280, 720);
        QVERIFY(endLiveSession(walk));
    }

    // The desktop's transcript (对话记录), which a sighted user reads beside the answer, is a stop
    // of the Tab order after the question field: its newest line, read by who spoke and what was
    // said, in a list named 对话记录; Up and Down go from line to line, and Tab goes on past it.
    void desktopTranscriptIsReachedByKeyboard()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("live session")));
        QVERIFY(QTest::qWaitForWindowActive(&walk.view));
        QObject *state = walk.item("interview-screen")->property("screenState").value<QObject *>();
        QVERIFY(state);
        auto *transcript = state->property("transcriptRows").value<QAbstractItemModel *>();
        QVERIFY(transcript);
        // Who spoke and what, as the transcript draws its lines.
        const auto lineRead = [transcript](int index) {
            const QHash<int, QByteArray> roles = transcript->roleNames();
            const QModelIndex line = transcript->index(index, 0);
            const QString speaker = transcript->data(line, roles.key("speaker")).toString();
            return (speaker.isEmpty() ? QString() : speaker == QLatin1String("interviewer") ? QStringLiteral("面试官，") : QStringLiteral("你，"))
                   + transcript->data(line, roles.key("lineText")).toString();
        };
        const auto focused = [&walk] {
            QQuickItem *at = walk.view.activeFocusItem();
            QAccessibleInterface *node = at ? accessibleOf(at) : nullptr;
            return node ? node->text(QAccessible::Name) : focusDescription(walk.view);
        };
        WALK_TRY_VERIFY(transcript->rowCount() >= 2);
        walk.item("desktop-input-field")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&walk.view, Qt::Key_Tab);
        // (A line that comes meanwhile becomes the newest; one that comes once the keyboard is in
        // the list moves nothing.)
        const int newest = transcript->rowCount() - 1;
        QVERIFY2(focused() == lineRead(newest), qPrintable(focused()));
        QQuickItem *line = walk.view.activeFocusItem();
        QVERIFY(isFocusedControl(line));
        QAccessibleInterface *list = accessibleOf(line)->parent();
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("对话记录"));
        QTest::keyClick(&walk.view, Qt::Key_Up);
        QVERIFY2(focused() == lineRead(newest - 1), qPrintable(focused()));
        QTest::keyClick(&walk.view, Qt::Key_Down);
        QVERIFY2(focused() == lineRead(newest), qPrintable(focused()));
        QTest::keyClick(&walk.view, Qt::Key_Up);
        QTest::keyClick(&walk.view, Qt::Key_Tab);
        QQuickItem *past = walk.view.activeFocusItem();
        QVERIFY2(past && !walk.item("desktop-transcript-list")->isAncestorOf(past), qPrintable(focusDescription(walk.view)));
        // Left from an older line, the list's stop is on its newest line again.
        QTest::keyClick(&walk.view, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY2(focused() == lineRead(transcript->rowCount() - 1), qPrintable(focused()));
        QVERIFY(endLiveSession(walk));
    }

    // A sighted user reading the transcript's older lines keeps them in view as new lines come:
    // the list follows its end only while the user is there (the keyboard's stop moving to the
    // newest line moves nothing on show).
    void desktopTranscriptStaysWhereItsUserReads()
    {
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("live session")));
        // Short, so that the transcript runs past its view.
        walk.view.resize(1000, 360);
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        QQuickItem *list = walk.waitFor("desktop-transcript-list");
        QVERIFY(list);
        QObject *follow = walk.item("desktop-transcript-column")->findChild<QObject *>(QStringLiteral("desktop-transcript-follow"));
        QVERIFY(follow);
        const auto contentY = [list] { return list->property("contentY").toReal(); };
        WALK_TRY_VERIFY(list->property("contentHeight").toReal() > list->height() + 150 && !follow->property("scrolling").toBool());
        walk.item("desktop-input-field")->forceActiveFocus(Qt::TabFocusReason);
        // The user scrolls to the first lines.
        const qreal top = list->property("originY").toReal();
        QVERIFY(list->setProperty("contentY", top));
        QVERIFY(!follow->property("following").toBool());
        ScriptedInterviewer *interviewer = nullptr;
        for (FakeInterviewSessionPeer *peer : walk.interviewSockets()) {
            if (peer->isConnected() && peer->findChild<ScriptedInterviewer *>()) {
                interviewer = peer->findChild<ScriptedInterviewer *>();
            }
        }
        QVERIFY(interviewer);
        auto *transcript = walk.item("interview-screen")->property("screenState").value<QObject *>()->property("transcriptRows").value<QAbstractItemModel *>();
        QVERIFY(transcript);
        const int lines = transcript->rowCount();
        interviewer->ask(QStringLiteral("你为什么想离开现在的公司？"));
        // The line has come, and the list has answered it (told of it below, or moved).
        WALK_TRY_VERIFY(transcript->rowCount() > lines && (follow->property("pending").toBool() || contentY() != top));
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        QCOMPARE(contentY(), top);
        QVERIFY(follow->property("pending").toBool());
        walk.view.resize(1280, 720);
        QVERIFY(endLiveSession(walk));
    }

    // A live interview to a reader, on a desktop and on a phone: a typed question and its answer
    // are told as they come, each once and the answer whole, in notifications; the answer on show
    // is reached by keyboard from where the question was typed, and a question's answer by way of
    // its row (the desktop) or its card's action (F6, the phone), each read as drawn; and back.
    void liveAnswersAreToldAndReachedByKeyboard_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::newRow("desktop, 1280 × 720") << false;
        QTest::newRow("phone, 390 × 844") << true;
    }
    void liveAnswersAreToldAndReachedByKeyboard()
    {
        QFETCH(bool, phone);
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("live session")));
        QObject *state = walk.item("interview-screen")->property("screenState").value<QObject *>();
        QVERIFY(state);
        QSignalSpy told(state, SIGNAL(announced(QString)));
        const QString question = QStringLiteral("第 4 题：CAP");
        const QString answer = QStringLiteral("第 4 题的答案：关于「CAP」，可以这样组织回答：\n1. 先用一句话给出结论。\n2. 再举一个你亲身经历的例子，说明做了什么、结果如何。\n"
                                              "3. 最后点出它和这个岗位的关系。");
        const auto focusedName = [&walk] { return walk.view.activeFocusItem() ? walk.view.activeFocusItem()->objectName() : QString(); };
        // Tab (or Shift+Tab) until the focus is on `name`, a few times at most.
        const auto tabTo = [&walk, &focusedName](const QString &name, bool back) {
            for (int tabs = 0; tabs < 6 && focusedName() != name; ++tabs) {
                QTest::keyClick(&walk.view, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            }
            return focusedName() == name;
        };
        // The focused answer reads the answer as its view draws it.
        const auto answerReadAsDrawn = [&walk]() -> QString {
            QQuickItem *view = walk.view.activeFocusItem();
            auto *document = view ? view->property("textDocument").value<QQuickTextDocument *>() : nullptr;
            QAccessibleInterface *node = view ? accessibleOf(view) : nullptr;
            if (!document || !node || view->objectName() != QLatin1String("copilot-answer-view")) {
                return QStringLiteral("the focus is on %1").arg(view ? view->objectName() : QStringLiteral("nothing"));
            }
            const QString drawn = AnswerDocumentStyle::shownText(*document->textDocument());
            if (drawn.isEmpty() || node->text(QAccessible::Name) != drawn || !node->state().focused) {
                return QStringLiteral("%1 reads %2, drawn: %3").arg(view->objectName(), accessibleSummary(node), drawn);
            }
            return drawn;
        };
        if (phone) {
            walk.view.resize(390, 844);
            QVERIFY(settledAt(walk, "phone-keyboard"));
            QQuickItem *keyboard = walk.item("phone-keyboard");
            keyboard->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(&walk.view, Qt::Key_Return);
            QVERIFY(settledAt(walk, "interview-text-field"));
            WALK_TRY_COMPARE(focusedName(), QStringLiteral("interview-text-field"));
            for (const char letter : {'C', 'A', 'P'}) {
                QTest::keyClick(&walk.view, letter);
            }
            QVERIFY(actOn(walk.item("interview-text-send"), kPress));
            WALK_TRY_COMPARE(focusedName(), QStringLiteral("phone-keyboard"));
        } else {
            askCapByTyping(walk);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        // What is told of the typed question (the script's three, before it, are told as they end).
        const auto tellings = [&told] {
            QStringList texts;
            for (const QList<QVariant> &arguments : std::as_const(told)) {
                if (arguments.at(0).toString().startsWith(QStringLiteral("第 4 题"))) {
                    texts << arguments.at(0).toString();
                }
            }
            return texts;
        };
        // The phone does not jump to a new question: the question's card tells of it.
        const QStringList expected = phone ? QStringList{answer} : QStringList{question, answer};
        WALK_TRY_VERIFY(tellings().contains(answer));
        QCOMPARE(tellings(), expected);
        // What the reader is told is a notification node of its own, by that text.
        for (const QString &text : expected) {
            QList<QAccessibleInterface *> nodes;
            for (QQuickItem *notice : shownItemsNamedFrom(walk.view.contentItem(), QStringLiteral("spoken-notice"))) {
                QAccessibleInterface *node = accessibleOf(notice);
                if (node && node->role() == QAccessible::Notification && node->text(QAccessible::Name) == text) {
                    nodes << node;
                }
            }
            QVERIFY2(nodes.size() == 1, qPrintable(text));
        }

        const QString typedAnswer = answer.mid(answer.indexOf(u'：') + 1);
        if (phone) {
            // The answer on show, and back; then the new question's card, its action reached by
            // F6, which shows the question; its answer, and back.
            QVERIFY2(tabTo(QStringLiteral("copilot-answer-view"), true), qPrintable(focusedName()));
            QVERIFY2(answerReadAsDrawn().startsWith(QStringLiteral("开场（30 秒）")), qPrintable(answerReadAsDrawn()));
            QVERIFY2(tabTo(QStringLiteral("phone-keyboard"), false), qPrintable(focusedName()));
            WALK_TRY_VERIFY(walk.item("top-notification-action"));
            QTest::keyClick(&walk.view, Qt::Key_F6);
            WALK_TRY_COMPARE(focusedName(), QStringLiteral("top-notification-action"));
            QTest::keyClick(&walk.view, Qt::Key_Return);
            WALK_TRY_COMPARE(focusedName(), QStringLiteral("phone-keyboard"));
            QVERIFY2(tabTo(QStringLiteral("copilot-answer-view"), true), qPrintable(focusedName()));
            QCOMPARE(answerReadAsDrawn(), typedAnswer);
            QVERIFY2(tabTo(QStringLiteral("phone-keyboard"), false), qPrintable(focusedName()));
            walk.view.resize(1280, 720);
        } else {
            QTest::keyClick(&walk.view, Qt::Key_Backtab, Qt::ShiftModifier);
            WALK_TRY_COMPARE(focusedName(), QStringLiteral("copilot-answer-view"));
            QVERIFY2(answerReadAsDrawn().startsWith(QStringLiteral("开场（30 秒）")), qPrintable(answerReadAsDrawn()));
            QTest::keyClick(&walk.view, Qt::Key_Backtab, Qt::ShiftModifier);
            WALK_TRY_COMPARE(focusedName(), QStringLiteral("desktop-question-row-3"));
            QTest::keyClick(&walk.view, Qt::Key_Return);
            QTest::keyClick(&walk.view, Qt::Key_Tab);
            WALK_TRY_COMPARE(focusedName(), QStringLiteral("copilot-answer-view"));
            QCOMPARE(answerReadAsDrawn(), typedAnswer);
            // A key typed there changes nothing: the answer is read, not edited.
            QTest::keyClick(&walk.view, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(&walk.view, 'x');
            QCOMPARE(answerReadAsDrawn(), typedAnswer);
            QTest::keyClick(&walk.view, Qt::Key_Tab);
            WALK_TRY_COMPARE(focusedName(), QStringLiteral("desktop-input-field"));
        }
        QCOMPARE(tellings(), expected);
        QVERIFY(endLiveSession(walk));
    }

    // A notice is told once, and a page that goes tells nothing of it: opening the paywall from a
    // session's top card (the live page beneath it hidden and shown again) tells none of the
    // session's questions and answers again; leaving the live page tells nothing (Qt shows each
    // node of a page going, unparented under it, as a nameless notification); back on Home, its
    // announcement is not told again.
    void aToldNoticeIsToldOnce()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(lowerDemoBalance(walk));
        walk.servesVersionDocument = true;
        QVERIFY(walk.startAtHome());
        QQuickItem *banner = nullptr;
        WALK_TRY_VERIFY((banner = walk.item("home-banner")));
        ToldNotices told(walk.view);
        // What the reader was told again at each step, as it heard it.
        QStringList toldAgain;
        const auto step = [&told, &toldAgain](const QString &name) {
            for (const QString &heard : told.heard()) {
                toldAgain << name + QStringLiteral(": ") + heard.left(40).replace(u'\n', u' ');
            }
        };
        // The start acts once Home's settings are in.
        QVERIFY(settledAt(walk, "start-interview"));
        QQuickItem *start = walk.item("start-interview");
        WALK_TRY_VERIFY(start->isEnabled());
        QVERIFY(actOn(start, kPress));
        QVERIFY(settledAt(walk, "sound-check-skip") && actOn(walk.item("sound-check-skip"), kPress));
        QVERIFY(settledAt(walk, "interview-screen"));
        walk.sendSystemAudio();
        QQuickItem *card = walk.waitFor("top-notification-card");
        QVERIFY(card);
        // The script's three questions and their answers, told.
        WALK_TRY_COMPARE(toldBy(walk.item("spoken-notices")).size(), 6);
        told.heard();

        QAccessibleInterface *buy = findAccessibleUnder(accessibleNodeOf(card), [](QAccessibleInterface *node) {
            return node->role() == QAccessible::Button && node->text(QAccessible::Name) == QStringLiteral("购买点数");
        });
        QVERIFY(buy);
        buy->actionInterface()->doAction(kPress);
        WALK_TRY_VERIFY(walk.item("paywall-plans-step") && walk.settled());
        step(QStringLiteral("the paywall opened"));
        QTest::keyClick(&walk.view, Qt::Key_Escape);
        WALK_TRY_VERIFY(!walk.item("paywall-plans-step") && walk.settled());
        step(QStringLiteral("the paywall closed"));

        QVERIFY(endLiveSession(walk));
        QVERIFY(actOn(walk.waitFor("desktop-back"), kPress));
        WALK_TRY_VERIFY(walk.location() == QStringLiteral("/") && walk.item("home-screen") && walk.settled() && !walk.item("interview-screen"));
        step(QStringLiteral("back on Home"));
        QVERIFY2(toldAgain.isEmpty(), qPrintable(toldAgain.join(u'\n')));
        QVERIFY(walk.item("home-banner"));
    }

    // The texts only a reader gets are in the app's language: in the English app, the live
    // session's notices of a typed question and of its answer, a top card's hint of F6, the
    // current sign-in method, a page a key chose on the sidebar, and a disclosure that is closed.
    void readerTextsInTheAppsLanguage_data()
    {
        QTest::addColumn<QString>("screen");
        // What of it the reader gets: "notices" (the live session's, after a typed question),
        // "card" (the top card's description), "page notice" (after Return on the sidebar's
        // 设置), or "description:NAME" (the control's description).
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("a typed question's notice") << QStringLiteral("live session") << QStringLiteral("notices")
                                                   << QStringLiteral("^Question 4: CAP$");
        QTest::newRow("its answer's notice") << QStringLiteral("live session") << QStringLiteral("notices")
                                             << QStringLiteral("^Answer to question 4: 关于「CAP」");
        QTest::newRow("a top card's F6 hint") << QStringLiteral("live session") << QStringLiteral("card")
                                              << QStringLiteral("\\. Press F6 to go to \"Buy points\"\\.$");
        QTest::newRow("the current sign-in method") << QStringLiteral("sign-in") << QStringLiteral("description:login-mode-sms")
                                                    << QStringLiteral("^Current sign-in method: phone number and SMS code$");
        QTest::newRow("a page chosen by a key") << QStringLiteral("Home") << QStringLiteral("page notice")
                                                << QStringLiteral("^Current page: Settings$");
        QTest::newRow("a closed disclosure") << QStringLiteral("job") << QStringLiteral("description:jd-analysis-v2-original-jd-toggle")
                                             << QStringLiteral("^Collapsed$");
    }
    void readerTextsInTheAppsLanguage()
    {
        QFETCH(QString, screen);
        QFETCH(QString, reading);
        QFETCH(QString, pattern);
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(storeLanguageEnglish(walk));
        if (reading == QLatin1String("card")) {
            QVERIFY(lowerDemoBalance(walk));
        }
        QVERIFY(openScreen(walk, screen));
        QStringList read;
        if (reading == QLatin1String("notices")) {
            askCapByTyping(walk);
            if (QTest::currentTestFailed()) {
                return;
            }
            // Once the answer is told (its text is the cloud's, in any language).
            WALK_TRY_VERIFY((read = toldBy(walk.item("spoken-notices"))).join(u'\n').contains(QStringLiteral("关于「CAP」")));
        } else if (reading == QLatin1String("card")) {
            QQuickItem *card = walk.waitFor("top-notification-card");
            QVERIFY(card);
            read << accessibleOf(card)->text(QAccessible::Description);
        } else if (reading == QLatin1String("page notice")) {
            QQuickItem *settings = walk.item("sidebar-entry-/settings");
            QVERIFY(settings);
            settings->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(&walk.view, Qt::Key_Return);
            QVERIFY(settledAt(walk, "settings-row-language"));
            read = toldBy(walk.item("sidebar-page-notice"));
        } else {
            QQuickItem *control = walk.waitFor(qPrintable(reading.mid(reading.indexOf(u':') + 1)));
            QVERIFY(control);
            read << accessibleOf(control)->text(QAccessible::Description);
        }
        const QRegularExpression expected(pattern);
        QVERIFY2(std::any_of(read.cbegin(), read.cend(), [&expected](const QString &text) { return expected.match(text).hasMatch(); }),
                 qPrintable(QStringLiteral("no text read matches %1; read:\n%2").arg(pattern, read.join(u'\n'))));
        if (screen == QLatin1String("live session")) {
            QVERIFY(endLiveSession(walk));
        }
    }

    // A knowledge-base entry reads its question and answer; leaving its editor with a change
    // asks "保存修改" in a dialog named so that reads its question. A job's report reads its
    // summary and the requirements the job states.
    void knowledgeBaseEntryAndJobReportAreRead()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(walk.startAtHome());
        walk.root->router()->go(QStringLiteral("/resumes"));
        QQuickItem *seeAll = walk.waitFor("materials-knowledge-base-see-all");
        QVERIFY(seeAll);
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(actOn(seeAll, kPress));
        QQuickItem *knowledgeBase = walk.waitFor("knowledge-base-screen");
        QVERIFY(knowledgeBase);
        WALK_TRY_VERIFY(walk.settled());
        QList<QQuickItem *> rows;
        WALK_TRY_VERIFY((rows = knowledgeBaseRows(knowledgeBase)).size() == 3);
        QQuickItem *row = nullptr;
        for (QQuickItem *each : std::as_const(rows)) {
            row = each->property("question").toString() == QStringLiteral("你为什么想加入我们？") ? each : row;
        }
        QVERIFY(row);
        QVERIFY(actOn(row, kPress));
        QQuickItem *entry = walk.waitFor("knowledge-base-item-screen");
        QVERIFY(entry);
        WALK_TRY_VERIFY(walk.settled());
        QStringList unread = unreadTexts(entry, {QStringLiteral("匹配关键词"), QStringLiteral("你为什么想加入我们？"), QStringLiteral("参考答案"),
                                                QStringLiteral("贵公司的产品方向与我的经验高度契合。")});
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join(u'\n')));

        QVERIFY(actOn(walk.waitFor("knowledge-base-item-edit"), kPress));
        QQuickItem *answerField = walk.waitFor("knowledge-base-item-answer-field");
        QVERIFY(answerField);
        QQuickItem *input = findShownItem(answerField, QStringLiteral("field-input"));
        QVERIFY(input);
        input->setProperty("text", QStringLiteral("贵公司的产品方向与我的经验高度契合。补充一句。"));
        QVERIFY(actOn(walk.waitFor("app-bar-back"), kPress));
        QObject *unsaved = nullptr;
        WALK_TRY_VERIFY((unsaved = findOpenPopup(entry, QStringLiteral("knowledge-base-unsaved"))));
        const QStringList wrong = dialogMismatches(unsaved, QStringLiteral("保存修改"), {QStringLiteral("您有未保存的修改，是否要保存？")});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QVERIFY(actOn(walk.waitFor("knowledge-base-unsaved-discard"), kPress));
        WALK_TRY_VERIFY(!walk.item("knowledge-base-item-screen"));

        walk.root->router()->go(QStringLiteral("/resumes"));
        QQuickItem *jd = walk.waitFor("materials-jd-701");
        QVERIFY(jd);
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(actOn(jd, kPress));
        QQuickItem *summary = walk.waitFor("jd-analysis-v2-summary");
        QVERIFY(summary);
        WALK_TRY_VERIFY(walk.settled() && walk.item("jd-analysis-v2-requirements"));
        unread = unreadTexts(walk.view.contentItem(), {QStringLiteral("岗位情报"), QStringLiteral("后端开发工程师"), QStringLiteral("这是一个偏重后端工程能力的岗位。"),
                                                       QStringLiteral("JD 写的硬性条件"), QStringLiteral("必需"), QStringLiteral("三年以上后端经验"),
                                                       QStringLiteral("加分"), QStringLiteral("熟悉云原生")});
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join(u'\n')));
    }

    // A job's report is read by Tab: from the page's first control, Tab goes through its summary,
    // each topic and the report's other parts (each a section named by its title and described
    // by what it says), its first questions and its disclosures, before it leaves for the list of
    // jobs. Each topic's disclosure of quotes is named by its topic: no two read alike.
    void jobReportIsReadByTab()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        QVERIFY(openScreen(walk, QStringLiteral("job")));
        QVERIFY(QTest::qWaitForWindowActive(&walk.view));
        QQuickItem *workspace = walk.waitFor("jd-analysis-workspace");
        QQuickItem *add = walk.waitFor("jd-analysis-add");
        QVERIFY(workspace && add);
        WALK_TRY_VERIFY(walk.settled() && walk.item("jd-analysis-v2-topic-0"));
        add->forceActiveFocus(Qt::TabFocusReason);
        // The stops Tab reaches in the report, by object name, and what each reads.
        QStringList stops;
        QHash<QString, QAccessibleInterface *> nodes;
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(&walk.view, Qt::Key_Tab);
            QQuickItem *at = walk.view.activeFocusItem();
            if (!at || !workspace->isAncestorOf(at)) {
                break;
            }
            QVERIFY2(isFocusedControl(at), qPrintable(focusDescription(walk.view)));
            stops << at->objectName();
            nodes.insert(at->objectName(), accessibleOf(at));
        }
        const auto reads = [&](const QString &stop, QAccessible::Role role, const QString &name, const QStringList &described) {
            QAccessibleInterface *node = nodes.value(stop);
            QStringList wrong;
            if (!node) {
                return QStringList{stop + QStringLiteral(" is no stop of the Tab order: ") + stops.join(u' ')};
            }
            if (node->role() != role || node->text(QAccessible::Name) != name) {
                wrong << QStringLiteral("%1 reads %2, not \"%3\"").arg(stop, accessibleSummary(node), name);
            }
            for (const QString &text : described) {
                if (!node->text(QAccessible::Description).contains(text)) {
                    wrong << QStringLiteral("%1 is described by \"%2\", without \"%3\"").arg(stop, node->text(QAccessible::Description), text);
                }
            }
            return wrong;
        };
        QStringList wrong = reads(QStringLiteral("jd-analysis-v2-summary"), QAccessible::Section, QStringLiteral("岗位情报"),
                                  {QStringLiteral("这是一个偏重后端工程能力的岗位。"), QStringLiteral("三年以上后端经验"), QStringLiteral("熟悉云原生")});
        QStringList evidenceNames;
        for (int topic = 0; walk.item(qPrintable(QStringLiteral("jd-analysis-v2-topic-%1").arg(topic))); ++topic) {
            QQuickItem *card = walk.item(qPrintable(QStringLiteral("jd-analysis-v2-topic-%1").arg(topic)));
            const QString title = card->property("topic").toMap().value(QStringLiteral("title")).toString();
            const QString why = card->property("topic").toMap().value(QStringLiteral("why")).toString();
            wrong << reads(card->objectName(), QAccessible::Section, QStringLiteral("%1. %2").arg(topic + 1).arg(title), {why});
            const QString evidence = QStringLiteral("jd-analysis-v2-topic-%1-evidence").arg(topic);
            if (walk.item(qPrintable(evidence))) {
                QAccessibleInterface *toggle = nodes.value(evidence);
                const QString name = toggle ? toggle->text(QAccessible::Name) : QString();
                if (!name.endsWith(QStringLiteral("，") + title)) {
                    wrong << QStringLiteral("%1 reads \"%2\", not what belongs to \"%3\"").arg(evidence, name, title);
                }
                if (evidenceNames.contains(name)) {
                    wrong << QStringLiteral("two disclosures read \"%1\"").arg(name);
                }
                evidenceNames << name;
            }
        }
        wrong << reads(QStringLiteral("jd-analysis-v2-checklist"), QAccessible::Section, QStringLiteral("可能顺带问到的基础题"), {});
        wrong << reads(QStringLiteral("jd-analysis-v2-disclaimer"), QAccessible::StaticText,
                       QStringLiteral("以上根据 JD 和行业常识推测，实际面试不一定都会问到；分析只看 JD，没有结合你的简历。"), {});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QVERIFY2(evidenceNames.size() > 1, qPrintable(evidenceNames.join(u' ')));
        // Past the report, the list of jobs.
        QVERIFY2(walk.view.activeFocusItem() && walk.view.activeFocusItem()->objectName().startsWith(QLatin1String("jd-analysis-")),
                 qPrintable(focusDescription(walk.view)));
        // A disclosure opened reads what it shows: a topic's quotes, the submitted description.
        const QString quote = walk.item("jd-analysis-v2-topic-0")->property("topic").toMap().value(QStringLiteral("evidence")).toList().value(0).toString();
        QQuickItem *quotes = walk.item("jd-analysis-v2-topic-0-evidence");
        QVERIFY(!quote.isEmpty() && quotes);
        QVERIFY(actOn(quotes, kPress));
        WALK_TRY_VERIFY(accessibleOf(quotes)->text(QAccessible::Description).contains(QStringLiteral("“") + quote + QStringLiteral("”")));
        QQuickItem *original = walk.item("jd-analysis-v2-original-jd-toggle");
        QVERIFY(original);
        QVERIFY(actOn(original, kPress));
        QQuickItem *jdText = nullptr;
        WALK_TRY_VERIFY((jdText = walk.item("jd-analysis-v2-original-jd-text")));
        QVERIFY(!jdText->property("text").toString().isEmpty());
        QVERIFY2(accessibleOf(original)->text(QAccessible::Description).contains(jdText->property("text").toString()),
                 qPrintable(accessibleSummary(accessibleOf(original))));
    }

    // Every control shown on the way offers its action, and each one sent does what a tap does.
    void homeAndLiveScreenByAccessibleActions()
    {
        const ScreenReaderOn screenReader;
        DemoWalk walk;
        walk.signInBeforeStart();
        QVERIFY(walk.start());
        WALK_TRY_COMPARE(walk.location(), QStringLiteral("/"));
        QQuickItem *home = walk.waitFor("home-screen");
        QVERIFY(home);
        QQuickItem *balance = walk.waitFor("sidebar-balance");
        QVERIFY(balance);
        WALK_TRY_VERIFY(pointsIn(balance->property("text").toString()) > 0);
        QQuickItem *start = walk.waitFor("start-interview");
        QVERIFY(start);
        WALK_TRY_VERIFY(start->isEnabled() && walk.settled());
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        QStringList missing = controlsWithoutAction(walk.view);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("Home:\n") + missing.join(u'\n')));
        // Home's table: the sidebar, the desktop card's choices (each one of a single choice:
        // checkable, the current one checked), its rows' actions and the session settings entry.
        const QString focusable = QStringLiteral("focusable");
        const QString checkable = QStringLiteral("checkable");
        QStringList wrongOnHome = accessibleTableMismatches(walk.view.contentItem(), {
            {QStringLiteral("sidebar-entry-/"), QAccessible::RadioButton, QStringLiteral("主页"), {kPress}, {focusable}},
            {QStringLiteral("sidebar-entry-/resumes"), QAccessible::RadioButton, QStringLiteral("资料"), {kPress}, {focusable}},
            {QStringLiteral("sidebar-entry-/mock-interview"), QAccessible::RadioButton, QStringLiteral("模拟面试"), {kPress}, {focusable}},
            {QStringLiteral("sidebar-entry-/settings"), QAccessible::RadioButton, QStringLiteral("设置"), {kPress}, {focusable}},
            {QStringLiteral("sidebar-purchase"), QAccessible::Button, QStringLiteral("购买"), {kPress}, {focusable}},
            {QStringLiteral("home-title"), QAccessible::Heading, QStringLiteral("下一场面试"), {}, {}},
            {QStringLiteral("mode-0"), QAccessible::RadioButton, QStringLiteral("高级模式"), {kPress}, {focusable, checkable, QStringLiteral("checked")}},
            {QStringLiteral("mode-1"), QAccessible::RadioButton, QStringLiteral("自动模式"), {kPress}, {focusable, checkable, QStringLiteral("!checked")}},
            {QStringLiteral("surface-0"), QAccessible::RadioButton, QStringLiteral("这台电脑上看"), {kPress}, {focusable, checkable, QStringLiteral("checked")}},
            {QStringLiteral("surface-1"), QAccessible::RadioButton, QStringLiteral("手机上看（转发）"), {kPress}, {focusable, checkable, QStringLiteral("!checked")}},
            {QStringLiteral("resume-row-action"), QAccessible::Button, QStringLiteral("更换简历"), {kPress}, {focusable}},
            {QStringLiteral("card-settings-row-action"), QAccessible::Button, QStringLiteral("调整设置"), {kPress}, {focusable}},
            {QStringLiteral("start-interview"), QAccessible::Button, QStringLiteral("开始面试"), {kPress}, {focusable, QStringLiteral("!disabled")}},
        });
        QVERIFY2(wrongOnHome.isEmpty(), qPrintable(wrongOnHome.join(u'\n')));
        // No control, graphic or client area on Home is read without a name.
        const QStringList unnamedOnHome = unnamedNodes(walk.view.contentItem());
        QVERIFY2(unnamedOnHome.isEmpty(), qPrintable(QStringLiteral("Home:\n") + unnamedOnHome.join(u'\n')));

        // The sidebar's tabs.
        QVERIFY(actOn(walk.waitFor("sidebar-entry-/settings"), kPress));
        WALK_TRY_COMPARE(walk.location(), QStringLiteral("/settings"));
        WALK_TRY_VERIFY(walk.item("settings-screen") && walk.settled());
        QVERIFY(actOn(walk.waitFor("sidebar-entry-/"), kPress));
        WALK_TRY_COMPARE(walk.location(), QStringLiteral("/"));
        home = walk.waitFor("home-screen");
        QVERIFY(home);

        // Start: the sound check is asked for and skipped.
        start = walk.waitFor("start-interview");
        QVERIFY(start);
        WALK_TRY_VERIFY(start->isEnabled() && walk.settled());
        QObject *homeState = home->property("screenState").value<QObject *>();
        QVERIFY(homeState);
        QSignalSpy soundCheckAsked(homeState, SIGNAL(soundCheckRequested(bool)));
        QVERIFY(actOn(start, kPress));
        QVERIFY(!soundCheckAsked.isEmpty() || soundCheckAsked.wait(kPatience));
        QObject *soundCheck = nullptr;
        WALK_TRY_VERIFY((soundCheck = findOpenPopup(home, QStringLiteral("sound-check-dialog"))));
        // Named by its title; its explanation, each source's name and hint, and whose sound each
        // status waits for, are read.
        QStringList wrongInDialog = dialogMismatches(soundCheck, QStringLiteral("先试一下声音"), {
            QStringLiteral("第一次用高级模式，先确认两路声音都能听到。"),
            QStringLiteral("电脑声音（面试官）"), QStringLiteral("在会议软件里让对方说句话，或随便放一段视频"),
            QStringLiteral("麦克风（你）"), QStringLiteral("对着麦克风说一句话"),
            QStringLiteral("建议戴耳机，免得电脑声音被麦克风再收一遍产生回音。以后不再弹出；想再测，在「调整」里点检查声音。"),
        });
        QVERIFY2(wrongInDialog.isEmpty(), qPrintable(wrongInDialog.join(u'\n')));
        for (const QString &source : {QStringLiteral("电脑声音（面试官）"), QStringLiteral("麦克风（你）")}) {
            QVERIFY2(readsWholeText(popupItemOf(soundCheck), source + QStringLiteral("：等待声音"))
                         || readsWholeText(popupItemOf(soundCheck), source + QStringLiteral("：已听到")),
                     qPrintable(accessibleTreeDump(popupItemOf(soundCheck))));
        }
        QVERIFY(actOn(walk.waitFor("sound-check-skip"), kPress));

        // The live screen, with the interviewer's first question.
        QQuickItem *screen = walk.waitFor("interview-screen");
        QVERIFY(screen);
        walk.sendSystemAudio();
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(walk.waitFor("desktop-question-row-2"));
        WALK_TRY_VERIFY(walk.settled());
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        missing = controlsWithoutAction(walk.view);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("Live screen:\n") + missing.join(u'\n')));
        // The live screen's table: its bar, the questions (a single choice), the answer card's
        // texts and the typed question's field and button.
        QStringList wrongOnLive = accessibleTableMismatches(screen, {
            {QStringLiteral("desktop-back"), QAccessible::Button, QStringLiteral("返回"), {kPress}, {QStringLiteral("focusable")}},
            {QStringLiteral("desktop-settings"), QAccessible::Button, QStringLiteral("设置"), {kPress}, {QStringLiteral("focusable")}},
            {QStringLiteral("desktop-end"), QAccessible::Button, QStringLiteral("结束面试"), {kPress}, {QStringLiteral("focusable")}},
            {QStringLiteral("desktop-question-row-0"), QAccessible::Button, QStringLiteral("请简单做一个自我介绍。"), {kPress},
             {QStringLiteral("focusable"), QStringLiteral("selectable"), QStringLiteral("selected")}},
            {QStringLiteral("desktop-question-row-1"), QAccessible::Button, QStringLiteral("你遇到过最难的技术问题是什么？怎么解决的？"), {kPress},
             {QStringLiteral("focusable"), QStringLiteral("selectable"), QStringLiteral("!selected")}},
            {QStringLiteral("desktop-answer-question"), QAccessible::StaticText, QStringLiteral("请简单做一个自我介绍。"), {}, {QStringLiteral("readonly")}},
            {QStringLiteral("desktop-input-field"), QAccessible::EditableText, QStringLiteral("输入问题"), {}, {QStringLiteral("focusable")}},
            {QStringLiteral("desktop-input-send"), QAccessible::Button, QStringLiteral("发送"), {kPress}, {QStringLiteral("disabled")}},
        });
        QVERIFY2(wrongOnLive.isEmpty(), qPrintable(wrongOnLive.join(u'\n')));
        const QStringList unnamedOnLive = unnamedNodes(walk.view.contentItem());
        QVERIFY2(unnamedOnLive.isEmpty(), qPrintable(QStringLiteral("Live screen:\n") + unnamedOnLive.join(u'\n')));
        // The transcript reads who spoke and what was said, line by line; the answer reads as it
        // is shown, without its Markdown.
        QQuickItem *transcript = walk.waitFor("desktop-transcript-column");
        QVERIFY(transcript);
        WALK_TRY_VERIFY(readsWholeText(transcript, QStringLiteral("面试官，你好，欢迎来面试。先请你简单做个自我介绍吧。")));
        QStringList unreadOnLive = unreadTexts(transcript, {QStringLiteral("对话记录")});
        QVERIFY2(unreadOnLive.isEmpty(), qPrintable(unreadOnLive.join(u'\n')));
        QQuickItem *firstAnswer = walk.waitFor("desktop-answer-card");
        QVERIFY(firstAnswer);
        WALK_TRY_VERIFY(readsWholeText(firstAnswer, QStringLiteral("开场（30 秒）\n我是一名有 5 年经验的后端工程师，主要做 C++ 与分布式服务。\n"
                                                                   "最近两年负责订单系统的重构，把 P99 延迟从 420 ms 降到 90 ms。\n"
                                                                   "我希望在贵公司继续做高并发的基础服务。\n收尾：点出与岗位的契合点，再把话题交还给面试官。")));
        QVERIFY2(!readsText(firstAnswer, QStringLiteral("**")), qPrintable(accessibleTreeDump(firstAnswer)));

        // A typed question is sent by the send button's press, and its row's press shows it.
        const QString typed = QStringLiteral("你为什么想加入我们？");
        QQuickItem *field = walk.waitFor("desktop-input-field");
        QVERIFY(field);
        QVERIFY(field->setProperty("text", typed));
        QQuickItem *send = walk.waitFor("desktop-input-send");
        QVERIFY(send);
        WALK_TRY_VERIFY(send->isEnabled());
        QVERIFY(actOn(send, kPress));
        QQuickItem *typedRow = walk.waitFor("desktop-question-row-3");
        QVERIFY(typedRow);
        QVERIFY(actOn(typedRow, kPress));
        WALK_TRY_COMPARE(walk.item("desktop-answer-question")->property("text").toString(), typed);
        // The list of questions is a single choice: the row shown is the selected one.
        QStringList wrong = accessibleTableMismatches(screen, {
            {QStringLiteral("desktop-question-row-3"), QAccessible::Button, typed, {kPress}, {QStringLiteral("focusable"), QStringLiteral("selected")}},
            {QStringLiteral("desktop-question-row-2"), QAccessible::Button, accessibleNodeOf(walk.item("desktop-question-row-2"))->text(QAccessible::Name),
             {kPress}, {QStringLiteral("focusable"), QStringLiteral("!selected")}},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        // What the answer card shows, a screen reader reads there: the question, and the answer
        // once it is written.
        QQuickItem *answerCard = walk.waitFor("desktop-answer-card");
        QVERIFY(answerCard);
        WALK_TRY_VERIFY(readsWholeText(answerCard, typed));
        WALK_TRY_VERIFY(readsWholeText(answerCard, QStringLiteral("关于「你为什么想加入我们？」，可以这样组织回答：\n1. 先用一句话给出结论。\n"
                                                                  "2. 再举一个你亲身经历的例子，说明做了什么、结果如何。\n3. 最后点出它和这个岗位的关系。")));

        // End, confirmed in the dialog; back leads Home.
        QVERIFY(actOn(walk.waitFor("desktop-end"), kPress));
        QObject *endDialog = nullptr;
        WALK_TRY_VERIFY((endDialog = findOpenPopup(screen, QStringLiteral("interview-end-dialog"))));
        wrongInDialog = dialogMismatches(endDialog, QStringLiteral("结束面试"), {QStringLiteral("确定要结束当前面试吗？")});
        QVERIFY2(wrongInDialog.isEmpty(), qPrintable(wrongInDialog.join(u'\n')));
        QVERIFY(actOn(walk.waitFor("interview-end-confirm"), kPress));
        QVERIFY(walk.waitFor("desktop-start"));
        QVERIFY(actOn(walk.waitFor("desktop-back"), kPress));
        WALK_TRY_COMPARE(walk.location(), QStringLiteral("/"));
        WALK_TRY_VERIFY(walk.item("home-screen"));
        WALK_TRY_VERIFY(walk.openInterviewSockets() == 0);
    }
};

VQ_TEST_MAIN(TestAppAccess)
#include "tst_app_access.moc"
