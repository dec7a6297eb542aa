#pragma once

// A JdAnalysisRepository for tests that need only some of its calls: every call fails unless the
// test's subclass answers it.

#include "jd_analysis/data/jd_analysis_repository.h"

namespace vq::test {

class JdAnalysisRepositoryStub : public JdAnalysisRepository
{
public:
    QCoro::Task<Result<JdAnalysisConfig>> getConfig() override { co_return unused<JdAnalysisConfig>(); }
    QCoro::Task<Result<JdAnalysisAttemptList>> listAttempts(int) override { co_return unused<JdAnalysisAttemptList>(); }
    QCoro::Task<Result<JdAnalysisAttemptDetail>> getAttempt(qint64) override { co_return unused<JdAnalysisAttemptDetail>(); }
    QCoro::Task<Result<JdAnalysisCreateResult>> createAnalysis(QStringList, QString, QString, std::optional<QString>) override
    {
        co_return unused<JdAnalysisCreateResult>();
    }
    QCoro::Task<Result<QString>> uploadImage(JdAnalysisImageUploadInput, std::shared_ptr<JdAnalysisUploadCancellation>) override
    {
        co_return unused<QString>();
    }

private:
    template<typename T> static Result<T> unused() { return Result<T>::error(StateException(QStringLiteral("not used in this test"))); }
};

} // namespace vq::test
