#include "popup_entry.h"

#include "focus_scene.h"
#include "qml/accessibility/accessible_texts.h"
#include "qml/accessibility/modal_reach.h"
#include "window_activation.h"

#include <functional>

namespace vq::focus {

namespace {

// Whether `item` is a row that reads checked (an item delegate): in a picker, the choice in use.
bool isCheckedChoiceRow(const QQuickItem *item)
{
    if (!item->inherits("QQuickItemDelegate")) {
        return false;
    }
    const QObject *attached = accessibleAttachedOf(item);
    return item->property("checked").toBool() || (attached && attached->property("checked").toBool());
}

} // namespace

PopupEntry::PopupEntry(const FocusTrail &trail, QObject &context)
    : m_trail(trail)
    , m_context(context)
{
}

void PopupEntry::popupOpened(QObject *popup)
{
    // A notice shows what happened, and the keys stay where the user is.
    if (takesNoFocus(popup)) {
        return;
    }
    auto *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
    // The item a popup draws in holds its content; once the popup's own handlers have run.
    QQuickItem *drawn = content ? content->parentItem() : nullptr;
    if (drawn && m_trail.window && drawn->window() == m_trail.window) {
        focusInto(drawn);
    }
}

void PopupEntry::panelCameLater(QQuickItem *panel)
{
    QPointer<QQuickItem> came(panel);
    QMetaObject::invokeMethod(
        &m_context,
        [this, came] {
            if (came && ModalPanels::instance().topPanel(m_trail.window) == came && !topModalPopupItem(m_trail.window)) {
                focusInto(came);
            }
        },
        Qt::QueuedConnection);
}

QQuickItem *PopupEntry::entryStopOf(QQuickItem *scope) const
{
    QQuickItem *first = nullptr;
    QList<QQuickItem *> checked;
    const std::function<void(QQuickItem *)> visit = [&](QQuickItem *at) {
        if (!at->isVisible() || !at->isEnabled()) {
            return;
        }
        if (at != scope && isFocusStop(at) && !at->inherits("QQuickScrollBar") && canTakeFocus(m_trail.window, at)) {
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

bool PopupEntry::focusInto(QQuickItem *scope)
{
    const QQuickWindow *window = m_trail.window;
    if (!scope || !window || !scope->isVisible()) {
        return false;
    }
    QQuickItem *focused = focusedItemOf(window);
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

} // namespace vq::focus
