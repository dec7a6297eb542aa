#include "channels/method_channel.h"

namespace vq::channels {

MethodResult::MethodResult(BinaryReply reply)
    : m_state(std::make_shared<State>())
{
    m_state->reply = std::move(reply);
}

void MethodResult::success(const EncodableValue &value)
{
    reply(MethodSuccess { value });
}

void MethodResult::error(const std::string &code, const std::optional<std::string> &message, const EncodableValue &details)
{
    reply(MethodError { code, message, details });
}

void MethodResult::notImplemented()
{
    reply(MethodNotImplemented {});
}

void MethodResult::reply(const MethodReply &reply)
{
    if (m_state->answered) {
        return;
    }
    m_state->answered = true;
    if (m_state->reply) {
        // Moved out, so that whatever the reply holds is released once it has been sent.
        auto send = std::move(m_state->reply);
        send(standard_method_codec::encodeReply(reply));
    }
}

bool MethodResult::answered() const
{
    return m_state->answered;
}

MethodChannel::MethodChannel(BinaryMessenger &messenger, std::string name)
    : m_messenger(&messenger)
    , m_name(std::move(name))
{ }

void MethodChannel::invokeMethod(const std::string &method, const EncodableValue &arguments, MethodReplyCallback onReply) const
{
    ByteArray message = standard_method_codec::encodeMethodCall(MethodCall { method, arguments });
    BinaryReply reply;
    if (onReply) {
        reply = [onReply = std::move(onReply)](const ByteArray &bytes) {
            MethodReply decoded;
            try {
                decoded = standard_method_codec::decodeReply(bytes);
            } catch (const DecodeError &e) {
                decoded = MethodError { malformedMessageCode, std::string(malformedMessageText), EncodableValue(e.what()) };
            }
            onReply(decoded);
        };
    }
    m_messenger->send(m_name, std::move(message), std::move(reply));
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) const
{
    if (!handler) {
        m_messenger->setMessageHandler(m_name, {});
        return;
    }
    m_messenger->setMessageHandler(m_name, [handler = std::move(handler)](const ByteArray &message, BinaryReply reply) {
        MethodResult result(std::move(reply));
        MethodCall call;
        try {
            call = standard_method_codec::decodeMethodCall(message);
        } catch (const DecodeError &e) {
            result.error(malformedMessageCode, std::string(malformedMessageText), EncodableValue(e.what()));
            return;
        }
        handler(call, std::move(result));
    });
}

} // namespace vq::channels
