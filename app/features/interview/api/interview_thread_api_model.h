#pragma once

#include "interview/domain/resume.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace vq {

// One resume summary as the server sends it. Read strictly: a missing or mistyped `title` or
// `update_at` raises TypeError. The three ids are read leniently (absent when unusable).
struct ThreadApiModel {
    std::optional<qint64> id;
    std::optional<qint64> resumeId;
    std::optional<qint64> legacyThreadId;
    QString title;
    qint64 updateAt = 0; // milliseconds since the epoch
    std::optional<qint64> contextDtime;
    std::optional<Resume> resume;

    [[nodiscard]] static ThreadApiModel fromJson(const QJsonObject &json);
    // `data` must be an object (TypeError otherwise).
    [[nodiscard]] static ThreadApiModel fromData(const QJsonValue &data);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;

    friend bool operator==(const ThreadApiModel &, const ThreadApiModel &) = default;
};

size_t qHash(const ThreadApiModel &model, size_t seed = 0) noexcept;

// One page of the resume list reply: `total_pages` (a number, truncated) and `resumes`, both
// required (TypeError otherwise). A value: equality over both fields, the list element by element.
// Its text form holds every summary's resume, so it is no log line either.
struct ListResumesResponseApiModel {
    int totalPages = 0;
    QList<ThreadApiModel> resumes;

    [[nodiscard]] static ListResumesResponseApiModel fromData(const QJsonValue &data);
    // `total_pages`, then `resumes`.
    [[nodiscard]] QByteArray toJson() const;
    [[nodiscard]] QString toString() const;

    friend bool operator==(const ListResumesResponseApiModel &, const ListResumesResponseApiModel &) = default;
};

size_t qHash(const ListResumesResponseApiModel &model, size_t seed = 0) noexcept;

} // namespace vq
