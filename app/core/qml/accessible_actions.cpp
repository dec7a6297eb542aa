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
// Quick's own factory: it never makes the interface itself, it only hooks the actions up when it
// sees an AbstractButton, and Qt Quick's interface (which emits the attached object's action
// signals) follows.
QAccessibleInterface *hookUpControlActions(const QString &className, QObject *object)
{
    if (className != QLatin1String("QQuickAbstractButton")) {
        return nullptr;
    }
    auto *control = qobject_cast<QQuickItem *>(object);
    QObject *attached = control ? accessibleAttachedOf(control) : nullptr;
    if (!attached || control->findChild<AccessibleActionBridge *>(QString(), Qt::FindDirectChildrenOnly)) {
        return nullptr;
    }
    new AccessibleActionBridge(control, attached);
    return nullptr;
}

} // namespace

void installAccessibleControlActions()
{
    // Installing the same factory again is a no-op.
    QAccessible::installFactory(hookUpControlActions);
}

} // namespace vq

#include "accessible_actions.moc"
