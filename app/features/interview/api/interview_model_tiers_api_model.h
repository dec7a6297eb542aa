#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace vq {

// One tier of the model-tiers reply. Each key may be absent or null (taking its default); a value
// of another JSON type raises TypeError.
struct InterviewModelTierApiModel {
    QString id;          // default ""
    QString label;       // default: the id
    QString shortLabel;  // default: the label
    QString description; // default ""
    bool enabled = true;
    qint64 order = 0; // a number truncated to an integer
    bool isDefault = false;

    [[nodiscard]] static InterviewModelTierApiModel fromJson(const QJsonObject &json);
};

// The reply of GET /api/interview/model_tiers.
struct InterviewModelTiersResponseApiModel {
    QString defaultTier = QStringLiteral("speed");
    QList<InterviewModelTierApiModel> tiers; // elements that are not objects are skipped

    // `data` must be an object (TypeError otherwise).
    [[nodiscard]] static InterviewModelTiersResponseApiModel fromData(const QJsonValue &data);
};

} // namespace vq
