#pragma once

#include "channels/binary_messenger.h"
#include "channels/standard_codec.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vq::channels {

// Error code of a message that could not be decoded; the details hold the decoder's reason.
inline constexpr const char *malformedMessageCode = "malformed_message";
inline constexpr const char *malformedMessageText = "无法解析通道消息。";

// The answer to one incoming method call. Copies share one answer: the first of `success`,
// `error` and `notImplemented` counts, later ones do nothing. A call whose results are all
// dropped unanswered is answered "not implemented".
class MethodResult
{
public:
    explicit MethodResult(BinaryReply reply);

    void success(const EncodableValue &value = {});
    void error(const std::string &code, const std::optional<std::string> &message = std::nullopt, const EncodableValue &details = {});
    void notImplemented();
    void reply(const MethodReply &reply);
    [[nodiscard]] bool answered() const;

private:
    struct State {
        BinaryReply reply;
        bool answered = false;
    };
    std::shared_ptr<State> m_state;
};

using MethodCallHandler = std::function<void(const MethodCall &call, MethodResult result)>;
using MethodReplyCallback = std::function<void(const MethodReply &reply)>;

// A named channel of method calls with the standard method codec. Both sides may call and both may
// handle. The channel object is a light handle: the installed handler lives in the messenger, so
// the object may be destroyed while its handler stays installed.
class MethodChannel
{
public:
    MethodChannel(BinaryMessenger &messenger, std::string name);

    [[nodiscard]] const std::string &name() const { return m_name; }
    [[nodiscard]] BinaryMessenger &messenger() const { return *m_messenger; }

    // Calls `method` on the other side. `onReply` (may be empty) gets exactly one reply, on the
    // main thread: a reply that cannot be decoded arrives as a MethodError with the code
    // "malformed_message".
    void invokeMethod(const std::string &method, const EncodableValue &arguments = {}, MethodReplyCallback onReply = {}) const;
    // Installs the handler of calls from the other side; an empty handler removes it. A call that
    // cannot be decoded is answered with the "malformed_message" error and never reaches it.
    void setMethodCallHandler(MethodCallHandler handler) const;

private:
    BinaryMessenger *m_messenger;
    std::string m_name;
};

} // namespace vq::channels
