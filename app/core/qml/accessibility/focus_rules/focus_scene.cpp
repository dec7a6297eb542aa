#include "focus_scene.h"

#include "qml/accessibility/modal_reach.h"
#include "qml/accessibility/page_reading.h"
#include "window_activation.h"

#include <algorithm>
#include <functional>

namespace vq::focus {

namespace {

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

} // namespace

bool isFocusStop(const QQuickItem *item)
{
    if (item->activeFocusOnTab() || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
        return true;
    }
    const QVariant policy = item->property("focusPolicy");
    return policy.isValid() && (policy.toInt() & Qt::TabFocus) == Qt::TabFocus;
}

bool focusRestsNowhere(const QQuickWindow *window)
{
    const QQuickItem *focused = focusedItemOf(window);
    return !focused || !isFocusStop(focused);
}

bool heldByANavigator(const QQuickItem *item)
{
    return item
           && (PageReading::isReadAsPage(item) || item->inherits("QQuickStackView")
               || (item->parentItem() && item->parentItem()->inherits("QQuickStackView")));
}

bool takesNoFocus(const QObject *popup)
{
    return popup && !popup->property("focus").toBool() && !popup->property("modal").toBool();
}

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

bool canTakeFocus(const QQuickWindow *window, const QQuickItem *item)
{
    return item && window && item->window() == window && item->isVisible() && item->isEnabled() && !outOfModalReach(item);
}

QQuickItem *nextStop(const QQuickWindow *window, QQuickItem *item, bool forward)
{
    QQuickItem *next = item->nextItemInFocusChain(forward);
    const QQuickItem *panel = window && !topModalPopupItem(window) ? ModalPanels::instance().topPanel(window) : nullptr;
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

QQuickItem *firstStopInReach(const QQuickWindow *window)
{
    if (!window) {
        return nullptr;
    }
    QQuickItem *start = focusedItemOf(window) ? focusedItemOf(window) : window->contentItem();
    QQuickItem *at = start;
    // The chain goes round the window once at most.
    for (int guard = 0; guard < 2000; ++guard) {
        at = nextStop(window, at, true);
        if (!at || at == start) {
            return nullptr;
        }
        if (isFocusStop(at) && canTakeFocus(window, at) && !at->inherits("QQuickScrollBar")) {
            return at;
        }
    }
    return nullptr;
}

QList<Neighbour> neighboursOf(QQuickItem *control)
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

void FocusTrail::notePress(QQuickItem *item)
{
    // The user acts anew: the focus given back last is no longer just given back.
    givenBack = nullptr;
    if (QQuickItem *control = pressedControl(item)) {
        pressed = control;
    }
}

} // namespace vq::focus
