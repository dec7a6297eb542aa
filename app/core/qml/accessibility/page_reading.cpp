#include "page_reading.h"

#include "qml/accessibility/accessible_texts.h"
#include "qml/accessibility/modal_reach.h"

#include <QAccessible>
#include <QMetaType>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqml.h>

namespace vq {

namespace {

// The role a page with a title reads as. A named layered pane is announced by its name alone as
// the focus moves into it ("字体"); a panel would also read every text of three words or more on
// the page. A page without a title is a bare client area, which readers pass over (an unnamed
// layered pane would be announced as one).
constexpr QAccessible::Role titledPageRole = QAccessible::LayeredPane;
// Marks a page that readAsPage was asked for.
constexpr const char *kReadAsPage = "_vq_readAsPage";
constexpr QAccessible::Role untitledPageRole = QAccessible::Client;

// Makes the `Accessible` attached object of `item` (as QML does when it sets one of its
// properties); null where Qt Quick's accessibility is not there.
QObject *attachedOf(QQuickItem *item)
{
    if (QObject *attached = accessibleAttachedOf(item)) {
        return attached;
    }
    static const QMetaObject *type = QMetaType::fromName("QQuickAccessibleAttached*").metaObject();
    if (!type) {
        return nullptr;
    }
    const QQmlAttachedPropertiesFunc make = qmlAttachedPropertiesFunction(item, type);
    return make ? qmlAttachedPropertiesObject(item, make, true) : nullptr;
}

bool isHeading(const QQuickItem *item)
{
    const QObject *attached = accessibleAttachedOf(item);
    return attached && !attached->property("ignored").toBool()
           && attached->property("role").value<QAccessible::Role>() == QAccessible::Heading;
}

QString headingUnder(const QQuickItem *item)
{
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children) {
        if (!child->isVisible()) {
            continue;
        }
        // A part the page took out of the reading (a step on its way out) holds no title.
        if (const QObject *attached = accessibleAttachedOf(child); attached && attached->property("ignored").toBool()) {
            continue;
        }
        if (isHeading(child)) {
            const QString name = accessibleAttachedOf(child)->property("name").toString();
            const QString shown = name.isEmpty() ? shownTextOf(child->property("text").toString(), child->property("textFormat").toInt()) : name;
            if (!shown.trimmed().isEmpty()) {
                return shown;
            }
            continue;
        }
        // A control reads the texts inside it by its own name.
        if (readsItsTextsByName(child)) {
            continue;
        }
        if (QString found = headingUnder(child); !found.isEmpty()) {
            return found;
        }
    }
    return {};
}

bool canTakeFocus(const QQuickItem *item)
{
    return item->isVisible() && item->isEnabled() && !outOfModalReach(item);
}

QQuickItem *firstStopUnder(QQuickItem *item)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (!child->isVisible() || !child->isEnabled()) {
            continue;
        }
        if (child->activeFocusOnTab() && canTakeFocus(child)) {
            return child;
        }
        if (QQuickItem *found = firstStopUnder(child)) {
            return found;
        }
    }
    return nullptr;
}

// Keeps a page's name its title, and its role a titled page's (or, without a title, a bare client
// area's): set when the page is marked, and again whenever the keyboard focus moves into the page
// (its content may have come meanwhile). A child of the page: it goes with it.
class PageTitleKeeper : public QObject
{
    Q_OBJECT

public:
    PageTitleKeeper(QQuickItem *page, QObject *attached)
        : QObject(page)
        , m_page(page)
        , m_attached(attached)
    {
        QObject::connect(page, &QQuickItem::windowChanged, this, &PageTitleKeeper::follow);
        follow(page->window());
        update();
    }

public Q_SLOTS:
    void update()
    {
        if (!m_page || !m_attached) {
            return;
        }
        const QString title = PageReading::titleOf(m_page);
        // The role first: a reader told of the new name asks for the role as well.
        const QAccessible::Role role = title.isEmpty() ? untitledPageRole : titledPageRole;
        if (m_attached->property("role").value<QAccessible::Role>() != role) {
            m_attached->setProperty("role", QVariant::fromValue(role));
        }
        if (m_attached->property("name").toString() != title) {
            m_attached->setProperty("name", title);
        }
    }

private:
    void follow(QQuickWindow *window)
    {
        QObject::disconnect(m_focusFollowed);
        if (window) {
            m_focusFollowed = QObject::connect(window, &QQuickWindow::activeFocusItemChanged, this, [this, window] {
                QQuickItem *at = window->activeFocusItem();
                if (m_page && at && (at == m_page || m_page->isAncestorOf(at))) {
                    update();
                }
            });
        }
    }

    QPointer<QQuickItem> m_page;
    QPointer<QObject> m_attached;
    QMetaObject::Connection m_focusFollowed;
};

} // namespace

PageReading::PageReading(QObject *parent)
    : QObject(parent)
{
}

bool PageReading::isReadAsPage(const QQuickItem *item)
{
    return item && item->property(kReadAsPage).toBool();
}

void PageReading::readAsPage(QQuickItem *page)
{
    if (!page || page->findChild<PageTitleKeeper *>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    page->setProperty(kReadAsPage, true);
    QObject *attached = attachedOf(page);
    if (!attached) {
        return;
    }
    // A page that says what it is (a role or a name of its own) keeps that.
    if (attached->property("role").value<QAccessible::Role>() == QAccessible::NoRole && attached->property("name").toString().isEmpty()) {
        new PageTitleKeeper(page, attached);
    }
}

QString PageReading::titleOf(QQuickItem *page)
{
    if (!page || !page->isVisible()) {
        return {};
    }
    if (const QString declared = page->property("pageTitle").toString(); !declared.isEmpty()) {
        return declared;
    }
    return headingUnder(page);
}

QQuickItem *PageReading::firstControlOf(QQuickItem *page)
{
    QQuickItem *first = page ? firstStopUnder(page) : nullptr;
    // A text field that takes the focus opens a phone's keyboard over the page, which a page does
    // only where it asks for it (it focuses its field itself): otherwise the page takes the focus
    // and is read by its title.
    if (first && (first->inherits("QQuickTextInput") || first->inherits("QQuickTextEdit"))) {
        return nullptr;
    }
    return first;
}

bool PageReading::focusMayStay(QQuickItem *view, QQuickItem *page)
{
    QQuickWindow *window = view ? view->window() : nullptr;
    QQuickItem *at = window ? window->activeFocusItem() : nullptr;
    if (!at || !page || !at->isVisible()) {
        return false;
    }
    // Inside an open popup (a dialog the page opened as it came, which holds the focus on its own
    // panel) the focus is the popup's; on the window's root or the navigator it is nobody's.
    if (!view->isAncestorOf(at) && at != view && !at->isAncestorOf(view)) {
        return at->isEnabled() && (at->activeFocusOnTab() || popupOf(at) != nullptr);
    }
    if (!at->isEnabled() || !at->activeFocusOnTab() || outOfModalReach(at)) {
        return false;
    }
    return page->isAncestorOf(at);
}

bool PageReading::focusFellOff(QQuickItem *view, QQuickItem *page)
{
    QQuickWindow *window = view ? view->window() : nullptr;
    QQuickItem *at = window ? window->activeFocusItem() : nullptr;
    if (!at || !page) {
        return false;
    }
    // On the navigator, the page or what holds the page in the navigator (a frame, its loader).
    // An item inside the page that is no control is left to the page (a list's row item is the
    // window's keeper's, which finds the row's neighbour).
    return at == view || at == page || (view->isAncestorOf(at) && at->isAncestorOf(page));
}

bool PageReading::holds(QQuickItem *around, QQuickItem *item)
{
    return around && item && around->isAncestorOf(item);
}

QQuickItem *PageReading::namedControlUnder(QQuickItem *page, const QString &name)
{
    if (!page || name.isEmpty()) {
        return nullptr;
    }
    QQuickItem *found = nullptr;
    const QList<QQuickItem *> named = page->findChildren<QQuickItem *>(name);
    for (QQuickItem *item : named) {
        if (!item->isVisible() || !item->activeFocusOnTab() || !page->isAncestorOf(item)) {
            continue;
        }
        if (found) {
            return nullptr;
        }
        found = item;
    }
    return found;
}

bool PageReading::showsOnTop(QQuickItem *view)
{
    if (!view || !view->isVisible()) {
        return false;
    }
    for (QQuickItem *at = view; at && at->parentItem(); at = at->parentItem()) {
        QQuickItem *around = at->parentItem();
        if (around->inherits("QQuickStackView") && around->property("currentItem").value<QQuickItem *>() != at) {
            return false;
        }
    }
    return true;
}

} // namespace vq

#include "page_reading.moc"
