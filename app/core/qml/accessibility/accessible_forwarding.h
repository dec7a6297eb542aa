#pragma once

#include <QAccessible>
#include <QColor>
#include <QPointer>

namespace vq {

// An accessible interface of `Object` (an item or a window) that answers as Qt Quick's own
// interface of it (`quick`) answers: every member and every interface cast goes to Qt Quick's. A
// wrapper that mends Qt Quick's answers derives from it and overrides only what it changes.
//
// The wrapper does not own Qt Quick's interface: that stays in the accessibility cache under an id
// of its own, which nothing hands out, and whoever made the wrapper deletes it as the object goes.
// The wrapper is valid while the object is there and Qt Quick's interface is valid.
template <typename Object>
class ForwardingAccessible : public QAccessibleInterface
{
public:
    ForwardingAccessible(Object *object, QAccessibleInterface *quick)
        : m_object(object)
        , m_quick(quick)
    {
    }

    bool isValid() const override { return m_object && m_quick->isValid(); }
    QObject *object() const override { return m_object; }
    QWindow *window() const override { return m_quick->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return m_quick->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return m_quick->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return m_quick->childAt(x, y); }
    QAccessibleInterface *parent() const override { return m_quick->parent(); }
    QAccessibleInterface *child(int index) const override { return m_quick->child(index); }
    int childCount() const override { return m_quick->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override { return m_quick->indexOfChild(child); }
    QString text(QAccessible::Text type) const override { return m_quick->text(type); }
    void setText(QAccessible::Text type, const QString &text) override { m_quick->setText(type, text); }
    QRect rect() const override { return m_quick->rect(); }
    QAccessible::Role role() const override { return m_quick->role(); }
    QAccessible::State state() const override { return m_quick->state(); }
    QColor foregroundColor() const override { return m_quick->foregroundColor(); }
    QColor backgroundColor() const override { return m_quick->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override { return m_quick->interface_cast(type); }

protected:
    // The object this interface stands for; null once it went.
    Object *target() const { return m_object; }
    // Qt Quick's own interface of the object.
    QAccessibleInterface *quick() const { return m_quick; }

private:
    QPointer<Object> m_object;
    QAccessibleInterface *m_quick;
};

} // namespace vq
