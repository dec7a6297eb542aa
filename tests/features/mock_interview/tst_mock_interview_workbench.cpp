// The mock-interview workbench view model against the fake cloud, on the injected clock and with
// a fixed request id: the lists it loads, the plans merged page by page, the hand-over to a live
// session, and the creation of a plan with its recovery after a lost answer or a restart.

#include "api_test_rig.h"
#include "await_task.h"
#include "fake_cloud_analysis.h"
#include "fake_cloud_jd_analysis.h"
#include "fake_cloud_mock_prep.h"
#include "in_memory_secure_token_store.h"
#include "suite_main.h"

#include "mock_interview/api/mock_interview_api.h"
#include "mock_interview/data/mock_interview_prep_pending_store.h"
#include "mock_interview/data/mock_interview_repository.h"
#include "mock_interview/view_models/mock_interview_workbench_view_model.h"

#include "interview/data/resume_import_account_scope_provider.h"
#include "jd_analysis/api/jd_analysis_api.h"
#include "jd_analysis/data/jd_analysis_repository.h"
#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "storage/shared_preferences_service.h"
#include "utils/completion.h"
#include "utils/signal_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const QString kWorkbenchScope = QStringLiteral("account:u-42");
// "account:u-42" in base64url without padding.
const QString kPendingKey = QStringLiteral("MOCK_INTERVIEW_PREP_PENDING_V1_YWNjb3VudDp1LTQy");
const QString kRequestId = QStringLiteral("0b7c6f5e-1d2a-4c3b-9e8f-7a6b5c4d3e2f");
using Stage = MockInterviewPlanGenerationStage;

class SettableScopeProvider final : public ResumeImportAccountScopeProvider
{
public:
    QCoro::Task<Result<std::optional<QString>>> currentAccountScope() override
    {
        if (fail) {
            co_return Result<std::optional<QString>>::error(FormatException(QStringLiteral("signed-in account identity is missing")));
        }
        std::optional<QString> copy = scope;
        co_return Result<std::optional<QString>>::ok(copy);
    }
    std::optional<QString> scope = kWorkbenchScope;
    bool fail = false;
};

QJsonObject planJson(qint64 id, qint64 ctime, const QString &status = QStringLiteral("succeeded"), const QJsonValue &continuation = QJsonValue::Null)
{
    return {{"attempt_id", id}, {"status", status}, {"ctime", ctime}, {"resume_title", "简历"}, {"jd_title", "职位"}, {"continuation", continuation}};
}

Handler planPage(const QJsonArray &plans, int totalPages)
{
    return reply::ok(QJsonObject{{"attempts", plans}, {"total_pages", totalPages}});
}

// The pending store as one workbench sees it: counts its calls, holds reads (or writes) once told
// to, until released, and fails the next writes of a record with a fit attempt when told to.
class GatedPendingStore final : public MockInterviewPrepPendingStore
{
public:
    explicit GatedPendingStore(MockInterviewPrepPendingStore &inner)
        : m_inner(inner)
    {
    }

    QCoro::Task<Result<std::optional<MockInterviewPrepPendingRecord>>> read(QString accountScope) override
    {
        ++calls;
        if (m_gate && !m_gate->isDone()) {
            ++heldReads;
            (void)co_await waitForSignalOrDestroyed(m_gate.get(), &OneShotCompletion::finished);
        }
        co_return co_await m_inner.read(std::move(accountScope));
    }
    QCoro::Task<Result<void>> write(MockInterviewPrepPendingRecord record) override
    {
        ++calls;
        if (m_writeGate && !m_writeGate->isDone()) {
            ++heldWrites;
            (void)co_await waitForSignalOrDestroyed(m_writeGate.get(), &OneShotCompletion::finished);
        }
        if (record.fitAttemptId && failingFitWrites > 0) {
            --failingFitWrites;
            co_return Result<void>::error(StateException(QStringLiteral("The preferences file could not be saved.")));
        }
        co_return co_await m_inner.write(std::move(record));
    }
    QCoro::Task<Result<void>> clear(QString accountScope) override
    {
        ++calls;
        co_return co_await m_inner.clear(std::move(accountScope));
    }

    void holdReads() { m_gate = std::make_unique<OneShotCompletion>(); }
    void releaseReads() { m_gate->settle(); }
    void holdWrites() { m_writeGate = std::make_unique<OneShotCompletion>(); }
    void releaseWrites() { m_writeGate->settle(); }

    int calls = 0;
    int heldReads = 0;
    int heldWrites = 0;
    int failingFitWrites = 0;

private:
    MockInterviewPrepPendingStore &m_inner;
    std::unique_ptr<OneShotCompletion> m_gate;
    std::unique_ptr<OneShotCompletion> m_writeGate;
};

// The plan endpoints as one workbench sees them, counting the ensure answers handed to it.
class EnsureCountingRepository final : public MockInterviewRepository
{
public:
    explicit EnsureCountingRepository(MockInterviewRepository &inner)
        : m_inner(inner)
    {
    }

    QCoro::Task<Result<MockInterviewPlanPage>> listPlans(int page) override { return m_inner.listPlans(page); }
    QCoro::Task<Result<MockInterviewPrepConfig>> getPrepConfig() override { return m_inner.getPrepConfig(); }
    QCoro::Task<Result<MockInterviewPrepEnsureResult>> ensurePrep(qint64 jdAttemptId, QString requestId, qint64 resumeAnalysisAttemptId,
                                                                  QString tier) override
    {
        Result<MockInterviewPrepEnsureResult> answer
            = co_await m_inner.ensurePrep(jdAttemptId, std::move(requestId), resumeAnalysisAttemptId, std::move(tier));
        ++ensureAnswers;
        co_return answer;
    }
    QCoro::Task<Result<MockInterviewFitStatus>> getFitStatus(qint64 fitAttemptId) override { return m_inner.getFitStatus(fitAttemptId); }
    QCoro::Task<Result<MockInterviewProtocolStatus>> getProtocolStatusByFit(qint64 fitAttemptId) override
    {
        return m_inner.getProtocolStatusByFit(fitAttemptId);
    }
    QCoro::Task<Result<MockInterviewPrepareResult>> prepare(qint64 protocolAttemptId, std::optional<QString> requestId,
                                                            bool onboardingTrial) override
    {
        return m_inner.prepare(protocolAttemptId, std::move(requestId), onboardingTrial);
    }
    QCoro::Task<Result<MockInterviewPrepareResult>> continueFrom(qint64 sessionId) override { return m_inner.continueFrom(sessionId); }
    QCoro::Task<Result<MockInterviewSessionDetail>> getSessionDetail(qint64 sessionId) override
    {
        return m_inner.getSessionDetail(sessionId);
    }

    int ensureAnswers = 0;

private:
    MockInterviewRepository &m_inner;
};

struct WorkbenchModelRig {
    WorkbenchModelRig()
    {
        api.signIn();
        prep = &api.cloud.area<FakeMockPrepCloud>();
        analysis = &api.cloud.area<FakeAnalysisCloud>();
        jd = &api.cloud.area<FakeJdAnalysisCloud>();
        analysis->setClock([this] { return api.clock.nowMs(); });
        resumeAttempt = analysis->addAttempt(101, QStringLiteral("succeeded"), QJsonValue(QJsonValue::Undefined), 1767225600000);
        jdAttempt = jd->addAttempt(QStringLiteral("succeeded"), QJsonValue(QJsonValue::Undefined), QStringLiteral("后端工程师"));
    }

    std::unique_ptr<MockInterviewWorkbenchViewModel> makeViewModel()
    {
        return makeViewModel(store, repository);
    }
    std::unique_ptr<MockInterviewWorkbenchViewModel> makeViewModel(MockInterviewPrepPendingStore &pendingStore,
                                                                   MockInterviewRepository &plans)
    {
        return std::make_unique<MockInterviewWorkbenchViewModel>(plans, resumeRepository, jdRepository, pendingStore, scopes, api.clock,
                                                                 [this] { return requestId; });
    }
    MockInterviewWorkbenchViewModel &viewModel()
    {
        if (!vm) {
            vm = makeViewModel();
        }
        return *vm;
    }

    QList<RecordedRequest> sent(const QByteArray &method, const char *path) const { return api.cloud.requestsTo(method, QString::fromLatin1(path)); }
    QList<RecordedRequest> ensures() const { return sent("POST", FakeMockPrepCloud::ensurePath); }
    QList<RecordedRequest> fitReads() const { return sent("GET", FakeMockPrepCloud::fitPath); }
    QList<RecordedRequest> protocolReads() const { return sent("GET", FakeMockPrepCloud::protocolPath); }
    QList<RecordedRequest> planReads() const { return sent("GET", FakeMockPrepCloud::plansPath); }
    [[nodiscard]] QJsonObject stored() const { return QJsonDocument::fromJson(preferences.values.value(kPendingKey).toString().toUtf8()).object(); }

    // Waits for the next poll to be scheduled (the previous tick has ended), moves the clock by
    // one poll interval and waits until `done` holds.
    template<typename F>
    bool tickUntil(F done)
    {
        if (!QTest::qWaitFor([this] { return api.clock.activeTimerCount() > 0; }, 5000)) {
            return false;
        }
        api.clock.advance(2s);
        return QTest::qWaitFor(done, 5000);
    }

    ApiRig api;
    FakeMockPrepCloud *prep = nullptr;
    FakeAnalysisCloud *analysis = nullptr;
    FakeJdAnalysisCloud *jd = nullptr;
    qint64 resumeAttempt = 0;
    qint64 jdAttempt = 0;
    MockInterviewApiImpl mockApi{*api.client};
    MockInterviewRepositoryImpl repository{mockApi};
    ResumeAnalysisApiImpl resumeApi{*api.client};
    ResumeAnalysisRepositoryImpl resumeRepository{resumeApi};
    JdAnalysisApiImpl jdApi{*api.client};
    JdAnalysisRepositoryImpl jdRepository{jdApi};
    InMemoryPreferencesStore preferences;
    InMemorySecureTokenStore tokens;
    SharedPreferencesService preferenceService{preferences, tokens};
    SharedPreferencesMockInterviewPrepPendingStore store{preferenceService};
    SettableScopeProvider scopes;
    QString requestId = kRequestId;
    std::unique_ptr<MockInterviewWorkbenchViewModel> vm;
};

} // namespace

class TestMockInterviewWorkbench : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- Loading ---

    void loadKeepsSucceededAnalysesNewestFirstAndSelectsTheNewest()
    {
        WorkbenchModelRig rig;
        const qint64 older = rig.analysis->addAttempt(102, QStringLiteral("succeeded"), QJsonValue(QJsonValue::Undefined), 1767225500000);
        const qint64 newer = rig.analysis->addAttempt(102, QStringLiteral("succeeded"), QJsonValue(QJsonValue::Undefined), 1767225700000);
        rig.analysis->addAttempt(102, QStringLiteral("failed"), QJsonValue(QJsonValue::Undefined), 1767225800000);
        rig.jd->addAttempt(QStringLiteral("running"));
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        QCOMPARE(vm.resumeAttempts().size(), 3);
        QCOMPARE(vm.resumeAttempts()[0].attemptId, newer);
        QCOMPARE(vm.resumeAttempts()[1].attemptId, rig.resumeAttempt);
        QCOMPARE(vm.resumeAttempts()[2].attemptId, older);
        QCOMPARE(vm.jdAttempts().size(), 1);
        QCOMPARE(vm.selectedResumeAttemptId(), std::optional(newer));
        QCOMPARE(vm.selectedJdAttemptId(), std::optional(rig.jdAttempt));
        QCOMPARE(vm.selectedTierId(), std::optional(QStringLiteral("free")));
        QCOMPARE(vm.tiers().size(), 4);
        QVERIFY(!vm.isLoading());
        QCOMPARE(vm.generationStage(), Stage::idle);
    }

    void jdListFailingOnPageTwoKeepsPageOneWithoutMessage()
    {
        WorkbenchModelRig rig;
        const QString jdList = QStringLiteral("/api/jd-analysis/attempts");
        rig.api.cloud.script("GET", jdList,
                             reply::ok(QJsonObject{{"attempts", QJsonArray{QJsonObject{{"attempt_id", 71}, {"status", "succeeded"}, {"title", "甲"}, {"created_at", 5}},
                                                                           QJsonObject{{"attempt_id", 72}, {"status", "failed"}, {"title", "乙"}, {"created_at", 6}}}},
                                                   {"total_pages", 3}}));
        rig.api.cloud.script("GET", jdList, reply::status(500, R"({"msg":"busy"})"));
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        QCOMPARE(vm.jdAttempts().size(), 1);
        QCOMPARE(vm.jdAttempts()[0].attemptId, 71);
        QVERIFY(!vm.errorMessage());
        QCOMPARE(rig.sent("GET", "/api/jd-analysis/attempts").size(), 2);
    }

    // The job analyses are read page by page up to the last page the server names, not beyond it.
    void jdListIsReadUpToItsLastPage()
    {
        WorkbenchModelRig rig;
        const QString jdList = QStringLiteral("/api/jd-analysis/attempts");
        for (const int id : {71, 72}) {
            rig.api.cloud.script("GET", jdList,
                                 reply::ok(QJsonObject{{"attempts", QJsonArray{QJsonObject{{"attempt_id", id}, {"status", "succeeded"}, {"title", "甲"}, {"created_at", id}}}},
                                                       {"total_pages", 2}}));
        }
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        QCOMPARE(vm.jdAttempts().size(), 2);
        QCOMPARE(rig.sent("GET", "/api/jd-analysis/attempts").size(), 2);
    }

    void tiersAreKnownOnesInTheirOrderAndTheSelectionFollowsTheQuota()
    {
        WorkbenchModelRig rig;
        rig.prep->setFreeQuotaUsed(true);
        rig.prep->setTiers(QJsonArray{QJsonObject{{"id", "best"}, {"label", "旗舰"}, {"points", 150}, {"free_quota", false}},
                                      QJsonObject{{"id", "vip"}, {"label", "未知"}, {"points", 1}, {"free_quota", false}},
                                      QJsonObject{{"id", "general"}, {"label", "普通"}, {"points", 30}, {"free_quota", false}},
                                      QJsonObject{{"id", "general"}, {"label", "普通二"}, {"points", 35}, {"free_quota", false}}});
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        QCOMPARE(vm.tiers().size(), 2);
        QCOMPARE(vm.tiers()[0].id, QStringLiteral("general"));
        QCOMPARE(vm.tiers()[0].label, QStringLiteral("普通二"));
        QCOMPARE(vm.tiers()[1].id, QStringLiteral("best"));
        QCOMPARE(vm.selectedTierId(), std::optional(QStringLiteral("general")));
        vm.selectTier(QStringLiteral("vip"));
        QCOMPARE(vm.selectedTierId(), std::optional(QStringLiteral("general")));
        vm.selectTier(QStringLiteral("best"));
        QCOMPARE(vm.selectedTierId(), std::optional(QStringLiteral("best")));
    }

    void plansMergeByAttemptIdAndLoadMoreAsksTheNextPage()
    {
        WorkbenchModelRig rig;
        const QString plans = QString::fromLatin1(FakeMockPrepCloud::plansPath);
        rig.api.cloud.script("GET", plans, planPage({planJson(1, 100), planJson(2, 300, QStringLiteral("succeeded"))}, 3));
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        QVERIFY(vm.hasMorePlans());
        rig.api.cloud.script("GET", plans, planPage({planJson(2, 50, QStringLiteral("failed")), planJson(3, 200)}, 3));
        completed(vm.loadMorePlans());
        QCOMPARE(vm.plans().size(), 3);
        // Plan 2 once, as page 2 gave it; newest first.
        QCOMPARE(vm.plans()[0].attemptId, 3);
        QCOMPARE(vm.plans()[1].attemptId, 1);
        QCOMPARE(vm.plans()[2].attemptId, 2);
        QCOMPARE(vm.plans()[2].status, MockInterviewPrepStatus::failed);
        rig.api.cloud.script("GET", plans, planPage({planJson(4, 10)}, 3));
        completed(vm.loadMorePlans());
        QCOMPARE(rig.planReads().last().queryValue(QStringLiteral("page")), QStringLiteral("3"));
        QVERIFY(!vm.hasMorePlans());
        const int reads = rig.planReads().size();
        completed(vm.loadMorePlans());
        QCOMPARE(rig.planReads().size(), reads);
    }

    void aFailedPlanPageShowsTheMessageAndKeepsWhatWasLoaded()
    {
        WorkbenchModelRig rig;
        const QString plans = QString::fromLatin1(FakeMockPrepCloud::plansPath);
        rig.api.cloud.script("GET", plans, planPage({planJson(1, 100)}, 2));
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        rig.api.cloud.script("GET", plans, reply::status(500, R"({"msg":"down"})"));
        completed(vm.loadMorePlans());
        QCOMPARE(vm.errorMessage(), std::optional(QStringLiteral("无法加载面试计划，请检查网络后重试。")));
        QCOMPARE(vm.plans().size(), 1);
        QVERIFY(!vm.isLoading());
    }

    // --- Sessions ---

    void prepareReentersContinuesOrStarts()
    {
        WorkbenchModelRig rig;
        const qint64 running = rig.prep->addPlan(QStringLiteral("succeeded"), 30);
        const qint64 runningSession = rig.prep->addSession(running, QStringLiteral("running"), 1, 3, false);
        const qint64 continuable = rig.prep->addPlan(QStringLiteral("succeeded"), 20);
        const qint64 endedSession = rig.prep->addSession(continuable, QStringLiteral("ended"), 3, 8, true);
        const qint64 fresh = rig.prep->addPlan(QStringLiteral("succeeded"), 10);
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        QCOMPARE(vm.plans().size(), 3);

        const auto reentered = completed(vm.prepare(vm.plans()[0]));
        QVERIFY(reentered);
        QCOMPARE(reentered->sessionId, runningSession);
        QCOMPARE(reentered->wsUrl, QStringLiteral("/api/mock-interview/session?session_id=") + QString::number(runningSession));
        QVERIFY(reentered->reused);
        QVERIFY(rig.sent("POST", FakeMockPrepCloud::preparePath).isEmpty());
        QVERIFY(rig.sent("POST", FakeMockPrepCloud::continuePath).isEmpty());

        const auto continued = completed(vm.prepare(vm.plans()[1]));
        QVERIFY(continued && !continued->reused);
        QCOMPARE(rig.sent("POST", FakeMockPrepCloud::continuePath).value(0).json().toObject().value("from_session_id").toInteger(), endedSession);

        const auto started = completed(vm.prepare(vm.plans()[2]));
        QVERIFY(started);
        QCOMPARE(rig.sent("POST", FakeMockPrepCloud::preparePath).value(0).body,
                 QByteArray(R"({"protocol_attempt_id":)") + QByteArray::number(fresh) + "}");
        QVERIFY(!vm.preparingPlanId());
    }

    void secondPrepareWhileOneRunsGivesNone()
    {
        WorkbenchModelRig rig;
        rig.prep->addPlan(QStringLiteral("succeeded"), 30);
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        rig.api.cloud.script("POST", QString::fromLatin1(FakeMockPrepCloud::preparePath), reply::hang());
        const auto first = launch(vm.prepare(vm.plans()[0]));
        QVERIFY(vm.preparingPlanId());
        QVERIFY(QTest::qWaitFor([&] { return !rig.api.cloud.unanswered().isEmpty(); }, 5000));
        QVERIFY(!completed(vm.prepare(vm.plans()[0])));
        QCOMPARE(rig.sent("POST", FakeMockPrepCloud::preparePath).size(), 1);
    }

    void prepareFailures_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("401006") << 401006 << "砺点不足，请充值后再开始模拟面试。";
        QTest::newRow("407002") << 407002 << "砺点不足，请充值后再开始模拟面试。";
        QTest::newRow("412002") << 412002 << "砺点不足，请充值后再开始模拟面试。";
        QTest::newRow("412001") << 412001 << "面试计划尚未生成完成。";
        QTest::newRow("other code") << 500100 << "暂时无法开始模拟面试，请稍后重试。";
        QTest::newRow("HTTP 503") << 0 << "暂时无法开始模拟面试，请稍后重试。";
    }

    void prepareFailures()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        WorkbenchModelRig rig;
        rig.prep->addPlan(QStringLiteral("succeeded"), 30);
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        rig.api.cloud.script("POST", QString::fromLatin1(FakeMockPrepCloud::preparePath),
                             code ? reply::businessError(code) : reply::status(503, R"({"msg":"busy"})"));
        QVERIFY(!completed(vm.prepare(vm.plans()[0])));
        QCOMPARE(vm.errorMessage(), std::optional(message));
        QVERIFY(!vm.preparingPlanId());
    }

    // An ended session stays "saving" on its plan until the list shows it inactive, polled every 2 s.
    void closedSessionIsSavingUntilTheListShowsItInactive()
    {
        WorkbenchModelRig rig;
        const qint64 plan = rig.prep->addPlan(QStringLiteral("succeeded"), 30);
        const qint64 session = rig.prep->addSession(plan, QStringLiteral("running"), 2, 3, false);
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        completed(vm.onSessionClosed(session, true));
        QVERIFY(vm.isSavingSession(vm.plans()[0]));
        QVERIFY(!completed(vm.prepare(vm.plans()[0])));
        int reads = rig.planReads().size();
        QVERIFY(rig.tickUntil([&] { return rig.planReads().size() == reads + 1; }));
        QVERIFY(vm.isSavingSession(vm.plans()[0]));
        rig.prep->session(session).status = QStringLiteral("ended");
        reads = rig.planReads().size();
        QVERIFY(rig.tickUntil([&] { return !vm.isSavingSession(vm.plans()[0]); }));
        QCOMPARE(rig.planReads().size(), reads + 1);
        // Nothing is watched any more: no further tick.
        reads = rig.planReads().size();
        rig.api.clock.advance(10s);
        QTest::qWait(0);
        QCOMPARE(rig.planReads().size(), reads);
    }

    void noTickAfterPausePollingUntilForeground()
    {
        WorkbenchModelRig rig;
        rig.prep->addPlan(QStringLiteral("running"), 30);
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        int reads = rig.planReads().size();
        vm.pausePolling();
        rig.api.clock.advance(6s);
        QTest::qWait(0);
        QCOMPARE(rig.planReads().size(), reads);
        completed(vm.onForeground());
        reads = rig.planReads().size();
        QVERIFY(rig.tickUntil([&] { return rig.planReads().size() == reads + 1; }));
    }

    void foregroundRecoveryFindingAnotherAccountReloadsEverything()
    {
        WorkbenchModelRig rig;
        const QString plans = QString::fromLatin1(FakeMockPrepCloud::plansPath);
        rig.api.cloud.script("GET", plans, planPage({planJson(1, 100)}, 1));
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        vm.selectTier(QStringLiteral("best"));
        QCOMPARE(vm.plans()[0].attemptId, 1);
        rig.scopes.scope = QStringLiteral("account:u-77");
        rig.api.cloud.script("GET", plans, planPage({planJson(9, 100)}, 1));
        const int resumeReads = rig.sent("GET", "/api/resume-analysis/attempts").size();
        completed(vm.onForeground());
        QCOMPARE(vm.plans().size(), 1);
        QCOMPARE(vm.plans()[0].attemptId, 9);
        QCOMPARE(vm.selectedTierId(), std::optional(QStringLiteral("free")));
        QCOMPARE(rig.sent("GET", "/api/resume-analysis/attempts").size(), resumeReads + 1);
        QVERIFY(!vm.isLoading());
        // The same account again: only the pending record and a refresh, no list reload.
        completed(vm.onForeground());
        QCOMPARE(rig.sent("GET", "/api/resume-analysis/attempts").size(), resumeReads + 1);
    }

    // A foreground recovery of the same account follows the pending creation and still refreshes
    // the plans being made.
    void foregroundRecoveryFollowsTheCreationAndRefreshesActivePlans()
    {
        WorkbenchModelRig rig;
        rig.prep->addPlan(QStringLiteral("running"), 30);
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        completed(vm.createPlan());
        QCOMPARE(vm.generationStage(), Stage::analyzingFit);
        const qsizetype fits = rig.fitReads().size();
        const qsizetype reads = rig.planReads().size();
        completed(vm.onForeground());
        QCOMPARE(rig.fitReads().size(), fits + 1);
        QCOMPARE(rig.planReads().size(), reads + 1);
    }

    // A plan still being made that shows up on a later page starts the polling.
    void anActivePlanOnALaterPageStartsThePolling()
    {
        WorkbenchModelRig rig;
        const QString plans = QString::fromLatin1(FakeMockPrepCloud::plansPath);
        rig.api.cloud.script("GET", plans, planPage({planJson(1, 300)}, 2));
        rig.api.cloud.script("GET", plans, planPage({planJson(2, 200, QStringLiteral("running"))}, 2));
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        completed(vm.loadMorePlans());
        QCOMPARE(vm.plans().size(), 2);
        const qsizetype reads = rig.planReads().size();
        QVERIFY(rig.tickUntil([&] { return rig.planReads().size() > reads; }));
    }

    void loadWhileRecoveringIsIgnored()
    {
        WorkbenchModelRig rig;
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        rig.api.cloud.script("GET", QString::fromLatin1(FakeMockPrepCloud::configPath), reply::hang());
        rig.scopes.scope = QStringLiteral("account:u-77");
        const auto recovery = launch(vm.onForeground());
        QVERIFY(QTest::qWaitFor([&] { return !rig.api.cloud.unanswered().isEmpty(); }, 5000));
        const int configReads = rig.sent("GET", FakeMockPrepCloud::configPath).size();
        completed(vm.load());
        QCOMPARE(rig.sent("GET", FakeMockPrepCloud::configPath).size(), configReads);
    }

    // --- Creation ---

    void missingSelectionWritesNothing()
    {
        WorkbenchModelRig rig;
        rig.analysis->setStatus(rig.resumeAttempt, QStringLiteral("failed"));
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        QVERIFY(vm.selectedJdAttemptId());
        QVERIFY(!vm.selectedResumeAttemptId());
        completed(vm.createPlan());
        QCOMPARE(vm.generationStage(), Stage::failed);
        QCOMPARE(vm.creationFailure(), std::optional(MockInterviewPlanCreationFailure::service));
        QCOMPARE(vm.errorMessage(), std::optional(QStringLiteral("请先选择简历、职位描述和计划档位。")));
        QVERIFY(!vm.isCreating());
        QVERIFY(!rig.preferences.values.contains(kPendingKey));
        QVERIFY(rig.ensures().isEmpty());
    }

    void creationWithoutAResolvedScopeSendsNothing()
    {
        WorkbenchModelRig rig;
        rig.scopes.fail = true;
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        completed(vm.createPlan());
        QCOMPARE(vm.creationFailure(), std::optional(MockInterviewPlanCreationFailure::pendingStateUnavailable));
        QCOMPARE(vm.errorMessage(), std::optional(QStringLiteral("暂时无法安全创建计划，请重试。")));
        QVERIFY(rig.ensures().isEmpty());
    }

    void recordIsStoredBeforeTheEnsureLeaves()
    {
        WorkbenchModelRig rig;
        QJsonObject storedWhenSent;
        rig.api.cloud.script("POST", QString::fromLatin1(FakeMockPrepCloud::ensurePath), [&rig, &storedWhenSent](Exchange &exchange) {
            storedWhenSent = rig.stored();
            exchange.drop();
        });
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        completed(vm.createPlan());
        QCOMPARE(storedWhenSent.value("request_id").toString(), kRequestId);
        QCOMPARE(storedWhenSent.value("resume_analysis_attempt_id").toInteger(), rig.resumeAttempt);
        QCOMPARE(storedWhenSent.value("jd_attempt_id").toInteger(), rig.jdAttempt);
        QCOMPARE(storedWhenSent.value("tier").toString(), QStringLiteral("free"));
        QVERIFY(!storedWhenSent.contains("fit_attempt_id"));
        QVERIFY(vm.isCreating());
        QCOMPARE(rig.ensures().value(0).json().toObject().value("request_id").toString(), kRequestId);
    }

    // A lost or passing answer: still submitting, and 2 s later the same request id again.
    void passingEnsureFailureIsSentAgainWithTheSameId_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("dropped answer") << 0;
        QTest::newRow("HTTP 503") << 1;
        QTest::newRow("business 502001") << 2;
        QTest::newRow("dropped after creating") << 3;
    }

    void passingEnsureFailureIsSentAgainWithTheSameId()
    {
        QFETCH(int, kind);
        WorkbenchModelRig rig;
        const QString ensure = QString::fromLatin1(FakeMockPrepCloud::ensurePath);
        if (kind == 0) {
            rig.api.cloud.script("POST", ensure, reply::drop());
        } else if (kind == 1) {
            rig.api.cloud.script("POST", ensure, reply::status(503, R"({"msg":"busy"})"));
        } else if (kind == 2) {
            rig.api.cloud.script("POST", ensure, reply::businessError(502001, QStringLiteral("retry later")));
        } else {
            rig.prep->dropNextEnsureAfterCreating();
        }
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        completed(vm.createPlan());
        QCOMPARE(vm.generationStage(), Stage::submitting);
        QVERIFY(!vm.creationFailure());
        QCOMPARE(rig.ensures().size(), 1);
        QVERIFY(rig.tickUntil([&] { return vm.generationStage() == Stage::analyzingFit; }));
        QCOMPARE(rig.ensures().size(), 2);
        QCOMPARE(rig.ensures().value(1).json().toObject().value("request_id").toString(), kRequestId);
        QCOMPARE(rig.prep->fits().size(), 1);
        QCOMPARE(rig.stored().value("fit_attempt_id").toInteger(), rig.prep->fits().firstKey());
    }

    // The accepted creation cannot be stored with its fit attempt: it stays submitting, the stored
    // record keeps no fit attempt, and the next tick asks again with the same request id.
    void aFitAttemptThatCannotBeStoredIsAskedForAgain()
    {
        WorkbenchModelRig rig;
        GatedPendingStore store(rig.store);
        store.failingFitWrites = 1;
        auto vm = rig.makeViewModel(store, rig.repository);
        completed(vm->load());
        completed(vm->createPlan());
        QCOMPARE(rig.ensures().size(), 1);
        QCOMPARE(vm->generationStage(), Stage::submitting);
        QVERIFY(vm->isCreating());
        QVERIFY(!vm->creationFailure());
        QCOMPARE(rig.stored().value("request_id").toString(), kRequestId);
        QVERIFY(!rig.stored().contains("fit_attempt_id"));
        QVERIFY(rig.fitReads().isEmpty());
        QVERIFY(rig.tickUntil([&] { return vm->generationStage() == Stage::analyzingFit; }));
        QCOMPARE(rig.ensures().size(), 2);
        QCOMPARE(rig.ensures().value(1).json().toObject().value("request_id").toString(), kRequestId);
        QCOMPARE(rig.prep->fits().size(), 1);
        QCOMPARE(rig.stored().value("fit_attempt_id").toInteger(), rig.prep->fits().firstKey());
    }

    // An ensure answered with a passing failure after the account changed belongs to the old
    // account: the new one stays idle.
    void aPassingEnsureFailureAfterTheAccountChangedIsDropped()
    {
        WorkbenchModelRig rig;
        rig.api.cloud.script("POST", QString::fromLatin1(FakeMockPrepCloud::ensurePath), reply::hang());
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        const auto creating = launch(vm.createPlan());
        QVERIFY(QTest::qWaitFor([&] { return rig.api.cloud.unanswered().size() == 1; }, 5000));
        QCOMPARE(vm.generationStage(), Stage::submitting);
        rig.scopes.scope = QStringLiteral("account:u-77");
        completed(vm.onForeground());
        QCOMPARE(vm.generationStage(), Stage::idle);
        rig.api.cloud.unanswered().first()->respondBusinessError(502001, QStringLiteral("busy"));
        QTRY_VERIFY(creating->done);
        QCOMPARE(vm.generationStage(), Stage::idle);
        QVERIFY(!vm.isCreating());
        QVERIFY(!vm.creationFailure());
    }

    void ensureRefusals_data()
    {
        QTest::addColumn<int>("code");   // business code, 0: HTTP 400
        QTest::addColumn<bool>("withGeneral");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("tier");
        QTest::newRow("HTTP 400") << 0 << true << int(MockInterviewPlanCreationFailure::service) << QString() << "free";
        QTest::newRow("411004") << 411004 << true << int(MockInterviewPlanCreationFailure::insufficientPoints) << "砺点不足，请充值后再生成面试计划。"
                                << "free";
        QTest::newRow("411005 with general") << 411005 << true << int(MockInterviewPlanCreationFailure::freeQuotaExhausted)
                                             << "免费额度已用完，已切换到普通档位，请确认后重试。" << "general";
        QTest::newRow("411005 without general") << 411005 << false << int(MockInterviewPlanCreationFailure::freeQuotaExhausted)
                                                << "免费额度已用完，已切换到普通档位，请确认后重试。" << QString();
    }

    void ensureRefusals()
    {
        QFETCH(int, code);
        QFETCH(bool, withGeneral);
        QFETCH(int, failure);
        QFETCH(QString, message);
        QFETCH(QString, tier);
        WorkbenchModelRig rig;
        if (!withGeneral) {
            rig.prep->setTiers(QJsonArray{QJsonObject{{"id", "free"}, {"label", "免费"}, {"points", 0}, {"free_quota", true}},
                                          QJsonObject{{"id", "best"}, {"label", "旗舰"}, {"points", 150}, {"free_quota", false}}});
        }
        rig.api.cloud.script("POST", QString::fromLatin1(FakeMockPrepCloud::ensurePath),
                             code ? reply::businessError(code) : reply::status(400, R"({"msg":"bad request"})"));
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        completed(vm.createPlan());
        QCOMPARE(vm.generationStage(), Stage::failed);
        QCOMPARE(int(*vm.creationFailure()), failure);
        QCOMPARE(vm.errorMessage().value_or(QString()), message);
        QCOMPARE(vm.selectedTierId().value_or(QString()), tier);
        QVERIFY(!vm.isCreating());
        QVERIFY(!rig.preferences.values.contains(kPendingKey));
        // Nothing is followed any more: no further ensure.
        rig.api.clock.advance(4s);
        QTest::qWait(0);
        QCOMPARE(rig.ensures().size(), 1);
    }

    void fitSucceededAtOnceAsksTheProtocolAtOnce()
    {
        WorkbenchModelRig rig;
        rig.prep->setFitCourse(QStringLiteral("succeeded"), {QStringLiteral("succeeded")});
        rig.prep->setProtocolCourse({QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("succeeded")});
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        completed(vm.createPlan());
        QCOMPARE(vm.generationStage(), Stage::generatingProtocol);
        QCOMPARE(rig.protocolReads().size(), 1);
        QVERIFY(rig.fitReads().isEmpty());
        // The next ticks ask the protocol alone.
        QVERIFY(rig.tickUntil([&] { return rig.protocolReads().size() == 2; }));
        QVERIFY(rig.fitReads().isEmpty());
        QCOMPARE(vm.generationStage(), Stage::generatingProtocol);
    }

    // A creation asked for while one runs waits for it and sends nothing of its own.
    void aCreationAskedForWhileOneRunsWaitsForIt()
    {
        WorkbenchModelRig rig;
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        const auto first = launch(vm.createPlan());
        const auto second = launch(vm.createPlan());
        QVERIFY(!first->done);
        QTRY_VERIFY(first->done && second->done);
        QCOMPARE(rig.ensures().size(), 1);
        QVERIFY(rig.fitReads().isEmpty());
        QCOMPARE(vm.generationStage(), Stage::analyzingFit);
    }

    // A load started while the new creation is being written restores it from the store before
    // anything is sent: the creation leaves the ensure to the load, and one request goes out.
    void aLoadWhileTheCreationIsWrittenSendsOneEnsure()
    {
        WorkbenchModelRig rig;
        GatedPendingStore gated(rig.store);
        auto vm = rig.makeViewModel(gated, rig.repository);
        completed(vm->load());
        gated.holdWrites();
        const auto creating = launch(vm->createPlan());
        QTRY_COMPARE(gated.heldWrites, 1);
        // The load waits for the store behind the write, then its read is held.
        gated.holdReads();
        const auto loading = launch(vm->load());
        gated.releaseWrites();
        QTRY_COMPARE(gated.heldReads, 1);
        QTRY_VERIFY(creating->done);
        QVERIFY(!loading->done);
        gated.releaseReads();
        QTRY_VERIFY(loading->done);
        QTRY_COMPARE(rig.ensures().size(), 1);
        QCOMPARE(rig.ensures().value(0).json().toObject().value("request_id").toString(), kRequestId);
        QCOMPARE(rig.stored().value("request_id").toString(), kRequestId);
        QVERIFY(vm->isCreating());
        QCoreApplication::processEvents();
        QCOMPARE(rig.ensures().size(), 1);
    }

    // The whole road: fit queued → running → succeeded, protocol likewise, then ready and listed first.
    void readyPlanIsMarkedAndListedFirst()
    {
        WorkbenchModelRig rig;
        rig.prep->addPlan(QStringLiteral("succeeded"), 9'999'999'999'999);
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        completed(vm.createPlan());
        QCOMPARE(vm.generationStage(), Stage::analyzingFit);
        QVERIFY(vm.isCreating());
        vm.selectTier(QStringLiteral("best"));
        QCOMPARE(vm.selectedTierId(), std::optional(QStringLiteral("free")));
        QVERIFY(rig.tickUntil([&] { return rig.fitReads().size() == 1; }));
        QVERIFY(rig.tickUntil([&] { return vm.generationStage() == Stage::generatingProtocol; }));
        QVERIFY(rig.tickUntil([&] { return vm.generationStage() == Stage::ready; }));
        const qint64 plan = rig.prep->fits().first().protocolId;
        QCOMPARE(vm.readyPlanId(), std::optional(plan));
        QVERIFY(!vm.isCreating());
        QVERIFY(!rig.preferences.values.contains(kPendingKey));
        QVERIFY(QTest::qWaitFor([&] { return !vm.plans().isEmpty() && vm.plans()[0].attemptId == plan; }, 5000));
        QCOMPARE(vm.plans().size(), 2);
        // A free plan was made: the configuration moved the selection to the general tier.
        QCOMPARE(vm.selectedTierId(), std::optional(QStringLiteral("general")));
        vm.clearReadyMarker();
        QVERIFY(!vm.readyPlanId());
        QCOMPARE(rig.ensures().size(), 1);
    }

    void pagesAreRefreshedUntilTheReadyPlanAppears()
    {
        WorkbenchModelRig rig;
        rig.prep->setFitCourse(QStringLiteral("succeeded"), {QStringLiteral("succeeded")});
        rig.prep->setProtocolCourse({QStringLiteral("succeeded")});
        const QString plans = QString::fromLatin1(FakeMockPrepCloud::plansPath);
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        // The list lags behind the protocol once.
        rig.api.cloud.script("GET", plans, planPage({}, 0));
        completed(vm.createPlan());
        QCOMPARE(vm.generationStage(), Stage::ready);
        QVERIFY(vm.plans().isEmpty());
        const int reads = rig.planReads().size();
        QVERIFY(rig.tickUntil([&] { return vm.plans().size() == 1; }));
        QCOMPARE(rig.planReads().size(), reads + 1);
        rig.api.clock.advance(10s);
        QTest::qWait(0);
        QCOMPARE(rig.planReads().size(), reads + 1);
    }

    // Back in the foreground while a ready plan is still missing from the list, with a creation
    // that another workbench of this account stored meanwhile: the recovery refreshes the list,
    // then follows that creation at once, under its own request id.
    void foregroundRecoveryAfterAReadyPlanFollowsANewCreation()
    {
        WorkbenchModelRig rig;
        rig.prep->setFitCourse(QStringLiteral("succeeded"), {QStringLiteral("succeeded")});
        rig.prep->setProtocolCourse({QStringLiteral("succeeded")});
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        rig.api.cloud.script("GET", QString::fromLatin1(FakeMockPrepCloud::plansPath), planPage({}, 0));
        completed(vm.createPlan());
        QCOMPARE(vm.generationStage(), Stage::ready);
        QVERIFY(vm.plans().isEmpty());
        vm.pausePolling();
        const MockInterviewPrepPendingRecord other{kWorkbenchScope, rig.resumeAttempt, rig.jdAttempt, QStringLiteral("best"),
                                                   QStringLiteral("11111111-2222-4333-8444-555555555555"), std::nullopt};
        QVERIFY(completed(rig.store.write(other)).isOk());
        const int reads = rig.planReads().size();
        completed(vm.onForeground());
        QVERIFY(rig.planReads().size() > reads);
        QVERIFY(vm.readyPlanId());
        QVERIFY(!vm.plans().isEmpty());
        QCOMPARE(vm.plans().first().attemptId, *vm.readyPlanId());
        QCOMPARE(rig.ensures().size(), 2);
        QCOMPARE(rig.ensures().value(1).json().toObject().value("request_id").toString(), QStringLiteral("11111111-2222-4333-8444-555555555555"));
    }

    void fitFailingEndsTheCreation()
    {
        WorkbenchModelRig rig;
        rig.prep->setFitCourse(QStringLiteral("queued"), {QStringLiteral("failed")});
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        completed(vm.createPlan());
        QVERIFY(rig.tickUntil([&] { return vm.generationStage() == Stage::failed; }));
        QCOMPARE(vm.creationFailure(), std::optional(MockInterviewPlanCreationFailure::service));
        QVERIFY(!vm.isCreating());
        QVERIFY(!rig.preferences.values.contains(kPendingKey));
    }

    void failingStatusReadsShowTheRetryNotice()
    {
        WorkbenchModelRig rig;
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        completed(vm.createPlan());
        const QString fit = QString::fromLatin1(FakeMockPrepCloud::fitPath);
        for (int i = 0; i < 3; ++i) {
            rig.api.cloud.script("GET", fit, reply::status(500, R"({"msg":"down"})"));
        }
        QVERIFY(rig.tickUntil([&] { return rig.fitReads().size() == 1; }));
        QVERIFY(rig.tickUntil([&] { return rig.fitReads().size() == 2; }));
        QVERIFY(rig.tickUntil([&] { return rig.fitReads().size() == 3 && vm.statusRefreshFailed(); }));
        QCOMPARE(vm.generationStage(), Stage::analyzingFit);
        QVERIFY(rig.tickUntil([&] { return !vm.statusRefreshFailed(); }));
    }

    // A restart while the fit runs: the stored selections, locked, and the same fit polled.
    void restartMidFitResumesTheSameFit()
    {
        WorkbenchModelRig rig;
        rig.prep->setFitCourse(QStringLiteral("queued"), {QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("succeeded")});
        const qint64 other = rig.analysis->addAttempt(102, QStringLiteral("succeeded"), QJsonValue(QJsonValue::Undefined), 1767225000000);
        {
            auto first = rig.makeViewModel();
            completed(first->load());
            first->selectResumeAttempt(other);
            first->selectTier(QStringLiteral("good"));
            completed(first->createPlan());
            QCOMPARE(first->generationStage(), Stage::analyzingFit);
            first->dispose();
        }
        const qint64 fit = rig.prep->fits().firstKey();
        auto second = rig.makeViewModel();
        completed(second->load());
        QVERIFY(second->isCreating());
        QCOMPARE(second->generationStage(), Stage::analyzingFit);
        QCOMPARE(second->selectedResumeAttemptId(), std::optional(other));
        QCOMPARE(second->selectedTierId(), std::optional(QStringLiteral("good")));
        second->selectResumeAttempt(rig.resumeAttempt);
        QCOMPARE(second->selectedResumeAttemptId(), std::optional(other));
        QCOMPARE(rig.fitReads().last().path, QStringLiteral("/api/prep/fit/") + QString::number(fit));
        QCOMPARE(rig.ensures().size(), 1);
    }

    void recordRemovedByAnotherInstanceStillCompletes()
    {
        WorkbenchModelRig rig;
        rig.prep->setFitCourse(QStringLiteral("queued"), {QStringLiteral("succeeded")});
        rig.prep->setProtocolCourse({QStringLiteral("succeeded")});
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        completed(vm.createPlan());
        QCOMPARE(vm.generationStage(), Stage::analyzingFit);
        rig.preferences.values.remove(kPendingKey);
        QVERIFY(rig.tickUntil([&] { return vm.generationStage() == Stage::ready; }));
        QVERIFY(vm.readyPlanId());
    }

    void replacedRecordIsFollowedInstead()
    {
        WorkbenchModelRig rig;
        rig.prep->setFitCourse(QStringLiteral("queued"), {QStringLiteral("failed")});
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        completed(vm.createPlan());
        // Another workbench of this account started its own creation meanwhile.
        const qint64 otherResume = rig.analysis->addAttempt(102, QStringLiteral("succeeded"), QJsonValue(QJsonValue::Undefined), 1767225000000);
        MockInterviewPrepPendingRecord replacement{kWorkbenchScope, otherResume, rig.jdAttempt, QStringLiteral("best"),
                                                   QStringLiteral("11111111-2222-4333-8444-555555555555"), std::nullopt};
        QVERIFY(completed(rig.store.write(replacement)).isOk());
        QVERIFY(rig.tickUntil([&] { return vm.selectedTierId() == std::optional(QStringLiteral("best")); }));
        QVERIFY(vm.isCreating());
        QCOMPARE(vm.generationStage(), Stage::submitting);
        QCOMPARE(vm.selectedResumeAttemptId(), std::optional(otherResume));
        QVERIFY(rig.preferences.values.contains(kPendingKey));
        QVERIFY(rig.tickUntil([&] { return rig.ensures().size() == 2; }));
        QCOMPARE(rig.ensures().value(1).json().toObject().value("request_id").toString(), QStringLiteral("11111111-2222-4333-8444-555555555555"));
    }

    // The workbenches of an account take turns at its pending store. One that is deleted or
    // disposed while it waits for its turn never touches the store when the turn comes.
    void aWorkbenchGoneWhileWaitingForTheStoreLeavesItAlone_data()
    {
        QTest::addColumn<QString>("waitingTo");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("deleted before restoring the pending creation") << "restore" << true;
        QTest::newRow("deleted before storing a new creation") << "create" << true;
        QTest::newRow("deleted before storing the fit attempt") << "fit" << true;
        QTest::newRow("disposed before restoring the pending creation") << "restore" << false;
        QTest::newRow("disposed before storing a new creation") << "create" << false;
        QTest::newRow("disposed before storing the fit attempt") << "fit" << false;
    }
    void aWorkbenchGoneWhileWaitingForTheStoreLeavesItAlone()
    {
        QFETCH(QString, waitingTo);
        QFETCH(bool, deleted);
        WorkbenchModelRig rig;
        GatedPendingStore holderStore(rig.store);
        GatedPendingStore victimStore(rig.store);
        EnsureCountingRepository victimPlans(rig.repository);
        auto holder = rig.makeViewModel(holderStore, rig.repository);
        auto victim = rig.makeViewModel(victimStore, victimPlans);
        std::shared_ptr<Completion<bool>> victimWork;
        if (waitingTo != QLatin1String("restore")) {
            completed(victim->load());
        }
        if (waitingTo == QLatin1String("fit")) {
            // The creation is stored and its ensure request is out.
            victimWork = launch(victim->createPlan());
            QVERIFY(rig.preferences.values.contains(kPendingKey));
        }
        // The other workbench takes the store's turn and keeps it while its read hangs.
        holderStore.holdReads();
        const auto holding = launch(holder->load());
        QCOMPARE(holderStore.heldReads, 1);
        if (waitingTo == QLatin1String("restore")) {
            victimWork = launch(victim->load());
        } else if (waitingTo == QLatin1String("create")) {
            victimWork = launch(victim->createPlan());
        } else {
            QTRY_COMPARE(victimPlans.ensureAnswers, 1);
        }
        const int callsBefore = victimStore.calls;
        if (deleted) {
            victim.reset();
        } else {
            victim->dispose();
        }

        holderStore.releaseReads();
        QTRY_VERIFY(holding->done);
        // A workbench after them gets its turn once the deleted one's has passed.
        auto next = rig.makeViewModel();
        completed(next->load());
        QCOMPARE(victimStore.calls, callsBefore);
        if (waitingTo == QLatin1String("create")) {
            QVERIFY(!rig.preferences.values.contains(kPendingKey));
            QVERIFY(rig.ensures().isEmpty());
        }
    }

    // A workbench deleted while its own step at the store is on its way: the step still lands (a
    // written record stays, for the next workbench to take over), the account's turn at the store
    // is given back (the next workbench loads), and the deleted one sends nothing more.
    void aWorkbenchGoneMidStoreStepGivesItsTurnBack_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("recordStored");
        QTest::addColumn<bool>("fitStored");
        QTest::newRow("restoring the pending creation") << "restore" << false << false;
        QTest::newRow("storing a new creation") << "create" << true << false;
        QTest::newRow("storing the fit attempt") << "fit" << true << true;
    }
    void aWorkbenchGoneMidStoreStepGivesItsTurnBack()
    {
        QFETCH(QString, held);
        QFETCH(bool, recordStored);
        QFETCH(bool, fitStored);
        WorkbenchModelRig rig;
        GatedPendingStore gated(rig.store);
        auto gone = rig.makeViewModel(gated, rig.repository);
        std::shared_ptr<Completion<bool>> work;
        if (held == QLatin1String("restore")) {
            gated.holdReads();
            work = launch(gone->load());
            QTRY_COMPARE(gated.heldReads, 1);
        } else {
            completed(gone->load());
            const bool fit = held == QLatin1String("fit");
            if (fit) {
                // The record is written; the fit attempt comes with the ensure's answer.
                rig.api.cloud.script("POST", QString::fromLatin1(FakeMockPrepCloud::ensurePath), reply::hang());
            } else {
                gated.holdWrites();
            }
            work = launch(gone->createPlan());
            if (fit) {
                QTRY_COMPARE(rig.api.cloud.unanswered().size(), 1);
                gated.holdWrites();
                rig.api.cloud.unanswered().first()->respondOk(QJsonObject{{"attempt_id", 501}, {"status", "queued"}});
            }
            QTRY_COMPARE(gated.heldWrites, 1);
        }
        const int ensuresBefore = rig.ensures().size();
        gone.reset();
        if (held == QLatin1String("restore")) {
            gated.releaseReads();
        } else {
            gated.releaseWrites();
        }
        QTRY_VERIFY(work->done);
        QCOMPARE(rig.preferences.values.contains(kPendingKey), recordStored);
        if (recordStored) {
            QCOMPARE(rig.stored().value("request_id").toString(), kRequestId);
            QCOMPARE(rig.stored().value("fit_attempt_id").toInteger(), fitStored ? 501 : 0);
        }
        QCoreApplication::processEvents();
        QCOMPARE(rig.ensures().size(), ensuresBefore);
        QVERIFY(rig.fitReads().isEmpty());

        auto next = rig.makeViewModel();
        const auto loaded = launch(next->load());
        QTRY_VERIFY2(loaded->done, "the next workbench never got the account's turn at the store");
        QCOMPARE(next->isCreating(), recordStored);
        if (held == QLatin1String("create")) {
            // The next workbench sends the stored creation, under its request id.
            QCOMPARE(rig.ensures().size(), 1);
            QCOMPARE(rig.ensures().value(0).json().toObject().value("request_id").toString(), kRequestId);
        } else if (held == QLatin1String("fit")) {
            QCOMPARE(next->generationStage(), Stage::analyzingFit);
            QCOMPARE(rig.ensures().size(), 1);
        }
    }

    void blankRequestIdFromTheFactoryIsReplacedByAUuid()
    {
        WorkbenchModelRig rig;
        rig.requestId = QStringLiteral("   ");
        MockInterviewWorkbenchViewModel &vm = rig.viewModel();
        completed(vm.load());
        completed(vm.createPlan());
        const QString sent = rig.ensures().value(0).json().toObject().value("request_id").toString();
        QVERIFY(!QUuid::fromString(sent).isNull());
        QCOMPARE(QUuid::fromString(sent).version(), QUuid::Random);
    }
};

VQ_TEST_GUILESS_MAIN(TestMockInterviewWorkbench)
#include "tst_mock_interview_workbench.moc"
