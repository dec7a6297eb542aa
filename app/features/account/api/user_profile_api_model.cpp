#include "user_profile_api_model.h"

#include "utils/exceptions.h"
#include "utils/json_integer.h"

#include <QVariant>

namespace vq {

namespace {

bool isPresent(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

[[noreturn]] void fail(const QString &key, const char *expected)
{
    throw FormatException(QStringLiteral("UserProfile: \"") + key + QStringLiteral("\" must be ") + QLatin1String(expected));
}

// A JSON number cut to its whole part; a number beyond 64 bits is refused.
qint64 wholeNumber(const QJsonValue &value, const QString &key)
{
    if (!value.isDouble()) {
        fail(key, "a number");
    }
    const std::optional<qint64> number = jsonInteger<qint64>(value, JsonFraction::truncate);
    if (!number) {
        fail(key, "a number within 64 bits");
    }
    return *number;
}

QString requiredText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString()) {
        fail(key, "a text");
    }
    return value.toString();
}

qint64 requiredNumber(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!isPresent(value)) {
        fail(key, "a number");
    }
    return wholeNumber(value, key);
}

bool requiredBool(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isBool()) {
        fail(key, "a boolean");
    }
    return value.toBool();
}

std::optional<qint64> optionalNumber(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!isPresent(value)) {
        return std::nullopt;
    }
    return wholeNumber(value, key);
}

QString optionalText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!isPresent(value)) {
        return {};
    }
    if (!value.isString()) {
        fail(key, "a text");
    }
    return value.toString();
}

bool optionalBool(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!isPresent(value)) {
        return false;
    }
    if (!value.isBool()) {
        fail(key, "a boolean");
    }
    return value.toBool();
}

QJsonValue nullable(const std::optional<qint64> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

UserProfileApiModel UserProfileApiModel::fromJson(const QJsonValue &data)
{
    if (!data.isObject()) {
        throw FormatException(QStringLiteral("UserProfile must be an object"));
    }
    const QJsonObject json = data.toObject();
    UserProfileApiModel model;
    model.id = requiredText(json, QStringLiteral("user_id"));
    model.phone = requiredText(json, QStringLiteral("phone"));
    model.email = requiredText(json, QStringLiteral("email"));
    model.type = requiredText(json, QStringLiteral("type"));
    model.proUntil = requiredNumber(json, QStringLiteral("pro_until"));
    model.hasSuccessfulPayment = requiredBool(json, QStringLiteral("has_successful_payment"));
    model.extraNumQaPairLimit = optionalNumber(json, QStringLiteral("extra_num_qa_pair_limit")).value_or(0);
    model.point = optionalNumber(json, QStringLiteral("point")).value_or(0);
    model.numImportCv = optionalNumber(json, QStringLiteral("num_import_cv"));
    model.resumeImportPointPrice = optionalNumber(json, QStringLiteral("resume_import_point_price"));
    model.analyticsDistinctId = optionalText(json, QStringLiteral("analytics_distinct_id"));
    model.hasPassword = optionalBool(json, QStringLiteral("has_password"));
    return model;
}

QJsonObject UserProfileApiModel::toJson() const
{
    return QJsonObject {
        { QStringLiteral("user_id"), id },
        { QStringLiteral("phone"), phone },
        { QStringLiteral("email"), email },
        { QStringLiteral("type"), type },
        { QStringLiteral("pro_until"), proUntil },
        { QStringLiteral("has_successful_payment"), hasSuccessfulPayment },
        { QStringLiteral("extra_num_qa_pair_limit"), extraNumQaPairLimit },
        { QStringLiteral("point"), point },
        { QStringLiteral("num_import_cv"), nullable(numImportCv) },
        { QStringLiteral("resume_import_point_price"), nullable(resumeImportPointPrice) },
        { QStringLiteral("analytics_distinct_id"), analyticsDistinctId },
        { QStringLiteral("has_password"), hasPassword },
    };
}

UserProfile UserProfileApiModel::toDomain() const
{
    UserProfile profile;
    profile.id = id;
    profile.phone = phone;
    profile.email = email;
    profile.type = userTypeFromString(type);
    profile.proUntil = proUntil;
    profile.hasSuccessfulPayment = hasSuccessfulPayment;
    profile.extraNumQaPairLimit = extraNumQaPairLimit;
    profile.point = point;
    profile.numImportCv = numImportCv;
    profile.resumeImportPointPrice = resumeImportPointPrice;
    profile.hasPassword = hasPassword;
    return profile;
}

} // namespace vq
