#pragma once

// An interview repository whose every call fails: the base of doubles that answer only the few
// calls their test or benchmark makes.

#include "interview/data/interview_repository.h"
#include "utils/exceptions.h"

#include <exception>

namespace vq::test {

class UnusedInterviewRepository : public InterviewRepository
{
public:
    QCoro::Task<Result<ListThreads>> listResumes(int) override;
    QCoro::Task<Result<Thread>> getResume(QString) override;
    QCoro::Task<Result<QString>> createResume(QString, std::optional<ApiLogin> = std::nullopt) override;
    QCoro::Task<Result<void>> updateResume(QString, Resume, std::optional<ApiLogin> = std::nullopt) override;
    [[nodiscard]] ApiLogin currentLogin() const override { return {}; }
    QCoro::Task<Result<void>> updateResumeTitle(QString, QString) override;
    QCoro::Task<Result<void>> deleteResume(QString) override;

    QCoro::Task<Result<InterviewLanguageCatalogLoad>> getInterviewLanguages(QString, std::optional<QString>) override;
    QCoro::Task<Result<InterviewModelTierCatalog>> getInterviewModelTiers() override;
    QCoro::Task<Result<QList<InterviewEdgeNode>>> listInterviewEdgeNodes() override;
    QCoro::Task<Result<QList<InterviewHotword>>> listInterviewHotwords() override;
    QCoro::Task<Result<QList<InterviewHotword>>> replaceInterviewHotwords(QStringList) override;
    QCoro::Task<Result<InterviewHotwordGeneration>> generateInterviewHotwords(QString, std::optional<qint64>) override;
    QCoro::Task<Result<qint64>> getUserBalance() override;

    [[nodiscard]] QString encodeInterviewCopilotInSessionSettings(const InterviewCopilotInSessionSettings &) const override { return {}; }
    QCoro::Task<Result<WebSocketChannel>> startInterviewCopilotSession(InterviewCopilotSessionSettings) override;

    QCoro::Task<Result<GetQaPairsResponse>> getQaPairs(int) override;
    QCoro::Task<Result<void>> storeQaPairs(QList<QaPair>) override;
    QCoro::Task<Result<void>> updateQaPair(QaPair) override;
    QCoro::Task<Result<void>> deleteQaPair(QStringList) override;
    QCoro::Task<Result<qint64>> getNumberOfQaPairsLimit() override;
    QCoro::Task<Result<KnowledgeImportUploadTarget>> createKnowledgeImportUpload(KnowledgeImportFile) override;
    QCoro::Task<Result<void>> uploadKnowledgeImportFile(KnowledgeImportUploadTarget, KnowledgeImportFile, std::function<void(double)>,
                                                        QPointer<KnowledgeImportUploadCancellation>) override;
    QCoro::Task<Result<KnowledgeImportBatch>> createKnowledgeImportBatch(QString, QStringList) override;
    QCoro::Task<Result<QList<KnowledgeImportBatch>>> listKnowledgeImportBatches(int, QList<KnowledgeImportBatchStatus>) override;
    QCoro::Task<Result<KnowledgeImportBatch>> getKnowledgeImportBatch(qint64) override;
    QCoro::Task<Result<KnowledgeImportSaveAttempt>> createKnowledgeImportSaveAttempt(QString, QList<KnowledgeImportCandidate>) override;
    QCoro::Task<Result<KnowledgeImportSaveAttempt>> getKnowledgeImportSaveAttempt(qint64) override;

    StreamResponse<StreamMessage> getAnswerToWrittenTestQuestion(WrittenTestRequest) override
    {
        auto [controller, stream] = StreamController<StreamMessage>::create();
        controller.addError(std::make_exception_ptr(StateException(QStringLiteral("unused"))));
        controller.close();
        return {stream, [] {}};
    }

protected:
    template<typename T>
    static Result<T> unused()
    {
        return Result<T>::error(StateException(QStringLiteral("unused")));
    }
};

} // namespace vq::test
