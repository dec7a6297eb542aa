#include "knowledge_base_api_model.h"

#include "interview_json.h"
#include "utils/exceptions.h"
#include "utils/type_error.h"

#include <QJsonArray>

namespace vq {

namespace ij = interview_json;

QaPairApiModel QaPairApiModel::fromJson(const QJsonValue &json)
{
    const QJsonObject object = ij::requireObject(json, "QaPairApiModel");
    return { ij::requireString(object, QStringLiteral("id"), "QaPairApiModel"), ij::requireString(object, QStringLiteral("q"), "QaPairApiModel"),
        ij::requireString(object, QStringLiteral("a"), "QaPairApiModel") };
}

GetQaPairsResponseApiModel GetQaPairsResponseApiModel::fromData(const QJsonValue &data)
{
    const QJsonObject json = ij::requireObject(data, "GetQaPairsResponseApiModel");
    GetQaPairsResponseApiModel out;
    const QJsonValue pairs = json.value(QStringLiteral("pairs"));
    if (!pairs.isUndefined() && !pairs.isNull()) {
        const QJsonArray list = ij::requireArray(json, QStringLiteral("pairs"), "GetQaPairsResponseApiModel");
        for (const QJsonValue &pair : list) {
            out.pairs.append(QaPairApiModel::fromJson(pair));
        }
    }
    out.total = ij::requireTruncatedNumber(json, QStringLiteral("total"), "GetQaPairsResponseApiModel");
    out.totalPage = ij::requireTruncatedNumber(json, QStringLiteral("total_page"), "GetQaPairsResponseApiModel");
    return out;
}

qint64 qaPairsLimitFromData(const QJsonValue &data)
{
    const auto limit = ij::truncatedNumber(data);
    if (!limit) {
        throw TypeError(QStringLiteral("qa_pairs/limit: data must be a number"));
    }
    return *limit;
}

KnowledgeImportFileApiModel KnowledgeImportFileApiModel::fromFile(const KnowledgeImportFile &file)
{
    return { file.name, file.contentType, file.size };
}

OrderedJsonObject KnowledgeImportFileApiModel::toJson() const
{
    OrderedJsonObject json;
    json.add(QStringLiteral("name"), name).add(QStringLiteral("content_type"), contentType).add(QStringLiteral("size"), size);
    return json;
}

KnowledgeImportUploadTargetApiModel KnowledgeImportUploadTargetApiModel::fromData(const QJsonValue &data)
{
    const QJsonObject json = ij::requireObject(data, "KnowledgeImportUploadTargetApiModel");
    KnowledgeImportUploadTargetApiModel out;
    out.uploadId = ij::intFromJson(json.value(QStringLiteral("upload_id")));
    out.uploadRef = ij::stringOrEmpty(json.value(QStringLiteral("upload_ref")));
    out.uploadUrl = ij::stringOrEmpty(json.value(QStringLiteral("upload_url")));
    const QJsonValue method = json.value(QStringLiteral("method"));
    out.method = method.isUndefined() || method.isNull() ? QStringLiteral("PUT") : ij::text(method);
    out.headers = ij::stringMap(json.value(QStringLiteral("headers")));
    out.expiresAt = ij::intFromJson(json.value(QStringLiteral("expires_at")));
    out.maxBytes = ij::intFromJson(json.value(QStringLiteral("max_bytes")));
    return out;
}

KnowledgeImportCandidateApiModel KnowledgeImportCandidateApiModel::fromJson(const QJsonObject &json)
{
    return { ij::stringOrEmpty(json.value(QStringLiteral("q"))), ij::stringOrEmpty(json.value(QStringLiteral("a"))),
        ij::stringOrEmpty(json.value(QStringLiteral("evidence"))) };
}

OrderedJsonObject KnowledgeImportCandidateApiModel::toSaveJson() const
{
    OrderedJsonObject json;
    json.add(QStringLiteral("q"), q).add(QStringLiteral("a"), a);
    return json;
}

KnowledgeImportBatchApiModel KnowledgeImportBatchApiModel::fromJson(const QJsonObject &json)
{
    KnowledgeImportBatchApiModel out;
    // The id is what the batch is polled, reviewed and dismissed by: a batch without one, or with
    // one no 64-bit integer holds, is no batch this client can follow (never batch 0).
    const std::optional<qint64> batchId = ij::nullableIntFromJson(json.value(QStringLiteral("batch_id")));
    if (!batchId) {
        throw FormatException(QStringLiteral("Knowledge import batch_id is missing or out of range"));
    }
    out.batchId = *batchId;
    out.status = ij::stringOrEmpty(json.value(QStringLiteral("status")));
    out.pairs = ij::modelList<KnowledgeImportCandidateApiModel>(json.value(QStringLiteral("pairs")), &KnowledgeImportCandidateApiModel::fromJson);
    out.documentQuality = ij::nullableString(json.value(QStringLiteral("document_quality")));
    out.warnings = ij::stringList(json.value(QStringLiteral("warnings")));
    out.extractedCount = ij::nullableIntFromJson(json.value(QStringLiteral("extracted_count")));
    const QJsonValue source = json.value(QStringLiteral("source"));
    if (source.isObject()) {
        const QJsonObject object = source.toObject();
        KnowledgeImportBatchSourceApiModel read;
        read.fileCount = ij::intFromJson(object.value(QStringLiteral("file_count")));
        read.files = ij::modelList<KnowledgeImportSourceFileApiModel>(object.value(QStringLiteral("files")), [](const QJsonObject &file) {
            return KnowledgeImportSourceFileApiModel { ij::stringOrEmpty(file.value(QStringLiteral("file_name"))),
                ij::stringOrEmpty(file.value(QStringLiteral("file_type"))), ij::intFromJson(file.value(QStringLiteral("file_size_bytes"))) };
        });
        out.source = read;
    }
    out.errorCode = ij::nullableString(json.value(QStringLiteral("error_code")));
    out.errorMessage = ij::nullableString(json.value(QStringLiteral("error_message")));
    out.createdAt = ij::nullableIntFromJson(json.value(QStringLiteral("created_at")));
    out.updatedAt = ij::nullableIntFromJson(json.value(QStringLiteral("updated_at")));
    out.startedAt = ij::nullableIntFromJson(json.value(QStringLiteral("started_at")));
    out.finishedAt = ij::nullableIntFromJson(json.value(QStringLiteral("finished_at")));
    return out;
}

KnowledgeImportBatchApiModel KnowledgeImportBatchApiModel::fromData(const QJsonValue &data)
{
    return fromJson(ij::requireObject(data, "KnowledgeImportBatchApiModel"));
}

KnowledgeImportBatchListApiModel KnowledgeImportBatchListApiModel::fromData(const QJsonValue &data)
{
    const QJsonObject json = ij::requireObject(data, "KnowledgeImportBatchListApiModel");
    return { ij::modelList<KnowledgeImportBatchApiModel>(json.value(QStringLiteral("items")), &KnowledgeImportBatchApiModel::fromJson) };
}

KnowledgeImportSaveAttemptApiModel KnowledgeImportSaveAttemptApiModel::fromData(const QJsonValue &data)
{
    const QJsonObject json = ij::requireObject(data, "KnowledgeImportSaveAttemptApiModel");
    KnowledgeImportSaveAttemptApiModel out;
    out.attemptId = ij::intFromJson(json.value(QStringLiteral("attempt_id")));
    out.status = ij::stringOrEmpty(json.value(QStringLiteral("status")));
    out.requestedCount = ij::intFromJson(json.value(QStringLiteral("requested_count")));
    out.insertedCount = ij::intFromJson(json.value(QStringLiteral("inserted_count")));
    out.errorCode = ij::nullableString(json.value(QStringLiteral("error_code")));
    out.errorMessage = ij::nullableString(json.value(QStringLiteral("error_message")));
    return out;
}

} // namespace vq
