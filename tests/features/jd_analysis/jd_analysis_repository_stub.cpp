#include "jd_analysis_repository_stub.h"

namespace vq::test {

QCoro::Task<Result<JdAnalysisConfig>> JdAnalysisRepositoryStub::getConfig()
{
    co_return unused<JdAnalysisConfig>();
}

QCoro::Task<Result<JdAnalysisAttemptList>> JdAnalysisRepositoryStub::listAttempts(int)
{
    co_return unused<JdAnalysisAttemptList>();
}

QCoro::Task<Result<JdAnalysisAttemptDetail>> JdAnalysisRepositoryStub::getAttempt(qint64)
{
    co_return unused<JdAnalysisAttemptDetail>();
}

QCoro::Task<Result<JdAnalysisCreateResult>> JdAnalysisRepositoryStub::createAnalysis(QStringList, QString, QString, std::optional<QString>)
{
    co_return unused<JdAnalysisCreateResult>();
}

QCoro::Task<Result<QString>> JdAnalysisRepositoryStub::uploadImage(
    JdAnalysisImageUploadInput, std::shared_ptr<JdAnalysisUploadCancellation>)
{
    co_return unused<QString>();
}

} // namespace vq::test
