#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// JSON text whose object keys keep a chosen order. QJsonObject sorts its keys; wire bodies and
// stored records here have a fixed key order, so they are written with these instead.
namespace vq {

// A JSON number without a fractional part, within the doubles' exact integers (±9e15); none for
// anything else (strings, null, fractions, larger magnitudes).
std::optional<qint64> jsonWholeNumber(const QJsonValue &value);

// Compact JSON of one value (a scalar too).
QByteArray encodeJsonValue(const QJsonValue &value);

// Compact JSON array of already encoded elements.
QByteArray encodeRawJsonArray(const QList<QByteArray> &elements);

// Builds the compact JSON text of an object whose keys keep the order in which they were first
// added.
class OrderedJsonObject
{
public:
    // Appends `key`; a key given twice appears twice (use set() to replace).
    OrderedJsonObject &add(const QString &key, const QJsonValue &value);
    // `json` is already encoded JSON (a nested ordered object or array).
    OrderedJsonObject &addRaw(const QString &key, const QByteArray &json);
    OrderedJsonObject &addRaw(const QString &key, const OrderedJsonObject &object) { return addRaw(key, object.toJson()); }
    // Replaces the value of `key` where it stands, or appends it when absent (as a map that keeps
    // its insertion order does).
    OrderedJsonObject &set(const QString &key, const QJsonValue &value);

    [[nodiscard]] QByteArray toJson() const;

private:
    QList<std::pair<QString, QByteArray>> m_members;
};

} // namespace vq
