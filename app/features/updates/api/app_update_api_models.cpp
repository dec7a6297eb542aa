#include "app_update_api_models.h"

#include "utils/exceptions.h"
#include "utils/json_integer.h"

#include <limits>

namespace vq {

namespace {

// An object's keys; anything but an object reads as one without keys.
QJsonObject objectOrEmpty(const QJsonValue &json)
{
    return json.isObject() ? json.toObject() : QJsonObject();
}

std::optional<QString> optionalText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isString()) {
        throw FormatException(QStringLiteral("update check: ") + QLatin1String(key) + QStringLiteral(" must be a string"));
    }
    return value.toString();
}

QString text(const QJsonObject &object, const char *key, const QString &fallback = {})
{
    return optionalText(object, key).value_or(fallback);
}

std::optional<qint64> optionalNumber(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isDouble()) {
        throw FormatException(QStringLiteral("update check: ") + QLatin1String(key) + QStringLiteral(" must be a number"));
    }
    // Integers arrive exactly; a real is truncated toward zero, and one beyond 64 bits is refused.
    return requireJsonInteger<qint64>(value, QStringLiteral("update check: ") + QLatin1String(key) + QStringLiteral(" is out of range"),
                                      JsonFraction::truncate);
}

qint64 number(const QJsonObject &object, const char *key)
{
    return optionalNumber(object, key).value_or(0);
}

} // namespace

AppUpdateVersionRefApiModel AppUpdateVersionRefApiModel::fromJson(const QJsonValue &json)
{
    const QJsonObject object = objectOrEmpty(json);
    return { text(object, "version"), number(object, "build") };
}

AppUpdateUrlsApiModel AppUpdateUrlsApiModel::fromJson(const QJsonValue &json)
{
    const QJsonObject object = objectOrEmpty(json);
    return { text(object, "primary"), text(object, "download_url"), text(object, "store_url") };
}

AppUpdateArtifactApiModel AppUpdateArtifactApiModel::fromJson(const QJsonValue &json)
{
    const QJsonObject object = objectOrEmpty(json);
    return { text(object, "sha256"), number(object, "size_bytes") };
}

AppUpdateMessageApiModel AppUpdateMessageApiModel::fromJson(const QJsonValue &json)
{
    const QJsonObject object = objectOrEmpty(json);
    return { text(object, "title"), text(object, "body") };
}

AppUpdateCheckResponseApiModel AppUpdateCheckResponseApiModel::fromJson(const QJsonValue &json)
{
    const QJsonObject object = objectOrEmpty(json);
    AppUpdateCheckResponseApiModel response;
    response.schemaVersion = optionalNumber(object, "schema_version");
    response.configId = optionalText(object, "config_id");
    response.product = optionalText(object, "product");
    response.platform = optionalText(object, "platform");
    response.channel = optionalText(object, "channel");
    response.current = AppUpdateVersionRefApiModel::fromJson(object.value(QLatin1String("current")));
    response.minimum = AppUpdateVersionRefApiModel::fromJson(object.value(QLatin1String("minimum")));
    response.targetRelease = AppUpdateVersionRefApiModel::fromJson(object.value(QLatin1String("target_release")));
    response.stableRelease = AppUpdateVersionRefApiModel::fromJson(object.value(QLatin1String("stable_release")));
    response.action = text(object, "action", QStringLiteral("unsupported"));
    response.decisionReason = text(object, "decision_reason");
    response.urls = AppUpdateUrlsApiModel::fromJson(object.value(QLatin1String("urls")));
    response.artifact = AppUpdateArtifactApiModel::fromJson(object.value(QLatin1String("artifact")));
    response.releaseNotes = text(object, "release_notes");
    response.message = AppUpdateMessageApiModel::fromJson(object.value(QLatin1String("message")));
    response.cacheTtlSeconds = number(object, "cache_ttl_seconds");
    return response;
}

} // namespace vq
