#pragma once

#include <QPointer>
#include <QQuickItem>

class QKeyEvent;
class QQuickWindow;

namespace vq::focus {

// Return and Enter press the control they go to as Space does: every control on one of Qt
// Quick's button templates (a button, a link, a row, a tab, a check box, a switch, a menu's item)
// goes down on the key and acts as it comes up, once, and a check box or switch flips; a combo box
// opens its list (in the open list Return chooses, as the combo box has it). A control that takes
// Return itself keeps it (a file dialog's row opens its file); text boxes, multi-line editors and
// editable combo boxes keep their own Return.
// Tested by tst_modal_focus (returnPressesTheFocusedButton, returnOpensAComboBoxAsSpaceDoes),
// tst_app_access (returnPressesEveryControlAsSpaceDoes, comboBoxesOpenOnReturnAsOnSpace) and the
// Orca walk's rows of Return.
class ReturnAsSpace
{
public:
    // A key that goes to `control` (a screen reader's press action sends it to a control that may
    // not have the focus): true when Return or Enter pressed it, by its own handler or as Space.
    bool keyPressed(QQuickItem *control, QKeyEvent *key);
    // The key's release in `window`: the control Return pressed as Space lets go, as Space's
    // release does. True when it took the key.
    bool keyReleased(const QQuickWindow *window, QKeyEvent *key);

private:
    // Return or Enter on a control of a button template: the control's own handler, else a press
    // as by Space. True when the key was taken (by either).
    bool press(QQuickItem *control, QKeyEvent *key);

    // The control that Return put down as Space does, until the key comes up.
    QPointer<QQuickItem> m_pressed;
    // While a Return goes to a control's own handler first.
    bool m_delivering = false;
};

} // namespace vq::focus
