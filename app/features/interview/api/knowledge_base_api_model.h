#pragma once

#include "interview/domain/knowledge_base.h"
#include "utils/ordered_json.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vq {

// A pair on the wire, read strictly: `id`, `q` and `a` are required texts (TypeError otherwise).
struct QaPairApiModel {
    QString id;
    QString q;
    QString a;

    [[nodiscard]] static QaPairApiModel fromJson(const QJsonValue &json);
    friend bool operator==(const QaPairApiModel &, const QaPairApiModel &) = default;
};

// A page of pairs, read strictly: `pairs` (absent or null: none), `total` and `total_page`
// (numbers, truncated).
struct GetQaPairsResponseApiModel {
    QList<QaPairApiModel> pairs;
    qint64 total = 0;
    qint64 totalPage = 0;

    [[nodiscard]] static GetQaPairsResponseApiModel fromData(const QJsonValue &data);
};

// The capacity of the knowledge base: `data` itself, a number (TypeError otherwise).
[[nodiscard]] qint64 qaPairsLimitFromData(const QJsonValue &data);

// The body that asks for an upload target: {name, content_type, size}.
struct KnowledgeImportFileApiModel {
    QString name;
    QString contentType;
    qint64 size = 0;

    [[nodiscard]] static KnowledgeImportFileApiModel fromFile(const KnowledgeImportFile &file);
    [[nodiscard]] OrderedJsonObject toJson() const;
};

// The upload target, read leniently.
struct KnowledgeImportUploadTargetApiModel {
    qint64 uploadId = 0;
    QString uploadRef;
    QString uploadUrl;
    QString method = QStringLiteral("PUT");
    QMap<QString, QString> headers;
    // Seconds since the epoch.
    qint64 expiresAt = 0;
    qint64 maxBytes = 0;

    [[nodiscard]] static KnowledgeImportUploadTargetApiModel fromData(const QJsonValue &data);
    friend bool operator==(const KnowledgeImportUploadTargetApiModel &, const KnowledgeImportUploadTargetApiModel &) = default;
};

struct KnowledgeImportCandidateApiModel {
    QString q;
    QString a;
    QString evidence;

    [[nodiscard]] static KnowledgeImportCandidateApiModel fromJson(const QJsonObject &json);
    // What travels back for saving: {q, a}.
    [[nodiscard]] OrderedJsonObject toSaveJson() const;
};

struct KnowledgeImportSourceFileApiModel {
    QString fileName;
    QString fileType;
    qint64 fileSizeBytes = 0;
};

struct KnowledgeImportBatchSourceApiModel {
    qint64 fileCount = 0;
    QList<KnowledgeImportSourceFileApiModel> files;
};

// An import batch, read leniently but for its id (FormatException when "batch_id" holds no integer
// within 64 bits); its status text is judged when it becomes a domain record.
struct KnowledgeImportBatchApiModel {
    qint64 batchId = 0;
    QString status;
    QList<KnowledgeImportCandidateApiModel> pairs;
    std::optional<QString> documentQuality;
    QStringList warnings;
    std::optional<qint64> extractedCount;
    std::optional<KnowledgeImportBatchSourceApiModel> source;
    std::optional<QString> errorCode;
    std::optional<QString> errorMessage;
    // Milliseconds since the epoch.
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;
    std::optional<qint64> startedAt;
    std::optional<qint64> finishedAt;

    [[nodiscard]] static KnowledgeImportBatchApiModel fromJson(const QJsonObject &json);
    [[nodiscard]] static KnowledgeImportBatchApiModel fromData(const QJsonValue &data);
};

// {items: [batch, …]}.
struct KnowledgeImportBatchListApiModel {
    QList<KnowledgeImportBatchApiModel> items;

    [[nodiscard]] static KnowledgeImportBatchListApiModel fromData(const QJsonValue &data);
};

struct KnowledgeImportSaveAttemptApiModel {
    qint64 attemptId = 0;
    QString status;
    qint64 requestedCount = 0;
    qint64 insertedCount = 0;
    std::optional<QString> errorCode;
    std::optional<QString> errorMessage;

    [[nodiscard]] static KnowledgeImportSaveAttemptApiModel fromData(const QJsonValue &data);
};

} // namespace vq
