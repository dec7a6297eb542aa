#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace vq {

// The version host's document. Every key is required and every text must be a JSON string (null
// is refused anywhere): fromJson raises FormatException for the first key that is missing or of
// another type, so a document with one bad entry fails as a whole. Keys beyond these are ignored.
// The text form is the record's name with its fields in parentheses: "VersionDetailApiModel(min: …,
// latest: …, url: …)".

struct LanguageContentApiModel {
    QString en;
    QString zh;

    friend bool operator==(const LanguageContentApiModel &, const LanguageContentApiModel &) = default;
    static LanguageContentApiModel fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
};

struct BannerApiModel {
    // The announcement for the web site (not shown by the application).
    LanguageContentApiModel web;
    // The announcement for the application.
    LanguageContentApiModel app;

    friend bool operator==(const BannerApiModel &, const BannerApiModel &) = default;
    static BannerApiModel fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
};

struct NotificationApiModel {
    BannerApiModel banner;

    friend bool operator==(const NotificationApiModel &, const NotificationApiModel &) = default;
    static NotificationApiModel fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
};

struct VersionDetailApiModel {
    QString min;
    QString latest;
    QString url;

    friend bool operator==(const VersionDetailApiModel &, const VersionDetailApiModel &) = default;
    static VersionDetailApiModel fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
};

struct VersionsApiModel {
    VersionDetailApiModel windows;
    VersionDetailApiModel mac;
    VersionDetailApiModel android;
    VersionDetailApiModel ios;

    friend bool operator==(const VersionsApiModel &, const VersionsApiModel &) = default;
    static VersionsApiModel fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
};

struct ActivityProductInfoApiModel {
    NotificationApiModel notification;
    VersionsApiModel versions;

    friend bool operator==(const ActivityProductInfoApiModel &, const ActivityProductInfoApiModel &) = default;
    static ActivityProductInfoApiModel fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
};

struct VersionActivityInfoResponseApiModel {
    // The section of this product.
    ActivityProductInfoApiModel interview;

    friend bool operator==(const VersionActivityInfoResponseApiModel &, const VersionActivityInfoResponseApiModel &) = default;
    static VersionActivityInfoResponseApiModel fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
};

size_t qHash(const LanguageContentApiModel &model, size_t seed = 0) noexcept;
size_t qHash(const BannerApiModel &model, size_t seed = 0) noexcept;
size_t qHash(const NotificationApiModel &model, size_t seed = 0) noexcept;
size_t qHash(const VersionDetailApiModel &model, size_t seed = 0) noexcept;
size_t qHash(const VersionsApiModel &model, size_t seed = 0) noexcept;
size_t qHash(const ActivityProductInfoApiModel &model, size_t seed = 0) noexcept;
size_t qHash(const VersionActivityInfoResponseApiModel &model, size_t seed = 0) noexcept;

} // namespace vq
