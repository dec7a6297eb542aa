#pragma once

#include "home_interview_controller.h"
#include "utils/guarded.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

namespace vq {

// Asks the user to stop Home's relay to a phone before something that cannot run beside it: a local
// interview on this computer, or the written-test relay. `confirm` shows the collision dialog
// with the message and answers true only from its "停止转发并继续".
using HomeRelayConfirm = std::function<QCoro::Task<bool>(QString message)>;

QCoro::Task<bool> ensureHomeRelayStoppedBeforeLocalInterview(QPointer<HomeRelayController> relay, HomeRelayConfirm confirm);
QCoro::Task<bool> ensureHomeRelayStoppedBeforeRelay(QPointer<HomeRelayController> relay, HomeRelayConfirm confirm);

class HomeRelayGuard;

// Asks through `guard` (its collision dialog shows the message) and waits for the answer. When the
// screen that asked (`context`) or the guard goes before an answer, the answer is no.
QCoro::Task<bool> askThroughGuard(QPointer<HomeRelayGuard> guard, QPointer<QObject> context, QString message);

// The guard for QML: `check()` answers through `decided`; when the user must be asked it sets
// `message` and emits `confirmationNeeded` (the collision dialog then calls `answer`).
class HomeRelayGuard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by Home with the relay controller")
    Q_PROPERTY(QString message READ message NOTIFY confirmationNeeded)

public:
    explicit HomeRelayGuard(HomeRelayController *relay, QObject *parent = nullptr);

    [[nodiscard]] QString message() const { return m_message; }
    // beforeRelay: the written-test relay; otherwise a local interview.
    Q_INVOKABLE void check(bool beforeRelay);
    Q_INVOKABLE void answer(bool stopAndContinue);
    void setMessage(const QString &message);

Q_SIGNALS:
    void confirmationNeeded();
    void answered(bool stopAndContinue);
    void decided(bool mayContinue);

private:
    QPointer<HomeRelayController> m_relay;
    QString m_message;
    GoneMark m_gone{this};
};

} // namespace vq
