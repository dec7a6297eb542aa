#include "interview_model_tier.h"

namespace vq {

InterviewModelTierRef InterviewModelTierCatalog::defaultTier() const
{
    for (const auto &tier : tiers) {
        if (tier->id == defaultTierId) {
            return tier;
        }
    }
    for (const auto &tier : tiers) {
        if (tier->isDefault) {
            return tier;
        }
    }
    return tiers.isEmpty() ? nullptr : tiers.first();
}

InterviewModelTierRef InterviewModelTierCatalog::tierForId(const std::optional<QString> &id) const
{
    if (!id || id->isEmpty()) {
        return defaultTier();
    }
    for (const auto &tier : tiers) {
        if (tier->id == *id) {
            return tier;
        }
    }
    return defaultTier();
}

} // namespace vq
