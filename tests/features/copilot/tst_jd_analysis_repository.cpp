// The job-description attempts the selector lists, read from the fake cloud page by page.

#include "api_test_rig.h"
#include "await_task.h"
#include "fake_cloud_analysis.h"

#include "copilot/jd/jd_analysis_repository.h"

#include <QTest>

using namespace vq;
using namespace vq::test;

class TestJdAnalysisRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Twelve attempts: ten on the first page, newest first, two on the second; the status and title
    // of each arrive as the cloud states them, and the page is asked for by its query.
    void pagesOfAttempts()
    {
        ApiRig api;
        api.signIn();
        auto &analyses = api.cloud.addArea<FakeAnalysisCloud>();
        QList<qint64> ids;
        for (int i = 0; i < 12; ++i) {
            ids.append(analyses.addJobAttempt(i == 11 ? QStringLiteral("running") : QStringLiteral("succeeded"), {}, 2,
                                              QStringLiteral("JD %1").arg(i)));
        }
        ApiJdAnalysisRepository repository(*api.client);

        const auto first = awaitTask(repository.listAttempts(1));
        QVERIFY(first && first->isOk());
        QCOMPARE(first->value().totalPages, 2);
        QCOMPARE(first->value().attempts.size(), 10);
        const JdAnalysisAttemptSummary newest = first->value().attempts.first();
        QCOMPARE(newest.attemptId, ids.last());
        QCOMPARE(newest.status, JdAnalysisAttemptStatus::running);
        QCOMPARE(newest.title, QStringLiteral("JD 11"));
        QCOMPARE(first->value().attempts.at(1).status, JdAnalysisAttemptStatus::succeeded);

        const auto second = awaitTask(repository.listAttempts(2));
        QVERIFY(second && second->isOk());
        QCOMPARE(second->value().attempts.size(), 2);
        QCOMPARE(second->value().attempts.last().attemptId, ids.first());
        QCOMPARE(api.cloud.requests().last().queryValue(QStringLiteral("page")), QStringLiteral("2"));
    }
};

QTEST_GUILESS_MAIN(TestJdAnalysisRepository)
#include "tst_jd_analysis_repository.moc"
