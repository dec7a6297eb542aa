#pragma once

#include "channels/encodable_value.h"

#include <functional>
#include <string>

namespace vq::channels {

// The answer to one message. Called at most once; the bytes may be empty, which a method channel
// reads as "not implemented".
using BinaryReply = std::function<void(const ByteArray &reply)>;
// Handles a message that arrived on a channel. `reply` must be answered exactly once; a reply that
// is dropped unanswered answers with empty bytes.
using BinaryMessageHandler = std::function<void(const ByteArray &message, BinaryReply reply)>;

// Carries messages between the two sides of named channels. Every message and every reply is
// delivered on the main thread, later than the call that sent it. Its methods are called on the
// main thread too: a worker thread hands its events to the main thread first.
class BinaryMessenger
{
public:
    virtual ~BinaryMessenger() = default;

    // Sends `message` to the other side's handler of `channel`. `reply` (may be empty) gets the
    // answer, or empty bytes when the other side has no handler there.
    virtual void send(const std::string &channel, ByteArray message, BinaryReply reply = {}) = 0;
    // Installs the handler of messages arriving on `channel`, replacing any earlier one; an empty
    // handler removes it.
    virtual void setMessageHandler(const std::string &channel, BinaryMessageHandler handler) = 0;
};

} // namespace vq::channels
