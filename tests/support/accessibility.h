#pragma once

// Reaching the controls of a Qt Quick window as a screen reader or voice control does: through the
// accessibility tree and its actions (header only: for the tests that link Qt Quick themselves).

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <functional>

namespace vq::test {

inline const QString kPress = QAccessibleActionInterface::pressAction();
inline const QString kToggle = QAccessibleActionInterface::toggleAction();

// What a screen reader's bridge does when it starts, for one scope: the controls shown take their
// roles and names, and offer their actions. (The offscreen platform has no bridge of its own.)
class ScreenReaderOn
{
public:
    ScreenReaderOn() { QAccessible::setActive(true); }
    ~ScreenReaderOn() { QAccessible::setActive(false); }
    ScreenReaderOn(const ScreenReaderOn &) = delete;
    ScreenReaderOn &operator=(const ScreenReaderOn &) = delete;
};

// Sends a control the accessible action a screen reader sends it; false when the control does not
// offer that action.
inline bool actOn(QQuickItem *control, const QString &action)
{
    QAccessibleInterface *node = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    QAccessibleActionInterface *actions = node ? node->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action)) {
        return false;
    }
    actions->doAction(action);
    return true;
}

// The controls shown in the window (every button, check box, tab, link or row a tap acts on)
// that offer a screen reader neither a press nor a toggle action, by object name and name.
inline QStringList controlsWithoutAction(QQuickWindow &window)
{
    QStringList missing;
    std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
        if (!node || !node->isValid() || node->state().invisible) {
            return;
        }
        const QAccessible::Role role = node->role();
        const bool control = (node->object() && node->object()->inherits("QQuickAbstractButton")) || role == QAccessible::Button
                             || role == QAccessible::CheckBox || role == QAccessible::RadioButton || role == QAccessible::PageTab
                             || role == QAccessible::Link;
        if (control) {
            const QStringList actions = node->actionInterface() ? node->actionInterface()->actionNames() : QStringList();
            if (!actions.contains(kPress) && !actions.contains(kToggle)) {
                missing << QStringLiteral("%1 \"%2\"").arg(node->object() ? node->object()->objectName() : QString(),
                                                           node->text(QAccessible::Name));
            }
        }
        for (int i = 0; i < node->childCount(); ++i) {
            visit(node->child(i));
        }
    };
    visit(QAccessible::queryAccessibleInterface(&window));
    return missing;
}

} // namespace vq::test
