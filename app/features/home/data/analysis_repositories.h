#pragma once

#include "utils/result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

// One topic of an analysis report: its title and its questions, in order.
struct AnalysisTopic {
    QString title;
    QStringList questions;
};

enum class ResumeAnalysisAttemptStatus { queued, running, succeeded, failed };
enum class ResumeAnalysisResumeStatus { running, updating, ready, readyUpdateFailed, failed, none, unavailable };

struct ResumeAnalysisAttempt {
    qint64 id = 0;
    ResumeAnalysisAttemptStatus status = ResumeAnalysisAttemptStatus::queued;
};

struct ResumeAnalysisAttemptDetail {
    qint64 id = 0;
    // Present only for reports of the current schema.
    std::optional<QList<AnalysisTopic>> reportV5;
};

struct ResumeAnalysisResumeSummary {
    ResumeAnalysisResumeStatus status = ResumeAnalysisResumeStatus::none;
    std::optional<ResumeAnalysisAttempt> latestSucceeded;
};

// The attempts newest first: running when the newest is queued or running (updating when an older
// one succeeded), failed when it failed (readyUpdateFailed over an older success), ready when it
// succeeded, none without attempts.
[[nodiscard]] ResumeAnalysisResumeSummary summarizeResumeAnalysis(const QList<ResumeAnalysisAttempt> &attempts);

// The resume analyses Home reads.
class ResumeAnalysisRepository
{
public:
    virtual ~ResumeAnalysisRepository() = default;
    // One page of a resume's attempts, newest first.
    virtual QCoro::Task<Result<QList<ResumeAnalysisAttempt>>> listAttempts(int page, qint64 resumeId) = 0;
    virtual QCoro::Task<Result<ResumeAnalysisAttemptDetail>> getAttempt(qint64 attemptId) = 0;
};

} // namespace vq
