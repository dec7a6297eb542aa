#include "version_api_models.h"

#include "utils/exceptions.h"

namespace vq {

namespace {

QJsonObject requireObject(const QJsonValue &json, const char *record)
{
    if (!json.isObject()) {
        throw FormatException(QLatin1String(record) + QStringLiteral(" must be a JSON object"));
    }
    return json.toObject();
}

QJsonValue requireKey(const QJsonObject &object, const char *key, const char *record)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        throw FormatException(QLatin1String(record) + QStringLiteral(" needs \"") + QLatin1String(key) + QLatin1Char('"'));
    }
    return value;
}

QString requireText(const QJsonObject &object, const char *key, const char *record)
{
    const QJsonValue value = requireKey(object, key, record);
    if (!value.isString()) {
        throw FormatException(QLatin1String(record) + QStringLiteral(": \"") + QLatin1String(key) + QStringLiteral("\" must be a string"));
    }
    return value.toString();
}

} // namespace

LanguageContentApiModel LanguageContentApiModel::fromJson(const QJsonValue &json)
{
    const char *record = "LanguageContentApiModel";
    const QJsonObject object = requireObject(json, record);
    return { requireText(object, "en", record), requireText(object, "zh", record) };
}

QJsonObject LanguageContentApiModel::toJson() const
{
    return { { QStringLiteral("en"), en }, { QStringLiteral("zh"), zh } };
}

QString LanguageContentApiModel::toString() const
{
    return QStringLiteral("LanguageContentApiModel(en: %1, zh: %2)").arg(en, zh);
}

BannerApiModel BannerApiModel::fromJson(const QJsonValue &json)
{
    const char *record = "BannerApiModel";
    const QJsonObject object = requireObject(json, record);
    return { LanguageContentApiModel::fromJson(requireKey(object, "web", record)),
        LanguageContentApiModel::fromJson(requireKey(object, "app", record)) };
}

QJsonObject BannerApiModel::toJson() const
{
    return { { QStringLiteral("web"), web.toJson() }, { QStringLiteral("app"), app.toJson() } };
}

QString BannerApiModel::toString() const
{
    return QStringLiteral("BannerApiModel(web: %1, app: %2)").arg(web.toString(), app.toString());
}

NotificationApiModel NotificationApiModel::fromJson(const QJsonValue &json)
{
    const char *record = "NotificationApiModel";
    const QJsonObject object = requireObject(json, record);
    return { BannerApiModel::fromJson(requireKey(object, "banner", record)) };
}

QJsonObject NotificationApiModel::toJson() const
{
    return { { QStringLiteral("banner"), banner.toJson() } };
}

QString NotificationApiModel::toString() const
{
    return QStringLiteral("NotificationApiModel(banner: %1)").arg(banner.toString());
}

VersionDetailApiModel VersionDetailApiModel::fromJson(const QJsonValue &json)
{
    const char *record = "VersionDetailApiModel";
    const QJsonObject object = requireObject(json, record);
    return { requireText(object, "min", record), requireText(object, "latest", record), requireText(object, "url", record) };
}

QJsonObject VersionDetailApiModel::toJson() const
{
    return { { QStringLiteral("min"), min }, { QStringLiteral("latest"), latest }, { QStringLiteral("url"), url } };
}

QString VersionDetailApiModel::toString() const
{
    return QStringLiteral("VersionDetailApiModel(min: %1, latest: %2, url: %3)").arg(min, latest, url);
}

VersionsApiModel VersionsApiModel::fromJson(const QJsonValue &json)
{
    const char *record = "VersionsApiModel";
    const QJsonObject object = requireObject(json, record);
    return { VersionDetailApiModel::fromJson(requireKey(object, "windows", record)),
        VersionDetailApiModel::fromJson(requireKey(object, "mac", record)),
        VersionDetailApiModel::fromJson(requireKey(object, "android", record)),
        VersionDetailApiModel::fromJson(requireKey(object, "ios", record)) };
}

QJsonObject VersionsApiModel::toJson() const
{
    return { { QStringLiteral("windows"), windows.toJson() }, { QStringLiteral("mac"), mac.toJson() },
        { QStringLiteral("android"), android.toJson() }, { QStringLiteral("ios"), ios.toJson() } };
}

QString VersionsApiModel::toString() const
{
    return QStringLiteral("VersionsApiModel(windows: %1, mac: %2, android: %3, ios: %4)")
        .arg(windows.toString(), mac.toString(), android.toString(), ios.toString());
}

ActivityProductInfoApiModel ActivityProductInfoApiModel::fromJson(const QJsonValue &json)
{
    const char *record = "ActivityProductInfoApiModel";
    const QJsonObject object = requireObject(json, record);
    return { NotificationApiModel::fromJson(requireKey(object, "notification", record)),
        VersionsApiModel::fromJson(requireKey(object, "versions", record)) };
}

QJsonObject ActivityProductInfoApiModel::toJson() const
{
    return { { QStringLiteral("notification"), notification.toJson() }, { QStringLiteral("versions"), versions.toJson() } };
}

QString ActivityProductInfoApiModel::toString() const
{
    return QStringLiteral("ActivityProductInfoApiModel(notification: %1, versions: %2)").arg(notification.toString(), versions.toString());
}

VersionActivityInfoResponseApiModel VersionActivityInfoResponseApiModel::fromJson(const QJsonValue &json)
{
    const char *record = "VersionActivityInfoResponseApiModel";
    const QJsonObject object = requireObject(json, record);
    return { ActivityProductInfoApiModel::fromJson(requireKey(object, "interview", record)) };
}

QJsonObject VersionActivityInfoResponseApiModel::toJson() const
{
    return { { QStringLiteral("interview"), interview.toJson() } };
}

QString VersionActivityInfoResponseApiModel::toString() const
{
    return QStringLiteral("VersionActivityInfoResponseApiModel(interview: %1)").arg(interview.toString());
}

size_t qHash(const LanguageContentApiModel &model, size_t seed) noexcept
{
    return qHashMulti(seed, QStringLiteral("LanguageContentApiModel"), model.en, model.zh);
}

size_t qHash(const BannerApiModel &model, size_t seed) noexcept
{
    return qHashMulti(seed, QStringLiteral("BannerApiModel"), model.web, model.app);
}

size_t qHash(const NotificationApiModel &model, size_t seed) noexcept
{
    return qHashMulti(seed, QStringLiteral("NotificationApiModel"), model.banner);
}

size_t qHash(const VersionDetailApiModel &model, size_t seed) noexcept
{
    return qHashMulti(seed, QStringLiteral("VersionDetailApiModel"), model.min, model.latest, model.url);
}

size_t qHash(const VersionsApiModel &model, size_t seed) noexcept
{
    return qHashMulti(seed, QStringLiteral("VersionsApiModel"), model.windows, model.mac, model.android, model.ios);
}

size_t qHash(const ActivityProductInfoApiModel &model, size_t seed) noexcept
{
    return qHashMulti(seed, QStringLiteral("ActivityProductInfoApiModel"), model.notification, model.versions);
}

size_t qHash(const VersionActivityInfoResponseApiModel &model, size_t seed) noexcept
{
    return qHashMulti(seed, QStringLiteral("VersionActivityInfoResponseApiModel"), model.interview);
}

} // namespace vq
