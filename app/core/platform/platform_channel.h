#pragma once

#include "utils/guarded.h"

#include <channels/binary_messenger.h>
#include <channels/standard_codec.h>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace vq {

// The error a call ends with when the messenger drops it unanswered (it shut down with the call in
// flight): PlatformException with this code.
inline constexpr const char *channelClosedCode = "channel_closed";
inline constexpr const char *channelClosedText = "通道已关闭，调用未得到应答。";

namespace detail {
// One reply on its way, awaited by invokeMethod. The awaiting coroutine resumes at once when the
// reply is settled, inside the call that settles it: a reply settled while the messenger goes away
// (see invokeMethod) then still unwinds its awaiter, with no event loop left to run a queued resume.
class PendingChannelReply
{
public:
    PendingChannelReply() = default;
    PendingChannelReply(const PendingChannelReply &) = delete;
    PendingChannelReply &operator=(const PendingChannelReply &) = delete;

    void settle(channels::MethodReply reply)
    {
        if (m_reply) {
            return;
        }
        m_reply = std::make_unique<channels::MethodReply>(std::move(reply));
        if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, {})) {
            waiter.resume();
        }
    }
    [[nodiscard]] bool done() const { return m_reply != nullptr; }
    [[nodiscard]] const channels::MethodReply &reply() const { return *m_reply; }

    // Awaited (by one coroutine at a time): completes with the reply once settled.
    struct Awaiter {
        PendingChannelReply *pending;
        [[nodiscard]] bool await_ready() const noexcept { return pending->done(); }
        void await_suspend(std::coroutine_handle<> waiter) const noexcept { pending->m_waiter = waiter; }
        [[nodiscard]] const channels::MethodReply &await_resume() const { return pending->reply(); }
    };
    [[nodiscard]] Awaiter wait() { return Awaiter { this }; }

private:
    std::unique_ptr<channels::MethodReply> m_reply;
    std::coroutine_handle<> m_waiter;
};

// The reply callback's share of a pending reply: when the messenger drops the callback uncalled
// (it shut down with the call in flight), the reply settles with the "channel_closed" error, so
// the caller's coroutine ends instead of waiting for ever.
class ReplyDropGuard
{
public:
    explicit ReplyDropGuard(std::shared_ptr<PendingChannelReply> pending)
        : m_pending(std::move(pending))
    { }
    ~ReplyDropGuard();
    ReplyDropGuard(const ReplyDropGuard &) = delete;
    ReplyDropGuard &operator=(const ReplyDropGuard &) = delete;

    void settle(const channels::MethodReply &reply) const { m_pending->settle(reply); }

private:
    std::shared_ptr<PendingChannelReply> m_pending;
};
} // namespace detail

// A method channel to the host, in QVariant values (see channel_values.h). Both sides may call.
class PlatformMethodChannel
{
public:
    // `messenger` must outlive the channel and every call in flight.
    PlatformMethodChannel(channels::BinaryMessenger &messenger, QString name);
    ~PlatformMethodChannel();
    PlatformMethodChannel(const PlatformMethodChannel &) = delete;
    PlatformMethodChannel &operator=(const PlatformMethodChannel &) = delete;

    [[nodiscard]] const QString &name() const { return m_name; }

    // Calls `method` on the host and completes with its answer (an invalid QVariant for null).
    // An error answer raises PlatformException; "not implemented" (also when the host has no
    // handler on this channel) raises MissingPluginException. Arguments that cannot cross a
    // channel raise FormatException at once, from this call. The call is sent before this returns
    // and needs nothing of this object afterwards. A call the messenger drops unanswered (it shut
    // down first) raises PlatformException "channel_closed".
    [[nodiscard]] QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {}) const;

    // Answers the host's calls on this channel: the handler's value is the success answer; a
    // PlatformException it throws becomes an error answer, a MissingPluginException "not
    // implemented". An empty handler removes it. The handler is removed with the channel.
    using MethodCallHandler = std::function<QVariant(const QString &method, const QVariant &arguments)>;
    void setMethodCallHandler(MethodCallHandler handler);

private:
    static QCoro::Task<QVariant> answerOf(std::shared_ptr<detail::PendingChannelReply> pending, QString method, QString channel);

    channels::BinaryMessenger *m_messenger;
    QString m_name;
    bool m_handlerSet = false;
};

// The listening end of an event channel from the host. Each event, error event and the end of the
// stream arrives as a signal on the main thread.
class PlatformEventStream : public QObject
{
    Q_OBJECT

public:
    // `messenger` must outlive the stream.
    PlatformEventStream(channels::BinaryMessenger &messenger, QString channel, QObject *parent = nullptr);
    // Cancels a running subscription.
    ~PlatformEventStream() override;

    // Starts the subscription (a running one is replaced). Completes when the host has answered
    // "listen"; its error answer raises PlatformException, "not implemented" MissingPluginException.
    QCoro::Task<void> listen(QVariant arguments = {});
    // Stops receiving and asks the host to stop; completes without waiting for the host. Events the
    // host sent before it stopped never reach a later subscription.
    void cancel(QVariant arguments = {});
    [[nodiscard]] bool isListening() const { return m_listening; }

Q_SIGNALS:
    // One event of the host (named so as not to hide QObject::event).
    void eventReceived(const QVariant &value);
    void errorEvent(const QString &code, const QString &message, const QVariant &details);
    void done();

private:
    static QCoro::Task<void> listenAnswer(std::shared_ptr<detail::PendingChannelReply> pending, GuardedPointer<PlatformEventStream> self,
        std::shared_ptr<int> subscription, QString channel);

    channels::BinaryMessenger *m_messenger;
    QString m_channel;
    bool m_listening = false;
    // Tells the events of the current subscription from those of an earlier one.
    std::shared_ptr<int> m_subscription;
    // "cancel" calls the host has not answered yet: until it has, what arrives is the ended
    // subscription's (shared with the listeners and the answers, which may outlive this object).
    std::shared_ptr<int> m_cancelsUnanswered = std::make_shared<int>(0);
};

} // namespace vq
