#pragma once

#include "utils/type_name.h"

#include <QString>

#include <optional>

namespace vq {

// Membership type of an account.
enum class UserType {
    free,
    pro,
    // Sent as "super".
    superpro,
    unknown,
};

// "free", "pro", "super" and "unknown" map to their type; any other text is `unknown`.
UserType userTypeFromString(const QString &wireName);
// The wire name: "free", "pro", "super" or "unknown".
QString userTypeWireName(UserType type);

// The signed-in user's account as the server describes it; read afresh whenever a screen needs it.
struct UserProfile {
    QString id;
    QString phone;
    QString email;
    UserType type = UserType::unknown;
    // End of the membership, as the server sends it.
    qint64 proUntil = 0;
    bool hasSuccessfulPayment = false;
    // Knowledge-base pairs bought on top of the standard capacity.
    qint64 extraNumQaPairLimit = 0;
    // The points balance (砺点).
    qint64 point = 0;
    // Resume imports left without paying; none: imports are not limited.
    std::optional<qint64> numImportCv;
    // Points one further resume import costs; none when no price is offered.
    std::optional<qint64> resumeImportPointPrice;
    bool hasPassword = false;

    friend bool operator==(const UserProfile &, const UserProfile &) = default;
};

// The benefit a redeemed promotion code gave.
enum class PromotionCode {
    unknown,
    // "five_hundred_points": 500 points.
    fiveHundredPoints,
    // "one_hundred_points_for_group": 100 points.
    oneHundredPointsForGroup,
};

// The code whose wire name equals `wireName`, else `unknown`.
PromotionCode promotionCodeFromString(const QString &wireName);
// The points a code gives; none for `unknown`.
std::optional<qint64> promotionCodePoints(PromotionCode code);

template<> struct TypeName<UserProfile> {
    static QString name() { return QStringLiteral("UserProfile"); }
};
template<> struct TypeName<PromotionCode> {
    static QString name() { return QStringLiteral("PromotionCode"); }
};

} // namespace vq
