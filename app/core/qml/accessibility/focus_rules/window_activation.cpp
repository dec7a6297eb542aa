#include "window_activation.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace vq::focus {

bool holdsKeyboard(const QQuickWindow *window)
{
    return window->contentItem() && window->contentItem()->hasFocus();
}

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

} // namespace vq::focus
