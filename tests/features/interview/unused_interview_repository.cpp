#include "unused_interview_repository.h"

namespace vq::test {

QCoro::Task<Result<ListThreads>> UnusedInterviewRepository::listResumes(int)
{
    co_return unused<ListThreads>();
}

QCoro::Task<Result<Thread>> UnusedInterviewRepository::getResume(QString)
{
    co_return unused<Thread>();
}

QCoro::Task<Result<QString>> UnusedInterviewRepository::createResume(QString, std::optional<ApiLogin>)
{
    co_return unused<QString>();
}

QCoro::Task<Result<void>> UnusedInterviewRepository::updateResume(QString, Resume, std::optional<ApiLogin>)
{
    co_return unused<void>();
}

QCoro::Task<Result<void>> UnusedInterviewRepository::updateResumeTitle(QString, QString)
{
    co_return unused<void>();
}

QCoro::Task<Result<void>> UnusedInterviewRepository::deleteResume(QString)
{
    co_return unused<void>();
}

QCoro::Task<Result<InterviewLanguageCatalogLoad>> UnusedInterviewRepository::getInterviewLanguages(QString, std::optional<QString>)
{
    co_return unused<InterviewLanguageCatalogLoad>();
}

QCoro::Task<Result<InterviewModelTierCatalog>> UnusedInterviewRepository::getInterviewModelTiers()
{
    co_return unused<InterviewModelTierCatalog>();
}

QCoro::Task<Result<QList<InterviewEdgeNode>>> UnusedInterviewRepository::listInterviewEdgeNodes()
{
    co_return unused<QList<InterviewEdgeNode>>();
}

QCoro::Task<Result<QList<InterviewHotword>>> UnusedInterviewRepository::listInterviewHotwords()
{
    co_return unused<QList<InterviewHotword>>();
}

QCoro::Task<Result<QList<InterviewHotword>>> UnusedInterviewRepository::replaceInterviewHotwords(QStringList)
{
    co_return unused<QList<InterviewHotword>>();
}

QCoro::Task<Result<InterviewHotwordGeneration>> UnusedInterviewRepository::generateInterviewHotwords(QString, std::optional<qint64>)
{
    co_return unused<InterviewHotwordGeneration>();
}

QCoro::Task<Result<qint64>> UnusedInterviewRepository::getUserBalance()
{
    co_return unused<qint64>();
}

QCoro::Task<Result<WebSocketChannel>> UnusedInterviewRepository::startInterviewCopilotSession(InterviewCopilotSessionSettings)
{
    co_return unused<WebSocketChannel>();
}

QCoro::Task<Result<GetQaPairsResponse>> UnusedInterviewRepository::getQaPairs(int)
{
    co_return unused<GetQaPairsResponse>();
}

QCoro::Task<Result<void>> UnusedInterviewRepository::storeQaPairs(QList<QaPair>)
{
    co_return unused<void>();
}

QCoro::Task<Result<void>> UnusedInterviewRepository::updateQaPair(QaPair)
{
    co_return unused<void>();
}

QCoro::Task<Result<void>> UnusedInterviewRepository::deleteQaPair(QStringList)
{
    co_return unused<void>();
}

QCoro::Task<Result<qint64>> UnusedInterviewRepository::getNumberOfQaPairsLimit()
{
    co_return unused<qint64>();
}

QCoro::Task<Result<KnowledgeImportUploadTarget>> UnusedInterviewRepository::createKnowledgeImportUpload(KnowledgeImportFile)
{
    co_return unused<KnowledgeImportUploadTarget>();
}

QCoro::Task<Result<void>> UnusedInterviewRepository::uploadKnowledgeImportFile(
    KnowledgeImportUploadTarget, KnowledgeImportFile, std::function<void(double)>, QPointer<KnowledgeImportUploadCancellation>)
{
    co_return unused<void>();
}

QCoro::Task<Result<KnowledgeImportBatch>> UnusedInterviewRepository::createKnowledgeImportBatch(QString, QStringList)
{
    co_return unused<KnowledgeImportBatch>();
}

QCoro::Task<Result<QList<KnowledgeImportBatch>>> UnusedInterviewRepository::listKnowledgeImportBatches(
    int, QList<KnowledgeImportBatchStatus>)
{
    co_return unused<QList<KnowledgeImportBatch>>();
}

QCoro::Task<Result<KnowledgeImportBatch>> UnusedInterviewRepository::getKnowledgeImportBatch(qint64)
{
    co_return unused<KnowledgeImportBatch>();
}

QCoro::Task<Result<KnowledgeImportSaveAttempt>> UnusedInterviewRepository::createKnowledgeImportSaveAttempt(
    QString, QList<KnowledgeImportCandidate>)
{
    co_return unused<KnowledgeImportSaveAttempt>();
}

QCoro::Task<Result<KnowledgeImportSaveAttempt>> UnusedInterviewRepository::getKnowledgeImportSaveAttempt(qint64)
{
    co_return unused<KnowledgeImportSaveAttempt>();
}

} // namespace vq::test
