#include "interview_json.h"

#include "utils/type_error.h"
#include "utils/json_integer.h"

#include <QJsonDocument>
#include <QLocale>
#include <QVariant>

namespace vq::interview_json {

namespace {

TypeError typeError(const char *record, const QString &key, const char *expected)
{
    return TypeError(QString::fromLatin1(record) + QStringLiteral(": \"") + key + QStringLiteral("\" must be ")
                     + QString::fromLatin1(expected));
}

bool isPresent(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

bool isStructural(char c)
{
    return c == ',' || c == ':' || c == '{' || c == '}' || c == '[' || c == ']' || c == '"';
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

QString decodeStringToken(QByteArrayView token)
{
    QByteArray wrapped;
    wrapped.reserve(token.size() + 2);
    wrapped.append('[');
    wrapped.append(token.data(), token.size());
    wrapped.append(']');
    return QJsonDocument::fromJson(wrapped).array().at(0).toString();
}

} // namespace

QString text(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        if (isInteger(value)) {
            return QString::number(value.toInteger());
        }
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QString::fromUtf8(encode(value));
    }
    return {};
}

QString trimmedText(const QJsonValue &value)
{
    return text(value).trimmed();
}

bool isInteger(const QJsonValue &value)
{
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

std::optional<qint64> truncatedNumber(const QJsonValue &value)
{
    return jsonInteger<qint64>(value, JsonFraction::truncate);
}

std::optional<qint64> optionalInt(const QJsonValue &value)
{
    if (value.isDouble()) {
        return truncatedNumber(value);
    }
    bool ok = false;
    const qint64 parsed = text(value).trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

QSet<QString> nonIntegerNumberMembers(QByteArrayView json)
{
    QSet<QString> out;
    int depth = 0;
    bool topIsObject = false;
    bool afterColon = false;   // the next token at depth 1 is the value of `key`
    QByteArrayView lastString; // the last string token at depth 1, a key when a ':' follows
    bool lastWasString = false;
    QString key;
    const qsizetype size = json.size();
    qsizetype i = 0;
    // Called for every value token that sits directly in the top-level object.
    auto valueSeen = [&](bool nonInteger) {
        if (depth == 1 && topIsObject && afterColon) {
            if (nonInteger) {
                out.insert(key);
            } else {
                out.remove(key); // a repeated key: the last value decides, as in the parser
            }
        }
        afterColon = false;
    };
    while (i < size) {
        const char c = json[i];
        if (isJsonSpace(c)) {
            ++i;
            continue;
        }
        if (c == '"') {
            const qsizetype start = i++;
            while (i < size && json[i] != '"') {
                i += json[i] == '\\' ? 2 : 1;
            }
            i = std::min(i + 1, size);
            if (depth == 1 && topIsObject && !afterColon) {
                lastString = json.sliced(start, i - start);
                lastWasString = true;
            } else {
                valueSeen(false);
                lastWasString = false;
            }
            continue;
        }
        ++i;
        switch (c) {
        case ':':
            if (depth == 1 && topIsObject && lastWasString) {
                key = decodeStringToken(lastString);
                afterColon = true;
            }
            lastWasString = false;
            continue;
        case '{':
        case '[':
            if (depth == 0) {
                topIsObject = c == '{';
            }
            valueSeen(false);
            ++depth;
            lastWasString = false;
            continue;
        case '}':
        case ']':
            --depth;
            lastWasString = false;
            continue;
        case ',':
            afterColon = false;
            lastWasString = false;
            continue;
        default:
            break;
        }
        // A number or a literal (true, false, null).
        const qsizetype start = i - 1;
        while (i < size && !isJsonSpace(json[i]) && !isStructural(json[i])) {
            ++i;
        }
        const QByteArrayView token = json.sliced(start, i - start);
        const bool isNumber = c == '-' || (c >= '0' && c <= '9');
        const bool nonInteger = isNumber
            && (token.contains('.') || token.contains('e') || token.contains('E'));
        valueSeen(nonInteger);
        lastWasString = false;
    }
    return out;
}

std::optional<qint64> nullableIntFromJson(const QJsonValue &value)
{
    if (!isPresent(value)) {
        return std::nullopt;
    }
    return optionalInt(value);
}

qint64 intFromJson(const QJsonValue &value)
{
    return nullableIntFromJson(value).value_or(0);
}

QString stringOrEmpty(const QJsonValue &value)
{
    return text(value);
}

std::optional<QString> nullableString(const QJsonValue &value)
{
    if (!isPresent(value)) {
        return std::nullopt;
    }
    QString trimmed = text(value).trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

QStringList stringList(const QJsonValue &value)
{
    QStringList out;
    if (!value.isArray()) {
        return out;
    }
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const auto &element : array) {
        out.append(text(element));
    }
    return out;
}

QMap<QString, QString> stringMap(const QJsonValue &value)
{
    QMap<QString, QString> out;
    if (!value.isObject()) {
        return out;
    }
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        out.insert(it.key(), text(it.value()));
    }
    return out;
}

QJsonObject requireObject(const QJsonValue &data, const char *record)
{
    if (!data.isObject()) {
        throw TypeError(QString::fromLatin1(record) + QStringLiteral(": data must be a JSON object"));
    }
    return data.toObject();
}

QString requireString(const QJsonObject &json, const QString &key, const char *record)
{
    const QJsonValue value = json.value(key);
    if (!value.isString()) {
        throw typeError(record, key, "text");
    }
    return value.toString();
}

qint64 requireTruncatedNumber(const QJsonObject &json, const QString &key, const char *record)
{
    const auto number = truncatedNumber(json.value(key));
    if (!number) {
        throw typeError(record, key, "a number");
    }
    return *number;
}

QJsonArray requireArray(const QJsonObject &json, const QString &key, const char *record)
{
    const QJsonValue value = json.value(key);
    if (!value.isArray()) {
        throw typeError(record, key, "a list");
    }
    return value.toArray();
}

QString optionalString(const QJsonObject &json, const QString &key, const QString &fallback, const char *record)
{
    const QJsonValue value = json.value(key);
    if (!isPresent(value)) {
        return fallback;
    }
    if (!value.isString()) {
        throw typeError(record, key, "text");
    }
    return value.toString();
}

bool optionalBool(const QJsonObject &json, const QString &key, bool fallback, const char *record)
{
    const QJsonValue value = json.value(key);
    if (!isPresent(value)) {
        return fallback;
    }
    if (!value.isBool()) {
        throw typeError(record, key, "a boolean");
    }
    return value.toBool();
}

std::optional<qint64> optionalTruncatedNumber(const QJsonObject &json, const QString &key, const char *record)
{
    const QJsonValue value = json.value(key);
    if (!isPresent(value)) {
        return std::nullopt;
    }
    const auto number = truncatedNumber(value);
    if (!number) {
        throw typeError(record, key, "a number");
    }
    return number;
}

} // namespace vq::interview_json
