// The first-run flow's view model over the fake cloud: starting and resuming, the resume import,
// the job-description draft with presets and screenshots, the background analyses and interview
// plan on the injected clock, the trial interview and its settlement, and leaving the flow.
#include "onboarding_flow_rig.h"
#include "suite_main.h"

#include "onboarding/domain/onboarding_jd_presets.h"

#include "utils/completion.h"
#include "utils/signal_wait.h"

#include <QRegularExpression>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const QString analyzeJd = QStringLiteral("/api/jd-analysis/analyze");
const QString analyzeResume = QStringLiteral("/api/resume-analysis/analyze");
const QString ensurePlan = QString::fromLatin1(FakeMockPrepCloud::ensurePath);
const QString prepareTrial = QString::fromLatin1(FakeMockPrepCloud::preparePath);
const QString fitRead = QString::fromLatin1(FakeMockPrepCloud::fitPath);
const QString stateRead = QString::fromLatin1(FakeOnboardingCloud::statePath);

QByteArray pngBytes(qsizetype size)
{
    QByteArray bytes(size, 'p');
    return bytes;
}

QJsonArray tiersNamed(const QStringList &ids)
{
    QJsonArray tiers;
    for (const QString &id : ids) {
        tiers.append(QJsonObject{{QStringLiteral("id"), id},
                                 {QStringLiteral("label"), id},
                                 {QStringLiteral("points"), 10},
                                 {QStringLiteral("free_quota"), id == QLatin1String("free")}});
    }
    return tiers;
}

// The flow's mock-interview repository over the rig's: records every call the flow makes, and keeps
// back the answers of one operation (the fake cloud has already given them) until the test
// releases them.
class HoldingMockInterviewRepository final : public MockInterviewRepository
{
public:
    explicit HoldingMockInterviewRepository(MockInterviewRepository &inner)
        : m_inner(inner)
    {
    }

    QCoro::Task<Result<MockInterviewPlanPage>> listPlans(int page) override
    {
        return pass(QStringLiteral("listPlans"), m_inner.listPlans(page));
    }
    QCoro::Task<Result<MockInterviewPrepConfig>> getPrepConfig() override
    {
        return pass(QStringLiteral("getPrepConfig"), m_inner.getPrepConfig());
    }
    QCoro::Task<Result<MockInterviewPrepEnsureResult>> ensurePrep(qint64 jdAttemptId, QString requestId, qint64 resumeAnalysisAttemptId,
                                                                  QString tier) override
    {
        return pass(QStringLiteral("ensurePrep"),
                    m_inner.ensurePrep(jdAttemptId, std::move(requestId), resumeAnalysisAttemptId, std::move(tier)));
    }
    QCoro::Task<Result<MockInterviewFitStatus>> getFitStatus(qint64 fitAttemptId) override
    {
        return pass(QStringLiteral("getFitStatus"), m_inner.getFitStatus(fitAttemptId));
    }
    QCoro::Task<Result<MockInterviewProtocolStatus>> getProtocolStatusByFit(qint64 fitAttemptId) override
    {
        return pass(QStringLiteral("getProtocolStatusByFit"), m_inner.getProtocolStatusByFit(fitAttemptId));
    }
    QCoro::Task<Result<MockInterviewPrepareResult>> prepare(qint64 protocolAttemptId, std::optional<QString> requestId,
                                                            bool onboardingTrial) override
    {
        return pass(QStringLiteral("prepare"), m_inner.prepare(protocolAttemptId, std::move(requestId), onboardingTrial));
    }
    QCoro::Task<Result<MockInterviewPrepareResult>> continueFrom(qint64 sessionId) override
    {
        return pass(QStringLiteral("continueFrom"), m_inner.continueFrom(sessionId));
    }
    QCoro::Task<Result<MockInterviewSessionDetail>> getSessionDetail(qint64 sessionId) override
    {
        return pass(QStringLiteral("getSessionDetail"), m_inner.getSessionDetail(sessionId));
    }

    // Answers of `operation` wait for release().
    void hold(const QString &operation) { m_held = operation; }
    void release() { m_gate->settle(); }

    QStringList calls;
    // Answers kept back, and those handed on after the release (the flow has gone on with them).
    int keptAnswers = 0;
    int deliveredAnswers = 0;

private:
    template<typename T>
    QCoro::Task<T> pass(QString operation, QCoro::Task<T> call)
    {
        calls.append(operation);
        T answer = co_await std::move(call);
        if (operation == m_held) {
            ++keptAnswers;
            if (!m_gate->isDone()) {
                (void)co_await waitForSignalOrDestroyed(m_gate.get(), &OneShotCompletion::finished);
            }
            ++deliveredAnswers;
        }
        co_return answer;
    }

    MockInterviewRepository &m_inner;
    QString m_held;
    std::unique_ptr<OneShotCompletion> m_gate = std::make_unique<OneShotCompletion>();
};

} // namespace

class TestOnboardingFlow : public QObject
{
    Q_OBJECT

private:
    // Both analyses succeed on their first read and the plan on its second fit read, unless a test
    // says otherwise.
    static void quickCourses(OnboardingFlowRig &rig)
    {
        rig.analyses().setCreatedCourse({{0, QStringLiteral("succeeded")}});
        rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("succeeded")},
                                   FakeJdAnalysisCloud::schema2Report(QStringLiteral("支付后端工程师"), FakeJdAnalysisCloud::topicsWithCounts({1})));
    }

    // From a fresh start through the import and a typed job description to both analyses created.
    static void toAnalysis(OnboardingFlowRig &rig, OnboardingFlowViewModel &flow)
    {
        completed(flow.importResume(rig.file(QStringLiteral("cv.pdf")), QStringLiteral("简历.pdf")));
        QVERIFY(rig.finishImport(flow));
        QTRY_VERIFY(flow.progress()->resumeAnalysisAttemptId.has_value());
        flow.updateJdDraft(QStringLiteral("  负责支付系统的后端开发  "));
        completed(flow.submitJd());
        QVERIFY(flow.progress()->jdAttemptId.has_value());
    }

    // Further on: polls until the interview plan is ready.
    static void toPlan(OnboardingFlowRig &rig, OnboardingFlowViewModel &flow)
    {
        toAnalysis(rig, flow);
        QVERIFY(QTest::qWaitFor([&] {
            if (!flow.isPollScheduled()) {
                return flow.prepStatus() != OnboardingTaskStatus::running && flow.prepStatus() != OnboardingTaskStatus::idle;
            }
            rig.clock().advance(3000ms);
            return flow.prepStatus() == OnboardingTaskStatus::succeeded;
        }, 10000));
    }

private Q_SLOTS:
    // ---- Presets ----

    void presetsInTheirOrderAndLayout_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("title");
        QTest::newRow("backend") << 0 << "backend-engineer" << "后端开发" << "后端开发工程师";
        QTest::newRow("frontend") << 1 << "frontend-engineer" << "前端开发" << "前端开发工程师";
        QTest::newRow("product") << 2 << "product-manager" << "产品经理" << "产品经理";
        QTest::newRow("growth") << 3 << "growth-operations" << "增长运营" << "增长运营";
        QTest::newRow("autonomous driving") << 4 << "autonomous-driving-algorithm-engineer" << "自动驾驶算法" << "自动驾驶算法工程师";
        QTest::newRow("ai application") << 5 << "ai-application-engineer" << "AI 应用开发" << "AI 应用开发工程师";
    }
    // The six presets in their tile order, each a job description of the one layout.
    void presetsInTheirOrderAndLayout()
    {
        QFETCH(int, index);
        QFETCH(QString, id);
        QFETCH(QString, label);
        QFETCH(QString, title);
        const QList<OnboardingJdPreset> &presets = onboardingJdPresets();
        QCOMPARE(presets.size(), 6);
        const OnboardingJdPreset &preset = presets.at(index);
        QCOMPARE(preset.id, id);
        QCOMPARE(preset.label, label);
        QCOMPARE(preset.title, title);
        const QRegularExpression layout(QStringLiteral("^岗位名称：[^\\n]+\\n\\n岗位职责：\\n1\\. .+\\n2\\. .+\\n3\\. .+\\n4\\. .+\\n5\\. .+\\n\\n"
                                                       "任职要求：\\n1\\. .+\\n2\\. .+\\n3\\. .+\\n4\\. .+\\n5\\. .+\\n\\n"
                                                       "加分项：\\n1\\. .+\\n2\\. .+\\n3\\. [^\\n]+$"));
        QVERIFY(preset.jdText.startsWith(QStringLiteral("岗位名称：") + title + u'\n'));
        QVERIFY(layout.match(preset.jdText).hasMatch());
        QVERIFY(preset.jdText.size() >= 520 && preset.jdText.size() <= 680);
    }

    void presetById()
    {
        QCOMPARE(onboardingJdPresetById(QStringLiteral("product-manager"))->title, QStringLiteral("产品经理"));
        QVERIFY(!onboardingJdPresetById(std::nullopt));
        QVERIFY(!onboardingJdPresetById(QStringLiteral("Backend-Engineer")));
        QVERIFY(!onboardingJdPresetById(QStringLiteral("designer")));
    }

    // ---- Start ----

    void aFreshAccountStartsAtTheImport()
    {
        OnboardingFlowRig rig;
        auto flow = rig.startedFlow();
        QVERIFY(!flow->loading());
        const auto stored = rig.stored();
        QVERIFY(stored);
        QCOMPARE(stored->step, OnboardingStep::importResume);
        QCOMPARE(stored->accountScope, rig.scope());
        QCOMPARE(stored->startedAtMs, 1767258000000);
        QCOMPARE(rig.analytics.actions(), (QStringList{"onboarding_import_resume/flow_started", "onboarding_import_resume/page_viewed"}));
        QCOMPARE(rig.analytics.events.first().name, QStringLiteral("onboarding_action"));

        // The same account again: resumed, at the same page.
        auto again = rig.startedFlow();
        QCOMPARE(rig.analytics.actions().mid(2), (QStringList{"onboarding_import_resume/flow_resumed", "onboarding_import_resume/page_viewed"}));
        QCOMPARE(again->progress(), stored);
    }

    void withoutAnAccountTheStartFails()
    {
        OnboardingFlowRig rig;
        rig.scopes.scope.reset();
        auto flow = rig.startedFlow();
        QCOMPARE(flow->loadError(), QStringLiteral("暂时无法读取账号信息，请稍后重试"));
        QVERIFY(!flow->progress());
        QVERIFY(rig.analytics.events.isEmpty());
    }

    // ---- The resume import ----

    void theImportRunsInTheBackgroundAndStartsTheResumeAnalysis()
    {
        OnboardingFlowRig rig;
        auto flow = rig.startedFlow();
        completed(flow->importResume(rig.file(QStringLiteral("cv.pdf")), QStringLiteral("简历.pdf")));
        QCOMPARE(flow->step(), OnboardingStep::targetJob);
        QCOMPARE(flow->resumeFileName(), QStringLiteral("简历.pdf"));
        QVERIFY(rig.analytics.actions().contains(QStringLiteral("onboarding_import_resume/resume_import_started")));

        // Importing again while the flow's own import runs moves on without a second one.
        completed(flow->importResume(rig.file(QStringLiteral("other.pdf")), QStringLiteral("other.pdf")));
        QTRY_COMPARE(rig.creates(), 1);
        QVERIFY(!flow->importError());

        QVERIFY(rig.finishImport(*flow));
        QTRY_VERIFY(flow->resumeSummary().has_value());
        QCOMPARE(flow->resumeSummary()->name, QStringLiteral("李明"));
        QCOMPARE(flow->resumeSummary()->experienceCount, 2);
        QCOMPARE(flow->resumeSummary()->projectCount, 1);
        QCOMPARE(flow->resumeSummary()->educationCount, 0);
        QCOMPARE(flow->resumeSummary()->firstExperience->company, QStringLiteral("示例科技"));
        QTRY_VERIFY(flow->progress()->resumeAnalysisAttemptId.has_value());
        QCOMPARE(flow->resumeAnalysisStatus(), OnboardingTaskStatus::running);
        QCOMPARE(rig.stored()->resumeAnalysisAttemptId, flow->progress()->resumeAnalysisAttemptId);
        QTRY_VERIFY(rig.importer->sessionForRequest(*flow->progress()->resumeImportRequestId)->acknowledged);
        const auto results = rig.analytics.named(QStringLiteral("resume_import_result"));
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.first().value(QStringLiteral("result")).toString(), QStringLiteral("succeeded"));
        // The free tier on a fresh account, once.
        const auto sent = rig.cloud().requestsTo("POST", analyzeResume);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().toObject().value(QStringLiteral("tier")).toString(), QStringLiteral("free"));
        QVERIFY2(rig.cloud().violations().isEmpty(), qPrintable(rig.cloud().violations().join(u'\n')));
    }

    // A failed import shows the service's reason and is counted failed.
    void aFailedImportShowsWhy()
    {
        OnboardingFlowRig rig;
        auto flow = rig.startedFlow();
        completed(flow->importResume(rig.file(QStringLiteral("cv.pdf")), QStringLiteral("简历.pdf")));
        const QString requestId = *flow->progress()->resumeImportRequestId;
        QVERIFY(QTest::qWaitFor([&] {
            const auto session = rig.importer->sessionForRequest(requestId);
            return session && session->job && !rig.imports().openStreams(session->job->jobId).isEmpty();
        }));
        rig.imports().fail(rig.importer->sessionForRequest(requestId)->job->jobId, QStringLiteral("文件读不出来"));
        QTRY_COMPARE(flow->importError(), std::optional(QStringLiteral("文件读不出来")));
        const auto results = rig.analytics.named(QStringLiteral("resume_import_result"));
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.first().value(QStringLiteral("result")).toString(), QStringLiteral("failed"));
    }

    void anotherImportBlocksTheFlowsImport()
    {
        OnboardingFlowRig rig;
        auto flow = rig.startedFlow();
        rig.importer->beginImport(rig.file(QStringLiteral("elsewhere.pdf")));
        completed(flow->importResume(rig.file(QStringLiteral("cv.pdf")), QStringLiteral("cv.pdf")));
        QCOMPARE(flow->importError(), QStringLiteral("已有一份简历正在导入，请稍候再试"));
        QCOMPARE(flow->step(), OnboardingStep::importResume);
        QTRY_COMPARE(rig.creates(), 1);
    }

    void anImportLostAcrossARestartAsksForANewOne()
    {
        OnboardingFlowRig rig;
        rig.cloud().script("POST", QString::fromLatin1(FakeResumeImportCloud::jobsPath), reply::hang());
        {
            auto flow = rig.startedFlow();
            completed(flow->importResume(rig.file(QStringLiteral("cv.pdf")), QStringLiteral("cv.pdf")));
            QTRY_COMPARE(rig.creates(), 1);
        }
        // A new run whose coordinator has never heard of that import: the job was never made and
        // the device kept no record of it.
        rig.importer = rig.coordinator();
        QVERIFY(completed(rig.pendingStore.clear(rig.scope())).isOk());
        auto flow = rig.makeFlow();
        completed(flow->start());
        QTRY_COMPARE(flow->importError(), QStringLiteral("简历导入中断了，请重新导入"));
        QCOMPARE(flow->step(), OnboardingStep::targetJob);
        completed(flow->restartImport());
        QCOMPARE(flow->step(), OnboardingStep::importResume);
    }

    void reimportingAfterAnAnalysedJdKeepsTheJd()
    {
        OnboardingFlowRig rig;
        quickCourses(rig);
        auto flow = rig.startedFlow();
        toPlan(rig, *flow);
        const OnboardingProgress before = *flow->progress();
        QVERIFY(before.fitAttemptId);

        completed(flow->importResume(rig.file(QStringLiteral("cv2.pdf")), QStringLiteral("新简历.pdf")));
        const OnboardingProgress after = *flow->progress();
        QCOMPARE(after.step, OnboardingStep::analysis);
        QCOMPARE(after.jdAttemptId, before.jdAttemptId);
        QCOMPARE(after.jdText, QStringLiteral("负责支付系统的后端开发"));
        QCOMPARE(after.jdSource, OnboardingJdSource::text);
        QVERIFY(!after.resumeId);
        QVERIFY(!after.resumeAnalysisAttemptId);
        QVERIFY(!after.resumeAnalysisRequestId);
        QVERIFY(!after.fitAttemptId);
        QVERIFY(!after.prepRequestId);
        QCOMPARE(after.resumeFileName, QStringLiteral("新简历.pdf"));
        QVERIFY(!flow->resumeAnalysis());
        QCOMPARE(flow->resumeAnalysisStatus(), OnboardingTaskStatus::idle);
        QCOMPARE(flow->prepStatus(), OnboardingTaskStatus::idle);
        QVERIFY(!flow->interviewPlan());
        QCOMPARE(flow->jdAnalysisStatus(), OnboardingTaskStatus::succeeded);
    }

    // ---- Screenshots ----

    void screenshotsAreCheckedAndUploaded()
    {
        OnboardingFlowRig rig;
        auto flow = rig.startedFlow();
        rig.jds().setHoldUploads(true);

        completed(flow->attachJdImage(pngBytes(10), QStringLiteral("image/gif")));
        QCOMPARE(flow->jdError(), QStringLiteral("只支持 PNG、JPG 格式的截图"));
        completed(flow->attachJdImage(pngBytes(10 * 1024 * 1024 + 1), QStringLiteral("image/png")));
        QCOMPARE(flow->jdError(), QStringLiteral("截图太大了，每张不能超过 10MB"));
        QVERIFY(flow->jdImages().isEmpty());

        auto first = launch(flow->attachJdImage(pngBytes(10 * 1024 * 1024), QStringLiteral("image/png")));
        QVERIFY(!flow->jdError());
        auto second = launch(flow->attachJdImage(pngBytes(200), QStringLiteral("image/jpeg")));
        auto third = launch(flow->attachJdImage(pngBytes(300), QStringLiteral("image/png")));
        QCOMPARE(flow->jdImages().size(), 3);
        QVERIFY(flow->jdImages().at(0).uploading);
        QVERIFY(!flow->canSubmitJd());
        completed(flow->attachJdImage(pngBytes(10), QStringLiteral("image/png")));
        QCOMPARE(flow->jdError(), QStringLiteral("最多上传 3 张截图"));
        QCOMPARE(flow->jdImages().size(), 3);

        // One removed during its upload stays removed.
        const QString removed = flow->jdImages().at(1).localId;
        flow->removeJdImage(removed);
        QVERIFY(!flow->jdError());
        // The 10 MB screenshot goes over loopback in full before the cloud holds it: seconds of
        // work under the sanitizer with the other suites running, so the wait allows for that.
        QTRY_COMPARE_WITH_TIMEOUT(rig.jds().heldUploads().size(), 3, 30000);
        rig.jds().answerHeldUploads();
        QTRY_VERIFY(first->done && second->done && third->done);
        QCOMPARE(flow->jdImages().size(), 2);
        for (const OnboardingJdImage &image : flow->jdImages()) {
            QVERIFY(image.localId != removed);
            QVERIFY(image.imageKey.has_value());
            QVERIFY(!image.uploading);
        }
        QVERIFY(flow->canSubmitJd());
    }

    void aFailedUploadAsksForRemoval()
    {
        OnboardingFlowRig rig;
        auto flow = rig.startedFlow();
        rig.jds().setUploadStatus(500);
        completed(flow->attachJdImage(pngBytes(100), QStringLiteral("image/png")));
        QCOMPARE(flow->jdError(), QStringLiteral("截图上传失败，请删掉后重新添加"));
        QVERIFY(flow->jdImages().first().failed);
        QVERIFY(!flow->canSubmitJd());
        flow->removeJdImage(flow->jdImages().first().localId);
        QVERIFY(!flow->jdError());
    }

    // ---- Submitting the job description ----

    void sourceOfTheJd_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<int>("images");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("label");

        QTest::newRow("preset") << "frontend-engineer" << QString() << 0 << "preset" << "前端开发工程师";
        QTest::newRow("preset with a screenshot") << "frontend-engineer" << QString() << 1 << "preset" << "前端开发工程师";
        QTest::newRow("preset edited away") << "frontend-engineer" << "只要会写页面" << 0 << "text" << QString();
        QTest::newRow("screenshot only") << QString() << QString() << 1 << "screenshot" << QString();
        QTest::newRow("text and screenshots") << QString() << "负责前端" << 2 << "mixed" << QString();
    }
    void sourceOfTheJd()
    {
        QFETCH(QString, preset);
        QFETCH(QString, draft);
        QFETCH(int, images);
        OnboardingFlowRig rig;
        auto flow = rig.startedFlow();
        if (!preset.isEmpty()) {
            flow->selectPresetById(preset);
            QCOMPARE(flow->selectedPresetId(), preset);
            QCOMPARE(flow->jdDraft(), onboardingJdPresetById(preset)->jdText);
        }
        if (!draft.isEmpty()) {
            flow->updateJdDraft(draft);
        }
        for (int i = 0; i < images; ++i) {
            completed(flow->attachJdImage(pngBytes(100 + i), QStringLiteral("image/png")));
        }
        completed(flow->submitJd());
        QCOMPARE(flow->step(), OnboardingStep::analysis);
        QTEST(onboardingJdSourceName(*flow->progress()->jdSource), "source");
        QFETCH(QString, label);
        QCOMPARE(flow->progress()->jdPresetLabel, label.isEmpty() ? std::nullopt : std::optional(label));
        QCOMPARE(flow->progress()->jdImageKeys.size(), images);
        const auto submitted = rig.analytics.named(QStringLiteral("jd_submitted"));
        QCOMPARE(submitted.size(), 1);
        QCOMPARE(submitted.first().value(QStringLiteral("screen")).toString(), QStringLiteral("onboarding_target_job"));
        QTEST(submitted.first().value(QStringLiteral("jd_source")).toString(), "source");
        QCOMPARE(submitted.first().value(QStringLiteral("image_count")).toInt(), images);
        QVERIFY2(rig.cloud().violations().isEmpty(), qPrintable(rig.cloud().violations().join(u'\n')));
    }

    void theSameJdAgainCreatesNothing()
    {
        OnboardingFlowRig rig;
        auto flow = rig.startedFlow();
        flow->selectPresetById(QStringLiteral("backend-engineer"));
        completed(flow->attachJdImage(pngBytes(100), QStringLiteral("image/png")));
        completed(flow->submitJd());
        QCOMPARE(rig.cloud().requestsTo("POST", analyzeJd).size(), 1);
        completed(flow->submitJd());
        QCOMPARE(flow->step(), OnboardingStep::analysis);
        QCOMPARE(rig.cloud().requestsTo("POST", analyzeJd).size(), 1);

        // After a restart the same text is a new analysis under a new request id.
        auto again = rig.startedFlow();
        again->selectPresetById(QStringLiteral("backend-engineer"));
        completed(again->submitJd());
        const auto ids = rig.requestIdsSentTo(analyzeJd);
        QCOMPARE(ids.size(), 2);
        QCOMPARE(ids.values(), (QList<int>{1, 1}));
    }

    void aRefusedOrLostCreation()
    {
        OnboardingFlowRig rig;
        auto flow = rig.startedFlow();
        flow->updateJdDraft(QStringLiteral("负责支付系统"));
        rig.cloud().script("POST", analyzeJd, reply::businessError(400123, QStringLiteral("JD 太短")));
        completed(flow->submitJd());
        QCOMPARE(flow->jdError(), QStringLiteral("岗位分析没能开始，请检查 JD 后重试"));
        QCOMPARE(flow->step(), OnboardingStep::importResume);
        QVERIFY(!flow->submittingJd());

        rig.cloud().script("POST", analyzeJd, reply::drop());
        completed(flow->submitJd());
        QCOMPARE(flow->jdError(), QStringLiteral("网络不太稳定，请稍后重试"));

        // The retry of the same input reuses the pending request id and is answered.
        completed(flow->submitJd());
        QVERIFY(!flow->jdError());
        QCOMPARE(flow->step(), OnboardingStep::analysis);
        const auto ids = rig.requestIdsSentTo(analyzeJd);
        QCOMPARE(ids.size(), 1);
        QCOMPARE(ids.first(), 3);
        QCOMPARE(flow->progress()->jdRequestId, ids.firstKey());
        QVERIFY(!flow->progress()->jdPendingRequestId);
    }

    // ---- Background tasks ----

    void tiers_data()
    {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<bool>("freeUsed");
        QTest::addColumn<QString>("tier");

        QTest::newRow("free unused") << QStringList{"free", "general", "good"} << false << "free";
        QTest::newRow("free used") << QStringList{"free", "general", "good"} << true << "general";
        QTest::newRow("neither offered") << QStringList{"good", "best"} << false << "good";
        QTest::newRow("none offered") << QStringList{} << false << QString();
    }
    void tiers()
    {
        QFETCH(QStringList, offered);
        QFETCH(bool, freeUsed);
        QFETCH(QString, tier);
        OnboardingFlowRig rig;
        quickCourses(rig);
        rig.plans().setTiers(tiersNamed(offered));
        rig.plans().setFreeQuotaUsed(freeUsed);
        auto flow = rig.startedFlow();
        toPlan(rig, *flow);
        QCOMPARE(flow->resumeAnalysisStatus(), OnboardingTaskStatus::succeeded);
        QCOMPARE(flow->jdAnalysisStatus(), OnboardingTaskStatus::succeeded);
        const auto ensures = rig.cloud().requestsTo("POST", ensurePlan);
        if (tier.isEmpty()) {
            QCOMPARE(flow->prepStatus(), OnboardingTaskStatus::failed);
            QCOMPARE(ensures.size(), 0);
        } else {
            QCOMPARE(flow->prepStatus(), OnboardingTaskStatus::succeeded);
            QCOMPARE(ensures.size(), 1);
            QCOMPARE(ensures.first().json().toObject().value(QStringLiteral("tier")).toString(), tier);
        }
    }

    void bothAnalysesInOneCycleThenThePlan()
    {
        OnboardingFlowRig rig;
        quickCourses(rig);
        rig.plans().setFitCourse(QStringLiteral("queued"), {QStringLiteral("succeeded")});
        rig.plans().setProtocolCourse({QStringLiteral("running"), QStringLiteral("succeeded")});
        auto flow = rig.startedFlow();
        toAnalysis(rig, *flow);
        QCOMPARE(flow->resumeAnalysisStatus(), OnboardingTaskStatus::running);
        QCOMPARE(flow->jdAnalysisStatus(), OnboardingTaskStatus::running);

        // One immediate cycle reads both attempts and requests the plan at its end.
        rig.clock().advance(0ms);
        QTRY_VERIFY(flow->progress()->fitAttemptId.has_value());
        QCOMPARE(flow->resumeAnalysisStatus(), OnboardingTaskStatus::succeeded);
        QCOMPARE(flow->jdAnalysisStatus(), OnboardingTaskStatus::succeeded);
        QCOMPARE(flow->prepStatus(), OnboardingTaskStatus::running);
        QCOMPARE(rig.cloud().requestsTo("POST", ensurePlan).size(), 1);
        QTRY_VERIFY(flow->isPollScheduled());
        QCOMPARE(flow->jobTitle(), QStringLiteral("支付后端工程师"));

        // The plan's first poll comes 3 s later.
        rig.clock().advance(2999ms);
        QVERIFY(flow->isPollScheduled());
        QCOMPARE(rig.cloud().requestsTo("GET", fitRead).size(), 0);
        rig.clock().advance(1ms);
        QTRY_COMPARE(rig.cloud().requestsTo("GET", fitRead).size(), 1);
        // The fit succeeded while its protocol runs: the plan keeps running.
        QTRY_VERIFY(flow->isPollScheduled());
        QCOMPARE(flow->prepStatus(), OnboardingTaskStatus::running);
        QVERIFY(!flow->interviewPlan());
        rig.clock().advance(3000ms);
        QTRY_COMPARE(flow->prepStatus(), OnboardingTaskStatus::succeeded);
        QVERIFY(flow->interviewPlan().has_value());
        QVERIFY(!flow->isPollScheduled());

        QStringList outcomes;
        for (const QString &key : flow->progress()->reportedEvents) {
            outcomes.append(key.section(u':', 0, 0));
        }
        QCOMPARE(outcomes, (QStringList{"resume_analysis_ready", "jd_analysis_ready", "interviewer_ready"}));
        const auto ready = rig.analytics.named(QStringLiteral("interviewer_ready"));
        QCOMPARE(ready.size(), 1);
        QCOMPARE(ready.first().value(QStringLiteral("screen")).toString(), QStringLiteral("onboarding_analysis"));
        QCOMPARE(ready.first().value(QStringLiteral("elapsed_seconds")).toLongLong(), 6);
        QCOMPARE(rig.analytics.named(QStringLiteral("prep_started")).size(), 1);

        completed(flow->openInterviewer());
        QCOMPARE(flow->step(), OnboardingStep::ready);
        completed(flow->goBack());
        QCOMPARE(flow->step(), OnboardingStep::analysis);
    }

    void aRestartMidAnalysisCreatesNothingTwice()
    {
        OnboardingFlowRig rig;
        rig.analyses().setCreatedCourse({{0, QStringLiteral("succeeded")}});
        rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("running")}, QJsonValue(QJsonValue::Undefined));
        auto flow = rig.startedFlow();
        toAnalysis(rig, *flow);
        rig.clock().advance(0ms);
        QTRY_COMPARE(flow->resumeAnalysisStatus(), OnboardingTaskStatus::succeeded);
        QTRY_VERIFY(flow->isPollScheduled());
        const OnboardingProgress before = *flow->progress();
        QCOMPARE(rig.analytics.named(QStringLiteral("resume_analysis_ready")).size(), 1);
        flow.reset();

        auto again = rig.startedFlow();
        QCOMPARE(again->step(), OnboardingStep::analysis);
        QCOMPARE(again->progress()->resumeAnalysisAttemptId, before.resumeAnalysisAttemptId);
        QCOMPARE(again->progress()->jdAttemptId, before.jdAttemptId);
        QCOMPARE(again->resumeAnalysisStatus(), OnboardingTaskStatus::running);
        QCOMPARE(again->jdAnalysisStatus(), OnboardingTaskStatus::running);
        rig.clock().advance(0ms);
        QTRY_COMPARE(again->resumeAnalysisStatus(), OnboardingTaskStatus::succeeded);
        QTRY_VERIFY(again->isPollScheduled());
        // Reported in the first run: not again.
        QCOMPARE(rig.analytics.named(QStringLiteral("resume_analysis_ready")).size(), 1);
        QCOMPARE(rig.requestIdsSentTo(analyzeResume).values(), (QList<int>{1}));
        QCOMPARE(rig.requestIdsSentTo(analyzeJd).values(), (QList<int>{1}));
        QVERIFY(!again->resumeAnalysisStartedAt());
    }

    void aRestartWhileTheResumeAnalysisIsCreatedReusesItsRequestId()
    {
        OnboardingFlowRig rig;
        auto flow = rig.startedFlow();
        rig.cloud().script("POST", analyzeResume, reply::hang());
        completed(flow->importResume(rig.file(QStringLiteral("cv.pdf")), QStringLiteral("cv.pdf")));
        QVERIFY(rig.finishImport(*flow));
        QTRY_COMPARE(rig.cloud().requestsTo("POST", analyzeResume).size(), 1);
        const QString requestId = *rig.stored()->resumeAnalysisRequestId;
        flow.reset();

        auto again = rig.startedFlow();
        QTRY_VERIFY(again->progress()->resumeAnalysisAttemptId.has_value());
        QCOMPARE(rig.requestIdsSentTo(analyzeResume), (QMap<QString, int>{{requestId, 2}}));
    }

    // ---- Failures and retries of the background tasks ----

    // Each task that fails (refused at its creation, or read as failed or abandoned) shows as
    // failed and is told once under the analysis screen; a read's outcome is kept per attempt.
    // Nothing goes on to the interview plan after a failed analysis.
    void aFailedTaskShowsFailed_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("event");
        QTest::newRow("resume analysis refused") << "resume" << "refused" << "resume_analysis_failed";
        QTest::newRow("resume analysis failed") << "resume" << "failed" << "resume_analysis_failed";
        QTest::newRow("resume analysis abandoned") << "resume" << "abandoned" << "resume_analysis_failed";
        QTest::newRow("job analysis failed") << "jd" << "failed" << "jd_analysis_failed";
        QTest::newRow("job analysis abandoned") << "jd" << "abandoned" << "jd_analysis_failed";
        QTest::newRow("plan refused") << "plan" << "refused" << "prep_failed";
    }
    void aFailedTaskShowsFailed()
    {
        QFETCH(QString, task);
        QFETCH(QString, failure);
        QFETCH(QString, event);
        OnboardingFlowRig rig;
        quickCourses(rig);
        if (task == QLatin1String("resume") && failure == QLatin1String("refused")) {
            rig.cloud().script("POST", analyzeResume, reply::businessError(410001, QStringLiteral("余额不足")));
        } else if (task == QLatin1String("resume")) {
            rig.analyses().setCreatedCourse({{0, failure}});
        } else if (task == QLatin1String("jd")) {
            rig.jds().setCreatedCourse(QStringLiteral("queued"), {failure}, QJsonValue(QJsonValue::Undefined));
        } else {
            rig.cloud().script("POST", ensurePlan, reply::status(500, R"({"msg":"busy"})"));
        }
        auto flow = rig.startedFlow();
        completed(flow->importResume(rig.file(QStringLiteral("cv.pdf")), QStringLiteral("简历.pdf")));
        QVERIFY(rig.finishImport(*flow));
        flow->updateJdDraft(QStringLiteral("负责支付系统的后端开发"));
        completed(flow->submitJd());
        const auto status = [&] {
            if (task == QLatin1String("resume")) {
                return flow->resumeAnalysisStatus();
            }
            return task == QLatin1String("jd") ? flow->jdAnalysisStatus() : flow->prepStatus();
        };
        QVERIFY(rig.pollUntil([&] { return status() == OnboardingTaskStatus::failed; }));
        // Told once, also after further polls.
        rig.clock().advance(6000ms);
        QCOMPARE(status(), OnboardingTaskStatus::failed);
        const auto told = rig.analytics.named(event);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().value(QStringLiteral("screen")).toString(), QStringLiteral("onboarding_analysis"));

        QStringList kept;
        for (const QString &key : flow->progress()->reportedEvents) {
            if (key.startsWith(event + u':')) {
                kept.append(key);
            }
        }
        if (failure == QLatin1String("refused")) {
            // No attempt to keep it for.
            QCOMPARE(kept, QStringList());
        } else {
            const qint64 attempt = task == QLatin1String("resume") ? *flow->progress()->resumeAnalysisAttemptId : *flow->progress()->jdAttemptId;
            QCOMPARE(kept, QStringList{event + u':' + QString::number(attempt)});
        }
        if (task == QLatin1String("resume") && failure == QLatin1String("refused")) {
            QVERIFY(!flow->progress()->resumeAnalysisAttemptId);
        }
        if (task == QLatin1String("plan")) {
            QCOMPARE(rig.cloud().requestsTo("POST", ensurePlan).size(), 1);
            QVERIFY(!flow->progress()->fitAttemptId);
            QVERIFY(!rig.stored()->fitAttemptId);
        } else {
            QCOMPARE(flow->prepStatus(), OnboardingTaskStatus::idle);
            QCOMPARE(rig.cloud().requestsTo("POST", ensurePlan).size(), 0);
        }
    }

    // A failed resume analysis tried again: a new request id, the failed attempt forgotten, a new
    // attempt created, followed and told.
    void retryingTheResumeAnalysis()
    {
        OnboardingFlowRig rig;
        quickCourses(rig);
        rig.analyses().setCreatedCourse({{0, QStringLiteral("failed")}});
        auto flow = rig.startedFlow();
        toAnalysis(rig, *flow);
        QVERIFY(rig.pollUntil([&] { return flow->resumeAnalysisStatus() == OnboardingTaskStatus::failed; }));
        const qint64 failedAttempt = *flow->progress()->resumeAnalysisAttemptId;
        const QString firstRequest = *flow->progress()->resumeAnalysisRequestId;

        // The free analysis is used: the next one costs 20 points of the "general" tier.
        rig.users().addPoints(rig.userId, 20);
        rig.analyses().setCreatedCourse({{0, QStringLiteral("succeeded")}});
        completed(flow->retryResumeAnalysis());
        QCOMPARE(flow->resumeAnalysisStatus(), OnboardingTaskStatus::running);
        const auto sent = rig.requestIdsSentTo(analyzeResume);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.values(), (QList<int>{1, 1}));
        const QString retryRequest = *flow->progress()->resumeAnalysisRequestId;
        QVERIFY(retryRequest != firstRequest);
        QVERIFY(sent.contains(retryRequest));
        const qint64 retryAttempt = *flow->progress()->resumeAnalysisAttemptId;
        QVERIFY(retryAttempt != failedAttempt);
        QCOMPARE(rig.stored()->resumeAnalysisRequestId, retryRequest);
        QCOMPARE(rig.stored()->resumeAnalysisAttemptId, retryAttempt);

        QVERIFY(rig.pollUntil([&] { return flow->resumeAnalysisStatus() == OnboardingTaskStatus::succeeded; }));
        QCOMPARE(flow->resumeAnalysis()->attemptId, retryAttempt);
        QCOMPARE(rig.analytics.named(QStringLiteral("resume_analysis_ready")).size(), 1);
    }

    // A failed job analysis tried again from the stored input: running at once, then running on
    // a new attempt, or failed again with the creation's error line.
    void retryingTheJdAnalysis_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("created") << "created" << int(OnboardingTaskStatus::running) << QString();
        QTest::newRow("refused") << "refused" << int(OnboardingTaskStatus::failed) << QStringLiteral("岗位分析没能开始，请检查 JD 后重试");
        QTest::newRow("lost") << "lost" << int(OnboardingTaskStatus::failed) << QStringLiteral("网络不太稳定，请稍后重试");
    }
    void retryingTheJdAnalysis()
    {
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QString, error);
        OnboardingFlowRig rig;
        rig.analyses().setCreatedCourse({{0, QStringLiteral("succeeded")}});
        rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("failed")}, QJsonValue(QJsonValue::Undefined));
        auto flow = rig.startedFlow();
        toAnalysis(rig, *flow);
        QVERIFY(rig.pollUntil([&] { return flow->jdAnalysisStatus() == OnboardingTaskStatus::failed; }));
        const qint64 failedAttempt = *flow->progress()->jdAttemptId;

        rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("running")}, QJsonValue(QJsonValue::Undefined));
        if (answer == QLatin1String("refused")) {
            rig.cloud().script("POST", analyzeJd, reply::businessError(400123, QStringLiteral("JD 太短")));
        } else if (answer == QLatin1String("lost")) {
            rig.cloud().script("POST", analyzeJd, reply::drop());
        }
        auto retry = launch(flow->retryJdAnalysis());
        QCOMPARE(flow->jdAnalysisStatus(), OnboardingTaskStatus::running);
        // A second retry while this one's creation runs starts nothing.
        completed(flow->retryJdAnalysis());
        QTRY_VERIFY(retry->done);
        QCOMPARE(int(flow->jdAnalysisStatus()), status);
        QCOMPARE(flow->jdError(), error.isEmpty() ? std::nullopt : std::optional(error));
        QVERIFY(!flow->submittingJd());
        const auto sent = rig.cloud().requestsTo("POST", analyzeJd);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.last().json().toObject().value(QStringLiteral("jd_text")).toString(), QStringLiteral("负责支付系统的后端开发"));
        if (answer == QLatin1String("created")) {
            QVERIFY(*flow->progress()->jdAttemptId != failedAttempt);
            QCOMPARE(rig.stored()->jdAttemptId, flow->progress()->jdAttemptId);
        } else {
            QCOMPARE(flow->progress()->jdAttemptId, failedAttempt);
        }
    }

    // A read of an attempt the flow has since replaced (a retried resume analysis, a new job
    // description) answers late: it is dropped, the new attempt stays running.
    void anAnswerForAnOlderAttemptIsDropped_data()
    {
        QTest::addColumn<QString>("task");
        QTest::newRow("resume analysis") << "resume";
        QTest::newRow("job analysis") << "jd";
    }
    void anAnswerForAnOlderAttemptIsDropped()
    {
        QFETCH(QString, task);
        const bool resume = task == QLatin1String("resume");
        OnboardingFlowRig rig;
        rig.analyses().setCreatedCourse({{0, QStringLiteral("running")}});
        rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("running")}, QJsonValue(QJsonValue::Undefined));
        auto flow = rig.startedFlow();
        toAnalysis(rig, *flow);
        const QString attempts = resume ? QStringLiteral("/api/resume-analysis/attempts/") : QStringLiteral("/api/jd-analysis/attempts/");
        rig.cloud().script("GET", attempts + QStringLiteral("{id}"), reply::hang());
        const qint64 older = resume ? *flow->progress()->resumeAnalysisAttemptId : *flow->progress()->jdAttemptId;
        const qint64 resumeId = *flow->progress()->resumeId;
        rig.clock().advance(0ms);
        const auto held = [&]() -> Exchange * {
            for (Exchange *exchange : rig.cloud().unanswered()) {
                if (exchange->request().path.startsWith(attempts)) {
                    return exchange;
                }
            }
            return nullptr;
        };
        QTRY_VERIFY(held());

        if (resume) {
            rig.users().addPoints(rig.userId, 20);
            completed(flow->retryResumeAnalysis());
        } else {
            flow->updateJdDraft(QStringLiteral("负责风控系统的后端开发"));
            completed(flow->submitJd());
        }
        const qint64 newer = resume ? *flow->progress()->resumeAnalysisAttemptId : *flow->progress()->jdAttemptId;
        QVERIFY(newer != older);
        // The immediate poll the creation asked for meets the read still under way.
        rig.clock().advance(0ms);
        QVERIFY(!flow->isPollScheduled());

        QJsonObject old{{QStringLiteral("attempt_id"), older}, {QStringLiteral("status"), QStringLiteral("succeeded")}};
        if (resume) {
            old.insert(QStringLiteral("resume_id"), resumeId);
            old.insert(QStringLiteral("is_stale"), false);
        }
        held()->respondOk(old);
        // The cycle ends and the next one is due in 3 s. One cycle ran: the read it held was the
        // only one.
        QTRY_VERIFY(flow->isPollScheduled());
        QCOMPARE(rig.cloud().requestsTo("GET", attempts + QStringLiteral("{id}")).size(), 1);
        if (resume) {
            QCOMPARE(flow->resumeAnalysisStatus(), OnboardingTaskStatus::running);
            QVERIFY(!flow->resumeAnalysis());
            QVERIFY(rig.analytics.named(QStringLiteral("resume_analysis_ready")).isEmpty());
        } else {
            QCOMPARE(flow->jdAnalysisStatus(), OnboardingTaskStatus::running);
            QVERIFY(!flow->jdAnalysis());
            QVERIFY(rig.analytics.named(QStringLiteral("jd_analysis_ready")).isEmpty());
        }
        QVERIFY(flow->progress()->reportedEvents.isEmpty());
    }

    // ---- The trial ----

    void aCountedTrialFinishesTheFlow()
    {
        OnboardingFlowRig rig;
        quickCourses(rig);
        auto flow = rig.startedFlow();
        toPlan(rig, *flow);
        completed(flow->openInterviewer());
        const auto launched = completed(flow->prepareMock());
        QVERIFY(launched.has_value());
        const OnboardingMockLaunch launch = *launched;
        QVERIFY(launch.onboardingTrial);
        QCOMPARE(flow->progress()->mockSessionId, launch.sessionId);
        QCOMPARE(rig.stored()->mockSessionId, launch.sessionId);
        const auto started = rig.analytics.named(QStringLiteral("mock_started"));
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.first().value(QStringLiteral("onboarding_trial")).toBool(), true);
        QCOMPARE(rig.cloud().requestsTo("POST", prepareTrial).first().json().toObject().value(QStringLiteral("onboarding_trial")), QJsonValue(true));

        // The live screen ends the session; the server counts the trial.
        rig.plans().session(launch.sessionId).status = QStringLiteral("ended");
        completed(flow->onMockClosed(QStringLiteral("completed")));
        QCOMPARE(flow->step(), OnboardingStep::finished);
        QVERIFY(!flow->closingMock());
        const auto finished = rig.analytics.named(QStringLiteral("mock_finished"));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().value(QStringLiteral("screen")).toString(), QStringLiteral("onboarding_mock"));
        QCOMPARE(finished.first().value(QStringLiteral("end_reason")).toString(), QStringLiteral("completed"));
        QVERIFY(!finished.first().has(QStringLiteral("duration_seconds")));
        QVERIFY(!finished.first().has(QStringLiteral("charged_points")));

        // Completing hands Home the analysed job and the resume, and forgets the flow.
        completed(flow->complete());
        const auto defaultJd = completed(rig.defaultJd.read());
        QVERIFY(defaultJd.has_value());
        QCOMPARE(defaultJd->attemptId, *flow->progress()->jdAttemptId);
        QCOMPARE(defaultJd->title, QStringLiteral("支付后端工程师"));
        QCOMPARE(rig.handoff.takePendingResumeId(), QString::number(*flow->progress()->resumeId));
        QCOMPARE(rig.handoff.takePendingJdAttachment()->title, QStringLiteral("支付后端工程师"));
        QVERIFY(!rig.stored());
        QCOMPARE(rig.analytics.named(QStringLiteral("completed")).first().value(QStringLiteral("screen")).toString(),
                 QStringLiteral("onboarding_finished"));

        // Every creation reached the cloud once per request id.
        for (const QString &path : {analyzeResume, analyzeJd, ensurePlan, prepareTrial}) {
            const auto ids = rig.requestIdsSentTo(path);
            QCOMPARE(ids.size(), 1);
            QCOMPARE(ids.first(), 1);
        }
        QCOMPARE(rig.analyses().creationRequests(*flow->progress()->resumeAnalysisRequestId), 1);
        QCOMPARE(rig.jds().creationRequests(*flow->progress()->jdRequestId), 1);
        QCOMPARE(rig.plans().creationRequests(*flow->progress()->prepRequestId), 1);
        QCOMPARE(rig.plans().creationRequests(*flow->progress()->mockRequestId), 1);
        QVERIFY2(rig.cloud().violations().isEmpty(), qPrintable(rig.cloud().violations().join(u'\n')));
    }

    void aReusedSessionThatEndedOnlySettles()
    {
        OnboardingFlowRig rig;
        quickCourses(rig);
        auto flow = rig.startedFlow();
        toPlan(rig, *flow);
        completed(flow->openInterviewer());
        const qint64 ended = rig.plans().addSession(flow->interviewPlan()->attemptId, QStringLiteral("ended"), 2, 3, false);
        rig.plans().session(ended).chargedPoints = 0;
        rig.cloud().script("POST", prepareTrial,
                           reply::ok(QJsonObject{{QStringLiteral("ws_url"), QStringLiteral("/api/mock-interview/session?session_id=1")},
                                                 {QStringLiteral("session_id"), ended},
                                                 {QStringLiteral("reused"), true},
                                                 {QStringLiteral("onboarding_trial"), true}}));
        rig.onboarding().setShowOnboarding(false);
        const auto launched = completed(flow->prepareMock());
        QVERIFY(!launched.has_value());
        QCOMPARE(flow->step(), OnboardingStep::finished);
        QVERIFY(rig.analytics.named(QStringLiteral("mock_started")).isEmpty());
        const auto finished = rig.analytics.named(QStringLiteral("mock_finished"));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().value(QStringLiteral("end_reason")).toString(), QStringLiteral("user_stopped"));
        QCOMPARE(finished.first().value(QStringLiteral("duration_seconds")).toLongLong(), 600);
        QCOMPARE(finished.first().value(QStringLiteral("charged_points")).toLongLong(), 0);
    }

    void aTrialThatDidNotCount()
    {
        OnboardingFlowRig rig;
        quickCourses(rig);
        auto flow = rig.startedFlow();
        toPlan(rig, *flow);
        completed(flow->openInterviewer());
        const auto launched = completed(flow->prepareMock());
        QVERIFY(launched.has_value());
        // Closed while the session still ran (its detail read under the closing guard), then the
        // session was given up without counting.
        auto closing = launch(flow->onMockClosed(std::nullopt));
        QVERIFY(flow->closingMock());
        QTRY_VERIFY(closing->done);
        QVERIFY(!flow->closingMock());
        QCOMPARE(flow->step(), OnboardingStep::ready);
        QVERIFY(flow->mockSession()->isActive());
        QVERIFY(!flow->mockError());

        completed(flow->onMockClosed(QStringLiteral("network_error")));
        QCOMPARE(flow->mockError(), QStringLiteral("面试官没能接通，请再点一次开始"));
        QVERIFY(!flow->progress()->mockSessionId);
        QVERIFY(!flow->progress()->mockRequestId);
        QVERIFY(!rig.stored()->mockSessionId);
        QCOMPARE(rig.analytics.named(QStringLiteral("mock_not_started")).size(), 1);
        QCOMPARE(flow->step(), OnboardingStep::ready);
    }

    void threeFailedStateReadsLeaveASettlementPending()
    {
        OnboardingFlowRig rig;
        quickCourses(rig);
        auto flow = rig.startedFlow();
        toPlan(rig, *flow);
        completed(flow->openInterviewer());
        const auto launched = completed(flow->prepareMock());
        QVERIFY(launched.has_value());
        rig.plans().session(launched->sessionId).status = QStringLiteral("ended");

        const int timersBefore = rig.clock().activeTimerCount();
        rig.onboarding().failNextStateReads(3);
        auto closing = launch(flow->onMockClosed(QStringLiteral("completed")));
        QVERIFY(flow->closingMock());
        for (int read = 1; read <= 2; ++read) {
            QTRY_COMPARE(rig.cloud().requestsTo("GET", stateRead).size(), read);
            // Waiting 3 s before the next read.
            QTRY_COMPARE(rig.clock().activeTimerCount(), timersBefore + 1);
            rig.clock().advance(2999ms);
            QCOMPARE(rig.cloud().requestsTo("GET", stateRead).size(), read);
            rig.clock().advance(1ms);
        }
        QTRY_VERIFY(closing->done);
        QCOMPARE(rig.cloud().requestsTo("GET", stateRead).size(), 3);
        QCOMPARE(flow->mockError(), QStringLiteral("网络不太稳定，请再点一次开始"));
        QVERIFY(flow->pendingMockEndReason().has_value());
        QCOMPARE(*flow->pendingMockEndReason(), QStringLiteral("completed"));
        QVERIFY(!flow->closingMock());
        QCOMPARE(flow->step(), OnboardingStep::ready);

        // The next start press only settles: no second preparation.
        const auto again = completed(flow->prepareMock());
        QVERIFY(!again.has_value());
        QCOMPARE(rig.cloud().requestsTo("POST", prepareTrial).size(), 1);
        QCOMPARE(flow->step(), OnboardingStep::finished);
        QVERIFY(!flow->pendingMockEndReason());
        QCOMPARE(rig.analytics.named(QStringLiteral("mock_finished")).first().value(QStringLiteral("end_reason")).toString(),
                 QStringLiteral("completed"));
    }

    // ---- Leaving ----

    void skipWhileADismissalRuns()
    {
        OnboardingFlowRig rig;
        auto flow = rig.startedFlow();
        rig.cloud().script("POST", QString::fromLatin1(FakeOnboardingCloud::dismissPath), reply::drop());
        auto first = launch(flow->skip(QStringLiteral("user")));
        QVERIFY(flow->skipping());
        QCOMPARE(completed(flow->skip(QStringLiteral("user"))), false);
        QTRY_VERIFY(first->done);
        QCOMPARE(first->value, std::optional(false));
        QVERIFY(rig.stored());

        QCOMPARE(completed(flow->skip(QStringLiteral("audio_unsupported"))), true);
        QVERIFY(!rig.stored());
        const auto events = rig.analytics.named(QStringLiteral("skipped"));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().value(QStringLiteral("reason")).toString(), QStringLiteral("audio_unsupported"));
        QCOMPARE(events.first().value(QStringLiteral("screen")).toString(), QStringLiteral("onboarding_import_resume"));
        QVERIFY(rig.onboarding().dismissedAt(rig.userId).has_value());
    }

    // Once skipped or completed, the flow is over: what was still under way (the trial being
    // prepared, a read of the plan's tiers, a poll falling due) neither writes the cleared record
    // again nor sends anything more.
    void leavingDropsWhatIsUnderWay_data()
    {
        QTest::addColumn<QString>("leaving");
        QTest::addColumn<QString>("underWay");
        QTest::newRow("skip while the trial is prepared") << "skip" << "trial";
        QTest::newRow("skip while the plan's tiers are read") << "skip" << "tiers";
        QTest::newRow("skip with a poll due") << "skip" << "poll";
        QTest::newRow("completion while the plan's tiers are read") << "complete" << "tiers";
    }
    void leavingDropsWhatIsUnderWay()
    {
        QFETCH(QString, leaving);
        QFETCH(QString, underWay);
        OnboardingFlowRig rig;
        quickCourses(rig);
        HoldingMockInterviewRepository mock(rig.mockRepository);
        auto flow = rig.startedFlow(&mock);
        std::shared_ptr<Completion<std::optional<OnboardingMockLaunch>>> trial;
        if (underWay == QLatin1String("trial")) {
            toPlan(rig, *flow);
            completed(flow->openInterviewer());
            mock.hold(QStringLiteral("prepare"));
            trial = launch(flow->prepareMock());
            QTRY_COMPARE(mock.keptAnswers, 1);
            QCOMPARE(rig.cloud().requestsTo("POST", prepareTrial).size(), 1);
        } else {
            toAnalysis(rig, *flow);
            QVERIFY(flow->isPollScheduled());
            if (underWay == QLatin1String("tiers")) {
                // Both analyses succeed in this cycle, which then reads the tiers for the plan.
                mock.hold(QStringLiteral("getPrepConfig"));
                rig.clock().advance(0ms);
                QTRY_COMPARE(mock.keptAnswers, 1);
                QVERIFY(rig.stored()->prepRequestId.has_value());
            }
        }
        const qsizetype callsBefore = mock.calls.size();
        const qsizetype requestsBefore = rig.cloud().requests().size();

        if (leaving == QLatin1String("skip")) {
            QCOMPARE(completed(flow->skip(QStringLiteral("user"))), true);
        } else {
            completed(flow->complete());
        }
        QVERIFY(!rig.stored());
        QVERIFY(!flow->isPollScheduled());
        if (mock.keptAnswers > 0) {
            mock.release();
            QTRY_COMPARE(mock.deliveredAnswers, 1);
        }
        if (trial) {
            QTRY_VERIFY(trial->done);
            // Answered, with nothing to launch.
            QVERIFY(trial->value.has_value());
            QVERIFY(!trial->value->has_value());
        }
        rig.clock().advance(3000ms);
        QVERIFY(!rig.stored());
        QCOMPARE(mock.calls.mid(callsBefore), QStringList());
        QVERIFY(rig.analytics.named(QStringLiteral("mock_started")).isEmpty());

        // The next request the cloud hears is the test's own.
        QVERIFY(completed(rig.onboardingApi.getState()).isOk());
        QStringList heard;
        for (const RecordedRequest &request : rig.cloud().requests().mid(requestsBefore)) {
            heard.append(request.describe());
        }
        QStringList expected{QStringLiteral("GET /api/onboarding/state")};
        if (leaving == QLatin1String("skip")) {
            expected.prepend(QStringLiteral("POST /api/onboarding/dismiss"));
        }
        QCOMPARE(heard, expected);
    }

    // What a page still asks of a flow that was left does nothing: no request, no record.
    void operationsAfterASkipDoNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("start the trial again") << "prepareMock";
        QTest::newRow("settle a closed trial") << "onMockClosed";
        QTest::newRow("import another resume") << "importResume";
        QTest::newRow("attach a screenshot") << "attachJdImage";
        QTest::newRow("mark the insight seen") << "markResumeInsightSeen";
        QTest::newRow("skip again") << "skip";
        QTest::newRow("go back") << "goBack";
        QTest::newRow("retry the plan") << "retryPrep";
    }
    void operationsAfterASkipDoNothing()
    {
        QFETCH(QString, operation);
        OnboardingFlowRig rig;
        quickCourses(rig);
        auto flow = rig.startedFlow();
        toPlan(rig, *flow);
        completed(flow->openInterviewer());
        // A first start the cloud refused: its request id stays for the next start.
        rig.cloud().script("POST", prepareTrial, reply::status(500, R"({"msg":"busy"})"));
        QVERIFY(!completed(flow->prepareMock()));
        QVERIFY(flow->progress()->mockRequestId.has_value());
        QCOMPARE(completed(flow->skip(QStringLiteral("user"))), true);
        const qsizetype requestsBefore = rig.cloud().requests().size();
        const qsizetype eventsBefore = rig.analytics.events.size();

        if (operation == QLatin1String("prepareMock")) {
            QVERIFY(!completed(flow->prepareMock()));
        } else if (operation == QLatin1String("onMockClosed")) {
            completed(flow->onMockClosed(QStringLiteral("completed")));
        } else if (operation == QLatin1String("importResume")) {
            completed(flow->importResume(rig.file(QStringLiteral("cv2.pdf")), QStringLiteral("新简历.pdf")));
        } else if (operation == QLatin1String("attachJdImage")) {
            completed(flow->attachJdImage(pngBytes(100), QStringLiteral("image/png")));
        } else if (operation == QLatin1String("markResumeInsightSeen")) {
            completed(flow->markResumeInsightSeen());
        } else if (operation == QLatin1String("skip")) {
            QCOMPARE(completed(flow->skip(QStringLiteral("user"))), false);
        } else if (operation == QLatin1String("goBack")) {
            completed(flow->goBack());
        } else {
            completed(flow->retryPrep());
        }

        QVERIFY(!rig.stored());
        QCOMPARE(flow->step(), OnboardingStep::ready);
        QVERIFY(!rig.importer->activeSession());
        QVERIFY(flow->jdImages().isEmpty());
        QVERIFY(!flow->valueSeenMarked());
        QVERIFY(!flow->skipping());
        QVERIFY(!flow->preparingMock());
        QVERIFY(!flow->closingMock());
        QCOMPARE(rig.analytics.events.size(), eventsBefore);
        // The next request the cloud hears is the test's own.
        QVERIFY(completed(rig.onboardingApi.getState()).isOk());
        QCOMPARE(rig.cloud().requests().size(), requestsBefore + 1);
        QCOMPARE(rig.cloud().requests().last().describe(), QStringLiteral("GET /api/onboarding/state"));
    }

    void completingWithoutAnAnalysedJdHandsOnlyTheResume()
    {
        OnboardingFlowRig rig;
        rig.jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("failed")}, QJsonValue(QJsonValue::Undefined));
        auto flow = rig.startedFlow();
        toAnalysis(rig, *flow);
        completed(flow->complete());
        QVERIFY(!completed(rig.defaultJd.read()).has_value());
        QVERIFY(!rig.handoff.takePendingJdAttachment());
        QCOMPARE(rig.handoff.takePendingResumeId(), QString::number(*flow->progress()->resumeId));
        QVERIFY(!rig.stored());
    }
};

VQ_TEST_GUILESS_MAIN(TestOnboardingFlow)
#include "tst_onboarding_flow.moc"
