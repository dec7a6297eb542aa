#include "json_integer.h"

#include <QVariant>

#include <cmath>

namespace vq {

std::optional<qint64> jsonIntegerInRange(const QJsonValue &value, JsonFraction fraction, qint64 minimum, qint64 maximum)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    qint64 number = 0;
    const QVariant stored = value.toVariant();
    if (stored.typeId() == QMetaType::LongLong) {
        // Qt's reader keeps integers that fit in 64 bits exactly, past the doubles' 2^53.
        number = stored.toLongLong();
    } else {
        const double real = value.toDouble();
        if (!std::isfinite(real)) {
            return std::nullopt;
        }
        const double whole = std::trunc(real);
        if (whole != real && fraction == JsonFraction::refuse) {
            return std::nullopt;
        }
        // −2^63 and 2^63 are exact doubles: only what lies between them converts.
        if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) {
            return std::nullopt;
        }
        number = qint64(whole);
    }
    if (number < minimum || number > maximum) {
        return std::nullopt;
    }
    return number;
}

} // namespace vq
