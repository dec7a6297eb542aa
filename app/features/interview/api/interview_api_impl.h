#pragma once

#include "api/api_client.h"
#include "interview_api.h"

namespace vq {

// The interview API over the app's one BaseApiClient. Every REST reply's `data` is read by the
// wire record's reader: an absent or null `data` is read as null, so a reader that needs an object
// fails; whatever a reader throws becomes the Error of the call.
class InterviewApiImpl : public InterviewApi
{
public:
    static inline const QString sessionPath = QStringLiteral("/api/interview/session/v2");
    static inline const QString edgePreparePath = QStringLiteral("/api/interview/session/edge_prepare");

    explicit InterviewApiImpl(BaseApiClient &client);

    QCoro::Task<Result<ListResumesResponseApiModel>> listResumes(int page) override;
    QCoro::Task<Result<ThreadApiModel>> getResume(QString id) override;
    QCoro::Task<Result<ThreadApiModel>> createResume(QString title, std::optional<ApiLogin> login = std::nullopt) override;
    QCoro::Task<Result<void>> updateResume(QString id, Resume resume, std::optional<ApiLogin> login = std::nullopt) override;
    [[nodiscard]] ApiLogin currentLogin() const override { return m_client.currentLogin(); }
    QCoro::Task<Result<void>> updateResumeTitle(QString id, QString title) override;
    QCoro::Task<Result<void>> deleteResume(QString id) override;

    QCoro::Task<Result<InterviewLanguagesApiModel>> getInterviewLanguages(QString locale, QString edgeNodeId) override;
    QCoro::Task<Result<InterviewModelTiersResponseApiModel>> getInterviewModelTiers() override;
    QCoro::Task<Result<InterviewEdgeNodesResponseApiModel>> listInterviewEdgeNodes() override;
    QCoro::Task<Result<InterviewHotwordsResponseApiModel>> listInterviewHotwords() override;
    QCoro::Task<Result<InterviewHotwordsResponseApiModel>> replaceInterviewHotwords(QStringList texts) override;
    QCoro::Task<Result<InterviewHotwordGenerationResponseApiModel>>
    generateInterviewHotwords(qint64 resumeId, std::optional<qint64> jdAnalysisAttemptId) override;

    QCoro::Task<Result<qint64>> getUserBalance() override;

    QCoro::Task<Result<InterviewEdgePrepareResponseApiModel>>
    prepareInterviewEdgeSession(InterviewCopilotSessionInitialSettingsApiModel model) override;
    QCoro::Task<Result<WebSocketChannel>>
    startInterviewCopilotSession(InterviewCopilotSessionInitialSettingsApiModel model) override;

    QCoro::Task<Result<GetQaPairsResponseApiModel>> getQaPairs(int page) override;
    QCoro::Task<Result<void>> storeQaPairs(QList<QaPairApiModel> pairs) override;
    QCoro::Task<Result<void>> updateQaPair(QaPairApiModel pair) override;
    QCoro::Task<Result<void>> deleteQaPair(QStringList ids) override;
    QCoro::Task<Result<qint64>> getNumberOfQaPairsLimit() override;
    QCoro::Task<Result<KnowledgeImportUploadTargetApiModel>> createKnowledgeImportUpload(KnowledgeImportFile file) override;
    // The file check; the size against the target's `max_bytes` (FormatException "Knowledge import
    // file (<size> bytes) exceeds the signed upload limit (<max> bytes)"); an upload address that
    // is neither https nor http to loopback is refused (FormatException), nothing sent. Then the
    // file streams to the target with a fresh network client, its method ("PUT" when blank) and
    // exactly its headers plus "content-type" (the file's) unless a target header of that name
    // exists; a fixed Content-Length, no API header, no authorization. Progress: 0.0, the fraction
    // after each 64 KiB piece, then 1.0 on success. A status outside 200-299 is
    // KnowledgeImportUploadException "knowledge import upload failed: <status>"; a cancelled
    // upload is KnowledgeImportUploadCancelledException whatever else failed meanwhile. The
    // target's headers (signed values) are never logged.
    QCoro::Task<Result<void>> uploadKnowledgeImportFile(KnowledgeImportUploadTargetApiModel target, KnowledgeImportFile file,
                                                        std::function<void(double)> onProgress,
                                                        QPointer<KnowledgeImportUploadCancellation> cancellation) override;
    QCoro::Task<Result<KnowledgeImportBatchApiModel>> createKnowledgeImportBatch(QString requestId, QStringList uploadRefs) override;
    QCoro::Task<Result<KnowledgeImportBatchListApiModel>> listKnowledgeImportBatches(int limit, QStringList statuses) override;
    QCoro::Task<Result<KnowledgeImportBatchApiModel>> getKnowledgeImportBatch(qint64 id) override;
    QCoro::Task<Result<KnowledgeImportSaveAttemptApiModel>>
    createKnowledgeImportSaveAttempt(QString requestId, QList<KnowledgeImportCandidateApiModel> candidates) override;
    QCoro::Task<Result<KnowledgeImportSaveAttemptApiModel>> getKnowledgeImportSaveAttempt(qint64 id) override;

    StreamResponse<StreamMessageApiModel> getAnswerToWrittenTestQuestion(WrittenTestRequestApiModel request,
                                                                         WrittenQuestionV3ImageUploadInput image) override;
    // An edge node's session address as the server names it: absolute wss, or ws to this machine.
    [[nodiscard]] static bool isAllowedEdgeWebSocketUrl(const QString &text);

    // The session query of `model`: its members as texts, without edge_node_id and edge_region
    // unless `keepEdgeKeys`, and audio_protocol "framed-v1" in doubleStream.
    [[nodiscard]] static QueryParams interviewSessionQueryParams(const InterviewCopilotSessionInitialSettingsApiModel &model,
                                                                 bool keepEdgeKeys);

    // "/api/resumes/" + the id as one percent-encoded path segment. Throws FormatException for an
    // id that would name another resource (empty, "." or "..").
    [[nodiscard]] static QString resumePath(const QString &id);

private:
    BaseApiClient &m_client;
};

} // namespace vq
