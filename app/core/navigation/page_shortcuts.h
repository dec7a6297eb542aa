#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QQuickItem;

namespace vq {

// Keyboard shortcuts act on the page on top only. Qt Quick's Shortcut knows nothing of page
// stacks: one on a page hidden under another still competes for its key, and two on the same key
// make it ambiguous, so that neither fires (Escape on an editor page over a resume's page did
// nothing). The views mark every page item that another page covers; a Shortcut inside a marked
// item (or inside a popup such an item declares) is then not considered at all, whatever its own
// `enabled` says, and an uncovered page gets its shortcuts back as it is.
class PageShortcuts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static PageShortcuts *create(QQmlEngine *, QJSEngine *);

    // Puts the rule in place, after Qt Quick Controls has set its own (which it keeps asking
    // first). A view calls it before it creates its first page: a Shortcut keeps the rule that was
    // in place when it was made. Calling it again changes nothing.
    Q_INVOKABLE static void install();

    // Marks `page` (an item that shows one page) as covered or not.
    static void setCovered(QQuickItem *page, bool covered);
    // Whether `object` sits on a covered page.
    [[nodiscard]] static bool onCoveredPage(const QObject *object);
};

} // namespace vq
