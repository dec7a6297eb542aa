#pragma once

// Looking up shown items and open popups of a Qt Quick scene by object name (header only: for the
// tests that build a scene and link Qt Quick themselves).

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

namespace vq::test {

// The first visible item with this object name under `from`, depth first over the visual tree;
// a hidden item hides its children too. Popups live in the window's overlay, under the window's
// content item, so a search from there finds them as well.
inline QQuickItem *findShownItem(QQuickItem *from, const QString &name)
{
    if (!from || !from->isVisible()) {
        return nullptr;
    }
    if (from->objectName() == name) {
        return from;
    }
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findShownItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The popup (a dialog, a sheet) with this object name among `owner`'s descendants, once it is
// open; null while it is closed or not made yet. A popup is a QObject child of whoever made it,
// not an item under it: the screen that declares it, or the owner a dialog made on demand is
// given.
inline QObject *findOpenPopup(const QObject *owner, const QString &name)
{
    QObject *p = owner ? owner->findChild<QObject *>(name) : nullptr;
    return p && p->property("opened").toBool() ? p : nullptr;
}

// The open popup with this object name shown in `window`, found by its item in the window's overlay:
// for a popup made where no owner is known (the file dialog made on demand over the window).
inline QObject *findOpenPopupIn(const QQuickWindow &window, const QString &name)
{
    const QList<QQuickItem *> layers = window.contentItem()->childItems();
    for (QQuickItem *layer : layers) {
        const QList<QQuickItem *> items = layer->childItems();
        for (QQuickItem *item : items) {
            QObject *popup = item->parent();
            if (popup && popup->objectName() == name && popup->property("opened").toBool()) {
                return popup;
            }
        }
    }
    return nullptr;
}

// Whether `item` shows whole inside every Flickable around it (a page's scroll area, a list): what
// a person sees of it when they clip. True for an item that no Flickable holds.
inline bool wholeInScrollViews(const QQuickItem *item)
{
    const QRectF bounds(0, 0, item->width(), item->height());
    for (QQuickItem *parent = item->parentItem(); parent; parent = parent->parentItem()) {
        if (!parent->inherits("QQuickFlickable")) {
            continue;
        }
        const QRectF inView = item->mapRectToItem(parent, bounds);
        if (inView.top() < -0.5 || inView.bottom() > parent->height() + 0.5 || inView.left() < -0.5 || inView.right() > parent->width() + 0.5) {
            return false;
        }
    }
    return true;
}

} // namespace vq::test
