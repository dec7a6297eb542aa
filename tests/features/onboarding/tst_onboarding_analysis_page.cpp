// The onboarding analysis step's state: the bottom bar's choice, texts, minutes and ring, the bar's
// and switcher's heights, the contents of both reports, the reading position, the waiting lines and
// the resume card as rules; then over the flow's view model on the fake cloud and the injected
// clock: the bar through the analyses and the plan, the 10 s ticker, retries behind one in-flight
// flag, the tab chosen by itself or by the user, and value-seen once the resume tab shows.
#include "log_capture.h"
#include "onboarding_flow_rig.h"
#include "suite_main.h"

#include "onboarding/view/onboarding_analysis_page_state.h"

#include <QSignalSpy>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(vq::OnboardingBarInputs)

namespace {

using S = OnboardingTaskStatus;

const QString kAnalyzeJdPath = QStringLiteral("/api/jd-analysis/analyze");
const QString kAnalyzeResumePath = QStringLiteral("/api/resume-analysis/analyze");
const QString valueSeen = QString::fromLatin1(FakeOnboardingCloud::valueSeenPath);
const QString kEnsurePlanPath = QString::fromLatin1(FakeMockPrepCloud::ensurePath);

OnboardingBarInputs inputs(S resume, S jd, S resumeTask, S prep, bool plan = false, std::optional<qint64> resumeAt = 0,
                           std::optional<qint64> prepAt = std::nullopt, qint64 now = 0)
{
    return {resume, jd, resumeTask, prep, plan, resumeAt, prepAt, now};
}

JdAnalysisTopic jdTopic(const QString &title, int questions)
{
    JdAnalysisTopic topic;
    topic.title = title;
    for (int i = 0; i < questions; ++i) {
        topic.questions.append(JdAnalysisTopicQuestion{QStringLiteral("问题 %1").arg(i + 1), {}});
    }
    return topic;
}

ResumeAnalysisTopic resumeTopic(const QString &title, int questions)
{
    ResumeAnalysisTopic topic;
    topic.title = title;
    for (int i = 0; i < questions; ++i) {
        topic.questions.append(ResumeAnalysisTopicQuestion{QStringLiteral("问题 %1").arg(i + 1), {}});
    }
    return topic;
}

OnboardingContentsEntry part(ReportPartKind kind, int index, const QString &title, std::optional<int> number = std::nullopt,
                             std::optional<QString> detail = std::nullopt)
{
    return {ReportPart{kind, index}, title, number, detail};
}

OnboardingContentsEntry heading(const QString &title)
{
    return {std::nullopt, title, std::nullopt, std::nullopt};
}

} // namespace

class TestOnboardingAnalysisPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- The bar as a rule ----

    void bar_data()
    {
        QTest::addColumn<OnboardingBarInputs>("in");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("action");

        QTest::newRow("both running at 0 s") << inputs(S::running, S::running, S::running, S::idle) << "preparing" << "正在分析简历和岗位"
                                             << "之后 AI 面试官出题 · 共约 4 分钟" << 0.1 << "";
        QTest::newRow("resume started 39 s ago") << inputs(S::running, S::succeeded, S::running, S::idle, false, 0, std::nullopt, 39'000)
                                                 << "preparing" << "等待简历分析" << "约 2 分钟，之后 AI 面试官开始出题" << 0.35 << "";
        QTest::newRow("resume started 40 s ago") << inputs(S::running, S::succeeded, S::running, S::idle, false, 0, std::nullopt, 40'000)
                                                 << "preparing" << "等待简历分析" << "约 1 分钟，之后 AI 面试官开始出题" << 0.35 << "";
        QTest::newRow("resume without a start time")
            << inputs(S::running, S::running, S::running, S::idle, false, std::nullopt) << "preparing" << "正在分析简历和岗位"
            << "之后 AI 面试官出题 · 共约 3 分钟" << 0.1 << "";
        QTest::newRow("the JD is always a minute") << inputs(S::succeeded, S::running, S::succeeded, S::idle) << "preparing"
                                                   << "等待岗位分析" << "约 1 分钟，之后 AI 面试官开始出题" << 0.35 << "";
        QTest::newRow("both done, the plan not yet asked") << inputs(S::succeeded, S::succeeded, S::succeeded, S::idle) << "preparing"
                                                           << "AI 面试官正在出题" << "约 2 分钟 · 好了会在这里叫你" << 0.6 << "";
        QTest::newRow("plan running 60 s") << inputs(S::succeeded, S::succeeded, S::succeeded, S::running, false, 0, 10'000, 70'000)
                                           << "preparing" << "AI 面试官正在出题" << "约 1 分钟 · 好了会在这里叫你" << 0.75 << "";
        QTest::newRow("plan running 120 s") << inputs(S::succeeded, S::succeeded, S::succeeded, S::running, false, 0, 0, 120'000)
                                            << "preparing" << "AI 面试官正在出题" << "约 1 分钟 · 好了会在这里叫你" << 0.9 << "";
        QTest::newRow("plan running 500 s") << inputs(S::succeeded, S::succeeded, S::succeeded, S::running, false, 0, 0, 500'000)
                                            << "preparing" << "AI 面试官正在出题" << "约 1 分钟 · 好了会在这里叫你" << 0.9 << "";
        QTest::newRow("plan succeeded without its record") << inputs(S::succeeded, S::succeeded, S::succeeded, S::succeeded)
                                                           << "preparing" << "AI 面试官正在出题" << "约 2 分钟 · 好了会在这里叫你" << 0.6 << "";
        QTest::newRow("ready") << inputs(S::succeeded, S::succeeded, S::succeeded, S::succeeded, true) << "ready" << "可以开始模拟面试了"
                               << "" << 1.0 << "开始";
        QTest::newRow("import failed") << inputs(S::failed, S::running, S::idle, S::idle) << "import-failed" << "简历导入没成功" << ""
                                       << 0.0 << "重新导入";
        QTest::newRow("resume analysis failed") << inputs(S::failed, S::running, S::failed, S::idle) << "resume-failed" << "简历分析没成功"
                                                << "" << 0.0 << "重试";
        QTest::newRow("JD failed") << inputs(S::succeeded, S::failed, S::succeeded, S::idle) << "jd-failed" << "岗位分析没成功" << "" << 0.0
                                   << "重试";
        QTest::newRow("both failed: the resume first") << inputs(S::failed, S::failed, S::failed, S::idle) << "resume-failed"
                                                       << "简历分析没成功" << "" << 0.0 << "重试";
        QTest::newRow("plan failed") << inputs(S::succeeded, S::succeeded, S::succeeded, S::failed) << "prep-failed" << "面试官出题失败" << ""
                                     << 0.0 << "重试";
    }

    void bar()
    {
        QFETCH(OnboardingBarInputs, in);
        const OnboardingBar bar = onboardingAnalysisBar(in);
        QTEST(bar.key, "key");
        QTEST(bar.headline, "headline");
        QTEST(bar.line, "line");
        QFETCH(double, progress);
        if (bar.key == QLatin1String("preparing")) {
            QVERIFY2(qAbs(bar.progress - progress) < 1e-9, qPrintable(QString::number(bar.progress)));
        }
        QTEST(bar.actionLabel, "action");
    }

    void minutesLeft()
    {
        QCOMPARE(onboardingResumeMinutesLeft(std::nullopt, 500'000), 1);
        QCOMPARE(onboardingResumeMinutesLeft(0, 0), 2);
        QCOMPARE(onboardingResumeMinutesLeft(0, 39'999), 2);
        QCOMPARE(onboardingResumeMinutesLeft(0, 40'000), 1);
        QCOMPARE(onboardingResumeMinutesLeft(0, 400'000), 1);
        QCOMPARE(onboardingPrepMinutesLeft(std::nullopt, 0), 2);
        QCOMPARE(onboardingPrepMinutesLeft(0, 59'999), 2);
        QCOMPARE(onboardingPrepMinutesLeft(0, 60'000), 1);
        QCOMPARE(onboardingPrepMinutesLeft(0, 300'000), 1);
    }

    void heightsFollowTheTextScale()
    {
        QCOMPARE(onboardingBarHeight(1.0), 64.0);
        QVERIFY(qAbs(onboardingBarHeight(1.5) - 78.7) < 1e-9);
        QCOMPARE(onboardingSwitcherHeight(1.0), 52.0);
        QVERIFY(qAbs(onboardingSwitcherHeight(2.0) - 70.0) < 1e-9);
    }

    // ---- Contents and reading ----

    void jdContents()
    {
        JdAnalysisReportV2 report;
        report.topics = {jdTopic(QStringLiteral("支付链路"), 0), jdTopic(QStringLiteral("高并发"), 2)};
        QCOMPARE(onboardingJdContents(report),
                 (QList<OnboardingContentsEntry>{part(ReportPartKind::summary, 0, QStringLiteral("岗位情报和先问的 1 题")),
                                                 heading(QStringLiteral("面试重点")),
                                                 part(ReportPartKind::topic, 0, QStringLiteral("支付链路"), 1),
                                                 part(ReportPartKind::topic, 1, QStringLiteral("高并发"), 2, QStringLiteral("2 问"))}));

        report.topics = {};
        report.knowledgeChecklist = {QStringLiteral("a"), QStringLiteral("b")};
        report.askEmployer = {QStringLiteral("c")};
        QCOMPARE(onboardingJdContents(report),
                 (QList<OnboardingContentsEntry>{part(ReportPartKind::summary, 0, QStringLiteral("岗位情报")),
                                                 part(ReportPartKind::checklist, 0, QStringLiteral("可能顺带问到的基础题"), std::nullopt,
                                                      QStringLiteral("2 题")),
                                                 part(ReportPartKind::askEmployer, 0, QStringLiteral("面试前可以问清楚的"), std::nullopt,
                                                      QStringLiteral("1 条"))}));
    }

    void resumeContents()
    {
        ResumeAnalysisReportV5 report;
        report.topics = {resumeTopic(QStringLiteral("一"), 1), resumeTopic(QStringLiteral("二"), 2), resumeTopic(QStringLiteral("三"), 1),
                         resumeTopic(QStringLiteral("四"), 3)};
        QCOMPARE(onboardingResumeContents(report).first().title, QStringLiteral("最可能先被问的 3 个问题"));
        report.impression = QStringLiteral("扎实");
        const QList<OnboardingContentsEntry> entries = onboardingResumeContents(report);
        QCOMPARE(entries.first().title, QStringLiteral("第一印象和先问的 3 题"));
        QCOMPARE(entries.at(1), heading(QStringLiteral("会被深挖的话题")));
        QCOMPARE(entries.at(5), part(ReportPartKind::topic, 3, QStringLiteral("四"), 4, QStringLiteral("3 问")));

        // Only the first three topics count for the first questions.
        report.topics = {resumeTopic(QStringLiteral("一"), 0), resumeTopic(QStringLiteral("二"), 0), resumeTopic(QStringLiteral("三"), 0),
                         resumeTopic(QStringLiteral("四"), 3)};
        report.knowledgeChecklist = {QStringLiteral("x")};
        QCOMPARE(onboardingResumeContents(report).first().title, QStringLiteral("第一印象"));
        QCOMPARE(onboardingResumeContents(report).last(),
                 part(ReportPartKind::checklist, 0, QStringLiteral("可能顺带问到的基础题"), std::nullopt, QStringLiteral("1 题")));
    }

    void readingCandidate()
    {
        const QList<ReportPart> parts{{ReportPartKind::summary, 0}, {ReportPartKind::topic, 0}, {ReportPartKind::topic, 1}};
        using T = QList<std::optional<double>>;
        // Viewport 300: a third is 100 below the position.
        QCOMPARE(onboardingReadingCandidate(parts, T{0, 400, 900}, 0, 300, 1500), parts.at(0));
        QCOMPARE(onboardingReadingCandidate(parts, T{0, 400, 900}, 300, 300, 1500), parts.at(1));
        QCOMPARE(onboardingReadingCandidate(parts, T{0, 400, 900}, 299, 300, 1500), parts.at(0));
        // A missing top is passed over.
        QCOMPARE(onboardingReadingCandidate(parts, T{0, std::nullopt, 500}, 450, 300, 1500), parts.at(2));
        // At the end, the last part, though its top never reaches the upper third.
        QCOMPARE(onboardingReadingCandidate(parts, T{0, 400, 1700}, 1499, 300, 1500), parts.at(2));
        QCOMPARE(onboardingReadingCandidate(parts, T{0, 400, 1700}, 1498, 300, 1500), parts.at(1));
        // A panel that cannot scroll stays with the tops.
        QCOMPARE(onboardingReadingCandidate(parts, T{0, 400, 900}, 0, 300, 0), parts.at(0));
        QVERIFY(!onboardingReadingCandidate({}, {}, 0, 300, 100));
    }

    void waitingMessage_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("message");
        using P = ResumeImportClientPhase;
        const QString upload = QStringLiteral("正在上传简历，上传完就开始分析");
        const QString read = QStringLiteral("正在读取简历，读完就开始分析");
        const QString analyse = QStringLiteral("正在找面试官最可能追问你的经历，大约还要 2 分钟");
        QTest::newRow("preparing") << int(P::preparing) << upload;
        QTest::newRow("uploading") << int(P::uploading) << upload;
        QTest::newRow("submitting") << int(P::submitting) << read;
        QTest::newRow("queued") << int(P::queued) << read;
        QTest::newRow("processing") << int(P::processing) << read;
        QTest::newRow("loadingResult") << int(P::loadingResult) << read;
        QTest::newRow("completed") << int(P::completed) << analyse;
        QTest::newRow("failed") << int(P::failed) << analyse;
        QTest::newRow("none") << -1 << analyse;
    }

    void waitingMessage()
    {
        QFETCH(int, phase);
        const auto value = phase < 0 ? std::nullopt : std::optional(ResumeImportClientPhase(phase));
        QTEST(onboardingResumeWaitingMessage(value, 2), "message");
    }

    void resumeCard()
    {
        OnboardingResumeSummary summary;
        summary.name = QStringLiteral(" 李明 ");
        summary.experienceCount = 2;
        summary.educationCount = 1;
        summary.firstExperience = ResumeExperienceItem{QStringLiteral(" 示例科技 "), QStringLiteral(""), QStringLiteral(" 2021-2024 "), {}, {}};
        QCOMPARE(onboardingResumeCard(summary),
                 (OnboardingResumeCard{QStringLiteral("李明"), QStringLiteral("示例科技"),
                                       {QStringLiteral("2021-2024"), QStringLiteral("2 段工作"), QStringLiteral("1 段教育")}}));
        summary.firstExperience->position = QStringLiteral("后端工程师");
        summary.projectCount = 3;
        summary.name.clear();
        const OnboardingResumeCard card = onboardingResumeCard(summary);
        QCOMPARE(card.name, QString());
        QCOMPARE(card.role, QStringLiteral("示例科技 · 后端工程师"));
        QCOMPARE(card.facts.at(2), QStringLiteral("3 个项目"));
    }

    // ---- Over the flow ----

    void theBarThroughTheAnalysesAndThePlan()
    {
        OnboardingFlowRig rig;
        rig.analyses().setCreatedCourse({{0, QStringLiteral("running")}, {70'000, QStringLiteral("succeeded")}});
        rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("succeeded")},
                                   FakeJdAnalysisCloud::schema2Report(QStringLiteral("支付后端工程师"), FakeJdAnalysisCloud::topicsWithCounts({1})));
        rig.plans().setFitCourse(QStringLiteral("queued"), {QStringLiteral("running")});
        auto flow = rig.startedFlow();
        QVERIFY(rig.reachAnalysis(*flow));

        OnboardingAnalysisPageState page;
        page.setFlow(flow.get());
        QCOMPARE(page.bar().headline, QStringLiteral("正在分析简历和岗位"));
        QCOMPARE(page.bar().line, QStringLiteral("之后 AI 面试官出题 · 共约 4 分钟"));
        QCOMPARE(page.bar().progress, 0.1);
        QCOMPARE(page.resumeWaitingMessage(), QStringLiteral("正在找面试官最可能追问你的经历，大约还要 2 分钟"));

        // The ticker refreshes the page every 10 s while the resume analysis runs.
        QSignalSpy changed(&page, &OnboardingAnalysisPageState::changed);
        QVERIFY(rig.pollUntil([&] { return flow->jdAnalysisStatus() == S::succeeded; }));
        const qint64 resumeStart = *flow->resumeAnalysisStartedAt();
        QVERIFY(rig.clock().elapsedMs() < resumeStart + 30'000);
        rig.clock().advance(std::chrono::milliseconds(resumeStart + 30'000 - rig.clock().elapsedMs()));
        QCOMPARE(page.resumeMinutesLeft(), 2);
        changed.clear();
        rig.clock().advance(10'000ms);
        QVERIFY(changed.size() >= 1);
        QCOMPARE(page.resumeMinutesLeft(), 1);
        QCOMPARE(page.bar().headline, QStringLiteral("等待简历分析"));
        QCOMPARE(page.bar().line, QStringLiteral("约 1 分钟，之后 AI 面试官开始出题"));
        QCOMPARE(page.bar().progress, 0.35);

        // Both done: the plan runs; 60 s into it the ring stands at 75 %.
        QVERIFY(rig.pollUntil([&] { return flow->prepStatus() == S::running; }));
        const qint64 prepStart = *flow->prepStartedAt();
        rig.clock().advance(std::chrono::milliseconds(prepStart + 60'000 - rig.clock().elapsedMs()));
        QCOMPARE(page.bar().line, QStringLiteral("约 1 分钟 · 好了会在这里叫你"));
        QVERIFY(qAbs(page.bar().progress - 0.75) < 1e-9);
        QCOMPARE(page.barData().value(QStringLiteral("key")).toString(), QStringLiteral("preparing"));
        flow->dispose();
    }

    void theReadyBarOpensTheReadyStep()
    {
        OnboardingFlowRig rig;
        rig.scriptPreparationSucceeds();
        auto flow = rig.startedFlow();
        QVERIFY(rig.reachAnalysis(*flow));
        OnboardingAnalysisPageState page;
        page.setFlow(flow.get());
        QVERIFY(rig.pollUntil([&] { return flow->interviewPlan().has_value(); }));
        QCOMPARE(page.bar().key, QStringLiteral("ready"));
        QCOMPARE(page.bar().headline, QStringLiteral("可以开始模拟面试了"));
        page.act();
        QTRY_COMPARE(flow->step(), OnboardingStep::ready);
        QTRY_VERIFY(!page.acting());
    }

    void aDoubleTapRetriesOnce()
    {
        OnboardingFlowRig rig;
        rig.analyses().setCreatedCourse({{0, QStringLiteral("succeeded")}});
        rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("succeeded")},
                                   FakeJdAnalysisCloud::schema2Report(QStringLiteral("支付后端工程师"), FakeJdAnalysisCloud::topicsWithCounts({1})));
        rig.plans().setFitCourse(QStringLiteral("queued"), {QStringLiteral("failed")});
        auto flow = rig.startedFlow();
        QVERIFY(rig.reachAnalysis(*flow));
        OnboardingAnalysisPageState page;
        page.setFlow(flow.get());
        QVERIFY(rig.pollUntil([&] { return flow->prepStatus() == S::failed; }));
        QCOMPARE(page.bar().key, QStringLiteral("prep-failed"));
        QCOMPARE(page.bar().headline, QStringLiteral("面试官出题失败"));
        QCOMPARE(page.bar().actionLabel, QStringLiteral("重试"));
        QCOMPARE(rig.cloud().requestsTo("POST", kEnsurePlanPath).size(), 1);

        // The retry's plan request hangs; a second tap meanwhile starts nothing.
        rig.cloud().script("POST", kEnsurePlanPath, reply::hang());
        page.act();
        QVERIFY(page.acting());
        QTRY_COMPARE(rig.cloud().requestsTo("POST", kEnsurePlanPath).size(), 2);
        const std::optional<QString> requestId = flow->progress()->prepRequestId;
        QVERIFY(requestId.has_value());
        // A retry would forget the plan's request and reset the task at once.
        page.act();
        page.act();
        QCOMPARE(flow->progress()->prepRequestId, requestId);
        QCOMPARE(flow->prepStatus(), S::running);
        QCOMPARE(page.bar().key, QStringLiteral("preparing"));
        flow->dispose();
    }

    // The bar's retry is on its way when its flow or its page goes (the page is made by QML and may
    // outlive the flow). When the answer comes, a page left behind stops showing the action as
    // running; a flow left behind goes on with it; the gone one sends nothing more and nothing is
    // logged.
    void aRetryAnsweredAfterItsFlowOrItsPageWent_data()
    {
        QTest::addColumn<bool>("flowGoes");
        QTest::newRow("the flow goes") << true;
        QTest::newRow("the page goes") << false;
    }
    void aRetryAnsweredAfterItsFlowOrItsPageWent()
    {
        QFETCH(bool, flowGoes);
        LogCapture logs;
        OnboardingFlowRig rig;
        rig.analyses().setCreatedCourse({{0, QStringLiteral("succeeded")}});
        rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("succeeded")},
                                   FakeJdAnalysisCloud::schema2Report(QStringLiteral("支付后端工程师"), FakeJdAnalysisCloud::topicsWithCounts({1})));
        rig.plans().setFitCourse(QStringLiteral("queued"), {QStringLiteral("failed")});
        auto flow = rig.startedFlow();
        QVERIFY(rig.reachAnalysis(*flow));
        auto page = std::make_unique<OnboardingAnalysisPageState>();
        page->setFlow(flow.get());
        QVERIFY(rig.pollUntil([&] { return flow->prepStatus() == S::failed; }));
        QCOMPARE(page->bar().key, QStringLiteral("prep-failed"));

        rig.cloud().script("POST", kEnsurePlanPath, reply::hang());
        page->act();
        QVERIFY(page->acting());
        QTRY_COMPARE(rig.cloud().unanswered().size(), 1);
        if (flowGoes) {
            flow.reset();
        } else {
            page.reset();
        }
        const qsizetype sent = rig.cloud().requests().size();
        rig.cloud().unanswered().first()->respondOk(QJsonObject{{"attempt_id", 77}, {"status", "queued"}});
        if (flowGoes) {
            QTRY_VERIFY(!page->acting());
            rig.clock().advance(3000ms);
            QCoreApplication::processEvents();
            QCOMPARE(rig.cloud().requests().size(), sent);
        } else {
            QTRY_COMPARE(flow->progress()->fitAttemptId, std::optional<qint64>(77));
            QCOMPARE(flow->prepStatus(), S::running);
            flow->dispose();
        }
        QVERIFY(logs.linesOf(QStringLiteral("vq.DetachedTask")).isEmpty());
    }

    // Both analyses failed: the bar offers the resume's retry first; a second tap while that retry
    // runs (the bar now offering the job's retry) starts nothing.
    void bothFailedADoubleTapRetriesTheResumeOnly()
    {
        OnboardingFlowRig rig;
        rig.analyses().setCreatedCourse({{0, QStringLiteral("failed")}});
        rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("failed")}, QJsonValue(QJsonValue::Undefined));
        auto flow = rig.startedFlow();
        QVERIFY(rig.reachAnalysis(*flow));
        OnboardingAnalysisPageState page;
        page.setFlow(flow.get());
        QVERIFY(rig.pollUntil([&] { return flow->resumeAnalysisStatus() == S::failed && flow->jdAnalysisStatus() == S::failed; }));
        QCOMPARE(page.bar().key, QStringLiteral("resume-failed"));
        QCOMPARE(page.bar().headline, QStringLiteral("简历分析没成功"));
        QCOMPARE(page.bar().actionLabel, QStringLiteral("重试"));

        // The resume's new analysis hangs.
        rig.cloud().script("POST", kAnalyzeResumePath, reply::hang());
        page.act();
        QVERIFY(page.acting());
        QTRY_COMPARE(rig.cloud().requestsTo("POST", kAnalyzeResumePath).size(), 2);
        QCOMPARE(page.bar().key, QStringLiteral("jd-failed"));
        page.act();
        QCOMPARE(flow->jdAnalysisStatus(), S::failed);
        QVERIFY(page.acting());
        QCOMPARE(rig.cloud().requestsTo("POST", kAnalyzeJdPath).size(), 1);
        flow->dispose();
    }

    void anImportFailureAsksForANewImport()
    {
        OnboardingFlowRig rig;
        auto flow = rig.startedFlow();
        completed(flow->importResume(rig.file(QStringLiteral("cv.pdf")), QStringLiteral("简历.pdf")));
        flow->updateJdDraft(QStringLiteral("负责支付系统的后端开发"));
        completed(flow->submitJd());
        const QString requestId = *flow->progress()->resumeImportRequestId;
        QVERIFY(QTest::qWaitFor([&] {
            const auto session = rig.importer->sessionForRequest(requestId);
            return session && session->job && !rig.imports().openStreams(session->job->jobId).isEmpty();
        }));
        rig.imports().fail(rig.importer->sessionForRequest(requestId)->job->jobId, QStringLiteral("文件读不出来"));
        QTRY_VERIFY(flow->importError().has_value());

        OnboardingAnalysisPageState page;
        page.setFlow(flow.get());
        QCOMPARE(page.shownResume(), S::failed);
        QVERIFY(page.resumeTaskIdle());
        QCOMPARE(page.bar().key, QStringLiteral("import-failed"));
        QCOMPARE(page.bar().headline, QStringLiteral("简历导入没成功"));
        QCOMPARE(page.bar().actionLabel, QStringLiteral("重新导入"));
        page.act();
        QTRY_COMPARE(flow->step(), OnboardingStep::importResume);
        flow->dispose();
    }

    void tabsAndValueSeen()
    {
        OnboardingFlowRig rig;
        rig.analyses().setCreatedCourse({{0, QStringLiteral("running")}, {20'000, QStringLiteral("succeeded")}});
        rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("succeeded")},
                                   FakeJdAnalysisCloud::schema2Report(QStringLiteral("支付后端工程师"), FakeJdAnalysisCloud::topicsWithCounts({0, 2})));
        rig.plans().setFitCourse(QStringLiteral("queued"), {QStringLiteral("running")});
        auto flow = rig.startedFlow();
        QVERIFY(rig.reachAnalysis(*flow));
        OnboardingAnalysisPageState page;
        page.setFlow(flow.get());
        QCOMPARE(page.currentTab(), 0);

        // The JD finishes first: the page moves to its tab once.
        QVERIFY(rig.pollUntil([&] { return flow->jdAnalysisStatus() == S::succeeded; }));
        QCOMPARE(page.currentTab(), 1);
        QCOMPARE(page.jdContents().first().toMap().value(QStringLiteral("title")).toString(), QStringLiteral("岗位情报和先问的 1 题"));
        QCOMPARE(page.jdContents().at(2).toMap().value(QStringLiteral("detail")).toString(), QString());
        QCOMPARE(page.jdReading(), QStringLiteral("ReportPart(ReportPartKind.summary, 0)"));

        // The resume finishes later: the page stays, and value-seen waits for the resume tab.
        QVERIFY(rig.pollUntil([&] { return flow->resumeAnalysisStatus() == S::succeeded; }));
        QCOMPARE(page.currentTab(), 1);
        page.markInsightSeenIfDue();
        QVERIFY(!page.insightSeenRequested());
        page.chooseTab(0);
        QCOMPARE(page.currentTab(), 0);
        page.markInsightSeenIfDue();
        page.markInsightSeenIfDue();
        QTRY_COMPARE(rig.cloud().requestsTo("POST", valueSeen).size(), 1);
        QVERIFY(page.insightSeenRequested());
        flow->dispose();
    }

    void aTappedTabStays()
    {
        OnboardingFlowRig rig;
        rig.analyses().setCreatedCourse({{0, QStringLiteral("running")}});
        rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("running"), QStringLiteral("succeeded")},
                                   FakeJdAnalysisCloud::schema2Report(QStringLiteral("支付后端工程师"), FakeJdAnalysisCloud::topicsWithCounts({1})));
        auto flow = rig.startedFlow();
        QVERIFY(rig.reachAnalysis(*flow));
        OnboardingAnalysisPageState page;
        page.setFlow(flow.get());
        page.chooseTab(0);
        QVERIFY(rig.pollUntil([&] { return flow->jdAnalysisStatus() == S::succeeded; }));
        QCOMPARE(page.currentTab(), 0);
        flow->dispose();
    }

    void theReadingFollowsAndJumps()
    {
        OnboardingFlowRig rig;
        rig.analyses().setCreatedCourse({{0, QStringLiteral("running")}});
        rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("succeeded")},
                                   FakeJdAnalysisCloud::schema2Report(QStringLiteral("支付后端工程师"), FakeJdAnalysisCloud::topicsWithCounts({1, 1})));
        auto flow = rig.startedFlow();
        QVERIFY(rig.reachAnalysis(*flow));
        OnboardingAnalysisPageState page;
        page.setFlow(flow.get());
        QVERIFY(rig.pollUntil([&] { return flow->jdAnalysisStatus() == S::succeeded; }));
        const QString summary = QStringLiteral("ReportPart(ReportPartKind.summary, 0)");
        const QString topic0 = QStringLiteral("ReportPart(ReportPartKind.topic, 0)");
        const QString topic1 = QStringLiteral("ReportPart(ReportPartKind.topic, 1)");
        QCOMPARE(page.partKeys(1).toMap().value(topic1).toString(), QStringLiteral("onboarding-part-jd-topic-1"));
        QVERIFY(page.partKeys(0).isNull());

        page.follow(1, {0, 400, 900}, 300, 300, 1500);
        QCOMPARE(page.jdReading(), topic0);
        // A jump highlights at once; the panel's own movement does not move it meanwhile.
        page.setReading(1, topic1);
        page.beginScroll();
        page.follow(1, {0, 400, 900}, 10, 300, 1500);
        QCOMPARE(page.jdReading(), topic1);
        page.endScroll();
        page.follow(1, {0, 400, 900}, 10, 300, 1500);
        QCOMPARE(page.jdReading(), summary);
        flow->dispose();
    }
};

VQ_TEST_MAIN(TestOnboardingAnalysisPage)
#include "tst_onboarding_analysis_page.moc"
