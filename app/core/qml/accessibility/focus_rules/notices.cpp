#include "notices.h"

#include "focus_scene.h"
#include "giving_back.h"
#include "qml/accessibility/modal_reach.h"
#include "window_activation.h"

#include <QKeyEvent>

#include <functional>

namespace vq::focus {

Notices::Notices(const FocusTrail &trail, GivingBack &givingBack, QObject &context)
    : m_trail(trail)
    , m_givingBack(givingBack)
    , m_context(context)
{
}

bool Notices::leaveNotice(QQuickItem *from, const QKeyEvent &key)
{
    if ((key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab) || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        return false;
    }
    QObject *popup = popupOf(from);
    if (!takesNoFocus(popup)) {
        return false;
    }
    // As if the card stood right after the control the focus came from.
    const Opener opener = m_givingBack.notedOpener(popup);
    const bool backwards = key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier);
    if (!canTakeFocus(m_trail.window, opener.item)) {
        m_givingBack.refocus(opener);
        return true;
    }
    QQuickItem *next = backwards ? nullptr : nextStop(m_trail.window, opener.item, true);
    QQuickItem *target = next && next != opener.item && canTakeFocus(m_trail.window, next) ? next : opener.item.data();
    target->forceActiveFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

bool Notices::reachNotice(QQuickItem *from, const QKeyEvent &key)
{
    if (key.key() != Qt::Key_F6 || key.modifiers() != Qt::NoModifier) {
        return false;
    }
    // From a notice's action back, as if the notice had gone.
    if (QObject *popup = popupOf(from); takesNoFocus(popup)) {
        m_givingBack.refocus(m_givingBack.notedOpener(popup));
        return true;
    }
    QQuickItem *action = noticeAction();
    if (!action) {
        return false;
    }
    // The control the focus comes from is where it goes back to (the notices' layer may have
    // shown for a while, and the focus been given from elsewhere before).
    QQuickItem *focused = focusedItemOf(m_trail.window);
    if (focused && isFocusStop(focused)) {
        m_givingBack.noteOpener(popupOf(action), {focused, neighboursOf(focused), true, focused});
    }
    action->forceActiveFocus(Qt::ShortcutFocusReason);
    return true;
}

QQuickItem *Notices::noticeAction() const
{
    const QQuickItem *overlay = m_trail.window ? overlayOf(m_trail.window) : nullptr;
    if (!overlay) {
        return nullptr;
    }
    // The last in the order they were made: the newest card's.
    QQuickItem *found = nullptr;
    const std::function<void(QQuickItem *)> visit = [&](QQuickItem *at) {
        if (!at->isVisible() || !at->isEnabled()) {
            return;
        }
        if (isFocusStop(at) && canTakeFocus(m_trail.window, at)) {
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

void Notices::leaveFrameLater(QObject *popup)
{
    QMetaObject::invokeMethod(&m_context, [this, notice = QPointer<QObject>(popup)] { leaveFrame(notice); }, Qt::QueuedConnection);
}

void Notices::leaveFrame(QObject *popup)
{
    QQuickItem *focused = m_trail.window ? focusedItemOf(m_trail.window) : nullptr;
    if (popup && focused && popupOf(focused) == popup && !isFocusStop(focused)) {
        m_givingBack.refocus(m_givingBack.notedOpener(popup));
    }
}

} // namespace vq::focus
