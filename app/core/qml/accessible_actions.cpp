#include "accessible_actions.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPointer>
#include <QQuickItem>

namespace vq {

namespace {

// Carries out a control's accessible press or toggle action. A child of the control: it goes
// with it.
class AccessibleActionBridge : public QObject
{
    Q_OBJECT

public:
    AccessibleActionBridge(QQuickItem *control, QObject *attached)
        : QObject(control)
        , m_control(control)
        , m_attached(attached)
    {
        connectAction("pressAction()");
        reviewRole();
        // The role is settled after the attached object is made (a control sets its own, QML may
        // set another), and may change.
        const QMetaObject *meta = attached->metaObject();
        const int roleChanged = meta->indexOfSignal("roleChanged()");
        const int review = staticMetaObject.indexOfSlot("reviewRole()");
        if (roleChanged >= 0 && review >= 0) {
            QObject::connect(attached, meta->method(roleChanged), this, staticMetaObject.method(review));
        }
        // Screen readers hear of the control's enabled state changing (Qt Quick tells them nothing).
        QObject::connect(control, &QQuickItem::enabledChanged, this, [control] {
            QAccessible::State changed;
            changed.disabled = true;
            QAccessibleStateChangeEvent event(control, changed);
            QAccessible::updateAccessibility(&event);
        });
    }

public Q_SLOTS:
    // As a tap, through the path Space takes: the control is pressed and released, checks or
    // clears itself as it would on a tap (a check box's own rule included) and emits `clicked`.
    // A disabled or hidden control does nothing, as under the pointer.
    void activate()
    {
        if (!m_control || !m_control->isEnabled() || !m_control->isVisible()) {
            return;
        }
        const QPointer<QQuickItem> control(m_control);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(control, &press);
        if (!control) {
            return;
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(control, &release);
    }

    // A control that screen readers know as a check box or a radio button (or that checks itself)
    // is toggled as well as pressed; they list "Toggle" for it.
    void reviewRole()
    {
        if (m_toggled || !m_control || !m_attached) {
            return;
        }
        const auto role = QAccessible::Role(m_attached->property("role").toInt());
        if (role == QAccessible::CheckBox || role == QAccessible::RadioButton || m_control->inherits("QQuickCheckBox")
            || m_control->inherits("QQuickRadioButton") || m_control->inherits("QQuickSwitch")
            || m_control->property("checkable").toBool()) {
            m_toggled = connectAction("toggleAction()");
        }
    }

private:
    bool connectAction(const char *signature)
    {
        const QMetaObject *meta = m_attached->metaObject();
        const int signal = meta->indexOfSignal(signature);
        const int slot = staticMetaObject.indexOfSlot("activate()");
        if (signal < 0 || slot < 0) {
            return false;
        }
        return bool(QObject::connect(m_attached, meta->method(signal), this, staticMetaObject.method(slot)));
    }

    QPointer<QQuickItem> m_control;
    QPointer<QObject> m_attached;
    bool m_toggled = false;
};

// Qt Quick's own accessible interface of a control in every respect but one: Qt 6.4's interface of
// a Qt Quick item never reports the item disabled, so a control drawn disabled (and deaf to taps
// and presses) would read as enabled. This one adds the disabled state, and takes the control out
// of the focus order, while the control is not enabled.
//
// Qt Quick's interface stays in the accessibility cache under an id of its own, which nothing
// hands out; it goes with the control.
class EnabledStateInterface final : public QAccessibleInterface
{
public:
    EnabledStateInterface(QQuickItem *control, QAccessibleInterface *quick)
        : m_control(control)
        , m_quick(quick)
    {
    }

    bool isValid() const override { return m_quick->isValid(); }
    QObject *object() const override { return m_control; }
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
    QAccessible::State state() const override
    {
        QAccessible::State state = m_quick->state();
        if (m_control && !m_control->isEnabled()) {
            state.disabled = true;
            state.focusable = false;
        }
        return state;
    }
    QColor foregroundColor() const override { return m_quick->foregroundColor(); }
    QColor backgroundColor() const override { return m_quick->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override { return m_quick->interface_cast(type); }

private:
    QPointer<QQuickItem> m_control;
    QAccessibleInterface *m_quick;
};

// The control whose Qt Quick interface is being made for an EnabledStateInterface: the factory
// passes it by while the ordinary query makes it.
QObject *g_makingQuickInterfaceOf = nullptr;

// The item's `Accessible` attached object, if QML has made it (Qt Quick makes it for every control
// it exposes, before it reports the control to the accessibility bridge).
QObject *accessibleAttachedOf(QObject *item)
{
    const QObjectList &children = item->children();
    for (QObject *child : children) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0) {
            return child;
        }
    }
    return nullptr;
}

// Asked for every object the accessibility tree meets, once per class of its ancestry, before Qt
// Quick's own factory (which answers for the class QQuickItem, further up): when it sees an
// AbstractButton it hooks the actions up, and answers with Qt Quick's interface (which emits the
// attached object's action signals) wrapped to report the control's enabled state.
QAccessibleInterface *hookUpControlActions(const QString &className, QObject *object)
{
    if (className != QLatin1String("QQuickAbstractButton") || object == g_makingQuickInterfaceOf) {
        return nullptr;
    }
    auto *control = qobject_cast<QQuickItem *>(object);
    QObject *attached = control ? accessibleAttachedOf(control) : nullptr;
    if (!attached) {
        return nullptr;
    }
    if (!control->findChild<AccessibleActionBridge *>(QString(), Qt::FindDirectChildrenOnly)) {
        new AccessibleActionBridge(control, attached);
    }
    g_makingQuickInterfaceOf = object;
    QAccessibleInterface *quick = QAccessible::queryAccessibleInterface(object);
    g_makingQuickInterfaceOf = nullptr;
    if (!quick) {
        return nullptr;
    }
    // The cache deletes the control's interface (the wrapper) when the control goes; Qt Quick's
    // goes with it here.
    const QAccessible::Id quickId = QAccessible::uniqueId(quick);
    QObject::connect(control, &QObject::destroyed, [quickId] { QAccessible::deleteAccessibleInterface(quickId); });
    return new EnabledStateInterface(control, quick);
}

} // namespace

void installAccessibleControlActions()
{
    // Installing the same factory again is a no-op.
    QAccessible::installFactory(hookUpControlActions);
}

} // namespace vq

#include "accessible_actions.moc"
