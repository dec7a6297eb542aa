#include "reveal.h"

#include <QQuickItem>

#include <algorithm>

namespace vq::focus {

namespace {

// Room kept between a revealed item and the view's edge, so that its focus ring shows too.
constexpr qreal revealMargin = 12;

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

} // namespace

bool revealsOnFocus(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::MouseFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        return true;
    }
}

void reveal(QQuickItem *item)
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

} // namespace vq::focus
