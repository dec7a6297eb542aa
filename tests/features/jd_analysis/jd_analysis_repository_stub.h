#pragma once

// A JdAnalysisRepository for tests that need only some of its calls: every call fails unless the
// test's subclass answers it.

#include "jd_analysis/data/jd_analysis_repository.h"

namespace vq::test {

class JdAnalysisRepositoryStub : public JdAnalysisRepository
{
public:
    QCoro::Task<Result<JdAnalysisConfig>> getConfig() override;
    QCoro::Task<Result<JdAnalysisAttemptList>> listAttempts(int) override;
    QCoro::Task<Result<JdAnalysisAttemptDetail>> getAttempt(qint64) override;
    QCoro::Task<Result<JdAnalysisCreateResult>> createAnalysis(QStringList, QString, QString, std::optional<QString>) override;
    QCoro::Task<Result<QString>> uploadImage(JdAnalysisImageUploadInput, std::shared_ptr<JdAnalysisUploadCancellation>) override;

private:
    template<typename T> static Result<T> unused() { return Result<T>::error(StateException(QStringLiteral("not used in this test"))); }
};

} // namespace vq::test
