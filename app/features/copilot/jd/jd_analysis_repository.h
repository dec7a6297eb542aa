#pragma once

#include "api/api_client.h"
#include "utils/result.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

namespace vq {

// What the interview needs of the job-description analyses: their pages of attempt summaries.
enum class JdAnalysisAttemptStatus { queued, running, succeeded, failed, abandoned, unknown };

struct JdAnalysisAttemptSummary {
    qint64 attemptId = 0;
    JdAnalysisAttemptStatus status = JdAnalysisAttemptStatus::unknown;
    QString title;
    friend bool operator==(const JdAnalysisAttemptSummary &, const JdAnalysisAttemptSummary &) = default;
};

struct JdAnalysisAttemptList {
    QList<JdAnalysisAttemptSummary> attempts;
    int totalPages = 1; // `total_pages`, 1 when absent

    // {attempts: [{attempt_id, status, title}], total_pages?}; a missing or mistyped required
    // field is a TypeError.
    static JdAnalysisAttemptList fromData(const QJsonValue &data);
};

class JdAnalysisRepository
{
public:
    virtual ~JdAnalysisRepository() = default;
    // One page (numbered from 1) of the account's analyses: GET /api/jd-analysis/attempts?page=N.
    virtual QCoro::Task<Result<JdAnalysisAttemptList>> listAttempts(int page) = 0;
};

class ApiJdAnalysisRepository final : public JdAnalysisRepository
{
public:
    explicit ApiJdAnalysisRepository(BaseApiClient &client)
        : m_client(client)
    {
    }
    QCoro::Task<Result<JdAnalysisAttemptList>> listAttempts(int page) override;

private:
    BaseApiClient &m_client;
};

} // namespace vq
