#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "utils/ordered_json.h"

#include <optional>
#include <utility>

// Readers and writers shared by the interview wire records.
namespace vq::interview_json {

// --- Text forms --------------------------------------------------------------------------------

// The text of a value: a string itself; true/false; a number in decimal; an object or array as
// compact JSON; the empty text for an absent or null value.
QString text(const QJsonValue &value);
QString trimmedText(const QJsonValue &value);

// --- Numbers -----------------------------------------------------------------------------------

// True for a number that the JSON text wrote without fraction or exponent. The parser keeps
// integral literals such as 12.0 as integers too; see nonIntegerNumberMembers for telling those apart.
bool isInteger(const QJsonValue &value);
// A number truncated towards zero; none for a non-number or a value beyond 64 bits.
std::optional<qint64> truncatedNumber(const QJsonValue &value);
// An integer unchanged, another number truncated, otherwise the text parsed as a decimal integer;
// none when that fails (absent and null included).
std::optional<qint64> optionalInt(const QJsonValue &value);

// The keys of the top-level object in `json` whose value is a number literal with a fraction part
// or an exponent (12.0, 1e3). Used where a reader must refuse such numbers although the parser
// stores them as integers. Scans the text only; the caller decodes it separately.
QSet<QString> nonIntegerNumberMembers(QByteArrayView json);

// --- Lenient readers (the feature records read their `data` leniently) ---------------------------

// Absent or null -> none; an integer -> itself; another number -> truncated; anything else -> its
// text parsed as an integer, none when it does not parse.
std::optional<qint64> nullableIntFromJson(const QJsonValue &value);
// nullableIntFromJson, none -> 0.
qint64 intFromJson(const QJsonValue &value);
// Absent or null -> ""; anything else -> its text form.
QString stringOrEmpty(const QJsonValue &value);
// Absent or null -> none; otherwise its text form trimmed, none when that is empty.
std::optional<QString> nullableString(const QJsonValue &value);
// Not a list -> empty; otherwise the text form of each element.
QStringList stringList(const QJsonValue &value);
// Not an object -> empty; otherwise each key -> the value's text ("" for null).
QMap<QString, QString> stringMap(const QJsonValue &value);
// Not a list -> empty; otherwise every element that is an object, read by `read`; others skipped.
template<typename T, typename Reader>
QList<T> modelList(const QJsonValue &value, Reader read)
{
    QList<T> out;
    if (!value.isArray()) {
        return out;
    }
    const QJsonArray array = value.toArray();
    for (const auto &element : array) {
        if (element.isObject()) {
            out.append(read(element.toObject()));
        }
    }
    return out;
}

// The object a feature record is read from; raises TypeError for any other JSON value.
QJsonObject requireObject(const QJsonValue &data, const char *record);

// --- Strict readers (raise TypeError) ------------------------------------------------------------

QString requireString(const QJsonObject &json, const QString &key, const char *record);
// A required number, truncated to an integer.
qint64 requireTruncatedNumber(const QJsonObject &json, const QString &key, const char *record);
QJsonArray requireArray(const QJsonObject &json, const QString &key, const char *record);
// Absent or null -> `fallback`; a value of another type raises TypeError.
QString optionalString(const QJsonObject &json, const QString &key, const QString &fallback, const char *record);
bool optionalBool(const QJsonObject &json, const QString &key, bool fallback, const char *record);
// Absent or null -> none; a number -> truncated; another type raises TypeError.
std::optional<qint64> optionalTruncatedNumber(const QJsonObject &json, const QString &key, const char *record);

// --- Writing with a fixed key order --------------------------------------------------------------

// The one ordered-JSON writer of the application, under the names these records use.
using OrderedObject = OrderedJsonObject;
inline QByteArray encode(const QJsonValue &value)
{
    return encodeJsonValue(value);
}
inline QByteArray encodeRawArray(const QList<QByteArray> &elements)
{
    return encodeRawJsonArray(elements);
}

} // namespace vq::interview_json
