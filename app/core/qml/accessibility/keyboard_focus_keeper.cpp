#include "keyboard_focus_keeper.h"

#include "modal_reach.h"
#include "page_reading.h"
#include "qml/accessibility/accessible_texts.h"

#include <QAccessible>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopedValueRollback>
#include <QtQml/qqml.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace vq {

namespace {

// Flickable is private to Qt Quick: it is reached through its properties.
bool isFlickable(const QQuickItem *item)
{
    return item->inherits("QQuickFlickable");
}

QQuickItem *contentItemOf(QQuickItem *flickable)
{
    return flickable->property("contentItem").value<QQuickItem *>();
}

qreal number(const QQuickItem *item, const char *name)
{
    return item->property(name).toReal();
}

// How far to move the view along one axis so that [from, to) (in the view's coordinates) shows
// inside [0, extent): 0 when it shows already.
qreal shift(qreal from, qreal to, qreal extent, qreal margin)
{
    const qreal size = to - from;
    if (size > extent) {
        // Larger than the view: any part in view is enough; otherwise its leading edge comes in.
        return from < extent && to > 0 ? 0 : from;
    }
    const qreal room = std::clamp((extent - size) / 2, qreal(0), margin);
    if (from < room) {
        return from - room;
    }
    if (to > extent - room) {
        return to - (extent - room);
    }
    return 0;
}

// Moves `flickable` along one axis by `delta`, within the range its content allows.
void scrollBy(QQuickItem *flickable, qreal delta, bool vertical)
{
    if (delta == 0) {
        return;
    }
    const char *position = vertical ? "contentY" : "contentX";
    const qreal origin = number(flickable, vertical ? "originY" : "originX");
    const qreal leading = number(flickable, vertical ? "topMargin" : "leftMargin");
    const qreal trailing = number(flickable, vertical ? "bottomMargin" : "rightMargin");
    const qreal content = number(flickable, vertical ? "contentHeight" : "contentWidth");
    const qreal extent = vertical ? flickable->height() : flickable->width();
    const qreal lowest = origin - leading;
    const qreal highest = std::max(lowest, origin + content + trailing - extent);
    const qreal current = number(flickable, position);
    const qreal target = std::clamp(current + delta, lowest, highest);
    if (target != current) {
        flickable->setProperty(position, target);
    }
}

// Whether `item` is a stop of the Tab order: a control reached by Tab (Qt Quick's Control is
// private: its policy is read as a property) or a text box.
bool isFocusStop(const QQuickItem *item)
{
    if (item->activeFocusOnTab() || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
        return true;
    }
    const QVariant policy = item->property("focusPolicy");
    return policy.isValid() && (policy.toInt() & Qt::TabFocus) == Qt::TabFocus;
}

// Whether the window holds the keyboard. While another window has it (another program's, a
// dialog window of the application's own, a notification's), Qt Quick takes the focus off the
// window's content (no item has the active focus) and keeps, in each focus scope, the item that
// had it: the window gives the focus back to that item as it is activated again.
bool holdsKeyboard(const QQuickWindow *window)
{
    return window->contentItem() && window->contentItem()->hasFocus();
}

// The item with the window's keyboard focus; while the window does not hold the keyboard, the item
// the focus goes back to as the window is activated again (down the focus scopes from its content).
// Every rule reads the focus through this: a window that lost the keyboard has lost no control.
QQuickItem *focusedItemOf(const QQuickWindow *window)
{
    if (QQuickItem *active = window->activeFocusItem(); active || holdsKeyboard(window)) {
        return active;
    }
    QQuickItem *at = window->contentItem();
    for (QQuickItem *next = at ? at->scopedFocusItem() : nullptr; next; next = at->scopedFocusItem()) {
        at = next;
    }
    return at == window->contentItem() ? nullptr : at;
}

// Whether the window's focus rests on no control: on nothing, or on an item that is no stop of
// the Tab order (the window's content as a whole, a page or list that holds the focus for its
// children, the overlay or a popup's frame: where a closing popup or a control that went leaves
// it).
bool focusRestsNowhere(const QQuickWindow *window)
{
    const QQuickItem *focused = focusedItemOf(window);
    return !focused || !isFocusStop(focused);
}

// Whether the focus on `item`, no control, is a navigator's to settle: `item` is a page read by
// its title (which holds it by its own choice while its first control is a text field), a
// navigator (a StackView) or the frame a navigator shows a page in.
bool heldByANavigator(const QQuickItem *item)
{
    return item
           && (PageReading::isReadAsPage(item) || item->inherits("QQuickStackView")
               || (item->parentItem() && item->parentItem()->inherits("QQuickStackView")));
}

// Whether `key` is Return or Enter (the keypad's too) without a modifier: a press, as Space is.
bool isPressingReturn(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Whether Return presses `item` as Space does: a control on one of Qt Quick's button templates,
// all of which stand on AbstractButton (the templates are private: known by their class name),
// and a combo box whose list is closed, which Space opens (Qt Quick's takes Return only to choose
// in its open list); an editable one keeps Return for its text.
bool pressesOnReturn(const QQuickItem *item)
{
    if (item->inherits("QQuickComboBox")) {
        const QObject *list = item->property("popup").value<QObject *>();
        return !item->property("editable").toBool() && !(list && list->property("visible").toBool());
    }
    return item->inherits("QQuickAbstractButton");
}

// Whether `item` handles Return itself before it is pressed as by Space: a combo box takes the
// key and does nothing with it while its list is closed.
bool offersReturnToItself(const QQuickItem *item)
{
    return !item->inherits("QQuickComboBox");
}

// Whether `popup` takes no focus: it is not modal and does not ask for it (focus: true).
bool takesNoFocus(const QObject *popup)
{
    return popup && !popup->property("focus").toBool() && !popup->property("modal").toBool();
}

// Whether `item` is a row that reads checked (an item delegate): in a picker, the choice in use.
bool isCheckedChoiceRow(const QQuickItem *item)
{
    if (!item->inherits("QQuickItemDelegate")) {
        return false;
    }
    const QObject *attached = accessibleAttachedOf(item);
    return item->property("checked").toBool() || (attached && attached->property("checked").toBool());
}

// The control a press on `item` lands on: the item itself or the nearest item around it that
// takes the focus (a tap on a button's label lands on the button); null outside any (the page's
// background, a popup's frame).
QQuickItem *pressedControl(QQuickItem *item)
{
    const QQuickItem *overlay = overlayOf(item->window());
    for (QQuickItem *at = item; at && at != overlay; at = at->parentItem()) {
        if (isFocusStop(at)) {
            return at;
        }
    }
    return nullptr;
}

// How close kin `b` is to `a`: how many ancestors they share, and whether below the ancestor they
// share last they stand in branches of one kind (two rows of one list: the next row of a list
// is closer than a button beside the list).
struct Kinship {
    bool sameKind = false;
    int shared = 0;
    // The last ancestor they share.
    QQuickItem *scope = nullptr;
};

Kinship kinshipOf(const QQuickItem *a, const QQuickItem *b)
{
    const auto [first, second, shared] = sharedAncestry(a, b);
    const bool sameKind = shared < first.size() && shared < second.size()
                          && qstrcmp(first.at(shared)->metaObject()->className(), second.at(shared)->metaObject()->className()) == 0;
    return {sameKind, int(shared), shared > 0 ? const_cast<QQuickItem *>(first.at(shared - 1)) : nullptr};
}

// The one shown item under `scope` named `name`; null when none or several are.
QQuickItem *uniqueShownItem(QQuickItem *scope, const QString &name)
{
    QQuickItem *found = nullptr;
    int count = 0;
    const std::function<void(QQuickItem *)> visit = [&](QQuickItem *at) {
        if (count > 1 || !at->isVisible()) {
            return;
        }
        if (at->objectName() == name) {
            found = at;
            ++count;
        }
        const QList<QQuickItem *> children = at->childItems();
        for (QQuickItem *child : children) {
            visit(child);
        }
    };
    if (scope && !name.isEmpty()) {
        visit(scope);
    }
    return count == 1 ? found : nullptr;
}

// The page `item` stands in: the one a navigator (a StackView) shows, the innermost; else the
// window's content.
QQuickItem *pageOf(QQuickItem *item)
{
    // Qt Quick's StackView is private: known by its class name. Its pages are its child items.
    QQuickItem *at = item;
    for (; at && at->parentItem(); at = at->parentItem()) {
        if (at->parentItem()->inherits("QQuickStackView")) {
            return at;
        }
    }
    return at;
}

} // namespace

KeyboardFocusKeeper::KeyboardFocusKeeper(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Key and focus events go to the item that has or takes the focus, not to its window: only an
    // application-wide filter sees them first, and with the reason that tells a key from a tap. (A
    // filter that is destroyed leaves the application's list by itself.)
    QCoreApplication::instance()->installEventFilter(this);
    connect(&ModalPanels::instance(), &ModalPanels::panelActivated, this, &KeyboardFocusKeeper::panelActivated);
    connect(&ModalPanels::instance(), &ModalPanels::panelDeactivated, this, &KeyboardFocusKeeper::panelDeactivated);
}

KeyboardFocusKeeper::~KeyboardFocusKeeper()
{
    if (m_window) {
        ModalPanels::instance().setOpenerSource(m_window, {});
    }
}

bool KeyboardFocusKeeper::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::MouseButtonPress) {
        return false;
    }
    auto *item = qobject_cast<QQuickItem *>(watched);
    if (!item || !window() || item->window() != window()) {
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        notePress(item);
        return false;
    }
    if (type == QEvent::KeyRelease) {
        return releaseReturn(static_cast<QKeyEvent *>(event));
    }
    if (type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Space and Enter press the control they go to: a screen reader's press action sends them
        // to a control that may not have the focus.
        if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            notePress(item);
            return isPressingReturn(*key) && !m_deliveringReturn && pressesOnReturn(item) && pressOnReturn(item, key);
        }
        return leaveTextBox(item, *key) || keepTabInPanel(item, *key) || leaveNotice(item, *key) || reachNotice(item, *key);
    }
    switch (static_cast<QFocusEvent *>(event)->reason()) {
    case Qt::MouseFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        break;
    }
    reveal(item);
    return false;
}

void KeyboardFocusKeeper::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange && value.window != m_window) {
        if (m_window) {
            disconnect(m_window, &QQuickWindow::activeFocusItemChanged, this, &KeyboardFocusKeeper::noteFocus);
            ModalPanels::instance().setOpenerSource(m_window, {});
        }
        m_window = value.window;
        m_lastFocused = nullptr;
        m_lastNeighbours.clear();
        m_pressed = nullptr;
        if (m_window) {
            connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &KeyboardFocusKeeper::noteFocus);
            QPointer<KeyboardFocusKeeper> self(this);
            ModalPanels::instance().setOpenerSource(m_window, {[self]() -> QQuickItem * { return self ? self->currentOpener().item.data() : nullptr; },
                                                               [self](QQuickItem *control) -> QQuickItem * {
                                                                   return self ? self->throughClosedPopups({control, {}}).item.data() : control;
                                                               },
                                                               [self](QQuickItem *standIn, QQuickItem *control) {
                                                                   if (self && self->m_window && focusedItemOf(self->m_window) == standIn) {
                                                                       self->awaitOpener(control, standIn);
                                                                   }
                                                               }});
        }
    }
    QQuickItem::itemChange(change, value);
}

void KeyboardFocusKeeper::notePress(QQuickItem *item)
{
    // The user acts anew: the focus given back last is no longer just given back.
    m_givenBack = nullptr;
    if (QQuickItem *control = pressedControl(item)) {
        m_pressed = control;
    }
}

KeyboardFocusKeeper::Opener KeyboardFocusKeeper::currentOpener() const
{
    // The focus waiting on a neighbour for an opener out of use stands for that opener.
    if (m_awaited && !m_pressed && m_lastFocused && m_lastFocused == m_standIn) {
        return {m_awaited, neighboursOf(m_awaited)};
    }
    QQuickItem *opener = m_pressed ? m_pressed.data() : m_lastFocused.data();
    return {opener, opener == m_lastFocused ? m_lastNeighbours : neighboursOf(opener)};
}

QList<KeyboardFocusKeeper::Neighbour> KeyboardFocusKeeper::neighboursOf(QQuickItem *control)
{
    // A few stops each way: enough to step over the rest of a row that goes with it.
    constexpr int reach = 4;
    QList<Neighbour> all;
    if (!control || !control->window()) {
        return all;
    }
    for (const bool ahead : {true, false}) {
        QQuickItem *at = control;
        for (int step = 1; step <= reach; ++step) {
            at = at->nextItemInFocusChain(ahead);
            if (!at || at == control) {
                break;
            }
            const Kinship kin = kinshipOf(control, at);
            all.append({at, at->objectName(), kin.scope, kin.sameKind, kin.shared, step, ahead});
        }
    }
    // Closest kin first (a control of the next or the previous row of the same list), then the
    // nearest in the Tab order, then the one after before the one before.
    std::stable_sort(all.begin(), all.end(), [](const Neighbour &a, const Neighbour &b) {
        if (a.sameKind != b.sameKind) {
            return a.sameKind;
        }
        if (a.shared != b.shared) {
            return a.shared > b.shared;
        }
        if (a.distance != b.distance) {
            return a.distance < b.distance;
        }
        return a.ahead && !b.ahead;
    });
    return all;
}

bool KeyboardFocusKeeper::canTakeFocus(const QQuickItem *item) const
{
    return item && m_window && item->window() == m_window && item->isVisible() && item->isEnabled() && !outOfModalReach(item);
}

KeyboardFocusKeeper::Opener KeyboardFocusKeeper::openerOf(QObject *popup) const
{
    auto *named = popup ? popup->property("returnsFocusTo").value<QQuickItem *>() : nullptr;
    if (named && canTakeFocus(named)) {
        return {named, neighboursOf(named)};
    }
    return m_openers.value(popup);
}

KeyboardFocusKeeper::Opener KeyboardFocusKeeper::throughClosedPopups(const Opener &opener) const
{
    Opener from = opener;
    for (int hops = 0; hops < 8 && !canTakeFocus(from.item); ++hops) {
        QObject *popup = from.item ? popupOf(from.item) : from.within.data();
        // A notice's action that cannot take the focus went with its card (the top-up it opened
        // took the low balance's card away): the control the focus came to the notice from takes it.
        if (!popup || !m_openers.contains(popup) || (popup->property("visible").toBool() && !takesNoFocus(popup))) {
            break;
        }
        from = openerOf(popup);
    }
    return from;
}

bool KeyboardFocusKeeper::refocus(const Opener &opener)
{
    // An opener inside a popup that has closed since (the menu whose item opened this) hands on
    // to the control that opened that popup.
    const Opener from = throughClosedPopups(opener);
    if (canTakeFocus(from.item)) {
        from.item->forceActiveFocus(Qt::PopupFocusReason);
        m_givenBack = from.item;
        return true;
    }
    // An opener out of use while the action it started runs (disabled, still shown) takes the
    // focus back once it can; a neighbour holds it meanwhile.
    const bool waiting = from.item && from.item->window() == m_window && from.item->isVisible() && !from.item->isEnabled()
                         && !outOfModalReach(from.item);
    QQuickItem *standIn = nullptr;
    for (const Neighbour &neighbour : std::as_const(from.neighbours)) {
        QQuickItem *item = canTakeFocus(neighbour.item) ? neighbour.item.data() : uniqueShownItem(neighbour.scope, neighbour.name);
        if (canTakeFocus(item)) {
            standIn = item;
            break;
        }
    }
    if (!standIn) {
        standIn = firstStopInReach();
    }
    if (!standIn) {
        // Nothing shows yet that could take it (what comes in place of what went is on its way):
        // the first control of what shows takes it once one does.
        awaitAnyControl();
        return false;
    }
    standIn->forceActiveFocus(Qt::PopupFocusReason);
    if (waiting) {
        awaitOpener(from.item, standIn);
    }
    return true;
}

void KeyboardFocusKeeper::awaitAnyControl()
{
    if (m_window && !m_framesWatched) {
        m_framesWatched = connect(m_window, &QQuickWindow::afterAnimating, this, &KeyboardFocusKeeper::frameCame);
    }
}

void KeyboardFocusKeeper::frameCame()
{
    QQuickItem *focused = m_window ? focusedItemOf(m_window) : nullptr;
    // On a control, in a popup, or on a page or navigator (which take care of it): taken care of.
    if (!m_window || !focusRestsNowhere(m_window) || (focused && popupOf(focused)) || heldByANavigator(focused)) {
        disconnect(std::exchange(m_framesWatched, {}));
        return;
    }
    // While a popup or panel closes, what it gives back comes first; a control out of use that
    // is waited for takes it back itself once it can; a control that went is looked for where it
    // was made again first (a layout that changed makes its controls anew).
    if (m_panelsClosing > 0 || (m_awaited && m_awaited->isVisible()) || !m_lost.neighbours.isEmpty()) {
        return;
    }
    if (QQuickItem *first = firstStopInReach()) {
        disconnect(std::exchange(m_framesWatched, {}));
        first->forceActiveFocus(Qt::OtherFocusReason);
    }
}

void KeyboardFocusKeeper::awaitOpener(QQuickItem *opener, QQuickItem *standIn)
{
    disconnect(m_awaitedEnabled);
    m_awaited = opener;
    m_standIn = standIn;
    m_awaitedEnabled = connect(opener, &QQuickItem::enabledChanged, this, &KeyboardFocusKeeper::awaitedOpenerChanged);
}

void KeyboardFocusKeeper::stopAwaiting()
{
    disconnect(m_awaitedEnabled);
    m_awaited = nullptr;
    m_standIn = nullptr;
}

void KeyboardFocusKeeper::awaitedOpenerChanged()
{
    const QPointer<QQuickItem> opener = m_awaited;
    if (!opener || !opener->isEnabled()) {
        return;
    }
    const QPointer<QQuickItem> standIn = m_standIn;
    stopAwaiting();
    // Only where the focus waited for it (or fell to nothing): a user who went on is left there.
    QQuickItem *focused = m_window ? focusedItemOf(m_window) : nullptr;
    if ((focused == standIn || !focused || !isFocusStop(focused)) && canTakeFocus(opener)) {
        opener->forceActiveFocus(Qt::PopupFocusReason);
        m_givenBack = opener;
    }
}

QQuickItem *KeyboardFocusKeeper::firstStopInReach() const
{
    if (!m_window) {
        return nullptr;
    }
    QQuickItem *start = focusedItemOf(m_window) ? focusedItemOf(m_window) : m_window->contentItem();
    QQuickItem *at = start;
    // The chain goes round the window once at most.
    for (int guard = 0; guard < 2000; ++guard) {
        at = nextStop(at, true);
        if (!at || at == start) {
            return nullptr;
        }
        if (isFocusStop(at) && canTakeFocus(at) && !at->inherits("QQuickScrollBar")) {
            return at;
        }
    }
    return nullptr;
}

void KeyboardFocusKeeper::focusedItemHidden()
{
    const QPointer<QQuickItem> hidden = m_watched;
    // A control (a panel, page or popup hidden as a whole gives the focus back through its
    // opener); in a popup that stays open, one hidden with the part it stands in (a step that
    // gave way to the next).
    QObject *popup = hidden ? popupOf(hidden) : nullptr;
    if (!hidden || hidden->isVisible() || !isFocusStop(hidden) || (popup && !popup->property("visible").toBool())) {
        return;
    }
    // Once the change that hid it is over: a page taken away gives the focus elsewhere itself.
    const QList<Neighbour> neighbours = m_lastFocused == hidden ? m_lastNeighbours : neighboursOf(hidden);
    const Place place{hidden->objectName(), pageOf(hidden)};
    QMetaObject::invokeMethod(
        this,
        [this, hidden, neighbours, place] {
            if (hidden && m_window && focusedItemOf(m_window) == hidden && !hidden->isVisible() && hidden->window() == m_window
                && m_panelsClosing == 0 && !focusRemade(hidden, place)) {
                refocus({nullptr, neighbours});
            }
        },
        Qt::QueuedConnection);
}

void KeyboardFocusKeeper::noteFocus()
{
    // A window that lost the keyboard to another has lost no control: the focus goes back to the
    // same item as the window is activated again. What had the focus, its neighbours and its place
    // stay as they were, and the rules below read nothing into the change.
    if (!m_window || !holdsKeyboard(m_window)) {
        return;
    }
    QQuickItem *focused = m_window->activeFocusItem();
    if (m_watched != focused) {
        if (m_watched) {
            disconnect(m_watched, &QQuickItem::visibleChanged, this, &KeyboardFocusKeeper::focusedItemHidden);
        }
        m_watched = focused;
        if (focused) {
            connect(focused, &QQuickItem::visibleChanged, this, &KeyboardFocusKeeper::focusedItemHidden);
        }
    }
    // A popup that opens takes the focus on its frame, or on a control of its own.
    QObject *popup = focused ? popupOf(focused) : nullptr;
    if (!popup && focusRestsNowhere(m_window)) {
        // Whether the focused control went (deleted, hidden, taken out of the window) is clear
        // only once the change that took the focus from it is over.
        if (!m_lastNeighbours.isEmpty() && !(m_lastFocused && popupOf(m_lastFocused))) {
            m_lost = {m_lastFocused, std::exchange(m_lastNeighbours, {})};
            m_lostPlace = m_lastPlace;
            QMetaObject::invokeMethod(this, &KeyboardFocusKeeper::recoverLostFocus, Qt::QueuedConnection);
        }
        // On no control, nor on a page read by its title or the navigator that shows it (which
        // gives its page the focus itself): once nothing gives it elsewhere, the first control
        // of what shows takes it (in a frame to come, if none shows yet).
        if (!heldByANavigator(focused)) {
            awaitAnyControl();
        }
        m_lastNeighbours.clear();
        m_lastFocused = nullptr;
        m_lastPlace = {};
        return;
    }
    if (popup && popupOf(m_lastFocused) != popup && (!m_openers.contains(popup) || !m_openers.value(popup).open)) {
        Opener opener = currentOpener();
        opener.focusedBefore = m_lastFocused;
        noteOpener(popup, opener);
    }
    // The focus left on the frame of a popup that takes none (a card's action that had it went)
    // goes back to the page, once the change that left it there is over.
    if (popup && takesNoFocus(popup) && !isFocusStop(focused)) {
        QMetaObject::invokeMethod(this, [this, notice = QPointer<QObject>(popup)] { leaveNoticeFrame(notice); }, Qt::QueuedConnection);
    }
    if (focused != m_givenBack && isFocusStop(focused)) {
        m_givenBack = nullptr;
    }
    // The user (or a page that came) took the focus elsewhere: the opener is no longer waited for.
    if (m_awaited && focused && focused != m_standIn && isFocusStop(focused)) {
        stopAwaiting();
    }
    // The focus moved on by itself: an earlier press opens nothing any more.
    if (focused != m_pressed && !(m_pressed && popup && popupOf(m_pressed) != popup)) {
        m_pressed = nullptr;
    }
    m_lastFocused = focused;
    m_lastNeighbours = neighboursOf(focused);
    // Read now: the control may be gone by the time its place is looked for.
    m_lastPlace = {focused ? focused->objectName() : QString(), pageOf(focused)};
}

void KeyboardFocusKeeper::recoverLostFocus()
{
    const Opener lost = std::exchange(m_lost, {});
    const Place place = std::exchange(m_lostPlace, {});
    if (lost.neighbours.isEmpty() || !m_window || !focusRestsNowhere(m_window) || m_panelsClosing > 0) {
        return;
    }
    // Gone: deleted, out of the window, or hidden itself (not with the page it is on). The control
    // the focus was just given back to as a popup closed (nothing pressed since) counts as gone
    // once the focus left it, still shown, for no control: the popup closed on the way to another
    // page (the paywall that ends the first-run flow), whose page took the focus.
    const QQuickItem *control = lost.item;
    const bool gone = !control || !control->window()
                      || (!control->isVisible() && control->parentItem() && control->parentItem()->isVisible())
                      || (control == m_givenBack && control->isVisible());
    if (gone && !focusRemade(lost.item, place)) {
        refocus({nullptr, lost.neighbours});
    }
}

bool KeyboardFocusKeeper::focusRemade(const QQuickItem *gone, const Place &place)
{
    // The one shown under the page: a name that several controls there bear tells none of them.
    QQuickItem *made = uniqueShownItem(place.page, place.name);
    if (!made || made == gone || !isFocusStop(made) || !canTakeFocus(made)) {
        return false;
    }
    // As the program gives it (brought into view), not as a popup gives it back.
    made->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

void KeyboardFocusKeeper::popupClosed()
{
    QObject *popup = sender();
    // Kept for a popup opened from inside this one; taken anew when it opens again.
    m_openers[popup].open = false;
    const Opener opener = openerOf(popup);
    if (!m_window) {
        return;
    }
    if (!focusRestsNowhere(m_window)) {
        // Qt gives the focus back to the item that had it as the popup opened: in a popup beneath,
        // the control that popup put it on when it opened. The control that opened this one
        // takes it instead.
        QQuickItem *focused = focusedItemOf(m_window);
        if (opener.focusedBefore && focused == opener.focusedBefore && opener.item && focused != opener.item && canTakeFocus(opener.item)) {
            opener.item->forceActiveFocus(Qt::PopupFocusReason);
            m_givenBack = opener.item;
        }
        return;
    }
    refocus(opener);
}

void KeyboardFocusKeeper::noteOpener(QObject *popup, const Opener &opener)
{
    Opener noted = opener;
    noted.within = opener.item ? popupOf(opener.item) : nullptr;
    m_openers.insert(popup, noted);
    connect(popup, SIGNAL(closed()), this, SLOT(popupClosed()), Qt::UniqueConnection);
    connect(popup, SIGNAL(opened()), this, SLOT(popupOpened()), Qt::UniqueConnection);
    connect(popup, &QObject::destroyed, this, &KeyboardFocusKeeper::forgetPopup, Qt::UniqueConnection);
}

void KeyboardFocusKeeper::leaveNoticeFrame(QObject *popup)
{
    QQuickItem *focused = m_window ? focusedItemOf(m_window) : nullptr;
    if (popup && focused && popupOf(focused) == popup && !isFocusStop(focused)) {
        refocus(m_openers.value(popup));
    }
}

void KeyboardFocusKeeper::popupOpened()
{
    QObject *popup = sender();
    // A notice shows what happened, and the keys stay where the user is.
    if (takesNoFocus(popup)) {
        return;
    }
    auto *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
    // The item a popup draws in holds its content; once the popup's own handlers have run.
    QQuickItem *drawn = content ? content->parentItem() : nullptr;
    if (drawn && m_window && drawn->window() == m_window) {
        focusInto(drawn);
    }
}

QQuickItem *KeyboardFocusKeeper::entryStopOf(QQuickItem *scope) const
{
    QQuickItem *first = nullptr;
    QList<QQuickItem *> checked;
    const std::function<void(QQuickItem *)> visit = [&](QQuickItem *at) {
        if (!at->isVisible() || !at->isEnabled()) {
            return;
        }
        if (at != scope && isFocusStop(at) && !at->inherits("QQuickScrollBar") && canTakeFocus(at)) {
            if (isCheckedChoiceRow(at)) {
                checked << at;
            }
            if (!first) {
                first = at;
            }
        }
        const QList<QQuickItem *> children = at->childItems();
        for (QQuickItem *child : children) {
            visit(child);
        }
    };
    visit(scope);
    // A picker shows one choice in use; a sheet of options with several switched on is no picker.
    return checked.size() == 1 ? checked.constFirst() : first;
}

bool KeyboardFocusKeeper::focusInto(QQuickItem *scope)
{
    if (!scope || !m_window || !scope->isVisible()) {
        return false;
    }
    QQuickItem *focused = focusedItemOf(m_window);
    if (focused && focused != scope && scope->isAncestorOf(focused) && isFocusStop(focused)) {
        return true;
    }
    // A popup opened over this one meanwhile holds the focus itself.
    if (focused && popupOf(focused) && popupOf(focused) != popupOf(scope) && popupOf(focused)->property("visible").toBool()) {
        return true;
    }
    QQuickItem *entry = entryStopOf(scope);
    if (!entry) {
        return false;
    }
    entry->forceActiveFocus(Qt::PopupFocusReason);
    return true;
}

void KeyboardFocusKeeper::forgetPopup(QObject *popup)
{
    m_openers.remove(popup);
}

void KeyboardFocusKeeper::panelActivated(QQuickItem *panel)
{
    if (panel && panel->window() == m_window && !m_openers.contains(panel)) {
        Opener opener = currentOpener();
        opener.within = opener.item ? popupOf(opener.item) : nullptr;
        m_openers.insert(panel, opener);
        // The router gives the focus back itself when its dialog page leaves (the focus is still
        // inside the page then): it asks the panel who opened it.
        if (auto *attached = qobject_cast<ModalPanelAttached *>(qmlAttachedPropertiesObject<ModalPanel>(panel, false))) {
            attached->setOpener(opener.item);
        }
        // The panel takes the focus from the page it covers once it stands in the window (the
        // router lays it out after making it active), on a control of its own.
        QPointer<QQuickItem> came(panel);
        QMetaObject::invokeMethod(
            this,
            [this, came] {
                if (came && ModalPanels::instance().topPanel(m_window) == came && !topModalPopupItem(m_window)) {
                    focusInto(came);
                }
            },
            Qt::QueuedConnection);
    }
}

void KeyboardFocusKeeper::panelDeactivated(QObject *panel)
{
    if (!m_openers.contains(panel)) {
        return;
    }
    const Opener opener = m_openers.take(panel);
    // Once the panel's page has gone and the router has given the focus where it wants it; the
    // control that opened the panel comes before a neighbour of a control that went with it.
    ++m_panelsClosing;
    QMetaObject::invokeMethod(
        this,
        [this, opener] {
            --m_panelsClosing;
            if (m_window && focusRestsNowhere(m_window)) {
                refocus(opener);
            }
        },
        Qt::QueuedConnection);
}

QQuickItem *KeyboardFocusKeeper::nextStop(QQuickItem *item, bool forward) const
{
    QQuickItem *next = item->nextItemInFocusChain(forward);
    const QQuickItem *panel = m_window && !topModalPopupItem(m_window) ? ModalPanels::instance().topPanel(m_window) : nullptr;
    if (!panel) {
        return next;
    }
    // Round the panel's own stops: past its last one the chain goes on beyond it, and comes back
    // in at its first.
    for (int guard = 0; next && guard < 10000; ++guard) {
        if (panel->isAncestorOf(next) || next == panel) {
            return next;
        }
        if (next == item) {
            break;
        }
        next = next->nextItemInFocusChain(forward);
    }
    return next && (panel->isAncestorOf(next) || next == panel) ? next : nullptr;
}

bool KeyboardFocusKeeper::keepTabInPanel(QQuickItem *from, const QKeyEvent &key)
{
    if ((key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab) || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        return false;
    }
    const QQuickItem *panel = m_window && !topModalPopupItem(m_window) ? ModalPanels::instance().topPanel(m_window) : nullptr;
    if (!panel || popupOf(from)) {
        return false;
    }
    const bool backwards = key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier);
    QQuickItem *next = from->nextItemInFocusChain(!backwards);
    if (next && (panel->isAncestorOf(next) || next == panel)) {
        // Qt's own step stays inside: it is left to take.
        return false;
    }
    next = nextStop(from, !backwards);
    if (next && next != from) {
        next->forceActiveFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    }
    return true;
}

bool KeyboardFocusKeeper::leaveNotice(QQuickItem *from, const QKeyEvent &key)
{
    if ((key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab) || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        return false;
    }
    QObject *popup = popupOf(from);
    if (!takesNoFocus(popup)) {
        return false;
    }
    // As if the card stood right after the control the focus came from.
    const Opener opener = m_openers.value(popup);
    const bool backwards = key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier);
    if (!canTakeFocus(opener.item)) {
        refocus(opener);
        return true;
    }
    QQuickItem *next = backwards ? nullptr : nextStop(opener.item, true);
    QQuickItem *target = next && next != opener.item && canTakeFocus(next) ? next : opener.item.data();
    target->forceActiveFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

bool KeyboardFocusKeeper::reachNotice(QQuickItem *from, const QKeyEvent &key)
{
    if (key.key() != Qt::Key_F6 || key.modifiers() != Qt::NoModifier) {
        return false;
    }
    // From a notice's action back, as if the notice had gone.
    if (QObject *popup = popupOf(from); takesNoFocus(popup)) {
        refocus(m_openers.value(popup));
        return true;
    }
    QQuickItem *action = noticeAction();
    if (!action) {
        return false;
    }
    // The control the focus comes from is where it goes back to (the notices' layer may have
    // shown for a while, and the focus been given from elsewhere before).
    QQuickItem *focused = focusedItemOf(m_window);
    if (focused && isFocusStop(focused)) {
        noteOpener(popupOf(action), {focused, neighboursOf(focused), true, focused});
    }
    action->forceActiveFocus(Qt::ShortcutFocusReason);
    return true;
}

QQuickItem *KeyboardFocusKeeper::noticeAction() const
{
    const QQuickItem *overlay = m_window ? overlayOf(m_window) : nullptr;
    if (!overlay) {
        return nullptr;
    }
    // The last in the order they were made: the newest card's.
    QQuickItem *found = nullptr;
    const std::function<void(QQuickItem *)> visit = [&](QQuickItem *at) {
        if (!at->isVisible() || !at->isEnabled()) {
            return;
        }
        if (isFocusStop(at) && canTakeFocus(at)) {
            found = at;
        }
        const QList<QQuickItem *> children = at->childItems();
        for (QQuickItem *child : children) {
            visit(child);
        }
    };
    const QList<QQuickItem *> popups = overlay->childItems();
    for (QQuickItem *popup : popups) {
        if (takesNoFocus(popupOf(popup))) {
            visit(popup);
        }
    }
    return found;
}

bool KeyboardFocusKeeper::pressOnReturn(QQuickItem *control, QKeyEvent *key)
{
    // The control's own handler first (Keys.onReturnPressed), where Return means more than a press.
    if (offersReturnToItself(control)) {
        const QScopedValueRollback delivering(m_deliveringReturn, true);
        key->accept();
        QCoreApplication::sendEvent(control, key);
        if (key->isAccepted()) {
            return true;
        }
    }
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, key->modifiers() & ~Qt::KeypadModifier, QStringLiteral(" "), key->isAutoRepeat(),
                    quint16(key->count()));
    QCoreApplication::sendEvent(control, &space);
    if (space.isAccepted()) {
        m_returnPressed = control;
        key->accept();
    }
    // Taken either way: one that the control did not take goes on from here to the items around
    // it, as any key a control leaves does.
    return true;
}

bool KeyboardFocusKeeper::releaseReturn(QKeyEvent *key)
{
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || !m_returnPressed) {
        return false;
    }
    const QPointer<QQuickItem> control = std::exchange(m_returnPressed, nullptr);
    if (control->window() != m_window) {
        return false;
    }
    // To the control pressed, wherever the focus went meanwhile, as Space's release would go to
    // it (a control that lost the focus since let go of its press already, and ignores it).
    QKeyEvent space(QEvent::KeyRelease, Qt::Key_Space, key->modifiers() & ~Qt::KeypadModifier, QStringLiteral(" "), key->isAutoRepeat(),
                    quint16(key->count()));
    QCoreApplication::sendEvent(control, &space);
    key->accept();
    return true;
}

bool KeyboardFocusKeeper::leaveTextBox(QQuickItem *box, const QKeyEvent &key)
{
    // Single-line fields (TextInput) pass Tab on by themselves; text edits, the boxes of TextArea,
    // take it as text.
    if (!box->inherits("QQuickTextEdit") || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        return false;
    }
    const bool backwards = key.key() == Qt::Key_Backtab || (key.key() == Qt::Key_Tab && (key.modifiers() & Qt::ShiftModifier));
    if (!backwards && key.key() != Qt::Key_Tab) {
        return false;
    }
    // A box that is the focus chain's only stop keeps the focus, and types no tab either.
    QQuickItem *next = nextStop(box, !backwards);
    if (next && next != box) {
        next->forceActiveFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    }
    return true;
}

void KeyboardFocusKeeper::reveal(QQuickItem *item)
{
    // The part of the item to show, in `from`'s coordinates; each Flickable on the way out clips
    // it to what it shows itself, so an outer one brings in only what an inner one can show.
    QQuickItem *from = item;
    QRectF shown(0, 0, item->width(), item->height());
    for (QQuickItem *child = item, *parent = item->parentItem(); parent; child = parent, parent = parent->parentItem()) {
        // Only an item inside the content scrolls with it (a Flickable's scroll bars do not).
        if (!isFlickable(parent) || child != contentItemOf(parent)) {
            continue;
        }
        QRectF inView = from->mapRectToItem(parent, shown);
            scrollBy(parent, shift(inView.top(), inView.bottom(), parent->height(), revealMargin), true);
        scrollBy(parent, shift(inView.left(), inView.right(), parent->width(), revealMargin), false);
        inView = from->mapRectToItem(parent, shown).intersected(QRectF(0, 0, parent->width(), parent->height()));
        if (inView.isEmpty()) {
            return;
        }
        from = parent;
        shown = inView;
    }
}

} // namespace vq
