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
    QCoro::Task<Result<ListThreads>> listResumes(int) override { co_return unused<ListThreads>(); }
    QCoro::Task<Result<Thread>> getResume(QString) override { co_return unused<Thread>(); }
    QCoro::Task<Result<QString>> createResume(QString) override { co_return unused<QString>(); }
    QCoro::Task<Result<void>> updateResume(QString, Resume) override { co_return unused<void>(); }
    QCoro::Task<Result<void>> updateResumeTitle(QString, QString) override { co_return unused<void>(); }
    QCoro::Task<Result<void>> deleteResume(QString) override { co_return unused<void>(); }

    QCoro::Task<Result<InterviewLanguageCatalogLoad>> getInterviewLanguages(QString, std::optional<QString>) override
    {
        co_return unused<InterviewLanguageCatalogLoad>();
    }
    QCoro::Task<Result<InterviewModelTierCatalog>> getInterviewModelTiers() override { co_return unused<InterviewModelTierCatalog>(); }
    QCoro::Task<Result<QList<InterviewEdgeNode>>> listInterviewEdgeNodes() override { co_return unused<QList<InterviewEdgeNode>>(); }
    QCoro::Task<Result<QList<InterviewHotword>>> listInterviewHotwords() override { co_return unused<QList<InterviewHotword>>(); }
    QCoro::Task<Result<QList<InterviewHotword>>> replaceInterviewHotwords(QStringList) override
    {
        co_return unused<QList<InterviewHotword>>();
    }
    QCoro::Task<Result<InterviewHotwordGeneration>> generateInterviewHotwords(QString, std::optional<qint64>) override
    {
        co_return unused<InterviewHotwordGeneration>();
    }
    QCoro::Task<Result<qint64>> getUserBalance() override { co_return unused<qint64>(); }

    [[nodiscard]] QString encodeInterviewCopilotInSessionSettings(const InterviewCopilotInSessionSettings &) const override { return {}; }
    QCoro::Task<Result<WebSocketChannel>> startInterviewCopilotSession(InterviewCopilotSessionSettings) override
    {
        co_return unused<WebSocketChannel>();
    }

    QCoro::Task<Result<GetQaPairsResponse>> getQaPairs(int) override { co_return unused<GetQaPairsResponse>(); }
    QCoro::Task<Result<void>> storeQaPairs(QList<QaPair>) override { co_return unused<void>(); }
    QCoro::Task<Result<void>> updateQaPair(QaPair) override { co_return unused<void>(); }
    QCoro::Task<Result<void>> deleteQaPair(QStringList) override { co_return unused<void>(); }
    QCoro::Task<Result<qint64>> getNumberOfQaPairsLimit() override { co_return unused<qint64>(); }
    QCoro::Task<Result<KnowledgeImportUploadTarget>> createKnowledgeImportUpload(KnowledgeImportFile) override
    {
        co_return unused<KnowledgeImportUploadTarget>();
    }
    QCoro::Task<Result<void>> uploadKnowledgeImportFile(KnowledgeImportUploadTarget, KnowledgeImportFile, std::function<void(double)>,
                                                        QPointer<KnowledgeImportUploadCancellation>) override
    {
        co_return unused<void>();
    }
    QCoro::Task<Result<KnowledgeImportBatch>> createKnowledgeImportBatch(QString, QStringList) override { co_return unused<KnowledgeImportBatch>(); }
    QCoro::Task<Result<QList<KnowledgeImportBatch>>> listKnowledgeImportBatches(int, QList<KnowledgeImportBatchStatus>) override
    {
        co_return unused<QList<KnowledgeImportBatch>>();
    }
    QCoro::Task<Result<KnowledgeImportBatch>> getKnowledgeImportBatch(qint64) override { co_return unused<KnowledgeImportBatch>(); }
    QCoro::Task<Result<KnowledgeImportSaveAttempt>> createKnowledgeImportSaveAttempt(QString, QList<KnowledgeImportCandidate>) override
    {
        co_return unused<KnowledgeImportSaveAttempt>();
    }
    QCoro::Task<Result<KnowledgeImportSaveAttempt>> getKnowledgeImportSaveAttempt(qint64) override
    {
        co_return unused<KnowledgeImportSaveAttempt>();
    }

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
