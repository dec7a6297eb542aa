#include "lost_control.h"

#include "giving_back.h"
#include "qml/accessibility/modal_reach.h"
#include "window_activation.h"

#include <utility>

namespace vq::focus {

LostControl::LostControl(FocusTrail &trail, GivingBack &givingBack, QObject &context)
    : m_trail(trail)
    , m_givingBack(givingBack)
    , m_context(context)
{
}

void LostControl::watch(QQuickItem *focused)
{
    if (m_watched == focused) {
        return;
    }
    QObject::disconnect(m_watchedVisible);
    m_watched = focused;
    if (focused) {
        m_watchedVisible = QObject::connect(focused, &QQuickItem::visibleChanged, &m_context, [this] { watchedHidden(); });
    }
}

void LostControl::watchedHidden()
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
    const QList<Neighbour> neighbours = m_trail.lastFocused == hidden ? m_trail.lastNeighbours : neighboursOf(hidden);
    const Place place{hidden->objectName(), pageOf(hidden)};
    QMetaObject::invokeMethod(
        &m_context,
        [this, hidden, neighbours, place] {
            const QQuickWindow *window = m_trail.window;
            if (hidden && window && focusedItemOf(window) == hidden && !hidden->isVisible() && hidden->window() == window
                && !m_givingBack.closingPanels() && !focusRemade(hidden, place)) {
                m_givingBack.refocus({nullptr, neighbours});
            }
        },
        Qt::QueuedConnection);
}

void LostControl::focusFell()
{
    // Whether the focused control went (deleted, hidden, taken out of the window) is clear only
    // once the change that took the focus from it is over.
    if (!m_trail.lastNeighbours.isEmpty() && !(m_trail.lastFocused && popupOf(m_trail.lastFocused))) {
        m_lost = {m_trail.lastFocused, std::exchange(m_trail.lastNeighbours, {})};
        m_lostPlace = m_trail.lastPlace;
        QMetaObject::invokeMethod(&m_context, [this] { recover(); }, Qt::QueuedConnection);
    }
}

void LostControl::recover()
{
    const Opener lost = std::exchange(m_lost, {});
    const Place place = std::exchange(m_lostPlace, {});
    const QQuickWindow *window = m_trail.window;
    if (lost.neighbours.isEmpty() || !window || !focusRestsNowhere(window) || m_givingBack.closingPanels()) {
        return;
    }
    // Gone: deleted, out of the window, or hidden itself (not with the page it is on). The control
    // the focus was just given back to as a popup closed (nothing pressed since) counts as gone
    // once the focus left it, still shown, for no control: the popup closed on the way to another
    // page (the paywall that ends the first-run flow), whose page took the focus.
    const QQuickItem *control = lost.item;
    const bool gone = !control || !control->window()
                      || (!control->isVisible() && control->parentItem() && control->parentItem()->isVisible())
                      || (control == m_trail.givenBack && control->isVisible());
    if (gone && !focusRemade(lost.item, place)) {
        m_givingBack.refocus({nullptr, lost.neighbours});
    }
}

bool LostControl::focusRemade(const QQuickItem *gone, const Place &place)
{
    // The one shown under the page: a name that several controls there bear tells none of them.
    QQuickItem *made = uniqueShownItem(place.page, place.name);
    if (!made || made == gone || !isFocusStop(made) || !canTakeFocus(m_trail.window, made)) {
        return false;
    }
    // As the program gives it (brought into view), not as a popup gives it back.
    made->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace vq::focus
