#include "home_relay_guard.h"

#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QPointer>

namespace vq {

namespace {

// The relay controller is the application's, and goes only at its end; a screen may still be asking
// then, so the wait for the answer names it to the guard. A screen that goes before the answer is
// answered no (askThroughGuard).
QCoro::Task<bool> confirmAndStop(QPointer<HomeRelayController> relay, HomeRelayConfirm confirm, QString message)
{
    if (!relay || !relay->isRelaying()) {
        co_return true;
    }
    QCoro::Task<bool> asked = confirm(std::move(message));
    const bool yes = co_await guarded(relay.data(), std::move(asked));
    if (!yes) {
        co_return false;
    }
    co_await relay->stopRelay(); // no object to guard: nothing of the relay is read after it
    co_return true;
}

} // namespace

QCoro::Task<bool> askThroughGuard(QPointer<HomeRelayGuard> guard, QPointer<QObject> context, QString message)
{
    if (!guard || !context) {
        co_return false;
    }
    // A screen that closes with its dialog never answers; answer no for it.
    const QMetaObject::Connection closed
        = QObject::connect(context.data(), &QObject::destroyed, guard.data(), [guard] { if (guard) guard->answer(false); });
    guard->setMessage(message);
    // no object to guard: only the answer is read after it, and a guard or screen that went answers no
    const std::optional<bool> yes = co_await waitForSignalValueOrDestroyed<bool>(guard.data(), &HomeRelayGuard::answered);
    QObject::disconnect(closed);
    co_return yes.value_or(false);
}

QCoro::Task<bool> ensureHomeRelayStoppedBeforeLocalInterview(QPointer<HomeRelayController> relay, HomeRelayConfirm confirm)
{
    const bool phone = relay && relay->phoneConnected();
    return confirmAndStop(relay, std::move(confirm),
                          phone ? QStringLiteral("正在转发到手机。在这台电脑上开始面试会先停止转发，手机上正在进行的面试会断开。")
                                : QStringLiteral("正在转发到手机。在这台电脑上开始面试会先停止转发。"));
}

QCoro::Task<bool> ensureHomeRelayStoppedBeforeRelay(QPointer<HomeRelayController> relay, HomeRelayConfirm confirm)
{
    const bool phone = relay && relay->phoneConnected();
    return confirmAndStop(relay, std::move(confirm),
                          phone ? QStringLiteral("笔试截图转发和面试转发不能同时进行。继续会先停止面试转发，手机上正在进行的面试会断开。")
                                : QStringLiteral("笔试截图转发和面试转发不能同时进行。继续会先停止首页的面试转发。"));
}

HomeRelayGuard::HomeRelayGuard(HomeRelayController *relay, QObject *parent)
    : QObject(parent)
    , m_relay(relay)
{
}

void HomeRelayGuard::check(bool beforeRelay)
{
    GuardedPointer<HomeRelayGuard> self(this);
    HomeRelayConfirm confirm = [self](QString message) { return askThroughGuard(self.data(), self.data(), std::move(message)); };
    startDetached([](GuardedPointer<HomeRelayGuard> self, QPointer<HomeRelayController> relay, HomeRelayConfirm confirm,
                     bool beforeRelay) -> QCoro::Task<void> {
        // Not a conditional expression: g++ 12 mishandles co_await inside one.
        bool mayContinue = false;
        if (beforeRelay) {
            mayContinue = co_await guarded(self.data(), ensureHomeRelayStoppedBeforeRelay(relay, std::move(confirm)));
        } else {
            mayContinue = co_await guarded(self.data(), ensureHomeRelayStoppedBeforeLocalInterview(relay, std::move(confirm)));
        }
        Q_EMIT self->decided(mayContinue);
    }(self, m_relay, std::move(confirm), beforeRelay), "home relay guard");
}

void HomeRelayGuard::setMessage(const QString &message)
{
    m_message = message;
    // Queued: the asking coroutine is suspended on `answered` before the dialog can answer.
    QMetaObject::invokeMethod(this, &HomeRelayGuard::confirmationNeeded, Qt::QueuedConnection);
}

void HomeRelayGuard::answer(bool stopAndContinue)
{
    Q_EMIT answered(stopAndContinue);
}

} // namespace vq
