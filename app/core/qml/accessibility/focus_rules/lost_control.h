#pragma once

#include "focus_scene.h"

#include <QMetaObject>

namespace vq::focus {

class GivingBack;

// When the focused control itself goes (deleted, hidden) and the focus falls to nothing, its
// nearest neighbour that is still there takes it. A control hidden with the part of the page it
// stands in (a sign-in mode's field when another mode is chosen), or of an open popup (a step that
// gave way to the next: the paywall's 继续), keeps the keyboard in Qt Quick, where nobody sees it
// and keys go on typing into it: its neighbour takes it too, else the first control of what shows.
// A control made again in the place of the focused one as it goes (a loader's content or a list's
// row made anew, a page's other layout shown), before the focus settles on a neighbour, takes it
// first: the one control shown in the same page (the page a navigator shows, else the window's
// content) that bears the object name of the one that went. It takes the focus as the program
// gives it (brought into view), not as a popup gives it back. A control without an object name has
// no place to be found by.
// Tested by tst_modal_focus (focusedControlThatGoesHandsTheFocusOn, controlMadeAgainTakesTheFocus)
// and tst_app_access (deletingAnEntryKeepsTheFocusInTheList, onboardingStepsTakeTheFocusPastTheFileDialog).
class LostControl
{
public:
    // `context`: the object the checks after a change are queued on.
    LostControl(FocusTrail &trail, GivingBack &givingBack, QObject &context);

    // Follows `focused`, the item with the focus now, for its hiding.
    void watch(QQuickItem *focused);
    // The focus fell to nothing from the control that last had it (the trail's): once the change
    // that took it is over, the focus goes to the control made in its place, else to a neighbour,
    // if that control went and the focus still rests nowhere.
    void focusFell();
    // Whether a control that lost the focus is yet to be looked for where it was made again.
    [[nodiscard]] bool pending() const { return !m_lost.neighbours.isEmpty(); }

private:
    void watchedHidden();
    void recover();
    // Gives the focus to the control made again in the place of `gone` (see Place); false when
    // there is none.
    bool focusRemade(const QQuickItem *gone, const Place &place);

    FocusTrail &m_trail;
    GivingBack &m_givingBack;
    QObject &m_context;
    // The item with the focus, watched for hiding.
    QPointer<QQuickItem> m_watched;
    QMetaObject::Connection m_watchedVisible;
    // The control that had the focus when it fell to nothing, its neighbours and its place, while
    // it is yet to be seen whether it went.
    Opener m_lost;
    Place m_lostPlace;
};

} // namespace vq::focus
