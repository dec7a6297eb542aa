#pragma once

#include "interview/api/knowledge_base_api_model.h"
#include "interview/domain/knowledge_base.h"

#include <QList>

// Conversions between the knowledge-base wire records and the domain records.
namespace vq {

QaPair toDomain(const QaPairApiModel &model);
QaPairApiModel toApi(const QaPair &pair);
GetQaPairsResponse toDomain(const GetQaPairsResponseApiModel &model);

// The expiry becomes the local date-time of its second.
KnowledgeImportUploadTarget toDomain(const KnowledgeImportUploadTargetApiModel &model);
// The expiry back in whole seconds since the epoch, truncated.
KnowledgeImportUploadTargetApiModel toApi(const KnowledgeImportUploadTarget &target);

KnowledgeImportCandidate toDomain(const KnowledgeImportCandidateApiModel &model);
KnowledgeImportCandidateApiModel toApi(const KnowledgeImportCandidate &candidate);

// Throws FormatException "Unsupported knowledge import status: " + the text for an unknown status.
// A creation time that is not positive is none.
KnowledgeImportBatch toDomain(const KnowledgeImportBatchApiModel &model);
// Throws FormatException "Unsupported knowledge import save status: " + the text.
KnowledgeImportSaveAttempt toDomain(const KnowledgeImportSaveAttemptApiModel &model);

} // namespace vq
