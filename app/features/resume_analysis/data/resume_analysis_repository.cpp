#include "resume_analysis_repository.h"

namespace vq {

namespace {

template<typename D, typename W>
Result<D> convertedAnalysisResult(const Result<W> &wire)
{
    if (wire.isError()) {
        return Result<D>::error(wire.error());
    }
    return Result<D>::ok(toDomain(wire.value()));
}

} // namespace

ResumeAnalysisRepository::~ResumeAnalysisRepository() = default;

ResumeAnalysisConfig toDomain(const ResumeAnalysisConfigApiModel &model)
{
    ResumeAnalysisConfig config;
    for (const ResumeAnalysisTierApiModel &tier : model.tiers) {
        config.tiers.append(ResumeAnalysisTier{tier.id, tier.label, tier.points, tier.freeQuota});
    }
    config.freeQuotaUsed = model.freeQuotaUsed;
    return config;
}

ResumeAnalysisCreateResult toDomain(const ResumeAnalysisCreateResponseApiModel &model)
{
    return {model.attemptId, model.status};
}

ResumeAnalysisAttemptList toDomain(const ResumeAnalysisAttemptListResponseApiModel &model)
{
    ResumeAnalysisAttemptList list;
    for (const ResumeAnalysisAttemptListItemApiModel &item : model.attempts) {
        list.attempts.append(ResumeAnalysisAttemptSummary{item.attemptId, item.status, item.title, item.resumeId, item.createdAt});
    }
    list.totalPages = model.totalPages;
    return list;
}

ResumeAnalysisAttemptDetail toDomain(const ResumeAnalysisAttemptDetailApiModel &model)
{
    return {model.attemptId, model.status, model.tierId,   model.resumeId,    model.isStale,
            model.report,    model.reportV5, model.errorCode, model.errorMessage};
}

QCoro::Task<Result<ResumeAnalysisConfig>> ResumeAnalysisRepositoryImpl::getConfig()
{
    const auto wire = co_await m_api.getConfig(); // no object to guard: only the answer is read after it
    co_return convertedAnalysisResult<ResumeAnalysisConfig>(wire);
}

QCoro::Task<Result<ResumeAnalysisCreateResult>> ResumeAnalysisRepositoryImpl::createAnalysis(QString requestId, qint64 resumeId,
                                                                                             std::optional<QString> tier)
{
    // no object to guard: only the answer is read after it
    const auto wire = co_await m_api.createAnalysis(std::move(requestId), resumeId, std::move(tier));
    co_return convertedAnalysisResult<ResumeAnalysisCreateResult>(wire);
}

QCoro::Task<Result<ResumeAnalysisAttemptList>> ResumeAnalysisRepositoryImpl::listAttempts(int page, std::optional<qint64> resumeId)
{
    const auto wire = co_await m_api.listAttempts(page, resumeId); // no object to guard: only the answer is read after it
    co_return convertedAnalysisResult<ResumeAnalysisAttemptList>(wire);
}

QCoro::Task<Result<ResumeAnalysisAttemptDetail>> ResumeAnalysisRepositoryImpl::getAttempt(qint64 attemptId)
{
    const auto wire = co_await m_api.getAttempt(attemptId); // no object to guard: only the answer is read after it
    co_return convertedAnalysisResult<ResumeAnalysisAttemptDetail>(wire);
}

} // namespace vq
