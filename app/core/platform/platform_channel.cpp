#include "platform_channel.h"

#include "utils/guarded.h"

#include "channel_values.h"
#include "platform_exception.h"

#include <channels/event_channel.h>
#include <channels/method_channel.h>

#include <QPointer>

namespace vq {

namespace {

std::string utf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

PlatformException toPlatformException(const channels::MethodError &error)
{
    return PlatformException(
        fromUtf8(error.code), error.message ? std::optional(fromUtf8(*error.message)) : std::nullopt, toVariant(error.details));
}

// Waits for the answer to a call already sent.
QCoro::Task<channels::MethodReply> awaitReply(std::shared_ptr<detail::PendingChannelReply> pending)
{
    // no object to guard: the reply is shared with its callback, and only it is read after it
    const channels::MethodReply &reply = co_await pending->wait();
    co_return channels::MethodReply(reply);
}

QVariant valueOf(const channels::MethodReply &reply, const QString &method, const QString &channel)
{
    if (const auto *success = std::get_if<channels::MethodSuccess>(&reply)) {
        return toVariant(success->value);
    }
    if (const auto *error = std::get_if<channels::MethodError>(&reply)) {
        throw toPlatformException(*error);
    }
    throw MissingPluginException(method, channel);
}

// Built outside the coroutines: GCC 12 cannot compile QStringLiteral inside one.
QString listenMethod()
{
    return QStringLiteral("listen");
}

} // namespace

namespace detail {

ReplyDropGuard::~ReplyDropGuard()
{
    // Settling again is a no-op: this matters only when the reply never came.
    m_pending->settle(channels::MethodError { std::string(channelClosedCode), std::string(channelClosedText), {} });
}

} // namespace detail

PlatformMethodChannel::PlatformMethodChannel(channels::BinaryMessenger &messenger, QString name)
    : m_messenger(&messenger)
    , m_name(std::move(name))
{ }

PlatformMethodChannel::~PlatformMethodChannel()
{
    if (m_handlerSet) {
        m_messenger->setMessageHandler(utf8(m_name), {});
    }
}

QCoro::Task<QVariant> PlatformMethodChannel::invokeMethod(QString method, QVariant arguments) const
{
    // Encoded and sent right away, so arguments that cannot cross raise here, at the call.
    const channels::EncodableValue encoded = toEncodable(arguments);
    auto pending = std::make_shared<detail::PendingChannelReply>();
    channels::MethodChannel(*m_messenger, utf8(m_name))
        .invokeMethod(utf8(method), encoded, [guard = std::make_shared<detail::ReplyDropGuard>(pending)](const channels::MethodReply &reply) {
            guard->settle(reply);
        });
    return answerOf(std::move(pending), std::move(method), m_name);
}

QCoro::Task<QVariant> PlatformMethodChannel::answerOf(std::shared_ptr<detail::PendingChannelReply> pending, QString method, QString channel)
{
    // no object to guard: only the reply is read after it
    const channels::MethodReply reply = co_await awaitReply(std::move(pending));
    co_return valueOf(reply, method, channel);
}

void PlatformMethodChannel::setMethodCallHandler(MethodCallHandler handler)
{
    const channels::MethodChannel channel(*m_messenger, utf8(m_name));
    m_handlerSet = bool(handler);
    if (!handler) {
        channel.setMethodCallHandler({});
        return;
    }
    channel.setMethodCallHandler([handler = std::move(handler)](const channels::MethodCall &call, channels::MethodResult result) {
        try {
            const QVariant answer = handler(fromUtf8(call.method), toVariant(call.arguments));
            result.success(toEncodable(answer));
        } catch (const PlatformException &e) {
            result.error(
                utf8(e.code()), e.platformMessage() ? std::optional(utf8(*e.platformMessage())) : std::nullopt, toEncodable(e.details()));
        } catch (const MissingPluginException &) {
            result.notImplemented();
        }
    });
}

PlatformEventStream::PlatformEventStream(channels::BinaryMessenger &messenger, QString channel, QObject *parent)
    : QObject(parent)
    , m_messenger(&messenger)
    , m_channel(std::move(channel))
{ }

PlatformEventStream::~PlatformEventStream()
{
    markGone(this);
    if (m_listening) {
        cancel();
    }
}

QCoro::Task<void> PlatformEventStream::listen(QVariant arguments)
{
    if (m_listening) {
        // Ended explicitly, so that the running subscription's last events are told apart.
        cancel();
    }
    const channels::EncodableValue encoded = toEncodable(arguments);
    auto subscription = std::make_shared<int>(0);
    m_subscription = subscription;
    m_listening = true;
    QPointer<PlatformEventStream> self(this);
    auto pending = std::make_shared<detail::PendingChannelReply>();
    channels::EventChannel(*m_messenger, utf8(m_channel))
        .listen(
            encoded,
            [self, weak = std::weak_ptr<int>(subscription)](const channels::StreamEvent &streamEvent) {
                if (!self || weak.expired()) {
                    return;
                }
                if (const auto *value = std::get_if<channels::MethodSuccess>(&streamEvent)) {
                    Q_EMIT self->eventReceived(toVariant(value->value));
                } else if (const auto *error = std::get_if<channels::MethodError>(&streamEvent)) {
                    Q_EMIT self->errorEvent(
                        fromUtf8(error->code), fromUtf8(error->message.value_or(std::string())), toVariant(error->details));
                } else {
                    self->m_listening = false;
                    self->m_subscription.reset();
                    Q_EMIT self->done();
                }
            },
            [guard = std::make_shared<detail::ReplyDropGuard>(pending)](const channels::MethodReply &reply) { guard->settle(reply); },
            // Messages travel in order: whatever arrives before the host has answered the last
            // "cancel" was sent by the subscription it ended.
            [cancelsUnanswered = m_cancelsUnanswered] { return *cancelsUnanswered == 0; });
    return listenAnswer(std::move(pending), self, std::move(subscription), m_channel);
}

QCoro::Task<void> PlatformEventStream::listenAnswer(std::shared_ptr<detail::PendingChannelReply> pending,
    GuardedPointer<PlatformEventStream> self, std::shared_ptr<int> subscription, QString channel)
{
    // no object to guard: the stream is read only through its GuardedPointer
    const channels::MethodReply reply = co_await awaitReply(std::move(pending));
    if (!std::holds_alternative<channels::MethodSuccess>(reply) && self && self->m_subscription == subscription) {
        self->m_listening = false;
        self->m_subscription.reset();
    }
    valueOf(reply, listenMethod(), channel);
}

void PlatformEventStream::cancel(QVariant arguments)
{
    m_listening = false;
    m_subscription.reset();
    ++*m_cancelsUnanswered;
    channels::EventChannel(*m_messenger, utf8(m_channel))
        .cancel(toEncodable(arguments), [cancelsUnanswered = m_cancelsUnanswered](const channels::MethodReply &) {
            --*cancelsUnanswered;
        });
}

} // namespace vq
