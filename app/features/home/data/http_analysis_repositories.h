#pragma once

#include "home/data/analysis_repositories.h"

#include <QJsonValue>

namespace vq {

class BaseApiClient;

// Reads an analysis report's topics: {"topics": [{"title", "questions": [{"text"}]}]}.
[[nodiscard]] QList<AnalysisTopic> parseAnalysisTopics(const QJsonValue &report);

// GET /api/resume-analysis/attempts?page=&resume_id= and /api/resume-analysis/attempts/<id>.
class HttpResumeAnalysisRepository final : public ResumeAnalysisRepository
{
public:
    explicit HttpResumeAnalysisRepository(BaseApiClient &api);
    QCoro::Task<Result<QList<ResumeAnalysisAttempt>>> listAttempts(int page, qint64 resumeId) override;
    QCoro::Task<Result<ResumeAnalysisAttemptDetail>> getAttempt(qint64 attemptId) override;

private:
    BaseApiClient &m_api;
};

} // namespace vq
