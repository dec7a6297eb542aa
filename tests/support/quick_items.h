#pragma once

// Looking up shown items of a Qt Quick scene by object name (header only: for the tests that
// build a scene and link Qt Quick themselves).

#include <QQuickItem>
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

} // namespace vq::test
