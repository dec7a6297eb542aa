#include "ordered_json.h"

#include "json_integer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace vq {

std::optional<qint64> jsonWholeNumber(const QJsonValue &value)
{
    constexpr qint64 kExactLimit = 9'000'000'000'000'000;
    return jsonIntegerInRange(value, JsonFraction::refuse, -kExactLimit, kExactLimit);
}

QByteArray encodeJsonValue(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return wrapped.sliced(1, wrapped.size() - 2);
}

QByteArray encodeRawJsonArray(const QList<QByteArray> &elements)
{
    QByteArray out("[");
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (i > 0) {
            out.append(',');
        }
        out.append(elements[i]);
    }
    out.append(']');
    return out;
}

OrderedJsonObject &OrderedJsonObject::add(const QString &key, const QJsonValue &value)
{
    m_members.append({ key, encodeJsonValue(value) });
    return *this;
}

OrderedJsonObject &OrderedJsonObject::addRaw(const QString &key, const QByteArray &json)
{
    m_members.append({ key, json });
    return *this;
}

OrderedJsonObject &OrderedJsonObject::set(const QString &key, const QJsonValue &value)
{
    const auto found = std::find_if(m_members.begin(), m_members.end(), [&key](const auto &member) { return member.first == key; });
    if (found == m_members.end()) {
        return add(key, value);
    }
    found->second = encodeJsonValue(value);
    return *this;
}

QByteArray OrderedJsonObject::toJson() const
{
    QByteArray out("{");
    bool first = true;
    for (const auto &[key, value] : m_members) {
        if (!first) {
            out.append(',');
        }
        first = false;
        out.append(encodeJsonValue(QJsonValue(key)));
        out.append(':');
        out.append(value);
    }
    out.append('}');
    return out;
}

} // namespace vq
