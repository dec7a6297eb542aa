#pragma once

#include "api/api_client.h"
#include "interview_edge_nodes_api_model.h"
#include "interview_hotwords_api_model.h"
#include "interview_languages_api_model.h"
#include "interview_model_tiers_api_model.h"
#include "interview_session_settings_api_model.h"
#include "interview_thread_api_model.h"
#include "knowledge_base_api_model.h"
#include "written_question_api_model.h"
#include "interview/domain/resume.h"
#include "utils/result.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vq {

// The client of the interview part of the cloud API. Each operation is one REST call or one
// WebSocket through the shared BaseApiClient; its reply is read into a wire record. Failures are
// Error values (ApiError, transport exceptions, a reader's format error or TypeError). Holds no
// state between calls.
//
// Ids that come from the server travel in paths percent-encoded as one path segment.
class InterviewApi
{
public:
    virtual ~InterviewApi() = default;

    // GET /api/resumes?page=<page>
    virtual QCoro::Task<Result<ListResumesResponseApiModel>> listResumes(int page) = 0;
    // GET /api/resumes/<id>
    virtual QCoro::Task<Result<ThreadApiModel>> getResume(QString id) = 0;
    // POST /api/resumes {title}. With a login: sent only under it (RequestOptions::login).
    virtual QCoro::Task<Result<ThreadApiModel>> createResume(QString title, std::optional<ApiLogin> login = std::nullopt) = 0;
    // PATCH /api/resumes/<id> {resume}. With a login: sent only under it.
    virtual QCoro::Task<Result<void>> updateResume(QString id, Resume resume, std::optional<ApiLogin> login = std::nullopt) = 0;
    // The login in place now (BaseApiClient::currentLogin).
    [[nodiscard]] virtual ApiLogin currentLogin() const = 0;
    // PATCH /api/resumes/<id> {title}
    virtual QCoro::Task<Result<void>> updateResumeTitle(QString id, QString title) = 0;
    // DELETE /api/resumes/<id>
    virtual QCoro::Task<Result<void>> deleteResume(QString id) = 0;

    // GET /api/interview/languages?locale=<locale>[&edge_node_id=<id> when non-empty]; a `data`
    // that is not an object is the format error "language catalog must be an object".
    virtual QCoro::Task<Result<InterviewLanguagesApiModel>> getInterviewLanguages(QString locale,
                                                                                  QString edgeNodeId) = 0;
    // GET /api/interview/model_tiers
    virtual QCoro::Task<Result<InterviewModelTiersResponseApiModel>> getInterviewModelTiers() = 0;
    // GET /api/interview/session/edge_nodes
    virtual QCoro::Task<Result<InterviewEdgeNodesResponseApiModel>> listInterviewEdgeNodes() = 0;
    // GET /api/interview/hotwords
    virtual QCoro::Task<Result<InterviewHotwordsResponseApiModel>> listInterviewHotwords() = 0;
    // PUT /api/interview/hotwords {items: [{text}, …]}
    virtual QCoro::Task<Result<InterviewHotwordsResponseApiModel>> replaceInterviewHotwords(QStringList texts) = 0;
    // POST /api/interview/hotwords/generate {resume_id, jd_analysis_attempt_id when given, apply: false}
    virtual QCoro::Task<Result<InterviewHotwordGenerationResponseApiModel>>
    generateInterviewHotwords(qint64 resumeId, std::optional<qint64> jdAnalysisAttemptId) = 0;

    // GET /api/user/profile: its integer `point`.
    virtual QCoro::Task<Result<qint64>> getUserBalance() = 0;

    // POST /api/interview/session/edge_prepare with the session query.
    virtual QCoro::Task<Result<InterviewEdgePrepareResponseApiModel>>
    prepareInterviewEdgeSession(InterviewCopilotSessionInitialSettingsApiModel model) = 0;
    // The session WebSocket: /api/interview/session/v2, or the edge address after edge prepare.
    virtual QCoro::Task<Result<WebSocketChannel>>
    startInterviewCopilotSession(InterviewCopilotSessionInitialSettingsApiModel model) = 0;

    // --- Knowledge base ----------------------------------------------------------------------------

    // GET /api/interview/qa_pairs?page=<page>, read strictly.
    virtual QCoro::Task<Result<GetQaPairsResponseApiModel>> getQaPairs(int page) = 0;
    // POST /api/interview/qa_pairs {pairs: [{q, a}, …]}: ids are never sent.
    virtual QCoro::Task<Result<void>> storeQaPairs(QList<QaPairApiModel> pairs) = 0;
    // PUT /api/interview/qa_pairs {id, q, a}
    virtual QCoro::Task<Result<void>> updateQaPair(QaPairApiModel pair) = 0;
    // DELETE /api/interview/qa_pairs {ids}
    virtual QCoro::Task<Result<void>> deleteQaPair(QStringList ids) = 0;
    // GET /api/interview/qa_pairs/limit: the capacity.
    virtual QCoro::Task<Result<qint64>> getNumberOfQaPairsLimit() = 0;
    // The file check (knowledgeImportFileProblem), then POST /api/interview/qa_pairs/import_uploads
    // {name, content_type, size}. A file that fails the check sends nothing.
    virtual QCoro::Task<Result<KnowledgeImportUploadTargetApiModel>> createKnowledgeImportUpload(KnowledgeImportFile file) = 0;
    // Streams `file` to `target` (see InterviewApiImpl). `onProgress` gets fractions from 0 to 1;
    // `cancellation` (optional, owned by the caller) stops the upload at any point.
    virtual QCoro::Task<Result<void>> uploadKnowledgeImportFile(KnowledgeImportUploadTargetApiModel target, KnowledgeImportFile file,
                                                                std::function<void(double)> onProgress,
                                                                QPointer<KnowledgeImportUploadCancellation> cancellation) = 0;
    // POST /api/interview/qa_pairs/import_batches {request_id, upload_refs}
    virtual QCoro::Task<Result<KnowledgeImportBatchApiModel>> createKnowledgeImportBatch(QString requestId, QStringList uploadRefs) = 0;
    // GET /api/interview/qa_pairs/import_batches?limit=<limit>[&status=<a,b,…> when any]
    virtual QCoro::Task<Result<KnowledgeImportBatchListApiModel>> listKnowledgeImportBatches(int limit, QStringList statuses) = 0;
    // GET /api/interview/qa_pairs/import_batches/<id>
    virtual QCoro::Task<Result<KnowledgeImportBatchApiModel>> getKnowledgeImportBatch(qint64 id) = 0;
    // POST /api/interview/qa_pairs/import_save_attempts {request_id, pairs: [{q, a}, …]}
    virtual QCoro::Task<Result<KnowledgeImportSaveAttemptApiModel>>
    createKnowledgeImportSaveAttempt(QString requestId, QList<KnowledgeImportCandidateApiModel> candidates) = 0;
    // GET /api/interview/qa_pairs/import_save_attempts/<id>
    virtual QCoro::Task<Result<KnowledgeImportSaveAttemptApiModel>> getKnowledgeImportSaveAttempt(qint64 id) = 0;

    // --- Written test ------------------------------------------------------------------------------

    // The image to a server-issued target, then the streamed answer. Nothing is sent before the
    // stream gets its listener; failures before the answer starts arrive as one error item.
    virtual StreamResponse<StreamMessageApiModel> getAnswerToWrittenTestQuestion(WrittenTestRequestApiModel request,
                                                                                 WrittenQuestionV3ImageUploadInput image) = 0;
};

} // namespace vq
