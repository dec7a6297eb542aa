#include "interview_model_tiers_api_model.h"

#include "interview_json.h"

#include <QJsonArray>

namespace vq {

namespace ij = interview_json;

namespace {
constexpr const char *kTier = "InterviewModelTierApiModel";
constexpr const char *kTiers = "InterviewModelTiersResponseApiModel";
} // namespace

InterviewModelTierApiModel InterviewModelTierApiModel::fromJson(const QJsonObject &json)
{
    InterviewModelTierApiModel tier;
    tier.id = ij::optionalString(json, QStringLiteral("id"), QString(), kTier);
    tier.label = ij::optionalString(json, QStringLiteral("label"), tier.id, kTier);
    tier.shortLabel = ij::optionalString(json, QStringLiteral("short_label"), tier.label, kTier);
    tier.description = ij::optionalString(json, QStringLiteral("description"), QString(), kTier);
    tier.enabled = ij::optionalBool(json, QStringLiteral("enabled"), true, kTier);
    tier.order = ij::optionalTruncatedNumber(json, QStringLiteral("order"), kTier).value_or(0);
    tier.isDefault = ij::optionalBool(json, QStringLiteral("is_default"), false, kTier);
    return tier;
}

InterviewModelTiersResponseApiModel InterviewModelTiersResponseApiModel::fromData(const QJsonValue &data)
{
    const QJsonObject json = ij::requireObject(data, kTiers);
    InterviewModelTiersResponseApiModel model;
    model.defaultTier = ij::optionalString(json, QStringLiteral("default_tier"), QStringLiteral("speed"), kTiers);
    model.tiers = ij::modelList<InterviewModelTierApiModel>(json.value(QStringLiteral("tiers")),
                                                            &InterviewModelTierApiModel::fromJson);
    return model;
}

} // namespace vq
