#pragma once

#include "api/api_client.h"
#include "interview/domain/interview_copilot_in_session_settings.h"
#include "interview/domain/interview_copilot_session_settings.h"
#include "interview/domain/interview_edge_node.h"
#include "interview/domain/interview_hotword.h"
#include "interview/domain/interview_language_catalog.h"
#include "interview/domain/interview_model_tier.h"
#include "interview/domain/knowledge_base.h"
#include "interview/domain/written_test.h"
#include "interview/domain/resume.h"
#include "interview/domain/resume_summary.h"
#include "utils/result.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vq {

// The one gateway of the view models and the session coordinator to the interview data of the
// cloud. Converts domain records to wire records on the way out and back on the way in, and passes
// every failure up as an Error value (the same error object the API produced).
class InterviewRepository
{
public:
    virtual ~InterviewRepository() = default;

    virtual QCoro::Task<Result<ListThreads>> listResumes(int page) = 0;
    virtual QCoro::Task<Result<Thread>> getResume(QString resumeId) = 0;
    // The id of the created resume. With a login, each of these is sent only under it: once another
    // is in place (signed out, or in as another account), Error(ApiLoginChangedException) and
    // nothing is sent.
    virtual QCoro::Task<Result<QString>> createResume(QString title, std::optional<ApiLogin> login = std::nullopt) = 0;
    virtual QCoro::Task<Result<void>> updateResume(QString resumeId, Resume resume, std::optional<ApiLogin> login = std::nullopt) = 0;
    // The login in place now, to bind the later steps of a write to the account that began it.
    [[nodiscard]] virtual ApiLogin currentLogin() const = 0;
    virtual QCoro::Task<Result<void>> updateResumeTitle(QString resumeId, QString title) = 0;
    virtual QCoro::Task<Result<void>> deleteResume(QString resumeId) = 0;

    // Handed to the language catalog repository.
    virtual QCoro::Task<Result<InterviewLanguageCatalogLoad>> getInterviewLanguages(
        QString locale, std::optional<QString> edgeNodeId) = 0;
    virtual QCoro::Task<Result<InterviewModelTierCatalog>> getInterviewModelTiers() = 0;
    virtual QCoro::Task<Result<QList<InterviewEdgeNode>>> listInterviewEdgeNodes() = 0;
    virtual QCoro::Task<Result<QList<InterviewHotword>>> listInterviewHotwords() = 0;
    // The stored list as the server returns it.
    virtual QCoro::Task<Result<QList<InterviewHotword>>> replaceInterviewHotwords(QStringList texts) = 0;
    // The resume id must be a positive integer ("resumeId must be a positive integer: " + the text
    // otherwise, and nothing is sent).
    virtual QCoro::Task<Result<InterviewHotwordGeneration>> generateInterviewHotwords(
        QString resumeId, std::optional<qint64> jdAnalysisAttemptId) = 0;
    virtual QCoro::Task<Result<qint64>> getUserBalance() = 0;

    // The JSON text of one in-session settings message.
    [[nodiscard]] virtual QString encodeInterviewCopilotInSessionSettings(
        const InterviewCopilotInSessionSettings &settings) const = 0;
    // An open session WebSocket. Throws StateException "Interview model tier has not been loaded"
    // when the settings have no model tier; a language rejection of the service becomes
    // Error(InterviewLanguageRejectedException).
    virtual QCoro::Task<Result<WebSocketChannel>> startInterviewCopilotSession(
        InterviewCopilotSessionSettings settings) = 0;

    // --- Knowledge base ----------------------------------------------------------------------------
    // The request ids are the caller's: a new UUID v4 text per import batch and per save attempt.
    // An unknown batch or save status is Error(FormatException "Unsupported knowledge import
    // status: …" / "Unsupported knowledge import save status: …").

    virtual QCoro::Task<Result<GetQaPairsResponse>> getQaPairs(int page) = 0;
    // Stores new pairs; their ids are not sent.
    virtual QCoro::Task<Result<void>> storeQaPairs(QList<QaPair> pairs) = 0;
    virtual QCoro::Task<Result<void>> updateQaPair(QaPair pair) = 0;
    virtual QCoro::Task<Result<void>> deleteQaPair(QStringList ids) = 0;
    virtual QCoro::Task<Result<qint64>> getNumberOfQaPairsLimit() = 0;
    virtual QCoro::Task<Result<KnowledgeImportUploadTarget>> createKnowledgeImportUpload(KnowledgeImportFile file) = 0;
    virtual QCoro::Task<Result<void>> uploadKnowledgeImportFile(KnowledgeImportUploadTarget target, KnowledgeImportFile file,
                                                                std::function<void(double)> onProgress,
                                                                QPointer<KnowledgeImportUploadCancellation> cancellation) = 0;
    virtual QCoro::Task<Result<KnowledgeImportBatch>> createKnowledgeImportBatch(QString requestId, QStringList uploadRefs) = 0;
    virtual QCoro::Task<Result<QList<KnowledgeImportBatch>>> listKnowledgeImportBatches(
        int limit, QList<KnowledgeImportBatchStatus> statuses) = 0;
    virtual QCoro::Task<Result<KnowledgeImportBatch>> getKnowledgeImportBatch(qint64 id) = 0;
    virtual QCoro::Task<Result<KnowledgeImportSaveAttempt>> createKnowledgeImportSaveAttempt(
        QString requestId, QList<KnowledgeImportCandidate> candidates) = 0;
    virtual QCoro::Task<Result<KnowledgeImportSaveAttempt>> getKnowledgeImportSaveAttempt(qint64 id) = 0;

    // --- Written test ------------------------------------------------------------------------------

    // One question's answer as a cancellable stream; failures arrive as error items in it.
    virtual StreamResponse<StreamMessage> getAnswerToWrittenTestQuestion(WrittenTestRequest request) = 0;
};

} // namespace vq
