#include "knowledge_base_mappers.h"

namespace vq {

QaPair toDomain(const QaPairApiModel &model)
{
    return { model.id, model.q, model.a };
}

QaPairApiModel toApi(const QaPair &pair)
{
    return { pair.id, pair.question, pair.answer };
}

GetQaPairsResponse toDomain(const GetQaPairsResponseApiModel &model)
{
    GetQaPairsResponse out;
    for (const auto &pair : model.pairs) {
        out.pairs.append(toDomain(pair));
    }
    out.total = model.total;
    out.totalPage = model.totalPage;
    return out;
}

KnowledgeImportUploadTarget toDomain(const KnowledgeImportUploadTargetApiModel &model)
{
    KnowledgeImportUploadTarget out;
    out.uploadId = model.uploadId;
    out.uploadRef = model.uploadRef;
    out.uploadUrl = model.uploadUrl;
    out.method = model.method;
    out.headers = model.headers;
    out.expiresAt = QDateTime::fromSecsSinceEpoch(model.expiresAt);
    out.maxBytes = model.maxBytes;
    return out;
}

KnowledgeImportUploadTargetApiModel toApi(const KnowledgeImportUploadTarget &target)
{
    KnowledgeImportUploadTargetApiModel out;
    out.uploadId = target.uploadId;
    out.uploadRef = target.uploadRef;
    out.uploadUrl = target.uploadUrl;
    out.method = target.method;
    out.headers = target.headers;
    out.expiresAt = target.expiresAt.isValid() ? target.expiresAt.toSecsSinceEpoch() : 0;
    out.maxBytes = target.maxBytes;
    return out;
}

KnowledgeImportCandidate toDomain(const KnowledgeImportCandidateApiModel &model)
{
    return { model.q, model.a, model.evidence };
}

KnowledgeImportCandidateApiModel toApi(const KnowledgeImportCandidate &candidate)
{
    return { candidate.q, candidate.a, candidate.evidence };
}

KnowledgeImportBatch toDomain(const KnowledgeImportBatchApiModel &model)
{
    KnowledgeImportBatch out;
    out.id = model.batchId;
    out.status = knowledgeImportBatchStatusFromText(model.status);
    for (const auto &candidate : model.pairs) {
        out.candidates.append(toDomain(candidate));
    }
    out.documentQuality = model.documentQuality;
    out.warnings = model.warnings;
    out.extractedCount = model.extractedCount;
    if (model.source) {
        KnowledgeImportBatchSource source;
        for (const auto &file : model.source->files) {
            source.files.append({ file.fileName });
        }
        out.source = source;
    }
    out.errorMessage = model.errorMessage;
    if (model.createdAt && *model.createdAt > 0) {
        out.createdAt = QDateTime::fromMSecsSinceEpoch(*model.createdAt);
    }
    return out;
}

KnowledgeImportSaveAttempt toDomain(const KnowledgeImportSaveAttemptApiModel &model)
{
    KnowledgeImportSaveAttempt out;
    out.id = model.attemptId;
    out.status = knowledgeImportSaveAttemptStatusFromText(model.status);
    out.insertedCount = model.insertedCount;
    out.errorCode = model.errorCode;
    out.errorMessage = model.errorMessage;
    return out;
}

} // namespace vq
