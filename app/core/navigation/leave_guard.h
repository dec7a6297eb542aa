#pragma once

#include "utils/guarded.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

// A page's say in being taken away, for its screen: while `active`, a navigation that would
// remove the page (the back action, Escape, a go elsewhere such as the sidebar or the bottom bar)
// first emits leaveRequested() and goes on only once the screen answers allow(), or stops at
// refuse(). Inactive, the page goes freely. A screen declares it anywhere on its page:
//
//     LeaveGuard {
//         active: root.hasChanges
//         onLeaveRequested: leaveDialog.open()   // its answer calls allow() or refuse()
//     }
//
// The router finds it on the page's item (RoutePage::mayLeave); a view model can instead hand the
// page a C++ guard (RoutePage::setLeaveGuard).
class LeaveGuard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // A leave request waits for the screen's answer.
    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged)

public:
    using QObject::QObject;

    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);
    [[nodiscard]] bool asking() const { return m_asking; }

    // True when the page may go: at once while inactive, else once the screen has answered. A
    // request while one is asked shares its answer. A guard destroyed before it answers lets the
    // page go (its screen has gone).
    QCoro::Task<bool> check();

    Q_INVOKABLE void allow();
    Q_INVOKABLE void refuse();

Q_SIGNALS:
    void activeChanged();
    void askingChanged();
    void leaveRequested();
    void answered(bool allowed);

private:
    void answer(bool allowed);

    bool m_active = true;
    bool m_asking = false;
    std::optional<bool> m_answer;
    GoneMark m_gone{this};
};

} // namespace vq
