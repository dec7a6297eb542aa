#pragma once

#include "utils/type_name.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vq {

// An answer model tier the user may choose. Tiers have identity, not value equality: settings
// that hold two equal but distinct tier objects are different settings.
struct InterviewModelTier {
    QString id;
    QString label;
    QString shortLabel;
    QString description;
    qint64 order = 0;
    bool isDefault = false;
};

using InterviewModelTierRef = std::shared_ptr<const InterviewModelTier>;

// The enabled tiers, sorted by their order, and the id the server names as default.
struct InterviewModelTierCatalog {
    QString defaultTierId;
    QList<InterviewModelTierRef> tiers;

    // The tier whose id is the default id; else the first marked default; else the first tier.
    // Null only when there are no tiers.
    [[nodiscard]] InterviewModelTierRef defaultTier() const;
    // An absent or empty id gives the default tier; otherwise the tier with that id, else the
    // default tier.
    [[nodiscard]] InterviewModelTierRef tierForId(const std::optional<QString> &id) const;
};

template<> struct TypeName<InterviewModelTierCatalog> {
    static QString name() { return QStringLiteral("InterviewModelTierCatalog"); }
};

} // namespace vq
