#pragma once

#include <channels/encodable_value.h>

#include <QVariant>

namespace vq {

// Converts between the values that cross the channels and QVariant, at the app's edge:
// null ↔ invalid QVariant, bool ↔ bool, 64-bit integer ↔ qlonglong, double ↔ double,
// text ↔ QString (UTF-8), byte array ↔ QByteArray, list ↔ QVariantList, map ↔ QVariantMap.
[[nodiscard]] QVariant toVariant(const channels::EncodableValue &value);

// Also takes the other integer and floating-point types, QStringList, QVariantHash, a null
// QVariant of any type, and JSON values. Throws FormatException for any other type, and for an
// unsigned integer beyond the 64-bit signed range.
[[nodiscard]] channels::EncodableValue toEncodable(const QVariant &value);

} // namespace vq
