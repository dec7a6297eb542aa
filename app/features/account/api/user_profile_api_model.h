#pragma once

#include "account/domain/user_profile.h"
#include "utils/type_name.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace vq {

// The `data` of GET /api/user/profile. Numbers are cut to whole numbers (a fraction is dropped).
struct UserProfileApiModel {
    QString id; // "user_id", required
    QString phone; // "phone", required
    QString email; // "email", required
    QString type; // "type", required
    qint64 proUntil = 0; // "pro_until", required
    bool hasSuccessfulPayment = false; // "has_successful_payment", required
    qint64 extraNumQaPairLimit = 0; // "extra_num_qa_pair_limit", absent or null: 0
    qint64 point = 0; // "point", absent or null: 0
    std::optional<qint64> numImportCv; // "num_import_cv", absent or null: none
    std::optional<qint64> resumeImportPointPrice; // "resume_import_point_price", absent or null: none
    QString analyticsDistinctId; // "analytics_distinct_id", absent or null: ""
    bool hasPassword = false; // "has_password", absent or null: false

    // Raises FormatException naming the key when `data` is not an object, a required key is
    // absent or null, or any present key holds a value of the wrong type.
    static UserProfileApiModel fromJson(const QJsonValue &data);
    // The same twelve keys; none is written as null.
    [[nodiscard]] QJsonObject toJson() const;
    // The domain record (the analytics distinct id is not part of it).
    [[nodiscard]] UserProfile toDomain() const;

    friend bool operator==(const UserProfileApiModel &, const UserProfileApiModel &) = default;
};

template<> struct TypeName<UserProfileApiModel> {
    static QString name() { return QStringLiteral("UserProfileApiModel"); }
};

} // namespace vq
