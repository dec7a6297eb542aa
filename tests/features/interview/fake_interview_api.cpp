#include "fake_interview_api.h"

namespace vq::test {

QCoro::Task<Result<InterviewLanguagesApiModel>> FakeInterviewApi::getInterviewLanguages(QString locale, QString edgeNodeId)
{
    auto call = std::make_shared<PendingLanguagesCall>();
    call->locale = locale;
    call->edgeNodeId = edgeNodeId;
    languageCalls.append(call);
    if (autoLanguages) {
        call->answer(autoLanguages(locale, edgeNodeId));
    }
    if (!call->answered) {
        co_await qCoro(call.get(), &PendingLanguagesCall::done);
    }
    co_return *call->result;
}

QCoro::Task<Result<ListResumesResponseApiModel>> FakeInterviewApi::listResumes(int)
{
    co_return unused<ListResumesResponseApiModel>();
}

QCoro::Task<Result<ThreadApiModel>> FakeInterviewApi::getResume(QString)
{
    co_return unused<ThreadApiModel>();
}

QCoro::Task<Result<ThreadApiModel>> FakeInterviewApi::createResume(QString, std::optional<ApiLogin>)
{
    co_return unused<ThreadApiModel>();
}

QCoro::Task<Result<void>> FakeInterviewApi::updateResume(QString, Resume, std::optional<ApiLogin>)
{
    co_return unused<void>();
}

QCoro::Task<Result<void>> FakeInterviewApi::updateResumeTitle(QString, QString)
{
    co_return unused<void>();
}

QCoro::Task<Result<void>> FakeInterviewApi::deleteResume(QString)
{
    co_return unused<void>();
}

QCoro::Task<Result<InterviewModelTiersResponseApiModel>> FakeInterviewApi::getInterviewModelTiers()
{
    co_return unused<InterviewModelTiersResponseApiModel>();
}

QCoro::Task<Result<InterviewEdgeNodesResponseApiModel>> FakeInterviewApi::listInterviewEdgeNodes()
{
    co_return unused<InterviewEdgeNodesResponseApiModel>();
}

QCoro::Task<Result<InterviewHotwordsResponseApiModel>> FakeInterviewApi::listInterviewHotwords()
{
    co_return unused<InterviewHotwordsResponseApiModel>();
}

QCoro::Task<Result<InterviewHotwordsResponseApiModel>> FakeInterviewApi::replaceInterviewHotwords(QStringList)
{
    co_return unused<InterviewHotwordsResponseApiModel>();
}

QCoro::Task<Result<InterviewHotwordGenerationResponseApiModel>> FakeInterviewApi::generateInterviewHotwords(qint64, std::optional<qint64>)
{
    co_return unused<InterviewHotwordGenerationResponseApiModel>();
}

QCoro::Task<Result<qint64>> FakeInterviewApi::getUserBalance()
{
    co_return unused<qint64>();
}

QCoro::Task<Result<InterviewEdgePrepareResponseApiModel>> FakeInterviewApi::prepareInterviewEdgeSession(
    InterviewCopilotSessionInitialSettingsApiModel)
{
    co_return unused<InterviewEdgePrepareResponseApiModel>();
}

QCoro::Task<Result<WebSocketChannel>> FakeInterviewApi::startInterviewCopilotSession(InterviewCopilotSessionInitialSettingsApiModel)
{
    co_return unused<WebSocketChannel>();
}

QCoro::Task<Result<GetQaPairsResponseApiModel>> FakeInterviewApi::getQaPairs(int)
{
    co_return unused<GetQaPairsResponseApiModel>();
}

QCoro::Task<Result<void>> FakeInterviewApi::storeQaPairs(QList<QaPairApiModel>)
{
    co_return unused<void>();
}

QCoro::Task<Result<void>> FakeInterviewApi::updateQaPair(QaPairApiModel)
{
    co_return unused<void>();
}

QCoro::Task<Result<void>> FakeInterviewApi::deleteQaPair(QStringList)
{
    co_return unused<void>();
}

QCoro::Task<Result<qint64>> FakeInterviewApi::getNumberOfQaPairsLimit()
{
    co_return unused<qint64>();
}

QCoro::Task<Result<KnowledgeImportUploadTargetApiModel>> FakeInterviewApi::createKnowledgeImportUpload(KnowledgeImportFile)
{
    co_return unused<KnowledgeImportUploadTargetApiModel>();
}

QCoro::Task<Result<void>> FakeInterviewApi::uploadKnowledgeImportFile(
    KnowledgeImportUploadTargetApiModel, KnowledgeImportFile, std::function<void(double)>, QPointer<KnowledgeImportUploadCancellation>)
{
    co_return unused<void>();
}

QCoro::Task<Result<KnowledgeImportBatchApiModel>> FakeInterviewApi::createKnowledgeImportBatch(QString, QStringList)
{
    co_return unused<KnowledgeImportBatchApiModel>();
}

QCoro::Task<Result<KnowledgeImportBatchListApiModel>> FakeInterviewApi::listKnowledgeImportBatches(int, QStringList)
{
    co_return unused<KnowledgeImportBatchListApiModel>();
}

QCoro::Task<Result<KnowledgeImportBatchApiModel>> FakeInterviewApi::getKnowledgeImportBatch(qint64)
{
    co_return unused<KnowledgeImportBatchApiModel>();
}

QCoro::Task<Result<KnowledgeImportSaveAttemptApiModel>> FakeInterviewApi::createKnowledgeImportSaveAttempt(
    QString, QList<KnowledgeImportCandidateApiModel>)
{
    co_return unused<KnowledgeImportSaveAttemptApiModel>();
}

QCoro::Task<Result<KnowledgeImportSaveAttemptApiModel>> FakeInterviewApi::getKnowledgeImportSaveAttempt(qint64)
{
    co_return unused<KnowledgeImportSaveAttemptApiModel>();
}

} // namespace vq::test
