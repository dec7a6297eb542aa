#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace vq {

// The wire records of the update check. The readers are lenient: a missing or null key takes its
// default, an object of any other JSON type takes the defaults of all its keys, and a number may
// be a real (truncated toward zero). A value of another JSON type (a text for a number, a number
// for a text) raises FormatException, which ends the check as an Error.

// The body of POST /api/app/update/check, written in this key order.
struct AppUpdateCheckRequestApiModel {
    QString product = QStringLiteral("interview");
    QString platform;
    QString channel;
    QString version;
    qint64 build = 0;
    QString appId = QStringLiteral("com.tesvard.vasterquill");
    QString installerStore;
    QString locale;
    QString installIdHash;

    friend bool operator==(const AppUpdateCheckRequestApiModel &, const AppUpdateCheckRequestApiModel &) = default;
};

struct AppUpdateVersionRefApiModel {
    QString version;
    qint64 build = 0;

    friend bool operator==(const AppUpdateVersionRefApiModel &, const AppUpdateVersionRefApiModel &) = default;
    static AppUpdateVersionRefApiModel fromJson(const QJsonValue &json);
};

struct AppUpdateUrlsApiModel {
    QString primary;
    QString downloadUrl;
    QString storeUrl;

    friend bool operator==(const AppUpdateUrlsApiModel &, const AppUpdateUrlsApiModel &) = default;
    static AppUpdateUrlsApiModel fromJson(const QJsonValue &json);
};

struct AppUpdateArtifactApiModel {
    QString sha256;
    qint64 sizeBytes = 0;

    friend bool operator==(const AppUpdateArtifactApiModel &, const AppUpdateArtifactApiModel &) = default;
    static AppUpdateArtifactApiModel fromJson(const QJsonValue &json);
};

struct AppUpdateMessageApiModel {
    QString title;
    QString body;

    friend bool operator==(const AppUpdateMessageApiModel &, const AppUpdateMessageApiModel &) = default;
    static AppUpdateMessageApiModel fromJson(const QJsonValue &json);
};

// The envelope's `data`.
struct AppUpdateCheckResponseApiModel {
    std::optional<qint64> schemaVersion;
    std::optional<QString> configId;
    std::optional<QString> product;
    std::optional<QString> platform;
    std::optional<QString> channel;
    AppUpdateVersionRefApiModel current;
    AppUpdateVersionRefApiModel minimum;
    AppUpdateVersionRefApiModel targetRelease;
    AppUpdateVersionRefApiModel stableRelease;
    QString action = QStringLiteral("unsupported");
    QString decisionReason;
    AppUpdateUrlsApiModel urls;
    AppUpdateArtifactApiModel artifact;
    QString releaseNotes;
    AppUpdateMessageApiModel message;
    qint64 cacheTtlSeconds = 0;

    friend bool operator==(const AppUpdateCheckResponseApiModel &, const AppUpdateCheckResponseApiModel &) = default;
    static AppUpdateCheckResponseApiModel fromJson(const QJsonValue &json);
};

} // namespace vq
