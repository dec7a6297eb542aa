#include "err.h"

namespace vq {

QJsonObject Err::toJson() const
{
    return {
        {QStringLiteral("code"), code},
        {QStringLiteral("message"), message ? QJsonValue(*message) : QJsonValue(QJsonValue::Null)},
    };
}

QString Err::toString() const
{
    return QStringLiteral("Err(code: %1, message: %2)").arg(code).arg(message.value_or(QStringLiteral("null")));
}

size_t qHash(const Err &err, size_t seed) noexcept
{
    // Type tag first so that an Err never hashes like a bare (code, message) pair elsewhere.
    return qHashMulti(seed, QLatin1StringView("Err"), err.code, err.message.has_value(), err.message.value_or(QString()));
}

} // namespace vq
