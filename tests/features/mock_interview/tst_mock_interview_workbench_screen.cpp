// The mock-interview workbench's screen states over the real view model on the fake cloud and the
// injected clock: the plan rows and their buttons, the create form's texts and rules, the dialog
// and page that close once their plan is ready, the ready plan's highlight, and the route owner
// (preselection, the live session's hand-back, disposal with the route).

#include "await_task.h"
#include "mock_workbench_rig.h"
#include "suite_main.h"

#include "mock_interview/mock_interview_routes.h"
#include "mock_interview/screens/mock_interview_route_extras.h"
#include "mock_interview/screens/mock_interview_workbench_route_owner.h"
#include "mock_interview/screens/mock_interview_workbench_screen_state.h"
#include "mock_interview/view_models/mock_interview_workbench_view_model.h"

#include "interview/data/resume_import_account_scope_provider.h"
#include "jd_analysis/api/jd_analysis_api.h"
#include "jd_analysis/data/jd_analysis_repository.h"
#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "navigation/route_state.h"
#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "storage/shared_preferences_service.h"

#include "utils/detached_task.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroSignal>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

MockInterviewPlanSummary plan(std::optional<QString> resumeTitle, std::optional<QString> jdTitle, MockInterviewPrepStatus status,
                              std::optional<MockInterviewPlanContinuation> continuation = std::nullopt)
{
    MockInterviewPlanSummary summary;
    summary.attemptId = 7;
    summary.status = status;
    summary.resumeTitle = std::move(resumeTitle);
    summary.jdTitle = std::move(jdTitle);
    summary.continuation = std::move(continuation);
    return summary;
}

MockInterviewPlanContinuation continuation(const QString &status, qint64 done, qint64 total, bool continuable)
{
    MockInterviewPlanContinuation c;
    c.sessionId = 90;
    c.sessionStatus = status;
    c.objectivesDone = done;
    c.objectivesTotal = total;
    c.continuable = continuable;
    return c;
}

} // namespace

Q_DECLARE_METATYPE(MockInterviewPlanSummary)

class TestMockInterviewWorkbenchScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- Rows ---

    void planRowTexts_data()
    {
        QTest::addColumn<MockInterviewPlanSummary>("summary");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("enabled");
        using S = MockInterviewPrepStatus;
        QTest::newRow("no titles") << plan(std::nullopt, std::nullopt, S::succeeded) << "未命名岗位" << "未命名简历 · 已就绪" << "开始面试" << true;
        QTest::newRow("blank titles") << plan(QStringLiteral(" "), QStringLiteral(""), S::succeeded) << "未命名岗位" << "未命名简历 · 已就绪"
                                      << "开始面试" << true;
        QTest::newRow("queued") << plan(QStringLiteral("简历甲"), QStringLiteral("前端"), S::queued) << "前端" << "简历甲 · 排队中" << "开始面试"
                                << false;
        QTest::newRow("running") << plan(QStringLiteral("简历甲"), QStringLiteral("前端"), S::running) << "前端" << "简历甲 · 生成中"
                                 << "开始面试" << false;
        QTest::newRow("failed") << plan(QStringLiteral("简历甲"), QStringLiteral("前端"), S::failed) << "前端" << "简历甲 · 生成失败" << "开始面试"
                                << false;
        QTest::newRow("abandoned") << plan(QStringLiteral("简历甲"), QStringLiteral("前端"), S::abandoned) << "前端" << "简历甲 · 已终止"
                                   << "开始面试" << false;
        QTest::newRow("3 of 8, running session")
            << plan(QStringLiteral("简历甲"), QStringLiteral("前端"), S::succeeded, continuation(QStringLiteral("running"), 3, 8, true)) << "前端"
            << "简历甲 · 已就绪 · 已覆盖 3/8" << "返回面试" << true;
        QTest::newRow("created session")
            << plan(QStringLiteral("简历甲"), QStringLiteral("前端"), S::succeeded, continuation(QStringLiteral("created"), 0, 5, true)) << "前端"
            << "简历甲 · 已就绪 · 已覆盖 0/5" << "开始面试" << true;
        QTest::newRow("ended, continuable")
            << plan(QStringLiteral("简历甲"), QStringLiteral("前端"), S::succeeded, continuation(QStringLiteral("ended"), 2, 6, true)) << "前端"
            << "简历甲 · 已就绪 · 已覆盖 2/6" << "继续练习" << true;
        QTest::newRow("ended, done")
            << plan(QStringLiteral("简历甲"), QStringLiteral("前端"), S::succeeded, continuation(QStringLiteral("ended"), 6, 6, false)) << "前端"
            << "简历甲 · 已就绪 · 已覆盖 6/6" << "从头再练" << true;
    }

    void planRowTexts()
    {
        QFETCH(MockInterviewPlanSummary, summary);
        const MockInterviewPlanRow row = mockInterviewPlanRow(summary, std::nullopt, false, false);
        QTEST(row.title, "title");
        QTEST(row.statusLine, "status");
        QTEST(row.actionLabel, "action");
        QTEST(row.actionEnabled, "enabled");
    }

    // Preparing one plan disables every start button; only its own reads "正在准备". Saving
    // disables the plan's own.
    void preparingAndSavingRows()
    {
        const MockInterviewPlanSummary ready = plan(QStringLiteral("简历甲"), QStringLiteral("前端"), MockInterviewPrepStatus::succeeded);
        const MockInterviewPlanRow own = mockInterviewPlanRow(ready, 7, false, false);
        QCOMPARE(own.actionLabel, QStringLiteral("正在准备"));
        QVERIFY(own.preparing);
        QVERIFY(!own.actionEnabled);
        const MockInterviewPlanRow other = mockInterviewPlanRow(ready, 8, false, false);
        QCOMPARE(other.actionLabel, QStringLiteral("开始面试"));
        QVERIFY(!other.preparing);
        QVERIFY(!other.actionEnabled);
        const MockInterviewPlanRow saving = mockInterviewPlanRow(ready, std::nullopt, true, false);
        QCOMPARE(saving.actionLabel, QStringLiteral("正在保存本场记录"));
        QVERIFY(!saving.actionEnabled);
    }

    // Plans that stay keep their rows over polls: nothing is removed and inserted again.
    void rowsAreUpdatedInPlaceByAttemptId()
    {
        MockInterviewPlanListModel model;
        auto row = [](qint64 id, const QString &label) {
            MockInterviewPlanRow r;
            r.attemptId = id;
            r.actionLabel = label;
            return r;
        };
        model.setRows({row(1, QStringLiteral("开始面试")), row(2, QStringLiteral("开始面试"))});
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        for (int i = 0; i < 10; ++i) {
            model.setRows({row(1, QStringLiteral("开始面试")), row(2, QStringLiteral("开始面试"))});
        }
        QCOMPARE(changed.size(), 0);
        model.setRows({row(1, QStringLiteral("正在准备")), row(2, QStringLiteral("开始面试"))});
        QCOMPARE(changed.size(), 1);
        // A new plan first, the others moved down with it.
        model.setRows({row(3, QStringLiteral("开始面试")), row(2, QStringLiteral("开始面试")), row(1, QStringLiteral("正在准备"))});
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(model.rows().size(), 3);
        QCOMPARE(model.rows()[0].attemptId, 3);
        QCOMPARE(model.rows()[1].attemptId, 2);
        QCOMPARE(model.rows()[2].attemptId, 1);
        model.setRows({row(1, QStringLiteral("正在准备"))});
        QCOMPARE(removed.size(), 2);
        QCOMPARE(model.rows()[0].attemptId, 1);
    }

    // --- Workbench over the view model ---

    void noPlansAndNoMorePages()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        rig.open();
        QCOMPARE(rig.rows().size(), 0);
        QVERIFY(!rig.screen().hasMorePlans());
        QVERIFY(!rig.screen().isLoading());
    }

    void aRunningSessionReturnsWithoutARequest()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        const qint64 planId = rig.prep->addPlan(QStringLiteral("succeeded"), 30);
        const qint64 session = rig.prep->addSession(planId, QStringLiteral("running"), 3, 8, true);
        rig.open();
        QCOMPARE(rig.rows().size(), 1);
        QCOMPARE(rig.rows()[0].actionLabel, QStringLiteral("返回面试"));
        QCOMPARE(rig.rows()[0].statusLine, QStringLiteral("后端简历 · 已就绪 · 已覆盖 3/8"));
        rig.screen().startPlan(planId);
        QVERIFY(QTest::qWaitFor([&] { return !rig.navigator.pushes.isEmpty(); }, 5000));
        QCOMPARE(rig.navigator.pushes[0].location, QStringLiteral("/mock-interview/live?session_id=") + QString::number(session));
        QVERIFY(rig.sent("POST", FakeMockPrepCloud::preparePath).isEmpty());
        QVERIFY(rig.sent("POST", FakeMockPrepCloud::continuePath).isEmpty());
        const auto extra = rig.navigator.pushes[0].extra.value<MockInterviewLiveRouteExtra>();
        QCOMPARE(extra.sessionId, session);
        QCOMPARE(extra.jdTitle(), std::optional(QStringLiteral("后端工程师")));
        QCOMPARE(extra.isOnboardingTrial, std::optional(false));
        rig.navigator.closePage();
    }

    void preparingDisablesEveryStartButton()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        const qint64 first = rig.prep->addPlan(QStringLiteral("succeeded"), 30);
        const qint64 second = rig.prep->addPlan(QStringLiteral("succeeded"), 20);
        rig.open();
        rig.api.cloud.script("POST", QString::fromLatin1(FakeMockPrepCloud::preparePath), reply::hang());
        rig.screen().startPlan(second);
        QVERIFY(QTest::qWaitFor([&] { return rig.vm().preparingPlanId() == second; }, 5000));
        QCOMPARE(rig.rows()[0].attemptId, first);
        QCOMPARE(rig.rows()[0].actionLabel, QStringLiteral("开始面试"));
        QVERIFY(!rig.rows()[0].actionEnabled);
        QCOMPARE(rig.rows()[1].actionLabel, QStringLiteral("正在准备"));
        QVERIFY(rig.rows()[1].preparing);
        QVERIFY(!rig.rows()[1].actionEnabled);
        // A press meanwhile starts nothing.
        rig.screen().startPlan(first);
        QCOMPARE(rig.vm().preparingPlanId(), std::optional(second));
    }

    void aPrepareFailureShowsInTheMessageStrip()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        const qint64 planId = rig.prep->addPlan(QStringLiteral("succeeded"), 30);
        rig.open();
        rig.api.cloud.script("POST", QString::fromLatin1(FakeMockPrepCloud::preparePath), reply::businessError(412002));
        QSignalSpy changed(&rig.screen(), &MockInterviewWorkbenchScreenState::changed);
        rig.screen().startPlan(planId);
        QVERIFY(QTest::qWaitFor([&] { return !rig.screen().errorMessage().isEmpty(); }, 5000));
        QCOMPARE(rig.screen().errorMessage(), QStringLiteral("砺点不足，请充值后再开始模拟面试。"));
        QVERIFY(rig.navigator.pushes.isEmpty());
        QVERIFY(!changed.isEmpty());
    }

    // --- Create form ---

    void formTextsWithMaterials()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        rig.open();
        MockInterviewCreateFormState &form = *rig.screen().railForm();
        QCOMPARE(form.resumeTitles().size(), 1);
        QCOMPARE(form.resumeIndex(), 0);
        QCOMPARE(form.jdTitles(), QStringList{QStringLiteral("后端工程师")});
        QCOMPARE(form.jdIndex(), 0);
        QCOMPARE(form.tierLabels(),
                 (QStringList{QStringLiteral("免费体验 · 0 砺点"), QStringLiteral("普通 · 30 砺点"), QStringLiteral("进阶 · 80 砺点"),
                              QStringLiteral("旗舰 · 150 砺点")}));
        QCOMPARE(form.statusKind(), QString());
        QCOMPARE(form.submitLabel(), QStringLiteral("生成面试计划"));
        QVERIFY(form.submitEnabled());
        QVERIFY(form.pickersEnabled());
        form.selectTier(2);
        QCOMPARE(rig.vm().selectedTierId(), std::optional(QStringLiteral("good")));
        QCOMPARE(form.tierIndex(), 2);
    }

    void missingMaterialsAndTiersKeepSubmitDisabled()
    {
        WorkbenchRig rig;
        rig.api.cloud.script("GET", QString::fromLatin1(FakeMockPrepCloud::configPath), reply::status(500, R"({"msg":"down"})"));
        rig.open();
        MockInterviewCreateFormState &form = *rig.screen().railForm();
        QVERIFY(form.resumeTitles().isEmpty());
        QVERIFY(form.jdTitles().isEmpty());
        QVERIFY(form.tierLabels().isEmpty());
        QVERIFY(!form.submitEnabled());
        QSignalSpy resumes(&form, &MockInterviewCreateFormState::resumesRequested);
        form.openResumes();
        QCOMPARE(resumes.size(), 1);
        QCOMPARE(rig.navigator.pushes.size(), 1);
        QCOMPARE(rig.navigator.pushes[0].location, QStringLiteral("/resumes"));
        form.openJdAnalysis();
        QCOMPARE(rig.navigator.pushes[1].location, QStringLiteral("/jd-analysis"));
    }

    void tiersFailedWithMaterials()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        rig.api.cloud.script("GET", QString::fromLatin1(FakeMockPrepCloud::configPath), reply::status(500, R"({"msg":"down"})"));
        rig.open();
        MockInterviewCreateFormState &form = *rig.screen().railForm();
        QCOMPARE(form.resumeTitles().size(), 1);
        QVERIFY(form.tierLabels().isEmpty());
        QVERIFY(!form.submitEnabled());
    }

    void generatingLocksTheFormAndRepeatsItsLabel()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        rig.open();
        MockInterviewCreateFormState &form = *rig.screen().railForm();
        completed(rig.vm().createPlan());
        QCOMPARE(form.statusKind(), QStringLiteral("running"));
        QCOMPARE(form.statusText(), QStringLiteral("正在生成面试计划"));
        QCOMPARE(form.submitLabel(), QStringLiteral("正在生成面试计划"));
        QVERIFY(form.submitBusy());
        QVERIFY(!form.submitEnabled());
        QVERIFY(!form.pickersEnabled());
        const QString fit = QString::fromLatin1(FakeMockPrepCloud::fitPath);
        for (int i = 0; i < 3; ++i) {
            rig.api.cloud.script("GET", fit, reply::status(500, R"({"msg":"down"})"));
        }
        QVERIFY(rig.tickUntil([&] { return rig.sent("GET", FakeMockPrepCloud::fitPath).size() == 1; }));
        QVERIFY(rig.tickUntil([&] { return rig.sent("GET", FakeMockPrepCloud::fitPath).size() == 2; }));
        QVERIFY(rig.tickUntil([&] { return form.refreshRetryShown(); }));
    }

    void aFailedCreationOffersARetry()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        rig.open();
        MockInterviewCreateFormState &form = *rig.screen().railForm();
        rig.api.cloud.script("POST", QString::fromLatin1(FakeMockPrepCloud::ensurePath), reply::businessError(411004));
        form.submit();
        QVERIFY(QTest::qWaitFor([&] { return form.statusKind() == QLatin1String("failed"); }, 5000));
        QCOMPARE(form.submitLabel(), QStringLiteral("重新生成面试计划"));
        QVERIFY(!form.statusText().isEmpty());
        QCOMPARE(form.statusText(), rig.vm().errorMessageText());
    }

    // Without the pending record the button is enabled whatever is chosen, and retries.
    // Without the pending record the button retries, even with nothing to choose.
    void pendingStateUnavailableEnablesRetry()
    {
        WorkbenchRig rig;
        rig.scopes.fail = true;
        rig.open();
        completed(rig.vm().createPlan());
        QCOMPARE(rig.vm().creationFailure(), std::optional(MockInterviewPlanCreationFailure::pendingStateUnavailable));
        MockInterviewCreateFormState &form = *rig.screen().railForm();
        QVERIFY(form.resumeTitles().isEmpty());
        QVERIFY(!rig.vm().selectedResumeAttemptId());
        QVERIFY(form.submitEnabled());
        QCOMPARE(form.submitLabel(), QStringLiteral("重新生成面试计划"));
        rig.scopes.fail = false;
        const qsizetype configReads = rig.sent("GET", FakeMockPrepCloud::configPath).size();
        form.submit();
        // A retry recovers the account (a creation would have failed again at once).
        QVERIFY(QTest::qWaitFor([&] { return rig.sent("GET", FakeMockPrepCloud::configPath).size() > configReads; }, 5000));
    }

    // --- Ready ---

    // The dialog watched the generation: it closes; the list then jumps to the top, the plan is
    // first and highlighted for 5 s, and the marker is consumed.
    void readyClosesTheDialogAndHighlightsThePlan()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        rig.prep->addPlan(QStringLiteral("succeeded"), 9'999'999'999'999);
        rig.open();
        MockInterviewWorkbenchScreenState &screen = rig.screen();
        QSignalSpy dialogRequested(&screen, &MockInterviewWorkbenchScreenState::dialogRequested);
        QSignalSpy scrolled(&screen, &MockInterviewWorkbenchScreenState::scrollToTopRequested);
        QSignalSpy closed(screen.dialogForm(), &MockInterviewCreateFormState::closeRequested);
        screen.openCreate(true);
        QCOMPARE(dialogRequested.size(), 1);
        QVERIFY(rig.navigator.pushes.isEmpty());
        QVERIFY(rig.createUntilReady());
        QVERIFY(closed.wait(5000));
        QCOMPARE(closed[0][0], QVariant());
        const qint64 planId = rig.prep->fits().first().protocolId;
        // While the dialog is still open the plan waits.
        QVERIFY(!screen.highlightedPlanId());
        QCOMPARE(rig.vm().readyPlanId(), std::optional(planId));
        screen.createDialogClosed(QString());
        QVERIFY(QTest::qWaitFor([&] { return screen.highlightedPlanId() == planId; }, 5000));
        QVERIFY(!rig.vm().readyPlanId());
        QCOMPARE(scrolled.size(), 1);
        QCOMPARE(rig.rows()[0].attemptId, planId);
        QVERIFY(rig.rows()[0].highlighted);
        rig.api.clock.advance(4900ms);
        QVERIFY(rig.rows()[0].highlighted);
        rig.api.clock.advance(100ms);
        QVERIFY(!screen.highlightedPlanId());
        QVERIFY(!rig.rows()[0].highlighted);
    }

    // The rail stays and says so; a plan ready before the dialog opened does not close it.
    void readyInTheRail()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        rig.open();
        MockInterviewCreateFormState &rail = *rig.screen().railForm();
        QSignalSpy closed(&rail, &MockInterviewCreateFormState::closeRequested);
        QVERIFY(rig.createUntilReady());
        QCOMPARE(rail.statusKind(), QStringLiteral("ready"));
        QCOMPARE(rail.statusText(), QStringLiteral("面试计划已准备好"));
        QCOMPARE(rail.submitLabel(), QStringLiteral("再生成一份计划"));
        QVERIFY(rail.submitEnabled());
        QVERIFY(QTest::qWaitFor([&] { return rig.screen().highlightedPlanId().has_value(); }, 5000));
        QCOMPARE(closed.size(), 0);
        QSignalSpy dialogClosed(rig.screen().dialogForm(), &MockInterviewCreateFormState::closeRequested);
        rig.screen().openCreate(true);
        Q_EMIT rig.vm().changed();
        QTest::qWait(0);
        QCOMPARE(dialogClosed.size(), 0);
    }

    // The narrow page closes with the plan's id.
    void readyClosesThePageWithThePlan()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        rig.open();
        rig.screen().openCreate(false);
        QCOMPARE(rig.navigator.pushes.size(), 1);
        QCOMPARE(rig.navigator.pushes[0].location, QStringLiteral("/mock-interview/create"));
        auto *extra = qobject_cast<MockInterviewCreateRouteExtra *>(rig.navigator.pushes[0].extra.value<QObject *>());
        QVERIFY(extra);
        QCOMPARE(extra->viewModel(), &rig.vm());
        MockInterviewCreateFormState page(extra->viewModel(), MockInterviewCreateFormState::Place::page,
                                          [&rig] { return rig.navigator.location() == QLatin1String("/mock-interview/create"); });
        page.begin();
        QSignalSpy closed(&page, &MockInterviewCreateFormState::closeRequested);
        QVERIFY(rig.createUntilReady());
        QVERIFY(closed.wait(5000));
        QCOMPARE(closed[0][0].value<qint64>(), rig.prep->fits().first().protocolId);
        // Not while the page is covered: the plan waits for the workbench.
        QVERIFY(!rig.screen().highlightedPlanId());
        rig.navigator.closePage();
        QVERIFY(QTest::qWaitFor([&] { return rig.screen().highlightedPlanId().has_value(); }, 5000));
    }

    // --- Route owner ---

    void jdAttemptPreselectsAUsableAnalysis()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        const qint64 other = rig.jd->addAttempt(QStringLiteral("succeeded"), QJsonValue(QJsonValue::Undefined), QStringLiteral("数据分析"));
        QVERIFY(other != rig.jdAttempt);
        // The newest is selected by itself; the location names the older one.
        const QString location = QStringLiteral("/mock-interview?jd_attempt=") + QString::number(rig.jdAttempt);
        rig.open(RouteLocation::parse(location).queryInt(QStringLiteral("jd_attempt")));
        QVERIFY(QTest::qWaitFor([&] { return rig.vm().selectedJdAttemptId() == rig.jdAttempt; }, 5000));
    }

    void jdAttemptThatIsNotANumberPreselectsNothing()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        const qint64 newest = rig.jd->addAttempt(QStringLiteral("succeeded"), QJsonValue(QJsonValue::Undefined), QStringLiteral("数据分析"));
        rig.open(RouteLocation::parse(QStringLiteral("/mock-interview?jd_attempt=abc")).queryInt(QStringLiteral("jd_attempt")));
        QCOMPARE(rig.vm().selectedJdAttemptId(), std::optional(newest));
    }

    void anEndedSessionIsSavingUntilTheListShowsItInactive()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        const qint64 planId = rig.prep->addPlan(QStringLiteral("succeeded"), 30);
        const qint64 session = rig.prep->addSession(planId, QStringLiteral("running"), 1, 4, true);
        rig.open();
        rig.screen().startPlan(planId);
        QVERIFY(QTest::qWaitFor([&] { return !rig.navigator.pushes.isEmpty(); }, 5000));
        const auto extra = rig.navigator.pushes[0].extra.value<MockInterviewLiveRouteExtra>();
        extra.onEnded(QStringLiteral("completed"));
        rig.navigator.closePage();
        // The plans are read again at once, and then polled while the session is being saved.
        QVERIFY(QTest::qWaitFor([&] { return rig.rows()[0].actionLabel == QStringLiteral("正在保存本场记录") && rig.api.clock.activeTimerCount() > 0; },
                                5000));
        QVERIFY(!rig.rows()[0].actionEnabled);
        rig.prep->session(session).status = QStringLiteral("ended");
        rig.api.clock.advance(2s);
        const auto saved = [&] { return rig.rows()[0].actionLabel == QStringLiteral("继续练习"); };
        QVERIFY(QTest::qWaitFor(saved, 5000));
        QVERIFY(rig.rows()[0].actionEnabled);
    }

    void aSessionLeftBeforeItsEndIsNotSaving()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        const qint64 planId = rig.prep->addPlan(QStringLiteral("succeeded"), 30);
        rig.prep->addSession(planId, QStringLiteral("running"), 1, 4, true);
        rig.open();
        rig.screen().startPlan(planId);
        QVERIFY(QTest::qWaitFor([&] { return !rig.navigator.pushes.isEmpty(); }, 5000));
        const int reads = rig.planReads().size();
        rig.navigator.closePage();
        QVERIFY(QTest::qWaitFor([&] { return rig.planReads().size() > reads && !rig.vm().isLoading(); }, 5000));
        QCOMPARE(rig.rows()[0].actionLabel, QStringLiteral("返回面试"));
        QVERIFY(rig.rows()[0].actionEnabled);
    }

    // Leaving the route disposes its view model: no poll follows.
    void leavingTheRouteStopsPolling()
    {
        WorkbenchRig rig;
        rig.addMaterials();
        rig.prep->addPlan(QStringLiteral("running"), 30);
        rig.open();
        QVERIFY(QTest::qWaitFor([&] { return rig.api.clock.activeTimerCount() > 0; }, 5000));
        const int reads = rig.planReads().size();
        rig.owner.reset();
        rig.api.clock.advance(10s);
        QTest::qWait(0);
        QCOMPARE(rig.planReads().size(), reads);
        QCOMPARE(rig.api.clock.activeTimerCount(), 0);
    }

    // --- Live route ---

    void liveRouteArguments_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<qint64>("extraSession");
        QTest::addColumn<QString>("socket");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("trial");
        QTest::addColumn<bool>("callback");
        QTest::newRow("own argument") << "/mock-interview/live?session_id=6" << qint64(6) << "wss://api.example/s/6" << "后端工程师" << true
                                      << true;
        QTest::newRow("own argument without a socket") << "/mock-interview/live?session_id=6" << qint64(-6)
                                                       << "/api/mock-interview/session?session_id=6" << "后端工程师" << true << true;
        QTest::newRow("another session's") << "/mock-interview/live?session_id=6" << qint64(5)
                                           << "/api/mock-interview/session?session_id=6" << "" << false << false;
        QTest::newRow("none") << "/mock-interview/live?session_id=6" << qint64(0) << "/api/mock-interview/session?session_id=6" << ""
                              << false << false;
    }

    void liveRouteArguments()
    {
        QFETCH(QString, location);
        QFETCH(qint64, extraSession);
        RouteState state{RouteLocation::parse(location), {}};
        // A negative session: that session's argument without a socket path.
        if (extraSession) {
            MockInterviewLiveRouteExtra extra;
            extra.sessionId = qAbs(extraSession);
            if (extraSession > 0) {
                extra.wsUrl = QStringLiteral("wss://api.example/s/") + QString::number(extraSession);
            }
            extra.jobTitle = QStringLiteral("  后端工程师 ");
            extra.isOnboardingTrial = true;
            extra.onEnded = [](const QString &) {};
            state.extra = QVariant::fromValue(extra);
        }
        const MockInterviewLiveScreenState::Parameters parameters = mockInterviewLiveParameters(state);
        QCOMPARE(parameters.sessionId, 6);
        QTEST(parameters.socketPath, "socket");
        QTEST(parameters.jobTitle.value_or(QString()), "title");
        QTEST(parameters.isOnboardingTrial, "trial");
        QTEST(bool(parameters.onEnded), "callback");
    }

    void jobTitleOfTheLiveArgument()
    {
        MockInterviewLiveRouteExtra extra;
        QVERIFY(!extra.jdTitle());
        extra.jobTitle = QStringLiteral("   ");
        QVERIFY(!extra.jdTitle());
        extra.jobTitle = QStringLiteral(" 产品经理 ");
        QCOMPARE(extra.jdTitle(), std::optional(QStringLiteral("产品经理")));
    }
};

VQ_TEST_MAIN(TestMockInterviewWorkbenchScreen)
#include "tst_mock_interview_workbench_screen.moc"
