#include "channel_values.h"

#include "utils/exceptions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <limits>

namespace vq {

namespace {

struct ToVariant {
    QVariant operator()(std::monostate) const { return {}; }
    QVariant operator()(bool b) const { return b; }
    QVariant operator()(std::int64_t n) const { return qlonglong(n); }
    QVariant operator()(double d) const { return d; }
    QVariant operator()(const std::string &s) const { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
    QVariant operator()(const channels::ByteArray &b) const
    {
        return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
    }
    QVariant operator()(const channels::EncodableList &list) const
    {
        QVariantList out;
        out.reserve(qsizetype(list.size()));
        for (const auto &item : list) {
            out.append(toVariant(item));
        }
        return out;
    }
    QVariant operator()(const channels::EncodableMap &map) const
    {
        QVariantMap out;
        for (const auto &[key, item] : map) {
            out.insert(QString::fromUtf8(key.data(), qsizetype(key.size())), toVariant(item));
        }
        return out;
    }
};

std::string utf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

template<typename Map> channels::EncodableValue mapToEncodable(const Map &map)
{
    channels::EncodableMap out;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        out.insert_or_assign(utf8(it.key()), toEncodable(it.value()));
    }
    return out;
}

} // namespace

QVariant toVariant(const channels::EncodableValue &value)
{
    return std::visit(ToVariant {}, value.variant());
}

channels::EncodableValue toEncodable(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        // Null QStrings and QByteArrays are texts and byte arrays that happen to be empty.
        switch (value.typeId()) {
        case QMetaType::QString:
            return std::string();
        case QMetaType::QByteArray:
            return channels::ByteArray();
        default:
            return {};
        }
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char:
        return std::int64_t(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        if (n > qulonglong(std::numeric_limits<std::int64_t>::max())) {
            throw FormatException(QStringLiteral("An integer beyond the 64-bit range cannot cross a channel"), QString::number(n));
        }
        return std::int64_t(n);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return utf8(value.toString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return channels::ByteArray(bytes.cbegin(), bytes.cend());
    }
    case QMetaType::QStringList: {
        channels::EncodableList out;
        for (const QString &item : value.toStringList()) {
            out.emplace_back(utf8(item));
        }
        return out;
    }
    case QMetaType::QVariantList: {
        channels::EncodableList out;
        const QVariantList list = value.toList();
        out.reserve(std::size_t(list.size()));
        for (const QVariant &item : list) {
            out.push_back(toEncodable(item));
        }
        return out;
    }
    case QMetaType::QVariantMap:
        return mapToEncodable(value.toMap());
    case QMetaType::QVariantHash:
        return mapToEncodable(value.toHash());
    case QMetaType::QJsonValue:
        return toEncodable(value.toJsonValue().toVariant());
    case QMetaType::QJsonObject:
        return toEncodable(value.toJsonObject().toVariantMap());
    case QMetaType::QJsonArray:
        return toEncodable(value.toJsonArray().toVariantList());
    default:
        throw FormatException(QStringLiteral("A value of this type cannot cross a channel"), QString::fromLatin1(value.typeName()));
    }
}

} // namespace vq
