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
    explicit AccessibleActionBridge(QQuickItem *control)
        : QObject(control)
        , m_control(control)
    {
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

private:
    QPointer<QQuickItem> m_control;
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

bool connectAction(QObject *attached, const char *signature, AccessibleActionBridge *bridge)
{
    const QMetaObject *meta = attached->metaObject();
    const int signal = meta->indexOfSignal(signature);
    const int slot = AccessibleActionBridge::staticMetaObject.indexOfSlot("activate()");
    if (signal < 0 || slot < 0) {
        return false;
    }
    return bool(QObject::connect(attached, meta->method(signal), bridge, AccessibleActionBridge::staticMetaObject.method(slot)));
}

// Whether the control is one a screen reader toggles (it also lists "Toggle" for it).
bool isToggled(const QObject *control)
{
    return control->inherits("QQuickCheckBox") || control->inherits("QQuickRadioButton") || control->inherits("QQuickSwitch")
           || control->property("checkable").toBool();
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
    auto *bridge = new AccessibleActionBridge(control);
    connectAction(attached, "pressAction()", bridge);
    if (isToggled(control)) {
        connectAction(attached, "toggleAction()", bridge);
    }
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
