#include "user_profile.h"

namespace vq {

UserType userTypeFromString(const QString &wireName)
{
    if (wireName == QLatin1String("free")) {
        return UserType::free;
    }
    if (wireName == QLatin1String("pro")) {
        return UserType::pro;
    }
    if (wireName == QLatin1String("super")) {
        return UserType::superpro;
    }
    return UserType::unknown;
}

QString userTypeWireName(UserType type)
{
    switch (type) {
    case UserType::free:
        return QStringLiteral("free");
    case UserType::pro:
        return QStringLiteral("pro");
    case UserType::superpro:
        return QStringLiteral("super");
    case UserType::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

PromotionCode promotionCodeFromString(const QString &wireName)
{
    if (wireName == QLatin1String("five_hundred_points")) {
        return PromotionCode::fiveHundredPoints;
    }
    if (wireName == QLatin1String("one_hundred_points_for_group")) {
        return PromotionCode::oneHundredPointsForGroup;
    }
    return PromotionCode::unknown;
}

std::optional<qint64> promotionCodePoints(PromotionCode code)
{
    switch (code) {
    case PromotionCode::fiveHundredPoints:
        return 500;
    case PromotionCode::oneHundredPointsForGroup:
        return 100;
    case PromotionCode::unknown:
        break;
    }
    return std::nullopt;
}

} // namespace vq
