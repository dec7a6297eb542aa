#pragma once

#include "interview_language_catalog_repository.h"
#include "interview_repository.h"

#include "api/api_origin.h"
#include "interview/api/interview_api.h"
#include "storage/preferences_store.h"
#include "utils/clock.h"

#include <memory>

namespace vq {

// The interview repository over the interview API. Stateless apart from the language catalog
// repository it creates with the same API. Errors of the API come back as the same error value;
// a resume summary without any id fails its call (a page: the whole page) with the error value
// FormatException "Resume response is missing id".
class InterviewRepositoryImpl final : public InterviewRepository
{
public:
    // `origin` names the API origin inside the language catalog cache keys.
    InterviewRepositoryImpl(InterviewApi &api, const ApiOrigin &origin, PreferencesStore &store, Clock &clock,
                            std::shared_ptr<InterviewLanguageCatalogCacheState> catalogState =
                                InterviewLanguageCatalogCacheState::processWide());

    QCoro::Task<Result<ListThreads>> listResumes(int page) override;
    QCoro::Task<Result<Thread>> getResume(QString resumeId) override;
    QCoro::Task<Result<QString>> createResume(QString title, std::optional<ApiLogin> login = std::nullopt) override;
    QCoro::Task<Result<void>> updateResume(QString resumeId, Resume resume, std::optional<ApiLogin> login = std::nullopt) override;
    [[nodiscard]] ApiLogin currentLogin() const override { return m_api.currentLogin(); }
    QCoro::Task<Result<void>> updateResumeTitle(QString resumeId, QString title) override;
    QCoro::Task<Result<void>> deleteResume(QString resumeId) override;

    QCoro::Task<Result<InterviewLanguageCatalogLoad>> getInterviewLanguages(QString locale,
                                                                           std::optional<QString> edgeNodeId) override;
    QCoro::Task<Result<InterviewModelTierCatalog>> getInterviewModelTiers() override;
    QCoro::Task<Result<QList<InterviewEdgeNode>>> listInterviewEdgeNodes() override;
    QCoro::Task<Result<QList<InterviewHotword>>> listInterviewHotwords() override;
    QCoro::Task<Result<QList<InterviewHotword>>> replaceInterviewHotwords(QStringList texts) override;
    QCoro::Task<Result<InterviewHotwordGeneration>> generateInterviewHotwords(
        QString resumeId, std::optional<qint64> jdAnalysisAttemptId) override;
    QCoro::Task<Result<qint64>> getUserBalance() override;

    [[nodiscard]] QString encodeInterviewCopilotInSessionSettings(
        const InterviewCopilotInSessionSettings &settings) const override;
    QCoro::Task<Result<WebSocketChannel>> startInterviewCopilotSession(InterviewCopilotSessionSettings settings) override;

    QCoro::Task<Result<GetQaPairsResponse>> getQaPairs(int page) override;
    QCoro::Task<Result<void>> storeQaPairs(QList<QaPair> pairs) override;
    QCoro::Task<Result<void>> updateQaPair(QaPair pair) override;
    QCoro::Task<Result<void>> deleteQaPair(QStringList ids) override;
    QCoro::Task<Result<qint64>> getNumberOfQaPairsLimit() override;
    QCoro::Task<Result<KnowledgeImportUploadTarget>> createKnowledgeImportUpload(KnowledgeImportFile file) override;
    QCoro::Task<Result<void>> uploadKnowledgeImportFile(KnowledgeImportUploadTarget target, KnowledgeImportFile file,
                                                        std::function<void(double)> onProgress,
                                                        QPointer<KnowledgeImportUploadCancellation> cancellation) override;
    QCoro::Task<Result<KnowledgeImportBatch>> createKnowledgeImportBatch(QString requestId, QStringList uploadRefs) override;
    QCoro::Task<Result<QList<KnowledgeImportBatch>>> listKnowledgeImportBatches(int limit,
                                                                              QList<KnowledgeImportBatchStatus> statuses) override;
    QCoro::Task<Result<KnowledgeImportBatch>> getKnowledgeImportBatch(qint64 id) override;
    QCoro::Task<Result<KnowledgeImportSaveAttempt>> createKnowledgeImportSaveAttempt(QString requestId,
                                                                                   QList<KnowledgeImportCandidate> candidates) override;
    QCoro::Task<Result<KnowledgeImportSaveAttempt>> getKnowledgeImportSaveAttempt(qint64 id) override;

    StreamResponse<StreamMessage> getAnswerToWrittenTestQuestion(WrittenTestRequest request) override;

private:
    InterviewApi &m_api;
    InterviewLanguageCatalogRepository m_languageCatalog;
};

} // namespace vq
