#include "channels/event_channel.h"

namespace vq::channels {

EventSink::EventSink(std::shared_ptr<State> state)
    : m_state(std::move(state))
{ }

void EventSink::success(const EncodableValue &event)
{
    send(standard_method_codec::encodeSuccessEnvelope(event));
}

void EventSink::error(const std::string &code, const std::optional<std::string> &message, const EncodableValue &details)
{
    send(standard_method_codec::encodeErrorEnvelope(code, message, details));
}

void EventSink::endOfStream()
{
    send({});
    m_state->active = false;
}

bool EventSink::isActive() const
{
    return m_state->active;
}

void EventSink::send(ByteArray message)
{
    if (m_state->active) {
        m_state->messenger->send(m_state->channel, std::move(message));
    }
}

EventChannel::EventChannel(BinaryMessenger &messenger, std::string name)
    : m_messenger(&messenger)
    , m_name(std::move(name))
{ }

void EventChannel::setStreamHandler(StreamHandler handler) const
{
    if (!handler.onListen && !handler.onCancel) {
        m_messenger->setMessageHandler(m_name, {});
        return;
    }
    struct Serving {
        StreamHandler handler;
        std::shared_ptr<EventSink::State> current;

        void stopCurrent()
        {
            if (current) {
                current->active = false;
                current.reset();
            }
        }
    };
    auto serving = std::make_shared<Serving>();
    serving->handler = std::move(handler);
    MethodChannel(*m_messenger, m_name)
        .setMethodCallHandler([serving, messenger = m_messenger, name = m_name](const MethodCall &call, MethodResult result) {
            if (call.method == "listen") {
                if (serving->current) {
                    // A second listen restarts the subscription.
                    serving->stopCurrent();
                    if (serving->handler.onCancel) {
                        serving->handler.onCancel({});
                    }
                }
                auto state = std::make_shared<EventSink::State>();
                state->messenger = messenger;
                state->channel = name;
                serving->current = state;
                std::optional<MethodError> refused;
                if (serving->handler.onListen) {
                    refused = serving->handler.onListen(call.arguments, EventSink(state));
                }
                if (refused) {
                    serving->stopCurrent();
                    result.reply(*refused);
                } else {
                    result.success();
                }
            } else if (call.method == "cancel") {
                if (!serving->current) {
                    result.error("error", std::string("No active stream to cancel"));
                    return;
                }
                serving->stopCurrent();
                std::optional<MethodError> refused;
                if (serving->handler.onCancel) {
                    refused = serving->handler.onCancel(call.arguments);
                }
                if (refused) {
                    result.reply(*refused);
                } else {
                    result.success();
                }
            } else {
                result.notImplemented();
            }
        });
}

void EventChannel::listen(const EncodableValue &arguments, StreamEventCallback onEvent, MethodReplyCallback onListenReply,
                          std::function<bool()> accepts) const
{
    m_messenger->setMessageHandler(
        m_name, [onEvent = std::move(onEvent), accepts = std::move(accepts), messenger = m_messenger,
                 name = m_name](const ByteArray &message, BinaryReply reply) {
            reply({});
            if (accepts && !accepts()) {
                return;
            }
            if (message.empty()) {
                messenger->setMessageHandler(name, {});
                onEvent(StreamEndOfStream {});
                return;
            }
            StreamEvent event;
            try {
                const MethodReply decoded = standard_method_codec::decodeReply(message);
                if (const auto *success = std::get_if<MethodSuccess>(&decoded)) {
                    event = *success;
                } else {
                    event = std::get<MethodError>(decoded);
                }
            } catch (const DecodeError &e) {
                event = MethodError { malformedMessageCode, std::string(malformedMessageText), EncodableValue(e.what()) };
            }
            onEvent(event);
        });
    MethodChannel(*m_messenger, m_name).invokeMethod("listen", arguments, std::move(onListenReply));
}

void EventChannel::cancel(const EncodableValue &arguments, MethodReplyCallback onReply) const
{
    m_messenger->setMessageHandler(m_name, {});
    MethodChannel(*m_messenger, m_name).invokeMethod("cancel", arguments, std::move(onReply));
}

} // namespace vq::channels
