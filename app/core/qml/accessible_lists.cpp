#include "accessible_lists.h"

#include "qml/accessible_forwarding.h"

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

// Qt Quick's interface of a view or positioner: while its role is a list's, its children are its
// rows (see accessible_lists.h); otherwise it answers as Qt Quick's does.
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
    }

    QAccessibleInterface *child(int index) const override
    {
        if (!isList()) {
            return quick()->child(index);
        }
        const QList<QAccessibleInterface *> listed = rows();
        return index >= 0 && index < listed.size() ? listed.at(index) : nullptr;
    }
    int childCount() const override { return isList() ? int(rows().size()) : quick()->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!isList()) {
            return quick()->indexOfChild(child);
        }
        return int(rows().indexOf(child));
    }

private:
    bool isList() const { return target() && quick()->role() == QAccessible::List; }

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
};

// The list whose Qt Quick interface is being made for a RowListInterface: the factory steps aside
// while the ordinary query makes it.
QObject *g_makingListInterfaceOf = nullptr;

// Asked for every object the accessibility tree meets, once per class of its ancestry, before the
// other factories: answers for the views and positioners that have a node (those whose QML set an
// `Accessible` property) with their ordinary interface, wrapped as above.
QAccessibleInterface *readListsByTheirRows(const QString &className, QObject *object)
{
    if ((className != QLatin1String("QQuickItemView") && className != QLatin1String("QQuickBasePositioner"))
        || object == g_makingListInterfaceOf) {
        return nullptr;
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

void installAccessibleLists()
{
    QAccessible::installFactory(readListsByTheirRows);
}

} // namespace vq
