// The likely questions: which analysis they come from, the first question of each topic up to
// three, the poll every 3 s while an analysis runs (on the injected clock), and dropped stale loads;
// then the same over the fake cloud's analysis endpoints.
#include "copilot_gate.h"
#include "suite_main.h"

#include "jd_analysis/data/jd_analysis_repository.h"
#include "home/view_models/likely_questions_view_model.h"
#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/data/resume_analysis_repository.h"

#include "api/api_client.h"
#include "api/api_origin.h"

#include "await_task.h"
#include "fake_clock.h"
#include "fake_cloud.h"
#include "fake_cloud_analysis.h"
#include "fake_cloud_jd_analysis.h"
#include "jd_analysis_repository_stub.h"
#include "home_route_services.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

using State = LikelyQuestionsViewModel::State;

QList<AnalysisTopic> topicsWithCounts(const QList<int> &counts)
{
    QList<AnalysisTopic> topics;
    for (int i = 0; i < counts.size(); ++i) {
        AnalysisTopic topic{QStringLiteral("主题 %1").arg(i + 1), {}};
        for (int j = 0; j < counts[i]; ++j) {
            topic.questions.append(QStringLiteral("问题 %1-%2").arg(i + 1).arg(j + 1));
        }
        topics.append(topic);
    }
    return topics;
}

// The job's report as the repository hands it out: each topic's questions in order.
std::shared_ptr<const JdAnalysisReportV2> reportOf(const QList<AnalysisTopic> &topics)
{
    JdAnalysisReportV2 report;
    for (const AnalysisTopic &topic : topics) {
        JdAnalysisTopic entry;
        entry.title = topic.title;
        for (const QString &question : topic.questions) {
            entry.questions.append({question, QString()});
        }
        report.topics.append(entry);
    }
    return std::make_shared<const JdAnalysisReportV2>(report);
}

class FakeJobs final : public JdAnalysisRepositoryStub
{
public:
    JdAnalysisAttemptStatus status = JdAnalysisAttemptStatus::succeeded;
    std::optional<QList<AnalysisTopic>> report = topicsWithCounts({1});
    bool fails = false;
    int reads = 0;
    // One per call, in call order; the reply is fixed when the call is made.
    QList<Gate *> callGates;
    QCoro::Task<Result<JdAnalysisAttemptDetail>> getAttempt(qint64 attemptId) override
    {
        ++reads;
        JdAnalysisAttemptDetail detail;
        detail.attemptId = attemptId;
        detail.status = status;
        if (report) {
            detail.reportV2 = reportOf(*report);
        }
        const bool failing = fails;
        if (!callGates.isEmpty()) {
            Gate *gate = callGates.takeFirst();
            co_await gate->pass();
        }
        if (failing) {
            co_return Result<JdAnalysisAttemptDetail>::error(StateException(QStringLiteral("offline")));
        }
        co_return Result<JdAnalysisAttemptDetail>::ok(detail);
    }
};

// The resume's attempts (ids from 9 down, a minute apart, newest first) and the report of every
// attempt, as the repository hands them out.
class FakeResumes final : public ResumeAnalysisRepository
{
public:
    QList<ResumeAnalysisAttemptStatus> attempts;
    std::optional<QList<AnalysisTopic>> report;
    int lists = 0;
    QCoro::Task<Result<ResumeAnalysisConfig>> getConfig() override { co_return Result<ResumeAnalysisConfig>::ok({}); }
    QCoro::Task<Result<ResumeAnalysisCreateResult>> createAnalysis(QString, qint64, std::optional<QString>) override
    {
        co_return Result<ResumeAnalysisCreateResult>::error(StateException(QStringLiteral("not used")));
    }
    QCoro::Task<Result<ResumeAnalysisAttemptList>> listAttempts(int, std::optional<qint64> resumeId) override
    {
        ++lists;
        ResumeAnalysisAttemptList list;
        for (int i = 0; i < attempts.size(); ++i) {
            list.attempts.append({9 - i, attempts.at(i), QString(), resumeId.value_or(0), 1'000'000 - i * 60'000});
        }
        co_return Result<ResumeAnalysisAttemptList>::ok(list);
    }
    QCoro::Task<Result<ResumeAnalysisAttemptDetail>> getAttempt(qint64 attemptId) override
    {
        ResumeAnalysisAttemptDetail detail;
        detail.attemptId = attemptId;
        detail.status = ResumeAnalysisAttemptStatus::succeeded;
        if (report) {
            ResumeAnalysisReportV5 v5;
            for (const AnalysisTopic &topic : *report) {
                ResumeAnalysisTopic entry;
                entry.title = topic.title;
                for (const QString &question : topic.questions) {
                    entry.questions.append({question, QString()});
                }
                v5.topics.append(entry);
            }
            detail.reportV5 = std::make_shared<const ResumeAnalysisReportV5>(v5);
        }
        co_return Result<ResumeAnalysisAttemptDetail>::ok(detail);
    }
};

// Runs every event posted so far: a marker posted now runs after them.
bool homeQuestionsPostedEventsRan()
{
    auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [ran] { *ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([ran] { return *ran; }, 5000);
}

} // namespace

class TestLikelyQuestions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFirstQuestionOfEachTopicUpToThree()
    {
        FakeJobs jobs;
        FakeResumes resumes;
        FakeClock clock;
        jobs.report = topicsWithCounts({2, 0, 1, 3, 4});
        LikelyQuestionsViewModel vm(jobs, resumes, clock);
        vm.update(41, std::nullopt);
        QTRY_COMPARE(vm.state(), State::ready);
        QCOMPARE(vm.source(), LikelyQuestionsSource::job);
        QCOMPARE(vm.questions().size(), 3);
        QCOMPARE(vm.questions().at(0).text, QStringLiteral("问题 1-1"));
        QCOMPARE(vm.questions().at(1).topicIndex, 2); // the topic without questions is skipped
        QCOMPARE(vm.questions().at(2).topicIndex, 3);
        QCOMPARE(vm.totalCount(), 10);
    }

    void whereTheQuestionsComeFrom_data()
    {
        QTest::addColumn<QString>("resumeId");
        QTest::addColumn<int>("newest"); // -1: no attempts
        QTest::addColumn<bool>("olderSucceeded");
        QTest::addColumn<bool>("withReport");
        QTest::addColumn<int>("state");
        QTest::newRow("no materials") << QString() << -1 << false << false << int(State::noMaterials);
        QTest::newRow("resume id not a number") << QStringLiteral("abc") << -1 << false << false << int(State::resumeNotAnalyzed);
        QTest::newRow("never analysed") << QStringLiteral("7") << -1 << false << false << int(State::resumeNotAnalyzed);
        QTest::newRow("running") << QStringLiteral("7") << int(ResumeAnalysisAttemptStatus::running) << false << false << int(State::analyzing);
        QTest::newRow("failed") << QStringLiteral("7") << int(ResumeAnalysisAttemptStatus::failed) << false << false << int(State::analysisFailed);
        QTest::newRow("old report only") << QStringLiteral("7") << int(ResumeAnalysisAttemptStatus::succeeded) << false << false << int(State::resumeNotAnalyzed);
        QTest::newRow("updating keeps the questions") << QStringLiteral("7") << int(ResumeAnalysisAttemptStatus::running) << true << true << int(State::ready);
    }
    void whereTheQuestionsComeFrom()
    {
        QFETCH(QString, resumeId);
        QFETCH(int, newest);
        QFETCH(bool, olderSucceeded);
        QFETCH(bool, withReport);
        QFETCH(int, state);
        FakeJobs jobs;
        FakeResumes resumes;
        FakeClock clock;
        if (newest >= 0) {
            resumes.attempts.append(static_cast<ResumeAnalysisAttemptStatus>(newest));
        }
        if (olderSucceeded) {
            resumes.attempts.append(ResumeAnalysisAttemptStatus::succeeded);
        }
        if (withReport) {
            resumes.report = topicsWithCounts({1, 1});
        }
        LikelyQuestionsViewModel vm(jobs, resumes, clock);
        vm.update(std::nullopt, resumeId.isEmpty() ? std::nullopt : std::optional<QString>(resumeId));
        QTRY_VERIFY(vm.state() != State::loading);
        QCOMPARE(int(vm.state()), state);
        QCOMPARE(jobs.reads, 0);
    }

    void aQueuedAnalysisIsReadEveryThreeSeconds()
    {
        FakeJobs jobs;
        FakeResumes resumes;
        FakeClock clock;
        jobs.status = JdAnalysisAttemptStatus::queued;
        LikelyQuestionsViewModel vm(jobs, resumes, clock);
        vm.update(41, QStringLiteral("7"));
        QTRY_COMPARE(vm.state(), State::analyzing);
        QVERIFY(vm.jobAnalyzing());
        QCOMPARE(jobs.reads, 1);
        clock.advance(2999ms);
        QCOMPARE(jobs.reads, 1);
        clock.advance(1ms);
        QTRY_COMPARE(jobs.reads, 2);
        jobs.status = JdAnalysisAttemptStatus::succeeded;
        clock.advance(3000ms);
        QTRY_COMPARE(vm.state(), State::ready);
        QVERIFY(!vm.jobAnalyzing());
        clock.advance(9000ms); // polling has ended
        QCOMPARE(jobs.reads, 3);
        // A change of the resume alone while a job is attached loads nothing.
        vm.update(41, QStringLiteral("8"));
        QCOMPARE(jobs.reads, 3);
        QCOMPARE(resumes.lists, 0);
    }

    void aLoadThatANewerOneOvertookIsDropped()
    {
        Gate older;
        Gate newer;
        older.close();
        newer.close();
        FakeJobs jobs;
        FakeResumes resumes;
        FakeClock clock;
        jobs.callGates = {&older, &newer};
        jobs.fails = true;
        LikelyQuestionsViewModel vm(jobs, resumes, clock);
        vm.update(41, std::nullopt); // its reply (a failure) is held
        jobs.fails = false;
        vm.update(42, std::nullopt);
        newer.open();
        QTRY_COMPARE(vm.state(), State::ready);
        older.open(); // arrives last (a failure), and is dropped
        QTRY_COMPARE(older.waiting, 0);
        QCOMPARE(vm.state(), State::ready);
    }

    void afterDisposeNothingLoads()
    {
        FakeJobs jobs;
        FakeResumes resumes;
        FakeClock clock;
        jobs.status = JdAnalysisAttemptStatus::running;
        LikelyQuestionsViewModel vm(jobs, resumes, clock);
        vm.update(41, std::nullopt);
        QTRY_COMPARE(vm.state(), State::analyzing);
        vm.dispose();
        clock.advance(3000ms);
        QCOMPARE(jobs.reads, 1);
    }

    // Over the fake cloud: a resume's current report gives its questions.
    void theCloudsAnalysesReadAsQuestions()
    {
        FakeCloud cloud;
        ClientExpectations expectations;
        expectations.analyticsHeaders = false;
        cloud.setExpectations(expectations);
        cloud.addValidToken(QStringLiteral("t1"));
        auto &analyses = cloud.area<FakeAnalysisCloud>();
        analyses.addResumeAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::topicsWithCounts({2, 0, 1, 3, 4}));
        auto &jdAnalyses = cloud.area<FakeJdAnalysisCloud>();
        const qint64 job = jdAnalyses.addJobAttempt(QStringLiteral("queued"));
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        FakeClock clock;
        HomeAppInfo appInfo;
        PlatformAppDeviceInfoProvider device;
        ApiClientImpl api(ApiOrigin::parse(cloud.origin()), network, clock, appInfo, device, {});
        api.setAuthHeaderProvider([] { return std::optional(QStringLiteral("Bearer t1")); });
        JdAnalysisApiImpl jdApi(api);
        JdAnalysisRepositoryImpl jobs(jdApi);
        ResumeAnalysisApiImpl resumeApi(api);
        ResumeAnalysisRepositoryImpl resumes(resumeApi);
        LikelyQuestionsViewModel vm(jobs, resumes, clock);
        vm.update(std::nullopt, QStringLiteral("7"));
        QTRY_COMPARE(vm.state(), State::ready);
        QCOMPARE(vm.questions().size(), 3);
        QCOMPARE(vm.totalCount(), 10);
        vm.update(job, QStringLiteral("7"));
        QTRY_COMPARE(vm.state(), State::analyzing);
        jdAnalyses.attempt(job).status = QStringLiteral("failed");
        clock.advance(3000ms);
        QTRY_COMPARE(vm.state(), State::analysisFailed);
        QVERIFY2(cloud.violations().isEmpty(), qPrintable(cloud.violations().join(u'\n')));
    }

    // Over the fake cloud: the read of a job under analysis that a switch to an analysed job
    // overtook answers last, and leaves no "analysing" mark (the card's "正在分析岗位要求") under the
    // analysed job.
    void anOvertakenJobReadLeavesNoAnalysingMark()
    {
        FakeCloud cloud;
        ClientExpectations expectations;
        expectations.analyticsHeaders = false;
        cloud.setExpectations(expectations);
        cloud.addValidToken(QStringLiteral("t1"));
        auto &jdAnalyses = cloud.area<FakeJdAnalysisCloud>();
        const qint64 analysing = jdAnalyses.addJobAttempt(QStringLiteral("queued"));
        const qint64 analysed = jdAnalyses.addJobAttempt(QStringLiteral("succeeded"), FakeJdAnalysisCloud::topicsWithCounts({2, 1}));
        QPointer<Exchange> held;
        cloud.script("GET", QStringLiteral("/api/jd-analysis/attempts/{id}"), [&held](Exchange &exchange) { held = &exchange; });
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        QSignalSpy finished(&network, &QNetworkAccessManager::finished);
        FakeClock clock;
        HomeAppInfo appInfo;
        PlatformAppDeviceInfoProvider device;
        ApiClientImpl api(ApiOrigin::parse(cloud.origin()), network, clock, appInfo, device, {});
        api.setAuthHeaderProvider([] { return std::optional(QStringLiteral("Bearer t1")); });
        JdAnalysisApiImpl jdApi(api);
        JdAnalysisRepositoryImpl jobs(jdApi);
        ResumeAnalysisApiImpl resumeApi(api);
        ResumeAnalysisRepositoryImpl resumes(resumeApi);
        LikelyQuestionsViewModel vm(jobs, resumes, clock);

        vm.update(analysing, QStringLiteral("7"));
        QTRY_VERIFY(!held.isNull());
        QCOMPARE(held->request().pathParams.value(QStringLiteral("id")).toLongLong(), analysing);
        vm.update(analysed, QStringLiteral("7"));
        QTRY_COMPARE(vm.state(), State::ready);
        QVERIFY(!vm.jobAnalyzing());
        QCOMPARE(vm.questions().size(), 2);

        held->respondOk(QJsonObject{{QStringLiteral("attempt_id"), analysing}, {QStringLiteral("status"), QStringLiteral("queued")}});
        QTRY_COMPARE(finished.count(), 2);
        QVERIFY(homeQuestionsPostedEventsRan());
        QVERIFY(!vm.jobAnalyzing());
        QCOMPARE(vm.state(), State::ready);
        // Nothing polls the job that was left.
        clock.advance(3000ms);
        QVERIFY(homeQuestionsPostedEventsRan());
        QCOMPARE(cloud.requestsTo("GET", QStringLiteral("/api/jd-analysis/attempts/{id}")).size(), 2);
        QVERIFY2(cloud.violations().isEmpty(), qPrintable(cloud.violations().join(u'\n')));
    }
};

VQ_TEST_MAIN(TestLikelyQuestions)
#include "tst_likely_questions.moc"
