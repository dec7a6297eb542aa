#include "keyboard_focus_keeper.h"

#include "focus_rules/reveal.h"
#include "focus_rules/tab_order.h"
#include "focus_rules/window_activation.h"
#include "modal_reach.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace vq {

using namespace focus;

KeyboardFocusKeeper::KeyboardFocusKeeper(QQuickItem *parent)
    : QQuickItem(parent)
    , m_firstControl(m_trail, *this, [this] { frameCame(); })
    , m_givingBack(m_trail, m_firstControl, *this)
    , m_notices(m_trail, m_givingBack, *this)
    , m_lostControl(m_trail, m_givingBack, *this)
    , m_popupEntry(m_trail, *this)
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
    if (m_trail.window) {
        ModalPanels::instance().setOpenerSource(m_trail.window, {});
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
        m_trail.notePress(item);
        return false;
    }
    if (type == QEvent::KeyRelease) {
        return m_returnAsSpace.keyReleased(m_trail.window, static_cast<QKeyEvent *>(event));
    }
    if (type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Space and Enter press the control they go to: a screen reader's press action sends them
        // to a control that may not have the focus.
        if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_trail.notePress(item);
            return m_returnAsSpace.keyPressed(item, key);
        }
        // The other key rules, in their order: the first that takes the key has it.
        return leaveTextBox(m_trail.window, item, *key) || keepTabInPanel(m_trail.window, item, *key) || m_notices.leaveNotice(item, *key)
               || m_notices.reachNotice(item, *key);
    }
    if (revealsOnFocus(static_cast<QFocusEvent *>(event)->reason())) {
        reveal(item);
    }
    return false;
}

void KeyboardFocusKeeper::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange && value.window != m_trail.window) {
        if (m_trail.window) {
            disconnect(m_trail.window, &QQuickWindow::activeFocusItemChanged, this, &KeyboardFocusKeeper::noteFocus);
            ModalPanels::instance().setOpenerSource(m_trail.window, {});
        }
        m_trail.window = value.window;
        m_trail.lastFocused = nullptr;
        m_trail.lastNeighbours.clear();
        m_trail.pressed = nullptr;
        if (m_trail.window) {
            connect(m_trail.window, &QQuickWindow::activeFocusItemChanged, this, &KeyboardFocusKeeper::noteFocus);
            QPointer<KeyboardFocusKeeper> self(this);
            ModalPanels::instance().setOpenerSource(m_trail.window,
                                                    {[self]() -> QQuickItem * { return self ? self->m_givingBack.currentOpener().item.data() : nullptr; },
                                                     [self](QQuickItem *control) -> QQuickItem * {
                                                         return self ? self->m_givingBack.throughClosedPopups({control, {}}).item.data() : control;
                                                     },
                                                     [self](QQuickItem *standIn, QQuickItem *control) {
                                                         if (self && self->m_trail.window && focusedItemOf(self->m_trail.window) == standIn) {
                                                             self->m_givingBack.awaitOpener(control, standIn);
                                                         }
                                                     }});
        }
    }
    QQuickItem::itemChange(change, value);
}

void KeyboardFocusKeeper::noteFocus()
{
    QQuickWindow *window = m_trail.window;
    // window_activation, first: a window that lost the keyboard to another has lost no control.
    // What had the focus, its neighbours and its place stay as they were, and no rule below reads
    // anything into the change.
    if (!window || !holdsKeyboard(window)) {
        return;
    }
    QQuickItem *focused = window->activeFocusItem();
    m_lostControl.watch(focused);
    // A popup that opens takes the focus on its frame, or on a control of its own.
    QObject *popup = focused ? popupOf(focused) : nullptr;
    if (!popup && focusRestsNowhere(window)) {
        // lost_control: whether the control went is clear once the change is over.
        m_lostControl.focusFell();
        // first_control: on no control, nor on a page read by its title or the navigator that
        // shows it (which gives its page the focus itself): once nothing gives it elsewhere, the
        // first control of what shows takes it (in a frame to come, if none shows yet).
        if (!heldByANavigator(focused)) {
            m_firstControl.awaitAnyControl();
        }
        m_trail.lastNeighbours.clear();
        m_trail.lastFocused = nullptr;
        m_trail.lastPlace = {};
        return;
    }
    // giving_back: a popup that took the focus notes the control it took it from.
    if (popup && popupOf(m_trail.lastFocused) != popup && !m_givingBack.notedOpen(popup)) {
        Opener opener = m_givingBack.currentOpener();
        opener.focusedBefore = m_trail.lastFocused;
        m_givingBack.noteOpener(popup, opener);
    }
    // notices: the focus left on the frame of a popup that takes none (a card's action that had
    // it went) goes back to the page, once the change that left it there is over.
    if (popup && takesNoFocus(popup) && !isFocusStop(focused)) {
        m_notices.leaveFrameLater(popup);
    }
    if (focused != m_trail.givenBack && isFocusStop(focused)) {
        m_trail.givenBack = nullptr;
    }
    // giving_back: the user (or a page that came) took the focus elsewhere: the opener out of use
    // is no longer waited for.
    m_givingBack.focusMoved(focused);
    // The focus moved on by itself: an earlier press opens nothing any more.
    if (focused != m_trail.pressed && !(m_trail.pressed && popup && popupOf(m_trail.pressed) != popup)) {
        m_trail.pressed = nullptr;
    }
    m_trail.lastFocused = focused;
    m_trail.lastNeighbours = neighboursOf(focused);
    // Read now: the control may be gone by the time its place is looked for.
    m_trail.lastPlace = {focused ? focused->objectName() : QString(), pageOf(focused)};
}

void KeyboardFocusKeeper::frameCame()
{
    if (!m_firstControl.stillAwaited()) {
        m_firstControl.stopAwaiting();
        return;
    }
    // first_control comes last: while a popup or panel closes, what it gives back comes first; a
    // control out of use that is waited for takes it back itself once it can; a control that went
    // is looked for where it was made again first (a layout that changed makes its controls anew).
    if (m_givingBack.closingPanels() || m_givingBack.awaitingShownOpener() || m_lostControl.pending()) {
        return;
    }
    m_firstControl.takeFirst();
}

void KeyboardFocusKeeper::popupClosed()
{
    m_givingBack.popupClosed(sender());
}

void KeyboardFocusKeeper::popupOpened()
{
    m_popupEntry.popupOpened(sender());
}

void KeyboardFocusKeeper::forgetPopup(QObject *popup)
{
    m_givingBack.forget(popup);
}

void KeyboardFocusKeeper::panelActivated(QQuickItem *panel)
{
    // giving_back notes the panel's opener, then popup_entry puts the focus into it.
    if (m_givingBack.panelCame(panel)) {
        m_popupEntry.panelCameLater(panel);
    }
}

void KeyboardFocusKeeper::panelDeactivated(QObject *panel)
{
    m_givingBack.panelGone(panel);
}

} // namespace vq
