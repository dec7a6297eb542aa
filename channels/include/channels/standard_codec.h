#pragma once

#include "channels/encodable_value.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

namespace vq::channels {

// Bytes that are not a well-formed message of the standard codec.
class DecodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The standard binary message codec of the UI toolkit's channels. Each value is one type byte
// followed by its payload, little-endian:
//   0 null, 1 true, 2 false, 3 int32 (decode only), 4 int64, 6 float64 (padded with zero bytes to
//   an 8-byte boundary of the message first), 7 UTF-8 text, 8 byte array, 12 list, 13 map.
// Texts, byte arrays, lists and maps carry their size first: one byte below 254; 254 and a
// 16-bit size; 255 and a 32-bit size.
namespace standard_codec {

enum Type : std::uint8_t {
    Null = 0,
    True = 1,
    False = 2,
    Int32 = 3,
    Int64 = 4,
    Float64 = 6,
    String = 7,
    Uint8List = 8,
    List = 12,
    Map = 13,
};

// Deeper nesting than this is refused on decode, so hostile input cannot exhaust the stack.
inline constexpr int maxNestingDepth = 128;

[[nodiscard]] ByteArray encodeMessage(const EncodableValue &value);
// The one value that fills all of `data`. Throws DecodeError.
[[nodiscard]] EncodableValue decodeMessage(const std::uint8_t *data, std::size_t size);
[[nodiscard]] inline EncodableValue decodeMessage(const ByteArray &bytes)
{
    return decodeMessage(bytes.data(), bytes.size());
}

} // namespace standard_codec

// A method call: the method name and its arguments (null when there are none).
struct MethodCall {
    std::string method;
    EncodableValue arguments;
};

// The three replies of a method call.
struct MethodSuccess {
    EncodableValue value;
};
struct MethodError {
    std::string code;
    std::optional<std::string> message;
    EncodableValue details;
};
struct MethodNotImplemented {
};
using MethodReply = std::variant<MethodSuccess, MethodError, MethodNotImplemented>;

// The standard method codec over the standard message codec: a call is the method name followed by
// its arguments; a reply envelope is 0 and the value, or 1, the code, the message (or null) and the
// details (optionally followed by a stack trace text, which is read and dropped); an empty reply
// means "not implemented".
namespace standard_method_codec {

[[nodiscard]] ByteArray encodeMethodCall(const MethodCall &call);
// Throws DecodeError.
[[nodiscard]] MethodCall decodeMethodCall(const std::uint8_t *data, std::size_t size);
[[nodiscard]] inline MethodCall decodeMethodCall(const ByteArray &bytes)
{
    return decodeMethodCall(bytes.data(), bytes.size());
}

[[nodiscard]] ByteArray encodeSuccessEnvelope(const EncodableValue &value);
[[nodiscard]] ByteArray encodeErrorEnvelope(
    const std::string &code, const std::optional<std::string> &message, const EncodableValue &details = {});
[[nodiscard]] ByteArray encodeReply(const MethodReply &reply);
// Empty bytes are MethodNotImplemented. Throws DecodeError.
[[nodiscard]] MethodReply decodeReply(const std::uint8_t *data, std::size_t size);
[[nodiscard]] inline MethodReply decodeReply(const ByteArray &bytes)
{
    return decodeReply(bytes.data(), bytes.size());
}

} // namespace standard_method_codec

} // namespace vq::channels
