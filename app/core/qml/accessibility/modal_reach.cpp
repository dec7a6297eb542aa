#include "modal_reach.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace vq {

namespace {

// The overlay's items in the order they are drawn: by z, then in the order they came.
QList<QQuickItem *> drawnLayers(const QQuickItem *overlay)
{
    QList<QQuickItem *> layers = overlay->childItems();
    std::stable_sort(layers.begin(), layers.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    return layers;
}

bool isOpenModalLayer(const QQuickItem *layer)
{
    const QObject *popup = layer->parent();
    return popup && popup->inherits("QQuickPopup") && layer->isVisible() && popup->property("modal").toBool();
}

// The item of the overlay that holds `item`: the item of the popup it is in, or null when it lies
// in the window's content.
QQuickItem *overlayLayerOf(const QQuickItem *item, const QQuickItem *overlay)
{
    for (const QQuickItem *at = item; at && overlay; at = at->parentItem()) {
        if (at->parentItem() == overlay) {
            return const_cast<QQuickItem *>(at);
        }
    }
    return nullptr;
}

// Whether an open modal popup lies over `item`: the item is in the window's content, or in a popup
// shown under the topmost modal one.
bool behindModalPopup(const QQuickItem *item, const QQuickWindow *window)
{
    const QQuickItem *overlay = overlayOf(window);
    if (!overlay) {
        return false;
    }
    const QList<QQuickItem *> layers = drawnLayers(overlay);
    qsizetype topModal = -1;
    for (qsizetype i = 0; i < layers.size(); ++i) {
        if (isOpenModalLayer(layers.at(i))) {
            topModal = i;
        }
    }
    if (topModal < 0) {
        return false;
    }
    QQuickItem *layer = overlayLayerOf(item, overlay);
    return !layer || layers.indexOf(layer) < topModal;
}

// Whether `item`, an item of the same window's content as `panel` and not inside it, is drawn over
// it: where their ancestries part, its branch stands higher (z, then the order of the children).
bool drawnAbove(const QQuickItem *item, const QQuickItem *panel)
{
    const auto [mine, theirs, shared] = sharedAncestry(item, panel);
    // An ancestor of the panel is drawn beneath it; items of another tree are not compared.
    if (shared == 0 || shared == mine.size() || shared == theirs.size()) {
        return false;
    }
    const QQuickItem *branch = mine.at(shared);
    const QQuickItem *panelBranch = theirs.at(shared);
    if (branch->z() != panelBranch->z()) {
        return branch->z() > panelBranch->z();
    }
    const QList<QQuickItem *> siblings = mine.at(shared - 1)->childItems();
    return siblings.indexOf(const_cast<QQuickItem *>(branch)) > siblings.indexOf(const_cast<QQuickItem *>(panelBranch));
}

} // namespace

SharedAncestry sharedAncestry(const QQuickItem *a, const QQuickItem *b)
{
    SharedAncestry found;
    for (const QQuickItem *at = a; at; at = at->parentItem()) {
        found.first.prepend(at);
    }
    for (const QQuickItem *at = b; at; at = at->parentItem()) {
        found.second.prepend(at);
    }
    while (found.shared < found.first.size() && found.shared < found.second.size()
           && found.first.at(found.shared) == found.second.at(found.shared)) {
        ++found.shared;
    }
    return found;
}

ModalPanelAttached::ModalPanelAttached(QObject *parent)
    : QObject(parent)
    , m_item(qobject_cast<QQuickItem *>(parent))
{
    QQuickItem *item = m_item;
    if (!item) {
        return;
    }
    // A panel that hides stops holding the keyboard (and tells so); shown again, it holds it again.
    connect(item, &QQuickItem::visibleChanged, this, [this, item] {
        if (m_active) {
            if (item->isVisible()) {
                ModalPanels::instance().activate(item);
            } else {
                ModalPanels::instance().deactivate(item);
            }
        }
    });
    // A panel that goes (a page popped) stops holding it too; it is told by its address alone.
    connect(item, &QObject::destroyed, &ModalPanels::instance(), [this, item] {
        if (m_active) {
            ModalPanels::instance().deactivate(item);
        }
    });
}

void ModalPanelAttached::setActive(bool active)
{
    if (m_active == active) {
        return;
    }
    m_active = active;
    if (m_item) {
        if (active && m_item->isVisible()) {
            ModalPanels::instance().activate(m_item);
        } else if (!active) {
            ModalPanels::instance().deactivate(m_item);
        }
    }
    Q_EMIT activeChanged();
}

void ModalPanelAttached::setOpener(QQuickItem *opener)
{
    if (m_opener == opener) {
        return;
    }
    m_opener = opener;
    Q_EMIT openerChanged();
}

QQuickItem *ModalPanelAttached::openingControl() const
{
    return m_item ? ModalPanels::instance().openingControl(m_item->window()) : nullptr;
}

QQuickItem *ModalPanelAttached::standingOpener(QQuickItem *control) const
{
    return m_item ? ModalPanels::instance().standingOpener(m_item->window(), control) : control;
}

void ModalPanelAttached::holdFocusFor(QQuickItem *standIn, QQuickItem *control) const
{
    if (m_item) {
        ModalPanels::instance().holdFocusFor(m_item->window(), standIn, control);
    }
}

ModalPanelAttached *ModalPanel::qmlAttachedProperties(QObject *object)
{
    return new ModalPanelAttached(object);
}

ModalPanels &ModalPanels::instance()
{
    static ModalPanels panels;
    return panels;
}

QQuickItem *ModalPanels::topPanel(const QQuickWindow *window) const
{
    for (auto at = m_panels.crbegin(); at != m_panels.crend(); ++at) {
        QQuickItem *panel = at->data();
        if (panel && window && panel->window() == window && panel->isVisible()) {
            return panel;
        }
    }
    return nullptr;
}

QQuickItem *ModalPanels::openingControl(const QQuickWindow *window) const
{
    const auto source = m_openerSources.constFind(window);
    return source != m_openerSources.cend() && source->opening ? source->opening() : nullptr;
}

QQuickItem *ModalPanels::standingOpener(const QQuickWindow *window, QQuickItem *control) const
{
    const auto source = m_openerSources.constFind(window);
    return source != m_openerSources.cend() && source->standingFor ? source->standingFor(control) : control;
}

void ModalPanels::holdFocusFor(const QQuickWindow *window, QQuickItem *standIn, QQuickItem *control) const
{
    const auto source = m_openerSources.constFind(window);
    if (source != m_openerSources.cend() && source->holdFor && standIn && control) {
        source->holdFor(standIn, control);
    }
}

void ModalPanels::setOpenerSource(const QQuickWindow *window, OpenerSource source)
{
    if (source.opening || source.standingFor || source.holdFor) {
        m_openerSources.insert(window, std::move(source));
    } else {
        m_openerSources.remove(window);
    }
}

void ModalPanels::activate(QQuickItem *panel)
{
    m_panels.removeAll(nullptr);
    m_panels.removeAll(panel);
    m_panels.append(panel);
    Q_EMIT panelActivated(panel);
}

void ModalPanels::deactivate(QObject *panel)
{
    // A panel being destroyed is already null in the list: it is told by its address.
    const qsizetype before = m_panels.size();
    m_panels.removeIf([panel](const QPointer<QQuickItem> &at) { return at.isNull() || at.data() == panel; });
    if (m_panels.size() < before) {
        Q_EMIT panelDeactivated(panel);
    }
}

QQuickItem *overlayOf(const QQuickWindow *window)
{
    if (!window) {
        return nullptr;
    }
    const QList<QQuickItem *> roots = window->contentItem()->childItems();
    for (QQuickItem *child : roots) {
        if (child->inherits("QQuickOverlay")) {
            return child;
        }
    }
    return nullptr;
}

QObject *popupOf(const QQuickItem *item)
{
    // The popup owns its item and the items in it, shown or not (a closed popup's item has left
    // the overlay).
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        QObject *owner = at->parent();
        if (owner && owner->inherits("QQuickPopup")) {
            return owner;
        }
    }
    return nullptr;
}

QQuickItem *topModalPopupItem(const QQuickWindow *window)
{
    const QQuickItem *overlay = overlayOf(window);
    if (!overlay) {
        return nullptr;
    }
    const QList<QQuickItem *> layers = drawnLayers(overlay);
    for (auto at = layers.crbegin(); at != layers.crend(); ++at) {
        if (isOpenModalLayer(*at)) {
            return *at;
        }
    }
    return nullptr;
}

bool outOfModalReach(const QQuickItem *item)
{
    const QQuickWindow *window = item ? item->window() : nullptr;
    if (!window) {
        return false;
    }
    if (behindModalPopup(item, window)) {
        return true;
    }
    // Popups show over the window's content, panels included.
    if (overlayLayerOf(item, overlayOf(window))) {
        return false;
    }
    const QQuickItem *panel = ModalPanels::instance().topPanel(window);
    return panel && item != panel && !panel->isAncestorOf(item) && !drawnAbove(item, panel);
}

} // namespace vq
