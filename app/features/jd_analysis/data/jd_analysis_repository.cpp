#include "jd_analysis_repository.h"

namespace vq {

namespace {

template<typename D, typename A>
Result<D> mapped(const Result<A> &outcome)
{
    if (outcome.isError()) {
        return Result<D>::error(outcome.error());
    }
    return Result<D>::ok(toDomain(outcome.value()));
}

} // namespace

JdAnalysisConfig toDomain(const JdAnalysisConfigApiModel &model)
{
    JdAnalysisConfig config;
    for (const JdAnalysisTierApiModel &tier : model.tiers) {
        config.tiers.append({tier.id, tier.label, tier.points, tier.freeQuota});
    }
    config.maxImages = model.maxImages;
    config.maxImageBytes = model.maxImageBytes;
    config.freeQuotaUsed = model.freeQuotaUsed;
    return config;
}

JdAnalysisAttemptList toDomain(const JdAnalysisAttemptListResponseApiModel &model)
{
    JdAnalysisAttemptList list;
    for (const JdAnalysisAttemptListItemApiModel &item : model.attempts) {
        list.attempts.append({item.attemptId, item.status, item.title, item.createdAt, item.updatedAt, item.errorCode});
    }
    list.totalPages = int(model.totalPages);
    return list;
}

JdAnalysisAttemptDetail toDomain(const JdAnalysisAttemptDetailApiModel &model)
{
    return {model.attemptId, model.status,    model.tierId,    model.report,
            model.reportV2,  model.rawJdText, model.errorCode, model.errorMessage};
}

JdAnalysisCreateResult toDomain(const JdAnalysisCreateResponseApiModel &model)
{
    return {model.attemptId, model.status};
}

JdAnalysisRepository::~JdAnalysisRepository() = default;

QCoro::Task<Result<JdAnalysisConfig>> JdAnalysisRepositoryImpl::getConfig()
{
    co_return mapped<JdAnalysisConfig>(co_await m_api.getConfig()); // no object to guard: only the answer is read after it
}

QCoro::Task<Result<JdAnalysisAttemptList>> JdAnalysisRepositoryImpl::listAttempts(int page)
{
    co_return mapped<JdAnalysisAttemptList>(co_await m_api.listAttempts(page)); // no object to guard: only the answer is read after it
}

QCoro::Task<Result<JdAnalysisAttemptDetail>> JdAnalysisRepositoryImpl::getAttempt(qint64 attemptId)
{
    co_return mapped<JdAnalysisAttemptDetail>(co_await m_api.getAttempt(attemptId)); // no object to guard: only the answer is read after it
}

QCoro::Task<Result<JdAnalysisCreateResult>> JdAnalysisRepositoryImpl::createAnalysis(QStringList imageKeys, QString jdText,
                                                                                     QString requestId, std::optional<QString> tier)
{
    co_return mapped<JdAnalysisCreateResult>( // no object to guard: only the answer is read after it
        co_await m_api.createAnalysis(std::move(jdText), std::move(requestId), std::move(tier), std::move(imageKeys)));
}

QCoro::Task<Result<QString>> JdAnalysisRepositoryImpl::uploadImage(JdAnalysisImageUploadInput input,
                                                                  std::shared_ptr<JdAnalysisUploadCancellation> cancellation)
{
    co_return co_await m_api.uploadImage(std::move(input), std::move(cancellation));
}

} // namespace vq
