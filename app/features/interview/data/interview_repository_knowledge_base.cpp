// The knowledge-base and written-test operations of the interview repository.

#include "interview_repository_impl.h"
#include "knowledge_base_mappers.h"

#include "interview/api/written_question_api_model.h"

namespace vq {

namespace {

// Awaits `call` and converts its value; what the conversion raises (an unknown status) becomes
// the Error of the operation.
template<typename Wire, typename Convert>
auto mappedOrError(QCoro::Task<Result<Wire>> call, Convert convert) -> QCoro::Task<Result<std::invoke_result_t<Convert, const Wire &>>>
{
    using Domain = std::invoke_result_t<Convert, const Wire &>;
    // no object to guard: only the answer and the converter, the task's own, are read after it
    const Result<Wire> wire = co_await std::move(call);
    if (wire.isError()) {
        co_return Result<Domain>::error(wire.error());
    }
    co_return catchingResult<Domain>([&] { return convert(wire.value()); });
}

} // namespace

QCoro::Task<Result<GetQaPairsResponse>> InterviewRepositoryImpl::getQaPairs(int page)
{
    return mappedOrError(m_api.getQaPairs(page), [](const GetQaPairsResponseApiModel &model) { return toDomain(model); });
}

QCoro::Task<Result<void>> InterviewRepositoryImpl::storeQaPairs(QList<QaPair> pairs)
{
    QList<QaPairApiModel> models;
    for (const QaPair &pair : std::as_const(pairs)) {
        models.append(toApi(pair));
    }
    return m_api.storeQaPairs(std::move(models));
}

QCoro::Task<Result<void>> InterviewRepositoryImpl::updateQaPair(QaPair pair)
{
    return m_api.updateQaPair(toApi(pair));
}

QCoro::Task<Result<void>> InterviewRepositoryImpl::deleteQaPair(QStringList ids)
{
    return m_api.deleteQaPair(std::move(ids));
}

QCoro::Task<Result<qint64>> InterviewRepositoryImpl::getNumberOfQaPairsLimit()
{
    return m_api.getNumberOfQaPairsLimit();
}

QCoro::Task<Result<KnowledgeImportUploadTarget>> InterviewRepositoryImpl::createKnowledgeImportUpload(KnowledgeImportFile file)
{
    return mappedOrError(m_api.createKnowledgeImportUpload(std::move(file)),
                         [](const KnowledgeImportUploadTargetApiModel &model) { return toDomain(model); });
}

QCoro::Task<Result<void>> InterviewRepositoryImpl::uploadKnowledgeImportFile(KnowledgeImportUploadTarget target, KnowledgeImportFile file,
                                                                             std::function<void(double)> onProgress,
                                                                             QPointer<KnowledgeImportUploadCancellation> cancellation)
{
    return m_api.uploadKnowledgeImportFile(toApi(target), std::move(file), std::move(onProgress), std::move(cancellation));
}

QCoro::Task<Result<KnowledgeImportBatch>> InterviewRepositoryImpl::createKnowledgeImportBatch(QString requestId, QStringList uploadRefs)
{
    return mappedOrError(m_api.createKnowledgeImportBatch(std::move(requestId), std::move(uploadRefs)),
                         [](const KnowledgeImportBatchApiModel &model) { return toDomain(model); });
}

QCoro::Task<Result<QList<KnowledgeImportBatch>>> InterviewRepositoryImpl::listKnowledgeImportBatches(int limit,
                                                                                                   QList<KnowledgeImportBatchStatus> statuses)
{
    QStringList names;
    for (const KnowledgeImportBatchStatus status : std::as_const(statuses)) {
        names.append(knowledgeImportStatusName(status));
    }
    return mappedOrError(m_api.listKnowledgeImportBatches(limit, names), [](const KnowledgeImportBatchListApiModel &model) {
        QList<KnowledgeImportBatch> batches;
        for (const auto &batch : model.items) {
            batches.append(toDomain(batch));
        }
        return batches;
    });
}

QCoro::Task<Result<KnowledgeImportBatch>> InterviewRepositoryImpl::getKnowledgeImportBatch(qint64 id)
{
    return mappedOrError(m_api.getKnowledgeImportBatch(id), [](const KnowledgeImportBatchApiModel &model) { return toDomain(model); });
}

QCoro::Task<Result<KnowledgeImportSaveAttempt>> InterviewRepositoryImpl::createKnowledgeImportSaveAttempt(
    QString requestId, QList<KnowledgeImportCandidate> candidates)
{
    QList<KnowledgeImportCandidateApiModel> models;
    for (const auto &candidate : std::as_const(candidates)) {
        models.append(toApi(candidate));
    }
    return mappedOrError(m_api.createKnowledgeImportSaveAttempt(std::move(requestId), std::move(models)),
                         [](const KnowledgeImportSaveAttemptApiModel &model) { return toDomain(model); });
}

QCoro::Task<Result<KnowledgeImportSaveAttempt>> InterviewRepositoryImpl::getKnowledgeImportSaveAttempt(qint64 id)
{
    return mappedOrError(m_api.getKnowledgeImportSaveAttempt(id),
                         [](const KnowledgeImportSaveAttemptApiModel &model) { return toDomain(model); });
}

StreamResponse<StreamMessage> InterviewRepositoryImpl::getAnswerToWrittenTestQuestion(WrittenTestRequest request)
{
    const WrittenQuestionV3ImageUploadInput image = WrittenQuestionV3ImageUploadInput::fromImage(request.image);
    return m_api.getAnswerToWrittenTestQuestion(WrittenTestRequestApiModel::fromDomain(request), image)
        .map([](const StreamMessageApiModel &item) { return item.toDomain(); });
}

} // namespace vq
