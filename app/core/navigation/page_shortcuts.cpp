#include "page_shortcuts.h"

#include <QList>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSet>

// Qt Quick's hook for the rule that decides whether a Shortcut may act in its context (Qt Quick
// Controls puts its popup-aware rule there when it loads). Exported by the QtQuick library and
// declared by none of its public headers; the shortcut's own code reads it when it grabs a key.
using ShortcutContextMatcher = bool (*)(QObject *, Qt::ShortcutContext);
ShortcutContextMatcher qt_quick_shortcut_context_matcher();
void qt_quick_set_shortcut_context_matcher(ShortcutContextMatcher matcher);

namespace vq {

namespace {

constexpr const char *coveredProperty = "_vqCoveredPage";

// The rule that was in place before ours; asked first.
ShortcutContextMatcher previousMatcher = nullptr;

bool topPageMatcher(QObject *object, Qt::ShortcutContext context)
{
    if (previousMatcher && !previousMatcher(object, context)) {
        return false;
    }
    return !PageShortcuts::onCoveredPage(object);
}

} // namespace

PageShortcuts *PageShortcuts::create(QQmlEngine *, QJSEngine *)
{
    return new PageShortcuts;
}

void PageShortcuts::install()
{
    const ShortcutContextMatcher current = qt_quick_shortcut_context_matcher();
    if (current == topPageMatcher) {
        return;
    }
    previousMatcher = current;
    qt_quick_set_shortcut_context_matcher(topPageMatcher);
}

void PageShortcuts::setCovered(QQuickItem *page, bool covered)
{
    if (page) {
        page->setProperty(coveredProperty, covered);
    }
}

bool PageShortcuts::onCoveredPage(const QObject *object)
{
    // Upwards through both trees: an item's visual parent leads from a page inside a navigator to
    // the page that holds the navigator; an object's owner leads from a popup's content (shown in
    // the window's overlay) to the page that declared the popup.
    QList<const QObject *> pending{object};
    QSet<const QObject *> seen;
    while (!pending.isEmpty()) {
        const QObject *current = pending.takeLast();
        if (!current || seen.contains(current)) {
            continue;
        }
        seen.insert(current);
        if (current->property(coveredProperty).toBool()) {
            return true;
        }
        pending.append(current->parent());
        if (const auto *item = qobject_cast<const QQuickItem *>(current)) {
            pending.append(item->parentItem());
        }
    }
    return false;
}

} // namespace vq
