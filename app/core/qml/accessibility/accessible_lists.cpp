#include "accessible_lists.h"

#include "qml/accessibility/accessible_forwarding.h"
#include "qml/accessibility/accessible_texts.h"

#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <utility>

namespace vq {

namespace {

// A row of a view that the view has not made (it lies out of sight): hidden, nameless, with no
// object of its own; it only holds the row's place in the count.
class ListRowStandIn final : public QAccessibleInterface
{
public:
    ListRowStandIn(QQuickItem *list, QAccessible::Role role)
        : m_list(list)
        , m_role(role)
    {
    }

    bool isValid() const override { return !m_list.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window() : nullptr; }
    QAccessibleInterface *parent() const override { return m_list ? QAccessible::queryAccessibleInterface(m_list) : nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return m_role; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = true;
        state.offscreen = true;
        return state;
    }

private:
    QPointer<QQuickItem> m_list;
    QAccessible::Role m_role;
};

class RowListInterface;

// The choices of a grouping that holds other nodes too (see accessible_lists.h): a node of their
// own, without an object, named as the grouping. It lists the grouping's radio buttons that show,
// in their order, and is listed among the grouping's nodes where its first choice stood.
class ChoiceGroupNode final : public QAccessibleInterface
{
public:
    explicit ChoiceGroupNode(QQuickItem *group)
        : m_group(group)
    {
    }

    bool isValid() const override { return !m_group.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_group ? m_group->window() : nullptr; }
    QAccessibleInterface *parent() const override { return m_group ? QAccessible::queryAccessibleInterface(m_group) : nullptr; }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QAccessibleInterface *> listed = choices();
        return index >= 0 && index < listed.size() ? listed.at(index) : nullptr;
    }
    int childCount() const override { return int(choices().size()); }
    int indexOfChild(const QAccessibleInterface *child) const override { return int(choices().indexOf(child)); }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QList<QAccessibleInterface *> listed = choices();
        for (QAccessibleInterface *choice : listed) {
            if (choice->rect().contains(x, y)) {
                return choice;
            }
        }
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const QList<QAccessibleInterface *> listed = choices();
        for (QAccessibleInterface *choice : listed) {
            if (choice->state().focused) {
                return choice;
            }
        }
        return nullptr;
    }
    QString text(QAccessible::Text type) const override
    {
        QAccessibleInterface *group = parent();
        return group && type == QAccessible::Name ? group->text(QAccessible::Name) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        QRect around;
        const QList<QAccessibleInterface *> listed = choices();
        for (QAccessibleInterface *choice : listed) {
            around = around.united(choice->rect());
        }
        return around;
    }
    QAccessible::Role role() const override { return QAccessible::Grouping; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (choices().isEmpty()) {
            state.invisible = true;
        }
        return state;
    }

private:
    QList<QAccessibleInterface *> choices() const;

    QPointer<QQuickItem> m_group;
};

// Qt Quick's interface of a view or positioner, and of an item read as a grouping: while its role
// is a list's, its children are its rows; while it is a grouping whose radio buttons stand among
// other nodes, those buttons stand in a node of their own (see accessible_lists.h); otherwise it
// answers as Qt Quick's does.
class RowListInterface final : public ForwardingAccessible<QQuickItem>
{
public:
    RowListInterface(QQuickItem *list, QAccessibleInterface *quick)
        : ForwardingAccessible(list, quick)
    {
    }

    ~RowListInterface() override
    {
        for (const QAccessible::Id id : std::as_const(m_standIns)) {
            QAccessible::deleteAccessibleInterface(id);
        }
        if (m_choiceNode != 0) {
            QAccessible::deleteAccessibleInterface(m_choiceNode);
        }
    }

    QAccessibleInterface *child(int index) const override
    {
        if (!isList() && !isGrouping()) {
            return quick()->child(index);
        }
        const QList<QAccessibleInterface *> listed = nodes();
        return index >= 0 && index < listed.size() ? listed.at(index) : nullptr;
    }
    int childCount() const override { return isList() || isGrouping() ? int(nodes().size()) : quick()->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return isList() || isGrouping() ? int(nodes().indexOf(child)) : quick()->indexOfChild(child);
    }

    // The radio buttons of this grouping that show, when they stand among other nodes; empty
    // otherwise (they are then the grouping's own children, as Qt Quick lists them).
    QList<QAccessibleInterface *> choices() const
    {
        if (!isGrouping()) {
            return {};
        }
        QList<QAccessibleInterface *> found;
        bool others = false;
        const int count = quick()->childCount();
        for (int i = 0; i < count; ++i) {
            QAccessibleInterface *node = quick()->child(i);
            if (!node || !node->isValid()) {
                continue;
            }
            if (isShownChoice(node)) {
                found << node;
            } else {
                others = true;
            }
        }
        return others ? found : QList<QAccessibleInterface *>();
    }

    // The node the choices stand in, made as it is first needed and kept while the grouping lives.
    QAccessibleInterface *choiceNode() const
    {
        if (m_choiceNode == 0) {
            m_choiceNode = QAccessible::registerAccessibleInterface(new ChoiceGroupNode(target()));
        }
        return QAccessible::accessibleInterface(m_choiceNode);
    }

    // Whether `node` is a radio button that shows (a hidden one is no choice to make).
    static bool isShownChoice(const QAccessibleInterface *node)
    {
        if (node->role() != QAccessible::RadioButton || node->state().invisible) {
            return false;
        }
        const auto *item = qobject_cast<const QQuickItem *>(node->object());
        return !item || item->isVisible();
    }

private:
    bool isList() const { return target() && quick()->role() == QAccessible::List; }
    bool isGrouping() const { return target() && quick()->role() == QAccessible::Grouping; }

    // The children: a list's rows, a grouping's nodes with its choices gathered, or Qt Quick's.
    QList<QAccessibleInterface *> nodes() const
    {
        if (isList()) {
            return rows();
        }
        QList<QAccessibleInterface *> listed;
        const QList<QAccessibleInterface *> gathered = choices();
        const int count = quick()->childCount();
        for (int i = 0; i < count; ++i) {
            QAccessibleInterface *node = quick()->child(i);
            if (!gathered.contains(node)) {
                listed << node;
            } else if (node == gathered.constFirst()) {
                listed << choiceNode();
            }
        }
        return listed;
    }

    // The nodes under the list that show, without its scroll bars (Qt Quick's own children of
    // the list, in their order).
    QList<QAccessibleInterface *> shownNodes() const
    {
        QList<QAccessibleInterface *> shown;
        const int count = quick()->childCount();
        for (int i = 0; i < count; ++i) {
            QAccessibleInterface *node = quick()->child(i);
            if (!node || !node->isValid() || node->role() == QAccessible::ScrollBar) {
                continue;
            }
            const auto *item = qobject_cast<const QQuickItem *>(node->object());
            if (item && !item->isVisible()) {
                continue;
            }
            shown << node;
        }
        return shown;
    }

    // The list's rows: the nodes that show, and, in a view, in the order of its model, with a
    // stand-in for each row it has not made.
    QList<QAccessibleInterface *> rows() const
    {
        QList<QAccessibleInterface *> shown = shownNodes();
        auto *content = target()->inherits("QQuickItemView") ? target()->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!content) {
            return shown;
        }
        // The view's rows by the item it made for each (the delegate), and the nodes in each.
        const int count = target()->property("count").toInt();
        QHash<const QQuickItem *, int> indexOfDelegate;
        QList<QQuickItem *> delegates(count, nullptr);
        for (int i = 0; i < count; ++i) {
            QQuickItem *delegate = nullptr;
            QMetaObject::invokeMethod(target(), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, delegate), Q_ARG(int, i));
            if (delegate) {
                delegates[i] = delegate;
                indexOfDelegate.insert(delegate, i);
            }
        }
        QList<QList<QAccessibleInterface *>> nodesOfRow(count);
        QList<QAccessibleInterface *> outside;
        for (QAccessibleInterface *node : std::as_const(shown)) {
            const QQuickItem *at = qobject_cast<const QQuickItem *>(node->object());
            while (at && at->parentItem() != content) {
                at = at->parentItem();
            }
            const auto found = at ? indexOfDelegate.constFind(at) : indexOfDelegate.constEnd();
            if (found == indexOfDelegate.constEnd()) {
                // A header or footer, or a row on its way out.
                outside << node;
            } else {
                nodesOfRow[*found] << node;
            }
        }
        QList<QAccessibleInterface *> listed = outside;
        const QAccessible::Role rowRole = shown.isEmpty() ? QAccessible::ListItem : shown.constLast()->role();
        for (int i = 0; i < count; ++i) {
            if (delegates.at(i)) {
                listed << nodesOfRow.at(i);
            } else {
                listed << standIn(i, rowRole);
            }
        }
        return listed;
    }

    QAccessibleInterface *standIn(int index, QAccessible::Role role) const
    {
        auto found = m_standIns.constFind(index);
        if (found == m_standIns.constEnd()) {
            found = m_standIns.insert(index, QAccessible::registerAccessibleInterface(new ListRowStandIn(target(), role)));
        }
        return QAccessible::accessibleInterface(*found);
    }

    // The stand-ins by the index of the row they count, made as they are first needed and kept
    // while the list lives.
    mutable QHash<int, QAccessible::Id> m_standIns;
    // The node of the choices, once made.
    mutable QAccessible::Id m_choiceNode = 0;
};

QList<QAccessibleInterface *> ChoiceGroupNode::choices() const
{
    const auto *group = m_group ? dynamic_cast<const RowListInterface *>(QAccessible::queryAccessibleInterface(m_group)) : nullptr;
    return group ? group->choices() : QList<QAccessibleInterface *>();
}



// Qt Quick makes an item's node as QML gives it its `Accessible` object, before its role is set:
// an item that then reads as a grouping has its node made again (by the factory below, which
// answers for it now). A child of the item's attached object: it goes with it.
class GroupingWatcher final : public QObject
{
    Q_OBJECT

public:
    static void watch(QObject *item, QObject *attached)
    {
        if (!attached->findChild<GroupingWatcher *>(QString(), Qt::FindDirectChildrenOnly)) {
            new GroupingWatcher(item, attached);
        }
    }

public Q_SLOTS:
    // The role QML gives the item: the first one set is the item's.
    void roleChanged()
    {
        deleteLater();
        if (!m_item || !m_attached || m_attached->property("role").value<QAccessible::Role>() != QAccessible::Grouping) {
            return;
        }
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(m_item);
        if (node && !dynamic_cast<RowListInterface *>(node)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(node));
        }
    }

private:
    GroupingWatcher(QObject *item, QObject *attached)
        : QObject(attached)
        , m_item(item)
        , m_attached(attached)
    {
        const QMetaObject *meta = attached->metaObject();
        const int changed = meta->indexOfSignal("roleChanged()");
        const int slot = staticMetaObject.indexOfSlot("roleChanged()");
        if (changed >= 0 && slot >= 0) {
            QObject::connect(attached, meta->method(changed), this, staticMetaObject.method(slot));
        }
    }

    QPointer<QObject> m_item;
    QPointer<QObject> m_attached;
};

// The list whose Qt Quick interface is being made for a RowListInterface: the factory steps aside
// while the ordinary query makes it.
QObject *g_makingListInterfaceOf = nullptr;

// Asked for every object the accessibility tree meets, once per class of its ancestry, before the
// other factories: answers for the views and positioners that have a node (those whose QML set an
// `Accessible` property), and for the other items that read as a grouping (a control is answered
// for earlier in its ancestry, by the controls' factory), with their ordinary interface, wrapped
// as above.
QAccessibleInterface *readListsByTheirRows(const QString &className, QObject *object)
{
    if (object == g_makingListInterfaceOf) {
        return nullptr;
    }
    if (className != QLatin1String("QQuickItemView") && className != QLatin1String("QQuickBasePositioner")) {
        // Any other item that reads as a grouping, at its own class, the first of its ancestry
        // (Qt Quick's factory answers for the class QQuickItem before this one is asked there); a
        // control is the controls' factory's, and a text or an image is never a grouping.
        if (className != QLatin1String(object->metaObject()->className()) || !object->isQuickItemType()) {
            return nullptr;
        }
        for (const char *other : {"QQuickControl", "QQuickItemView", "QQuickBasePositioner", "QQuickText", "QQuickTextEdit", "QQuickTextInput",
                                  "QQuickImage"}) {
            if (object->inherits(other)) {
                return nullptr;
            }
        }
        QObject *attached = accessibleAttachedOf(object);
        if (!attached) {
            return nullptr;
        }
        if (attached->property("role").value<QAccessible::Role>() != QAccessible::Grouping) {
            GroupingWatcher::watch(object, attached);
            return nullptr;
        }
    }
    auto *list = qobject_cast<QQuickItem *>(object);
    if (!list) {
        return nullptr;
    }
    g_makingListInterfaceOf = object;
    QAccessibleInterface *quick = QAccessible::queryAccessibleInterface(object);
    g_makingListInterfaceOf = nullptr;
    if (!quick) {
        return nullptr;
    }
    // Qt Quick's interface stays in the cache under an id that nothing hands out; it goes with the
    // list (the cache deletes only the wrapper made of it).
    const QAccessible::Id quickId = QAccessible::uniqueId(quick);
    QObject::connect(object, &QObject::destroyed, [quickId] { QAccessible::deleteAccessibleInterface(quickId); });
    return new RowListInterface(list, quick);
}

} // namespace

QAccessibleInterface *parentOfChoice(const QAccessibleInterface *node, QAccessibleInterface *parent)
{
    auto *group = dynamic_cast<RowListInterface *>(parent);
    if (!group || !RowListInterface::isShownChoice(node) || !group->choices().contains(node)) {
        return parent;
    }
    return group->choiceNode();
}

void installAccessibleLists()
{
    QAccessible::installFactory(readListsByTheirRows);
}

} // namespace vq

#include "accessible_lists.moc"
