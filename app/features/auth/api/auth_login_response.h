#pragma once

#include "utils/type_name.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace vq {

// The `data` of every login endpoint: the login token and the account's analytics distinct id.
struct LoginResponse {
    // Opaque; never logged, never part of an error text.
    QString token;
    // "" when the server sent none.
    QString analyticsDistinctId;

    // Raises FormatException when `data` is not an object, when `token` is missing, not a text or
    // empty (an empty token would sign nobody in), or when `analytics_distinct_id` is present and
    // not a text.
    static LoginResponse fromJson(const QJsonValue &data);
    [[nodiscard]] QJsonObject toJson() const;

    // The text form keeps the token out.
    [[nodiscard]] QString toString() const;

    friend bool operator==(const LoginResponse &, const LoginResponse &) = default;
};

template<> struct TypeName<LoginResponse> {
    static QString name() { return QStringLiteral("LoginResponse"); }
};

} // namespace vq
