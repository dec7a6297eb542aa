// The resume list's analysis statuses against the fake cloud and the injected clock: every page of
// the account's attempts grouped by resume, the 2 s re-read while an attempt is active, the
// unavailable state before any successful read, single-flight refreshes, pause and resume, and
// silence after dispose.

#include "api_test_rig.h"
#include "await_task.h"
#include "fake_cloud_analysis.h"
#include "suite_main.h"

#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "resume_analysis/view_models/resume_analysis_summary_coordinator.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const QString kAttempts = QStringLiteral("/api/resume-analysis/attempts");

QStringList queryNames(const RecordedRequest &request)
{
    QStringList names;
    for (const auto &[name, value] : request.query) {
        names.append(name + QLatin1Char('=') + value);
    }
    return names;
}

struct CoordinatorRig {
    CoordinatorRig()
    {
        api.signIn();
        analyses = &api.cloud.area<FakeAnalysisCloud>();
        analyses->setClock([this] { return api.clock.nowMs(); });
    }

    [[nodiscard]] int reads() const { return int(api.cloud.requestsTo("GET", kAttempts).size()); }
    // Waits until the coordinator's running read (if any) has ended.
    [[nodiscard]] bool settled() const
    {
        return QTest::qWaitFor([this] { return !coordinator.isRefreshing(); }, 5000);
    }

    ApiRig api;
    FakeAnalysisCloud *analyses = nullptr;
    ResumeAnalysisApiImpl analysisApi{*api.client};
    ResumeAnalysisRepositoryImpl repository{analysisApi};
    ResumeAnalysisSummaryCoordinator coordinator{repository, api.clock};
};

} // namespace

class TestResumeAnalysisSummaryCoordinator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // All pages are read without a resume filter, and each resume's attempts make its status.
    void readsEveryPageAndGroupsByResume()
    {
        CoordinatorRig rig;
        for (int i = 0; i < 11; ++i) {
            rig.analyses->addAttempt(7, QStringLiteral("failed"));
        }
        rig.analyses->addAttempt(8, QStringLiteral("succeeded"));
        awaitTask(rig.coordinator.load());
        const QList<RecordedRequest> requests = rig.api.cloud.requestsTo("GET", kAttempts);
        QCOMPARE(requests.size(), 2);
        QCOMPARE(queryNames(requests.at(0)), QStringList{QStringLiteral("page=1")});
        QCOMPARE(queryNames(requests.at(1)), QStringList{QStringLiteral("page=2")});
        QCOMPARE(rig.coordinator.attemptsByResumeId().value(7).size(), 11);
        QCOMPARE(rig.coordinator.statusFor(QStringLiteral("7")), QStringLiteral("failed"));
        QCOMPARE(rig.coordinator.statusFor(QStringLiteral("8")), QStringLiteral("ready"));
        QCOMPARE(rig.coordinator.statusFor(QStringLiteral("9")), QStringLiteral("none"));
        QVERIFY(rig.coordinator.hasLoaded());
        // Nothing active: no re-read is armed.
        QVERIFY(!rig.coordinator.isPollArmed());
    }

    void idsThatAreNotPositiveIntegersAreUnavailable_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("negative") << QStringLiteral("-3");
        QTest::newRow("empty") << QString();
        QTest::newRow("fraction") << QStringLiteral("7.5");
    }
    void idsThatAreNotPositiveIntegersAreUnavailable()
    {
        QFETCH(QString, id);
        CoordinatorRig rig;
        rig.analyses->addAttempt(7, QStringLiteral("succeeded"));
        awaitTask(rig.coordinator.load());
        QCOMPARE(rig.coordinator.statusFor(id), QStringLiteral("unavailable"));
        rig.coordinator.setResumeIds({id, QStringLiteral("7")});
        QCOMPARE(rig.coordinator.resumeIds(), (QSet<qint64>{7}));
    }

    // During the first read every badge is preparing; a failed first read makes every resume
    // unavailable, and a later successful read shows the real statuses.
    void failedFirstReadIsUnavailableUntilARead()
    {
        CoordinatorRig rig;
        rig.analyses->addAttempt(7, QStringLiteral("succeeded"));
        rig.api.cloud.script("GET", kAttempts, reply::status(503));
        auto loading = launch(rig.coordinator.load());
        QVERIFY(rig.coordinator.isPreparing());
        QVERIFY(rig.coordinator.isLoading());
        QTRY_VERIFY(loading->done);
        QVERIFY(!rig.coordinator.isPreparing());
        QVERIFY(!rig.coordinator.hasLoaded());
        QVERIFY(rig.coordinator.loadError());
        QCOMPARE(rig.coordinator.statusFor(QStringLiteral("7")), QStringLiteral("unavailable"));
        QCOMPARE(rig.coordinator.statusFor(QStringLiteral("8")), QStringLiteral("unavailable"));

        awaitTask(rig.coordinator.load());
        QVERIFY(!rig.coordinator.loadError());
        QCOMPARE(rig.coordinator.statusFor(QStringLiteral("7")), QStringLiteral("ready"));
        QCOMPARE(rig.coordinator.statusFor(QStringLiteral("8")), QStringLiteral("none"));
    }

    // A later failed read keeps what the last good one said.
    void laterFailureKeepsStatuses()
    {
        CoordinatorRig rig;
        rig.analyses->addAttempt(7, QStringLiteral("succeeded"));
        awaitTask(rig.coordinator.load());
        rig.api.cloud.script("GET", kAttempts, reply::status(500));
        awaitTask(rig.coordinator.refresh());
        QVERIFY(rig.coordinator.loadError());
        QCOMPARE(rig.coordinator.statusFor(QStringLiteral("7")), QStringLiteral("ready"));
    }

    // An analysis that finishes while the list is open: the next read 2 s later shows the report,
    // and polling stops once nothing is active.
    void activeAttemptIsReadAgainAfterTwoSeconds()
    {
        CoordinatorRig rig;
        const qint64 running = rig.analyses->addAttempt(7, QStringLiteral("running"));
        awaitTask(rig.coordinator.load());
        QCOMPARE(rig.coordinator.statusFor(QStringLiteral("7")), QStringLiteral("running"));
        QVERIFY(rig.coordinator.isPollArmed());
        rig.analyses->setStatus(running, QStringLiteral("succeeded"));

        rig.api.clock.advance(1999ms);
        QCOMPARE(rig.reads(), 1);
        rig.api.clock.advance(1ms);
        QTRY_COMPARE(rig.reads(), 2);
        QVERIFY(rig.settled());
        QCOMPARE(rig.coordinator.statusFor(QStringLiteral("7")), QStringLiteral("ready"));
        QVERIFY(!rig.coordinator.isPollArmed());
        rig.api.clock.advance(10s);
        QCOMPARE(rig.reads(), 2);
    }

    // A read that fails while an attempt was active is tried again 2 s later.
    void failedReadWithActiveAttemptsRetries()
    {
        CoordinatorRig rig;
        rig.analyses->addAttempt(7, QStringLiteral("queued"));
        awaitTask(rig.coordinator.load());
        rig.api.cloud.script("GET", kAttempts, reply::status(503));
        rig.api.clock.advance(2s);
        QTRY_COMPARE(rig.reads(), 2);
        QVERIFY(rig.settled());
        QVERIFY(rig.coordinator.isPollArmed());
        QCOMPARE(rig.coordinator.statusFor(QStringLiteral("7")), QStringLiteral("running"));
    }

    void twoRefreshesInARowReadOnce()
    {
        CoordinatorRig rig;
        rig.analyses->addAttempt(7, QStringLiteral("succeeded"));
        auto first = launch(rig.coordinator.refresh());
        auto second = launch(rig.coordinator.refresh());
        QVERIFY(second->done);
        QTRY_VERIFY(first->done);
        QCOMPARE(rig.reads(), 1);
    }

    // Paused, no timer is armed until resume or another refresh; resume with nothing active reads
    // nothing.
    void pauseAndResume()
    {
        CoordinatorRig rig;
        const qint64 running = rig.analyses->addAttempt(7, QStringLiteral("running"));
        awaitTask(rig.coordinator.load());
        QVERIFY(rig.coordinator.isPollArmed());
        rig.coordinator.pause();
        QVERIFY(!rig.coordinator.isPollArmed());
        QCOMPARE(rig.api.clock.activeTimerCount(), 0);
        rig.api.clock.advance(30s);
        QCOMPARE(rig.reads(), 1);

        rig.coordinator.resume();
        QTRY_COMPARE(rig.reads(), 2);
        QVERIFY(rig.settled());
        QVERIFY(rig.coordinator.isPollArmed());

        rig.analyses->setStatus(running, QStringLiteral("failed"));
        rig.api.clock.advance(2s);
        QTRY_COMPARE(rig.reads(), 3);
        QVERIFY(rig.settled());
        rig.coordinator.resume();
        QVERIFY(!rig.coordinator.isRefreshing());
        QCOMPARE(rig.reads(), 3);
    }

    // Disposed while a page is read: nothing is applied, nobody is told, no timer is armed.
    void disposeDuringRead()
    {
        CoordinatorRig rig;
        rig.analyses->addAttempt(7, QStringLiteral("running"));
        QSignalSpy changed(&rig.coordinator, &ResumeAnalysisSummaryCoordinator::changed);
        auto loading = launch(rig.coordinator.load());
        QCOMPARE(changed.size(), 1);
        rig.coordinator.dispose();
        QTRY_VERIFY(loading->done);
        QVERIFY(!rig.coordinator.hasLoaded());
        QVERIFY(!rig.coordinator.isRefreshing());
        QVERIFY(!rig.coordinator.isPollArmed());
        QCOMPARE(changed.size(), 1);
        awaitTask(rig.coordinator.refresh());
        QCOMPARE(rig.reads(), 1);
    }
};

VQ_TEST_MAIN(TestResumeAnalysisSummaryCoordinator)
#include "tst_resume_analysis_summary_coordinator.moc"
