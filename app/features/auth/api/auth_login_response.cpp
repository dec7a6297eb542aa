#include "auth_login_response.h"

#include "utils/exceptions.h"

namespace vq {

LoginResponse LoginResponse::fromJson(const QJsonValue &data)
{
    if (!data.isObject()) {
        throw FormatException(QStringLiteral("Login response must be an object"));
    }
    const QJsonObject json = data.toObject();
    const QJsonValue token = json.value(QStringLiteral("token"));
    if (!token.isString()) {
        throw FormatException(QStringLiteral("Login response has no token"));
    }
    if (token.toString().isEmpty()) {
        throw FormatException(QStringLiteral("Login response has an empty token"));
    }
    const QJsonValue distinctId = json.value(QStringLiteral("analytics_distinct_id"));
    if (!distinctId.isUndefined() && !distinctId.isNull() && !distinctId.isString()) {
        throw FormatException(QStringLiteral("Login response analytics_distinct_id must be a text"));
    }
    return LoginResponse { token.toString(), distinctId.toString() };
}

QJsonObject LoginResponse::toJson() const
{
    return QJsonObject {
        { QStringLiteral("token"), token },
        { QStringLiteral("analytics_distinct_id"), analyticsDistinctId },
    };
}

QString LoginResponse::toString() const
{
    return QStringLiteral("LoginResponse(token: <hidden>, analyticsDistinctId: ") + analyticsDistinctId + QLatin1Char(')');
}

} // namespace vq
