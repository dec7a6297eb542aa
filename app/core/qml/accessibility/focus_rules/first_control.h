#pragma once

#include <QMetaObject>

#include <functional>

class QObject;

namespace vq::focus {

struct FocusTrail;

// Where no control is there any more to give the focus to (a popup that opened by itself, over a
// page that has gone), the first control of what shows takes the focus: a reader's user is never
// left on no control at all. Where none shows yet (what comes in place of what went is on its way:
// the panel of a mock interview that ended), the first that shows in a frame to come takes it.
// The last of the rules that settle a focus resting nowhere: the window's frames wait for the others
// (KeyboardFocusKeeper::frameCame).
// Tested by tst_modal_focus (focusRestingOnNoControlGoesToTheFirstControl) and tst_app_access
// (focusGoesOnWhereTheUserGoesOn: the mock stage's 结束面试).
class FirstControl
{
public:
    // `frame` is called at each frame of the window while the focus is waited for; `context` is
    // the object the connection lives with.
    FirstControl(const FocusTrail &trail, QObject &context, std::function<void()> frame);

    // Waits, from frame to frame, for a control that can take the focus that rests nowhere.
    void awaitAnyControl();
    // Whether the focus still waits for a control: it rests nowhere, outside any popup, and no
    // page or navigator (which take care of it) holds it.
    [[nodiscard]] bool stillAwaited() const;
    // Stops waiting.
    void stopAwaiting();
    // The first control in reach takes the focus, and the wait ends; nothing while none is there.
    void takeFirst();

private:
    const FocusTrail &m_trail;
    QObject &m_context;
    std::function<void()> m_frame;
    // While the focus rests nowhere and nothing could take it yet: the window's frames.
    QMetaObject::Connection m_framesWatched;
};

} // namespace vq::focus
