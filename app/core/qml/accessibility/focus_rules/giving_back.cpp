#include "giving_back.h"

#include "first_control.h"
#include "qml/accessibility/modal_reach.h"
#include "window_activation.h"

#include <QtQml/qqml.h>

#include <utility>

namespace vq::focus {

GivingBack::GivingBack(FocusTrail &trail, FirstControl &firstControl, QObject &keeper)
    : m_trail(trail)
    , m_firstControl(firstControl)
    , m_keeper(keeper)
{
}

Opener GivingBack::currentOpener() const
{
    // The focus waiting on a neighbour for an opener out of use stands for that opener.
    if (m_awaited && !m_trail.pressed && m_trail.lastFocused && m_trail.lastFocused == m_standIn) {
        return {m_awaited, neighboursOf(m_awaited)};
    }
    QQuickItem *opener = m_trail.pressed ? m_trail.pressed.data() : m_trail.lastFocused.data();
    return {opener, opener == m_trail.lastFocused ? m_trail.lastNeighbours : neighboursOf(opener)};
}

Opener GivingBack::openerOf(QObject *popup) const
{
    auto *named = popup ? popup->property("returnsFocusTo").value<QQuickItem *>() : nullptr;
    if (named && canTakeFocus(m_trail.window, named)) {
        return {named, neighboursOf(named)};
    }
    return m_openers.value(popup);
}

Opener GivingBack::throughClosedPopups(const Opener &opener) const
{
    Opener from = opener;
    for (int hops = 0; hops < 8 && !canTakeFocus(m_trail.window, from.item); ++hops) {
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

bool GivingBack::refocus(const Opener &opener)
{
    const QQuickWindow *window = m_trail.window;
    // An opener inside a popup that has closed since (the menu whose item opened this) hands on
    // to the control that opened that popup.
    const Opener from = throughClosedPopups(opener);
    if (canTakeFocus(window, from.item)) {
        from.item->forceActiveFocus(Qt::PopupFocusReason);
        m_trail.givenBack = from.item;
        return true;
    }
    // An opener out of use while the action it started runs (disabled, still shown) takes the
    // focus back once it can; a neighbour holds it meanwhile.
    const bool waiting = from.item && from.item->window() == window && from.item->isVisible() && !from.item->isEnabled()
                         && !outOfModalReach(from.item);
    QQuickItem *standIn = nullptr;
    for (const Neighbour &neighbour : std::as_const(from.neighbours)) {
        QQuickItem *item = canTakeFocus(window, neighbour.item) ? neighbour.item.data() : uniqueShownItem(neighbour.scope, neighbour.name);
        if (canTakeFocus(window, item)) {
            standIn = item;
            break;
        }
    }
    if (!standIn) {
        standIn = firstStopInReach(window);
    }
    if (!standIn) {
        // Nothing shows yet that could take it (what comes in place of what went is on its way):
        // the first control of what shows takes it once one does.
        m_firstControl.awaitAnyControl();
        return false;
    }
    standIn->forceActiveFocus(Qt::PopupFocusReason);
    if (waiting) {
        awaitOpener(from.item, standIn);
    }
    return true;
}

void GivingBack::noteOpener(QObject *popup, const Opener &opener)
{
    Opener noted = opener;
    noted.within = opener.item ? popupOf(opener.item) : nullptr;
    m_openers.insert(popup, noted);
    QObject::connect(popup, SIGNAL(closed()), &m_keeper, SLOT(popupClosed()), Qt::UniqueConnection);
    QObject::connect(popup, SIGNAL(opened()), &m_keeper, SLOT(popupOpened()), Qt::UniqueConnection);
    QObject::connect(popup, SIGNAL(destroyed(QObject*)), &m_keeper, SLOT(forgetPopup(QObject*)), Qt::UniqueConnection);
}

bool GivingBack::notedOpen(QObject *popup) const
{
    return m_openers.contains(popup) && m_openers.value(popup).open;
}

Opener GivingBack::notedOpener(QObject *popup) const
{
    return m_openers.value(popup);
}

void GivingBack::popupClosed(QObject *popup)
{
    // Kept for a popup opened from inside this one; taken anew when it opens again.
    m_openers[popup].open = false;
    const Opener opener = openerOf(popup);
    const QQuickWindow *window = m_trail.window;
    if (!window) {
        return;
    }
    if (!focusRestsNowhere(window)) {
        // Qt gives the focus back to the item that had it as the popup opened: in a popup beneath,
        // the control that popup put it on when it opened. The control that opened this one
        // takes it instead.
        QQuickItem *focused = focusedItemOf(window);
        if (opener.focusedBefore && focused == opener.focusedBefore && opener.item && focused != opener.item && canTakeFocus(window, opener.item)) {
            opener.item->forceActiveFocus(Qt::PopupFocusReason);
            m_trail.givenBack = opener.item;
        }
        return;
    }
    refocus(opener);
}

void GivingBack::forget(QObject *popup)
{
    m_openers.remove(popup);
}

bool GivingBack::panelCame(QQuickItem *panel)
{
    if (!panel || panel->window() != m_trail.window || m_openers.contains(panel)) {
        return false;
    }
    Opener opener = currentOpener();
    opener.within = opener.item ? popupOf(opener.item) : nullptr;
    m_openers.insert(panel, opener);
    // The router gives the focus back itself when its dialog page leaves (the focus is still
    // inside the page then): it asks the panel who opened it.
    if (auto *attached = qobject_cast<ModalPanelAttached *>(qmlAttachedPropertiesObject<ModalPanel>(panel, false))) {
        attached->setOpener(opener.item);
    }
    return true;
}

void GivingBack::panelGone(QObject *panel)
{
    if (!m_openers.contains(panel)) {
        return;
    }
    const Opener opener = m_openers.take(panel);
    // Once the panel's page has gone and the router has given the focus where it wants it; the
    // control that opened the panel comes before a neighbour of a control that went with it.
    ++m_panelsClosing;
    QMetaObject::invokeMethod(
        &m_keeper,
        [this, opener] {
            --m_panelsClosing;
            if (m_trail.window && focusRestsNowhere(m_trail.window)) {
                refocus(opener);
            }
        },
        Qt::QueuedConnection);
}

void GivingBack::awaitOpener(QQuickItem *opener, QQuickItem *standIn)
{
    QObject::disconnect(m_awaitedEnabled);
    m_awaited = opener;
    m_standIn = standIn;
    m_awaitedEnabled = QObject::connect(opener, &QQuickItem::enabledChanged, &m_keeper, [this] { awaitedOpenerChanged(); });
}

bool GivingBack::awaitingShownOpener() const
{
    return m_awaited && m_awaited->isVisible();
}

void GivingBack::focusMoved(QQuickItem *focused)
{
    if (m_awaited && focused && focused != m_standIn && isFocusStop(focused)) {
        stopAwaiting();
    }
}

void GivingBack::stopAwaiting()
{
    QObject::disconnect(m_awaitedEnabled);
    m_awaited = nullptr;
    m_standIn = nullptr;
}

void GivingBack::awaitedOpenerChanged()
{
    const QPointer<QQuickItem> opener = m_awaited;
    if (!opener || !opener->isEnabled()) {
        return;
    }
    const QPointer<QQuickItem> standIn = m_standIn;
    stopAwaiting();
    // Only where the focus waited for it (or fell to nothing): a user who went on is left there.
    const QQuickWindow *window = m_trail.window;
    QQuickItem *focused = window ? focusedItemOf(window) : nullptr;
    if ((focused == standIn || !focused || !isFocusStop(focused)) && canTakeFocus(window, opener)) {
        opener->forceActiveFocus(Qt::PopupFocusReason);
        m_trail.givenBack = opener;
    }
}

} // namespace vq::focus
