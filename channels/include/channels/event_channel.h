#pragma once

#include "channels/method_channel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace vq::channels {

// Where a serving side sends the events of one subscription. Copies share one subscription; once
// the listener cancels (or listens anew) the sink goes inactive and drops whatever it is given.
// The messenger must outlive every copy.
class EventSink
{
public:
    void success(const EncodableValue &event);
    void error(const std::string &code, const std::optional<std::string> &message = std::nullopt, const EncodableValue &details = {});
    void endOfStream();
    [[nodiscard]] bool isActive() const;

private:
    friend class EventChannel;
    struct State {
        BinaryMessenger *messenger = nullptr;
        std::string channel;
        bool active = true;
    };
    explicit EventSink(std::shared_ptr<State> state);
    void send(ByteArray message);
    std::shared_ptr<State> m_state;
};

// The serving side's reaction to a listener. Returning an error refuses the listen (or cancel).
struct StreamHandler {
    std::function<std::optional<MethodError>(const EncodableValue &arguments, EventSink sink)> onListen;
    std::function<std::optional<MethodError>(const EncodableValue &arguments)> onCancel;
};

// What a listener receives: an event, an error event or the end of the stream.
struct StreamEndOfStream {
};
using StreamEvent = std::variant<MethodSuccess, MethodError, StreamEndOfStream>;
using StreamEventCallback = std::function<void(const StreamEvent &event)>;

// A named stream of events with the standard method codec. The listener calls "listen" (and later
// "cancel") on the channel with its arguments; the serving side answers and then sends each event
// as a success envelope, each error event as an error envelope and the end of the stream as an
// empty message. Like MethodChannel, the object is a light handle.
class EventChannel
{
public:
    EventChannel(BinaryMessenger &messenger, std::string name);

    [[nodiscard]] const std::string &name() const { return m_name; }

    // Serving side. An empty handler stops serving.
    void setStreamHandler(StreamHandler handler) const;

    // Listening side: starts receiving events (replacing an earlier listener of this side) and asks
    // the other side to start. `onListenReply` gets the answer to "listen". `accepts`, when given,
    // is asked before each incoming message: one it refuses belongs to an earlier subscription and
    // is dropped unread (an end it drops does not end this one).
    void listen(const EncodableValue &arguments, StreamEventCallback onEvent, MethodReplyCallback onListenReply = {},
                std::function<bool()> accepts = {}) const;
    // Stops receiving events and asks the other side to stop.
    void cancel(const EncodableValue &arguments = {}, MethodReplyCallback onReply = {}) const;

private:
    BinaryMessenger *m_messenger;
    std::string m_name;
};

} // namespace vq::channels
