#pragma once

#include "focus_rules/first_control.h"
#include "focus_rules/focus_scene.h"
#include "focus_rules/giving_back.h"
#include "focus_rules/lost_control.h"
#include "focus_rules/notices.h"
#include "focus_rules/popup_entry.h"
#include "focus_rules/return_as_space.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace vq {

// How the keyboard focus moves, and how the keys press, in the window that shows this item (the
// root view holds one, for every page it shows; it draws nothing). Each rule is told, and done, in
// a file of its own in focus_rules/, with the tests that guard it; this item reads the window's
// events and asks the rules in their order (eventFilter, noteFocus, frameCame), so that a rule
// comes before the ones it must not be overridden by:
// - window_activation: a window that loses the keyboard to another window has lost no control.
//   Read first on every change of the focus, before any rule may read a focus resting nowhere as a
//   control that went; every rule reads an inactive window's focus as the item it goes back to.
// - The keys, asked in this order, the first that takes a key has it:
//   return_as_space (Return and Enter press as Space does), tab_order (Tab leaves a text box; Tab
//   stays inside a modal panel), notices (Tab from a notice's action back to the page; F6 to and
//   from the notice's action).
// - reveal: the item that takes the focus by keyboard or by the program shows.
// - On the focus falling to nothing, in this order: lost_control (the control that went: made
//   again in its place, else its neighbour), giving_back (what a closing popup or panel gives back,
//   an opener out of use that is waited for, both first), and last first_control (the first
//   control of what shows, in a frame to come, once none of the others has given it).
// - giving_back: a popup or panel that closes gives the focus back to its opener (or the control
//   it names), through popups closed since, an opener out of use waited for.
// - popup_entry: a popup that opens or a panel that comes takes the focus onto its first control,
//   or a picker's checked row; a notice takes none.
class KeyboardFocusKeeper : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit KeyboardFocusKeeper(QQuickItem *parent = nullptr);
    ~KeyboardFocusKeeper() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private Q_SLOTS:
    void noteFocus();
    // A followed popup's signals (giving_back follows each popup that took the focus).
    void popupClosed();
    void popupOpened();
    void forgetPopup(QObject *popup);
    void panelActivated(QQuickItem *panel);
    void panelDeactivated(QObject *panel);

private:
    // A frame of the window while the focus rests nowhere (first_control's wait).
    void frameCame();

    // What the keeper has seen of the focus, which the rules share.
    focus::FocusTrail m_trail;
    // The rules, each with its state (see their files).
    focus::ReturnAsSpace m_returnAsSpace;
    focus::FirstControl m_firstControl;
    focus::GivingBack m_givingBack;
    focus::Notices m_notices;
    focus::LostControl m_lostControl;
    focus::PopupEntry m_popupEntry;
};

} // namespace vq
