#include "tab_order.h"

#include "focus_scene.h"
#include "qml/accessibility/modal_reach.h"

#include <QKeyEvent>

namespace vq::focus {

bool leaveTextBox(const QQuickWindow *window, QQuickItem *box, const QKeyEvent &key)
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
    QQuickItem *next = nextStop(window, box, !backwards);
    if (next && next != box) {
        next->forceActiveFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    }
    return true;
}

bool keepTabInPanel(const QQuickWindow *window, QQuickItem *from, const QKeyEvent &key)
{
    if ((key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab) || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        return false;
    }
    const QQuickItem *panel = window && !topModalPopupItem(window) ? ModalPanels::instance().topPanel(window) : nullptr;
    if (!panel || popupOf(from)) {
        return false;
    }
    const bool backwards = key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier);
    QQuickItem *next = from->nextItemInFocusChain(!backwards);
    if (next && (panel->isAncestorOf(next) || next == panel)) {
        // Qt's own step stays inside: it is left to take.
        return false;
    }
    next = nextStop(window, from, !backwards);
    if (next && next != from) {
        next->forceActiveFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    }
    return true;
}

} // namespace vq::focus
