#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vq {

// Readable type names for text forms such as "Result<String>.ok(…)". Types used in results
// specialise this next to their declaration; the fallback keeps the text form usable for the rest.
template<typename T>
struct TypeName {
    static QString name() { return QStringLiteral("Object"); }
};

template<> struct TypeName<void> { static QString name() { return QStringLiteral("void"); } };
template<> struct TypeName<QString> { static QString name() { return QStringLiteral("String"); } };
template<> struct TypeName<bool> { static QString name() { return QStringLiteral("bool"); } };
template<> struct TypeName<int> { static QString name() { return QStringLiteral("int"); } };
template<> struct TypeName<qint64> { static QString name() { return QStringLiteral("int"); } };
template<> struct TypeName<double> { static QString name() { return QStringLiteral("double"); } };
template<> struct TypeName<QStringList> { static QString name() { return QStringLiteral("List<String>"); } };

template<typename T>
struct TypeName<std::optional<T>> {
    static QString name() { return TypeName<T>::name() + QLatin1Char('?'); }
};

template<typename T>
struct TypeName<QList<T>> {
    static QString name() { return QStringLiteral("List<") + TypeName<T>::name() + QLatin1Char('>'); }
};

// Text of a value for text forms; types with a toString() member use it.
template<typename T>
QString valueText(const T &value)
{
    if constexpr (std::is_same_v<T, QString>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_arithmetic_v<T>) {
        return QString::number(value);
    } else if constexpr (requires { value.toString(); }) {
        return value.toString();
    } else {
        return QStringLiteral("Instance of '") + TypeName<T>::name() + QLatin1Char('\'');
    }
}

template<typename T>
QString valueText(const std::optional<T> &value)
{
    return value ? valueText(*value) : QStringLiteral("null");
}

} // namespace vq
