#pragma once

#include "fake_cloud.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace vq::test {

// The resume analyses Home reads: GET /api/resume-analysis/attempts (query page and resume_id,
// newest first) and GET /api/resume-analysis/attempts/{id}. A report is {"topics": [{"title",
// "questions": [{"text"}]}]} under "report" with its "report_schema_version" (5 when current).
// Unknown attempts are answered 404. (Job-description analyses: FakeJdAnalysisCloud.)
class FakeAnalysisCloud : public FakeCloudArea
{
public:
    static constexpr qint64 notFoundBusinessCode = 404201;

    struct Topic {
        QString title;
        QStringList questions;
    };
    struct Attempt {
        qint64 id = 0;
        QString status = QStringLiteral("succeeded");
        int schema = 0;
        QList<Topic> topics;
        qint64 resumeId = 0;
    };

    void install(FakeCloud &cloud) override;
    void seedDemo(FakeCloud &cloud) override;

    qint64 addResumeAttempt(qint64 resumeId, const QString &status, QList<Topic> topics = {}, int schema = 5);
    void setStatus(qint64 attemptId, const QString &status);
    // Topics whose question counts are `counts` (titles "主题 1"…, questions "问题 i-j").
    static QList<Topic> topicsWithCounts(const QList<int> &counts);

private:
    QHash<qint64, Attempt> m_attempts;
    qint64 m_nextAttempt = 501;
};

} // namespace vq::test
