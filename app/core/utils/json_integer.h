#pragma once

#include "utils/exceptions.h"

#include <QJsonValue>
#include <QString>

#include <concepts>
#include <limits>
#include <optional>

// The one way a JSON number becomes an integer here. Casting `toDouble()` to an integer type is
// undefined behaviour once the number is out of that type's range (1e300, 1e19 for 64 bits, 1e12
// for `int`), and a reply or a stored record can hold any number.
namespace vq {

// What a number with a fractional part reads as.
enum class JsonFraction {
    refuse,   // 7.5 is no integer
    truncate, // 7.5 reads as 7, −7.5 as −7
};

// The 64-bit integer a JSON value holds when it is a finite number within [minimum, maximum]:
// integers the JSON reader kept exactly (9007199254740993 stays itself), other numbers taken
// whole or truncated as `fraction` says. None for anything else: another JSON type, NaN, an
// infinity, a refused fraction, a number out of the range.
std::optional<qint64> jsonIntegerInRange(const QJsonValue &value, JsonFraction fraction, qint64 minimum, qint64 maximum);

// The same within the range of T.
template<std::signed_integral T>
std::optional<T> jsonInteger(const QJsonValue &value, JsonFraction fraction = JsonFraction::refuse)
{
    const std::optional<qint64> number =
        jsonIntegerInRange(value, fraction, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    return number ? std::optional<T>(T(*number)) : std::nullopt;
}

// The same, raising FormatException(errorText) where that gives none: the reader's own text.
template<std::signed_integral T>
T requireJsonInteger(const QJsonValue &value, const QString &errorText, JsonFraction fraction = JsonFraction::refuse)
{
    const std::optional<T> number = jsonInteger<T>(value, fraction);
    if (!number) {
        throw FormatException(errorText);
    }
    return *number;
}

} // namespace vq
