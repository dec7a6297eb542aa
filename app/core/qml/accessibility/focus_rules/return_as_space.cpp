#include "return_as_space.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QScopedValueRollback>

#include <utility>

namespace vq::focus {

namespace {

// Whether `key` is Return or Enter (the keypad's too) without a modifier: a press, as Space is.
bool isPressingReturn(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Whether Return presses `item` as Space does: a control on one of Qt Quick's button templates,
// all of which stand on AbstractButton (the templates are private: known by their class name),
// and a combo box whose list is closed, which Space opens (Qt Quick's takes Return only to choose
// in its open list); an editable one keeps Return for its text.
bool pressesOnReturn(const QQuickItem *item)
{
    if (item->inherits("QQuickComboBox")) {
        const QObject *list = item->property("popup").value<QObject *>();
        return !item->property("editable").toBool() && !(list && list->property("visible").toBool());
    }
    return item->inherits("QQuickAbstractButton");
}

// Whether `item` handles Return itself before it is pressed as by Space: a combo box takes the
// key and does nothing with it while its list is closed.
bool offersReturnToItself(const QQuickItem *item)
{
    return !item->inherits("QQuickComboBox");
}

} // namespace

bool ReturnAsSpace::keyPressed(QQuickItem *control, QKeyEvent *key)
{
    return isPressingReturn(*key) && !m_delivering && pressesOnReturn(control) && press(control, key);
}

bool ReturnAsSpace::press(QQuickItem *control, QKeyEvent *key)
{
    // The control's own handler first (Keys.onReturnPressed), where Return means more than a press.
    if (offersReturnToItself(control)) {
        const QScopedValueRollback delivering(m_delivering, true);
        key->accept();
        QCoreApplication::sendEvent(control, key);
        if (key->isAccepted()) {
            return true;
        }
    }
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, key->modifiers() & ~Qt::KeypadModifier, QStringLiteral(" "), key->isAutoRepeat(),
                    quint16(key->count()));
    QCoreApplication::sendEvent(control, &space);
    if (space.isAccepted()) {
        m_pressed = control;
        key->accept();
    }
    // Taken either way: one that the control did not take goes on from here to the items around
    // it, as any key a control leaves does.
    return true;
}

bool ReturnAsSpace::keyReleased(const QQuickWindow *window, QKeyEvent *key)
{
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || !m_pressed) {
        return false;
    }
    const QPointer<QQuickItem> control = std::exchange(m_pressed, nullptr);
    if (control->window() != window) {
        return false;
    }
    // To the control pressed, wherever the focus went meanwhile, as Space's release would go to
    // it (a control that lost the focus since let go of its press already, and ignores it).
    QKeyEvent space(QEvent::KeyRelease, Qt::Key_Space, key->modifiers() & ~Qt::KeypadModifier, QStringLiteral(" "), key->isAutoRepeat(),
                    quint16(key->count()));
    QCoreApplication::sendEvent(control, &space);
    key->accept();
    return true;
}

} // namespace vq::focus
