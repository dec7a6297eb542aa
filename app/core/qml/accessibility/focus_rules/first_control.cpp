#include "first_control.h"

#include "focus_scene.h"
#include "qml/accessibility/modal_reach.h"
#include "window_activation.h"

#include <utility>

namespace vq::focus {

FirstControl::FirstControl(const FocusTrail &trail, QObject &context, std::function<void()> frame)
    : m_trail(trail)
    , m_context(context)
    , m_frame(std::move(frame))
{
}

void FirstControl::awaitAnyControl()
{
    if (m_trail.window && !m_framesWatched) {
        m_framesWatched = QObject::connect(m_trail.window, &QQuickWindow::afterAnimating, &m_context, m_frame);
    }
}

bool FirstControl::stillAwaited() const
{
    const QQuickWindow *window = m_trail.window;
    QQuickItem *focused = window ? focusedItemOf(window) : nullptr;
    // On a control, in a popup, or on a page or navigator (which take care of it): taken care of.
    return window && focusRestsNowhere(window) && !(focused && popupOf(focused)) && !heldByANavigator(focused);
}

void FirstControl::stopAwaiting()
{
    QObject::disconnect(std::exchange(m_framesWatched, {}));
}

void FirstControl::takeFirst()
{
    if (QQuickItem *first = firstStopInReach(m_trail.window)) {
        stopAwaiting();
        first->forceActiveFocus(Qt::OtherFocusReason);
    }
}

} // namespace vq::focus
