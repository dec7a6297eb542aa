#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace vq::channels {

class EncodableValue;

using ByteArray = std::vector<std::uint8_t>;
using EncodableList = std::vector<EncodableValue>;
// Maps crossing the channels always have text keys.
using EncodableMap = std::map<std::string, EncodableValue>;

using EncodableVariant = std::variant<std::monostate, bool, std::int64_t, double, std::string, ByteArray, EncodableList, EncodableMap>;

// One value as it crosses a channel: null, a boolean, a 64-bit integer, a double, a UTF-8 text, a
// byte array, a list or a map with text keys. Each side of a channel decodes its own copy.
class EncodableValue : public EncodableVariant
{
public:
    EncodableValue() = default;
    EncodableValue(std::monostate) { }
    EncodableValue(bool value)
        : EncodableVariant(value)
    { }
    // Every integer width becomes the one 64-bit alternative.
    EncodableValue(int value)
        : EncodableVariant(std::int64_t(value))
    { }
    EncodableValue(unsigned int value)
        : EncodableVariant(std::int64_t(value))
    { }
    EncodableValue(long value)
        : EncodableVariant(std::int64_t(value))
    { }
    EncodableValue(long long value)
        : EncodableVariant(std::int64_t(value))
    { }
    EncodableValue(double value)
        : EncodableVariant(value)
    { }
    EncodableValue(const char *text)
        : EncodableVariant(std::string(text))
    { }
    EncodableValue(std::string text)
        : EncodableVariant(std::move(text))
    { }
    EncodableValue(ByteArray bytes)
        : EncodableVariant(std::move(bytes))
    { }
    EncodableValue(EncodableList list)
        : EncodableVariant(std::move(list))
    { }
    EncodableValue(EncodableMap map)
        : EncodableVariant(std::move(map))
    { }

    [[nodiscard]] const EncodableVariant &variant() const { return *this; }
    [[nodiscard]] bool isNull() const { return std::holds_alternative<std::monostate>(variant()); }

    template<typename T> [[nodiscard]] const T *getIf() const { return std::get_if<T>(&variant()); }

    // The value under `key` when this is a map holding it, else null.
    [[nodiscard]] const EncodableValue *find(const std::string &key) const
    {
        const auto *map = getIf<EncodableMap>();
        if (!map) {
            return nullptr;
        }
        const auto it = map->find(key);
        return it == map->end() ? nullptr : &it->second;
    }

    friend bool operator==(const EncodableValue &a, const EncodableValue &b) { return a.variant() == b.variant(); }
};

} // namespace vq::channels
