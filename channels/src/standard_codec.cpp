#include "channels/standard_codec.h"

#include <algorithm>

#include <cstring>

namespace vq::channels {

namespace {

class Writer
{
public:
    explicit Writer(ByteArray &out)
        : m_out(out)
    { }

    void byte(std::uint8_t b) { m_out.push_back(b); }

    template<typename T> void littleEndian(T value)
    {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        // Both targets (x86-64 Linux and Windows) are little-endian.
        m_out.insert(m_out.end(), raw, raw + sizeof(T));
    }

    void bytes(const std::uint8_t *data, std::size_t size) { m_out.insert(m_out.end(), data, data + size); }

    void size(std::size_t n)
    {
        if (n < 254) {
            byte(std::uint8_t(n));
        } else if (n <= 0xffff) {
            byte(254);
            littleEndian(std::uint16_t(n));
        } else {
            byte(255);
            littleEndian(std::uint32_t(n));
        }
    }

    void align(std::size_t alignment)
    {
        while (m_out.size() % alignment != 0) {
            byte(0);
        }
    }

    void value(const EncodableValue &v)
    {
        std::visit([this](const auto &x) { write(x); }, v.variant());
    }

private:
    void write(std::monostate) { byte(standard_codec::Null); }
    void write(bool b) { byte(b ? standard_codec::True : standard_codec::False); }
    void write(std::int64_t n)
    {
        byte(standard_codec::Int64);
        littleEndian(n);
    }
    void write(double d)
    {
        byte(standard_codec::Float64);
        align(8);
        littleEndian(d);
    }
    void write(const std::string &s)
    {
        byte(standard_codec::String);
        size(s.size());
        bytes(reinterpret_cast<const std::uint8_t *>(s.data()), s.size());
    }
    void write(const ByteArray &b)
    {
        byte(standard_codec::Uint8List);
        size(b.size());
        bytes(b.data(), b.size());
    }
    void write(const EncodableList &list)
    {
        byte(standard_codec::List);
        size(list.size());
        for (const auto &item : list) {
            value(item);
        }
    }
    void write(const EncodableMap &map)
    {
        byte(standard_codec::Map);
        size(map.size());
        for (const auto &[key, item] : map) {
            write(key);
            value(item);
        }
    }

    ByteArray &m_out;
};

class Reader
{
public:
    Reader(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    { }

    [[nodiscard]] bool atEnd() const { return m_pos == m_size; }
    [[nodiscard]] std::size_t remaining() const { return m_size - m_pos; }

    std::uint8_t byte()
    {
        need(1);
        return m_data[m_pos++];
    }

    template<typename T> T littleEndian()
    {
        need(sizeof(T));
        T value;
        std::memcpy(&value, m_data + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return value;
    }

    std::size_t size()
    {
        const std::uint8_t first = byte();
        if (first < 254) {
            return first;
        }
        if (first == 254) {
            return littleEndian<std::uint16_t>();
        }
        return littleEndian<std::uint32_t>();
    }

    void align(std::size_t alignment)
    {
        const std::size_t padding = (alignment - m_pos % alignment) % alignment;
        need(padding);
        m_pos += padding;
    }

    EncodableValue value(int depth = 0)
    {
        const std::uint8_t type = byte();
        switch (type) {
        case standard_codec::Null:
            return {};
        case standard_codec::True:
            return true;
        case standard_codec::False:
            return false;
        case standard_codec::Int32:
            return std::int64_t(littleEndian<std::int32_t>());
        case standard_codec::Int64:
            return littleEndian<std::int64_t>();
        case standard_codec::Float64:
            align(8);
            return littleEndian<double>();
        case standard_codec::String:
            return text();
        case standard_codec::Uint8List: {
            const std::size_t n = size();
            need(n);
            ByteArray bytes(m_data + m_pos, m_data + m_pos + n);
            m_pos += n;
            return bytes;
        }
        case standard_codec::List: {
            enter(depth);
            const std::size_t n = size();
            // Every element takes at least one byte: a larger count is a lie, refused before any
            // allocation is sized by it. Even a count that fits is only a claim: nested lists
            // would each reserve for the whole rest of the message (a 1 MB message, gigabytes),
            // so the list grows with what is really decoded beyond a small first reservation.
            need(n);
            EncodableList list;
            list.reserve(std::min<std::size_t>(n, 1024));
            for (std::size_t i = 0; i < n; ++i) {
                list.push_back(value(depth + 1));
            }
            return list;
        }
        case standard_codec::Map: {
            enter(depth);
            const std::size_t n = size();
            need(n);
            EncodableMap map;
            for (std::size_t i = 0; i < n; ++i) {
                if (byte() != standard_codec::String) {
                    throw DecodeError("map key is not a text");
                }
                std::string key = text();
                map.insert_or_assign(std::move(key), value(depth + 1));
            }
            return map;
        }
        default:
            throw DecodeError("unknown value type " + std::to_string(type));
        }
    }

private:
    void need(std::size_t n) const
    {
        if (n > remaining()) {
            throw DecodeError("message is truncated");
        }
    }

    static void enter(int depth)
    {
        if (depth >= standard_codec::maxNestingDepth) {
            throw DecodeError("message is nested too deeply");
        }
    }

    std::string text()
    {
        const std::size_t n = size();
        need(n);
        std::string s(reinterpret_cast<const char *>(m_data + m_pos), n);
        m_pos += n;
        return s;
    }

    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

void expectEnd(const Reader &reader)
{
    if (!reader.atEnd()) {
        throw DecodeError("message has trailing bytes");
    }
}

} // namespace

namespace standard_codec {

ByteArray encodeMessage(const EncodableValue &value)
{
    ByteArray out;
    Writer(out).value(value);
    return out;
}

EncodableValue decodeMessage(const std::uint8_t *data, std::size_t size)
{
    Reader reader(data, size);
    EncodableValue value = reader.value();
    expectEnd(reader);
    return value;
}

} // namespace standard_codec

namespace standard_method_codec {

ByteArray encodeMethodCall(const MethodCall &call)
{
    ByteArray out;
    Writer writer(out);
    writer.value(call.method);
    writer.value(call.arguments);
    return out;
}

MethodCall decodeMethodCall(const std::uint8_t *data, std::size_t size)
{
    Reader reader(data, size);
    EncodableValue method = reader.value();
    const auto *name = method.getIf<std::string>();
    if (!name) {
        throw DecodeError("method name is not a text");
    }
    MethodCall call { *name, reader.value() };
    expectEnd(reader);
    return call;
}

ByteArray encodeSuccessEnvelope(const EncodableValue &value)
{
    ByteArray out;
    Writer writer(out);
    writer.byte(0);
    writer.value(value);
    return out;
}

ByteArray encodeErrorEnvelope(const std::string &code, const std::optional<std::string> &message, const EncodableValue &details)
{
    ByteArray out;
    Writer writer(out);
    writer.byte(1);
    writer.value(code);
    writer.value(message ? EncodableValue(*message) : EncodableValue());
    writer.value(details);
    return out;
}

ByteArray encodeReply(const MethodReply &reply)
{
    if (const auto *success = std::get_if<MethodSuccess>(&reply)) {
        return encodeSuccessEnvelope(success->value);
    }
    if (const auto *error = std::get_if<MethodError>(&reply)) {
        return encodeErrorEnvelope(error->code, error->message, error->details);
    }
    return {};
}

MethodReply decodeReply(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return MethodNotImplemented {};
    }
    Reader reader(data, size);
    const std::uint8_t kind = reader.byte();
    if (kind == 0) {
        MethodSuccess success { reader.value() };
        expectEnd(reader);
        return success;
    }
    if (kind != 1) {
        throw DecodeError("unknown reply envelope " + std::to_string(kind));
    }
    EncodableValue code = reader.value();
    EncodableValue message = reader.value();
    EncodableValue details = reader.value();
    if (!code.getIf<std::string>()) {
        throw DecodeError("error code is not a text");
    }
    if (!message.isNull() && !message.getIf<std::string>()) {
        throw DecodeError("error message is not a text");
    }
    if (!reader.atEnd()) {
        // Newer senders append a stack trace (a text or null).
        EncodableValue stackTrace = reader.value();
        if (!stackTrace.isNull() && !stackTrace.getIf<std::string>()) {
            throw DecodeError("error stack trace is not a text");
        }
        expectEnd(reader);
    }
    MethodError error;
    error.code = *code.getIf<std::string>();
    if (const auto *text = message.getIf<std::string>()) {
        error.message = *text;
    }
    error.details = std::move(details);
    return error;
}

} // namespace standard_method_codec

} // namespace vq::channels
