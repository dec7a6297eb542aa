// The analysis view model of one resume against the fake cloud and the injected clock: the
// idempotent creation (one request for two taps, the resume saved first, refusals, an answer lost
// after the attempt was created), the recovery after a restart over the same preferences file,
// the poll's schedule and its ends, the summary it reports, the report read again after a save,
// and the analytics events as the collector receives them.

#include "api_test_rig.h"
#include "counting_user_repository.h"
#include "await_task.h"
#include "fake_cloud_analysis.h"
#include "fake_cloud_analytics.h"
#include "fake_cloud_interview.h"
#include "in_memory_secure_token_store.h"
#include "suite_main.h"

#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/data/resume_analysis_pending_create_store.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "resume_analysis/view_models/resume_analysis_view_model.h"

#include "account/data/user_repository.h"
#include "interview/api/interview_api_impl.h"
#include "interview/data/interview_repository_impl.h"
#include "resumes/view_models/resume_view_model.h"

#include "analytics/app_analytics_service.h"
#include "storage/json_file_preferences_store.h"
#include "storage/shared_preferences_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const QString kResume = QStringLiteral("7");
const QString kDetailPath = QStringLiteral("/api/resume-analysis/attempts/{id}");

Resume resumeNamed(const QString &name)
{
    Resume resume;
    resume.personalInfo.name = name;
    return resume;
}

// One application: the API over a fresh fake cloud, the resume list, the analytics collector and
// a preferences file that outlives the view models made over it (a restart is a new view model).
struct Rig {
    Rig()
    {
        api.signIn();
        resumesOwner = std::make_unique<ResumeViewModel>(interviewRepository);
        analyses = &api.cloud.area<FakeAnalysisCloud>();
        analyses->setClock([this] { return api.clock.nowMs(); });
        api.cloud.area<FakeInterviewCloud>().addResume(QStringLiteral("后端简历"), kResume);
        analyticsConfig.endpoint = QUrl(api.cloud.url(QStringLiteral("/api/share")));
        analyticsConfig.website = QStringLiteral("3f0b6c52-7d1e-4f7a-9a51-2c8e9d4b6a10");
        analyticsConfig.hostname = QStringLiteral("api.vasterquill.example");
        analytics = std::make_unique<UmamiAppAnalyticsService>(api.identity, api.context, api.deviceInfo, api.appInfo, analyticsConfig,
                                                               api.network, analyticsClock);
        restartStorage();
    }

    // A new preferences service and store over the same file, as after a restart.
    void restartStorage()
    {
        pendingStore.reset();
        preferencesService.reset();
        fileStore = std::make_unique<JsonFilePreferencesStore>(dir.filePath(QStringLiteral("prefs.json")));
        preferencesService = std::make_unique<SharedPreferencesService>(*fileStore, tokens);
        pendingStore = std::make_unique<SharedPreferencesResumeAnalysisPendingCreateStore>(*preferencesService);
    }

    std::unique_ptr<ResumeAnalysisViewModel> makeViewModel(const QString &resumeId = kResume)
    {
        return std::make_unique<ResumeAnalysisViewModel>(*analytics, *pendingStore, repository, *resumesOwner, resumeId, users, api.clock,
                                                         [this] { return QStringLiteral("req-%1").arg(++requestCount); });
    }

    [[nodiscard]] QList<RecordedRequest> analyzeRequests() const
    {
        return api.cloud.requestsTo("POST", QStringLiteral("/api/resume-analysis/analyze"));
    }
    [[nodiscard]] int detailReads(qint64 id) const
    {
        int count = 0;
        for (const RecordedRequest &request : api.cloud.requestsTo("GET", kDetailPath)) {
            count += request.pathParams.value(QStringLiteral("id")).toLongLong() == id ? 1 : 0;
        }
        return count;
    }
    [[nodiscard]] int configReads() const { return int(api.cloud.requestsTo("GET", QStringLiteral("/api/resume-analysis/config")).size()); }
    [[nodiscard]] QList<QJsonObject> actions(const QString &action)
    {
        QList<QJsonObject> out;
        for (const QJsonObject &event : api.cloud.area<FakeAnalyticsCollector>().eventsNamed(QStringLiteral("resume_analysis_action"))) {
            if (event.value(QStringLiteral("data")).toObject().value(QStringLiteral("action")).toString() == action) {
                out.append(event.value(QStringLiteral("data")).toObject());
            }
        }
        return out;
    }
    [[nodiscard]] std::optional<QString> storedPending() const { return fileStore->getString(QStringLiteral("RESUME_ANALYSIS_PENDING_CREATE_7")); }

    ApiRig api;
    FakeAnalysisCloud *analyses = nullptr;
    ResumeAnalysisApiImpl analysisApi{*api.client};
    ResumeAnalysisRepositoryImpl repository{analysisApi};
    InterviewApiImpl interviewApi{*api.client};
    InterviewRepositoryImpl interviewRepository{interviewApi, ApiOrigin::parse(api.cloud.origin()), api.preferences, api.clock,
                                                std::make_shared<InterviewLanguageCatalogCacheState>()};
    std::unique_ptr<ResumeViewModel> resumesOwner; // made once signed in
    ResumeViewModel &resumes() { return *resumesOwner; }
    CountingUserRepository users;
    SystemClock analyticsClock; // the collector's own time-outs run on real time
    UmamiAnalyticsConfig analyticsConfig;
    std::unique_ptr<UmamiAppAnalyticsService> analytics;
    QTemporaryDir dir;
    InMemorySecureTokenStore tokens;
    std::unique_ptr<JsonFilePreferencesStore> fileStore;
    std::unique_ptr<SharedPreferencesService> preferencesService;
    std::unique_ptr<SharedPreferencesResumeAnalysisPendingCreateStore> pendingStore;
    int requestCount = 0;
};

// Waits until the poll has settled after a tick: the next read armed, or polling over.
bool pollSettled(const ResumeAnalysisViewModel &vm)
{
    return QTest::qWaitFor([&vm] { return !vm.hasPollReadInFlight() && (vm.isPollScheduled() || !vm.watchedAttemptId()); }, 5000);
}

QJsonObject configWithout(const QString &id)
{
    QJsonObject config = FakeAnalysisCloud::defaultConfig(true);
    QJsonArray kept;
    for (const QJsonValue &tier : config.value(QStringLiteral("tiers")).toArray()) {
        if (tier.toObject().value(QStringLiteral("id")).toString() != id) {
            kept.append(tier);
        }
    }
    config.insert(QStringLiteral("tiers"), kept);
    return config;
}

} // namespace

class TestResumeAnalysisViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two taps send one order; the edits made while the resume was saving are sent before it.
    void oneOrderAfterTheLatestSave()
    {
        Rig rig;
        auto vm = rig.makeViewModel();
        QVERIFY(awaitTask(vm->load()));
        QVERIFY(vm->showsSetup());
        QCOMPARE(vm->selectedDisplayTier(), ResumeAnalysisDisplayTier::standard);
        QVERIFY(vm->canCreate());

        auto &interview = rig.api.cloud.area<FakeInterviewCloud>();
        interview.setHoldResumeUpdates(true);
        auto firstSave = launch(rig.resumes().updateResume().execute(kResume, resumeNamed(QStringLiteral("A"))));
        QTRY_COMPARE(interview.heldResumeUpdates(), 1);
        QVERIFY(!vm->canCreate());
        auto tap1 = launch(vm->createAnalysis());
        auto tap2 = launch(vm->createAnalysis());
        auto laterEdit = launch(rig.resumes().updateResume().execute(kResume, resumeNamed(QStringLiteral("B"))));
        QVERIFY(interview.releaseResumeUpdate());
        QTRY_COMPARE(interview.heldResumeUpdates(), 1);
        QVERIFY(rig.analyzeRequests().isEmpty());
        QVERIFY(interview.releaseResumeUpdate());
        QTRY_VERIFY(tap1->done && tap2->done);

        const QList<RecordedRequest> orders = rig.analyzeRequests();
        QCOMPARE(orders.size(), 1);
        const QList<RecordedRequest> patches = rig.api.cloud.requestsTo("PATCH", QStringLiteral("/api/resumes/{id}"));
        QCOMPARE(patches.size(), 2);
        QCOMPARE(patches.last().json()[QStringLiteral("resume")][QStringLiteral("personal_info")][QStringLiteral("name")].toString(), QStringLiteral("B"));
        const QList<RecordedRequest> &all = rig.api.cloud.requests();
        const auto at = [&all](const RecordedRequest &request) {
            return std::find_if(all.cbegin(), all.cend(), [&request](const RecordedRequest &r) { return r.method == request.method && r.body == request.body && r.path == request.path; }) - all.cbegin();
        };
        QVERIFY(at(patches.last()) < at(orders.first()));
        QCOMPARE(orders.first().json()[QStringLiteral("request_id")].toString(), QStringLiteral("req-1"));
        QCOMPARE(orders.first().json()[QStringLiteral("tier")].toString(), QStringLiteral("free"));

        // The new attempt is selected and polled; the record is gone.
        QVERIFY(!vm->showsSetup());
        QCOMPARE(vm->selectedAttemptId(), std::optional<qint64>(501));
        QCOMPARE(vm->watchedAttemptId(), std::optional<qint64>(501));
        QVERIFY(!vm->pendingCreate());
        QCOMPARE(rig.storedPending(), std::nullopt);
        QCOMPARE(vm->summary().status, ResumeAnalysisResumeStatus::running);

        // Each event once, with its properties.
        QTRY_COMPARE(rig.actions(QStringLiteral("submit_clicked")).size(), 1);
        const QJsonObject clicked = rig.actions(QStringLiteral("submit_clicked")).first();
        QCOMPARE(clicked.value(QStringLiteral("screen")).toString(), QStringLiteral("resume_analysis"));
        QCOMPARE(clicked.value(QStringLiteral("resume_id")).toInteger(), 7);
        QCOMPARE(clicked.value(QStringLiteral("tier")).toString(), QStringLiteral("standard"));
        QCOMPARE(clicked.value(QStringLiteral("backend_tier")).toString(), QStringLiteral("free"));
        QCOMPARE(clicked.value(QStringLiteral("points")).toInteger(), 0);
        QCOMPARE(clicked.value(QStringLiteral("retry")).toBool(true), false);
        QTRY_COMPARE(rig.actions(QStringLiteral("workspace_opened")).size(), 1);
        QVERIFY(rig.actions(QStringLiteral("submit_failed")).isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("issue");
        QTest::newRow("402001") << qint64(402001) << "createFailed";
        QTest::newRow("402002") << qint64(402002) << "createFailed";
        QTest::newRow("410001") << qint64(410001) << "insufficientPoints";
        QTest::newRow("410002") << qint64(410002) << "freeQuotaChanged";
    }
    // A refusal ends the order: the record goes, the issue shows, and what changed is read again.
    void refusals()
    {
        QFETCH(qint64, code);
        QFETCH(QString, issue);
        Rig rig;
        auto vm = rig.makeViewModel();
        QVERIFY(awaitTask(vm->load()));
        vm->selectDisplayTier(ResumeAnalysisDisplayTier::deep);
        rig.analyses->refuseNextAnalyze(code);
        if (code == 410002) {
            rig.analyses->setConfig(FakeAnalysisCloud::defaultConfig(true));
        }
        const int configsBefore = rig.configReads();
        const int balancesBefore = rig.users.reads;
        QVERIFY(awaitTask(vm->createAnalysis()));
        QCOMPARE(vm->issueKind(), issue);
        QCOMPARE(vm->actionIssue()->businessCode, std::optional<qint64>(code));
        QVERIFY(!vm->pendingCreate());
        QCOMPARE(rig.storedPending(), std::nullopt);
        QVERIFY(!vm->isCreating());
        QCOMPARE(rig.users.reads - balancesBefore, code == 410001 ? 1 : 0);
        QCOMPARE(rig.configReads() - configsBefore, code == 410002 ? 1 : 0);
        if (code == 410002) {
            QCOMPARE(vm->selectedDisplayTier(), ResumeAnalysisDisplayTier::standard);
            QCOMPARE(vm->selectedTierOption()->tier.id, QStringLiteral("general"));
        }
        QTRY_COMPARE(rig.actions(QStringLiteral("submit_failed")).size(), 1);
        const QJsonObject failed = rig.actions(QStringLiteral("submit_failed")).first();
        QCOMPARE(failed.value(QStringLiteral("reason")).toString(), issue);
        QCOMPARE(failed.value(QStringLiteral("business_code")).toInteger(), code);
        // The next start is a fresh order with a new request id.
        rig.users.balance = 1000;
        QVERIFY(awaitTask(vm->refreshBalance()));
        QVERIFY(awaitTask(vm->createAnalysis()));
        QCOMPARE(rig.analyzeRequests().size(), 2);
        QCOMPARE(rig.analyzeRequests().last().json()[QStringLiteral("request_id")].toString(), QStringLiteral("req-2"));
    }

    // A known short balance refuses at once: no request, no event.
    void aShortBalanceRefusesWithoutAsking()
    {
        Rig rig;
        rig.users.balance = 30;
        auto vm = rig.makeViewModel();
        QVERIFY(awaitTask(vm->load()));
        vm->selectDisplayTier(ResumeAnalysisDisplayTier::deep);
        QVERIFY(vm->hasKnownInsufficientPoints());
        QVERIFY(!vm->canCreate());
        QVERIFY(awaitTask(vm->createAnalysis()));
        QCOMPARE(vm->issueKind(), QStringLiteral("insufficientPoints"));
        QCOMPARE(vm->actionIssue()->businessCode, std::optional<qint64>(410001));
        QVERIFY(rig.analyzeRequests().isEmpty());
        QCOMPARE(rig.storedPending(), std::nullopt);
    }

    // The answer is lost after the attempt was created: the attempt is found and adopted.
    void aLostAnswerIsRecovered()
    {
        Rig rig;
        const qint64 old = rig.analyses->addResumeAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::topicsWithCounts({1}));
        auto vm = rig.makeViewModel();
        QVERIFY(awaitTask(vm->load()));
        QCOMPARE(vm->selectedAttemptId(), std::optional<qint64>(old));
        vm->startNew();
        rig.analyses->dropNextAnalyzeAfterCreating();
        QVERIFY(awaitTask(vm->createAnalysis()));
        QCOMPARE(rig.analyzeRequests().size(), 1);
        QCOMPARE(vm->actionIssue(), std::nullopt);
        QCOMPARE(vm->selectedAttemptId(), std::optional<qint64>(old + 1));
        QCOMPARE(vm->watchedAttemptId(), std::optional<qint64>(old + 1));
        QVERIFY(!vm->pendingCreate());
        QCOMPARE(rig.storedPending(), std::nullopt);
        QTRY_COMPARE(rig.actions(QStringLiteral("submit_recovered")).size(), 1);
        const QJsonObject recovered = rig.actions(QStringLiteral("submit_recovered")).first();
        QCOMPARE(recovered.value(QStringLiteral("attempt_id")).toInteger(), old + 1);
        QCOMPARE(recovered.value(QStringLiteral("status")).toString(), QStringLiteral("queued"));
        QTRY_COMPARE(rig.actions(QStringLiteral("submit_clicked")).size(), 1);
        QVERIFY(rig.actions(QStringLiteral("submit_failed")).isEmpty());
    }

    // The application closed while the order was on its way; the next opening finds out.
    void aRestartFindsTheOrder_data()
    {
        QTest::addColumn<int>("newAttempts");
        QTest::newRow("one new attempt is adopted") << 1;
        QTest::newRow("two new attempts: the order is sent again") << 2;
        QTest::newRow("none: the order is sent again") << 0;
    }
    void aRestartFindsTheOrder()
    {
        QFETCH(int, newAttempts);
        Rig rig;
        rig.users.balance = 1000;
        const qint64 old = rig.analyses->addResumeAttempt(7, QStringLiteral("failed"));
        {
            auto before = rig.makeViewModel();
            QVERIFY(awaitTask(before->load()));
            before->selectDisplayTier(ResumeAnalysisDisplayTier::precision);
            rig.api.cloud.script("POST", QStringLiteral("/api/resume-analysis/analyze"), reply::hang());
            auto order = launch(before->createAnalysis());
            QTRY_COMPARE(rig.analyzeRequests().size(), 1);
            QVERIFY(rig.storedPending());
            before->dispose();
        }
        for (int i = 0; i < newAttempts; ++i) {
            rig.analyses->addAttempt(7, QStringLiteral("queued"), QJsonValue(QJsonValue::Undefined), rig.api.clock.nowMs() + i);
        }
        rig.analyses->setConfig(configWithout(QStringLiteral("best")));
        rig.restartStorage();
        auto after = rig.makeViewModel();
        QVERIFY(awaitTask(after->load()));
        if (newAttempts == 1) {
            QCOMPARE(after->selectedAttemptId(), std::optional<qint64>(old + 1));
            QCOMPARE(after->watchedAttemptId(), std::optional<qint64>(old + 1));
            QCOMPARE(after->actionIssue(), std::nullopt);
            QCOMPARE(rig.storedPending(), std::nullopt);
            QTRY_COMPARE(rig.actions(QStringLiteral("submit_recovered")).size(), 1);
            return;
        }
        QCOMPARE(after->issueKind(), QStringLiteral("createFailed"));
        QVERIFY(after->showsSetup());
        QVERIFY(rig.storedPending());
        if (newAttempts == 2) {
            return; // an analysis is running: no new order until it ends
        }
        // The tier chosen before stays, even though the configuration no longer offers it.
        QVERIFY(after->canCreate());
        const ResumeAnalysisDisplayTier shown = after->selectedDisplayTier();
        after->selectDisplayTier(ResumeAnalysisDisplayTier::deep);
        QCOMPARE(after->selectedDisplayTier(), shown);
        QVERIFY(awaitTask(after->createAnalysis()));
        const QList<RecordedRequest> orders = rig.analyzeRequests();
        QCOMPARE(orders.size(), 2);
        QCOMPARE(orders.last().json()[QStringLiteral("request_id")].toString(), QStringLiteral("req-1"));
        QCOMPARE(orders.last().json()[QStringLiteral("tier")].toString(), QStringLiteral("best"));
        QTRY_COMPARE(rig.actions(QStringLiteral("submit_clicked")).size(), 2);
        QCOMPARE(rig.actions(QStringLiteral("submit_clicked")).last().value(QStringLiteral("retry")).toBool(), true);
    }

    // A stored record of another resume is removed at load and shows createFailed once.
    void aForeignRecordIsRemoved()
    {
        Rig rig;
        QVERIFY(rig.fileStore->setString(QStringLiteral("RESUME_ANALYSIS_PENDING_CREATE_7"),
                                         QString::fromUtf8(ResumeAnalysisPendingCreateRecord(8, QStringLiteral("r"), QStringLiteral("deep"),
                                                                                             QStringLiteral("good"), 60, {})
                                                               .toJsonText())));
        auto vm = rig.makeViewModel();
        QVERIFY(awaitTask(vm->load()));
        QCOMPARE(vm->issueKind(), QStringLiteral("createFailed"));
        QCOMPARE(vm->actionIssue()->error ? exceptionText(vm->actionIssue()->error).contains(QStringLiteral("Pending create resume mismatch")) : false, true);
        QCOMPARE(rig.storedPending(), std::nullopt);
        QVERIFY(!vm->pendingCreate());
    }

    // A created attempt that succeeds at 40 s: read every second for 30 s, then every 3 s.
    void theSchedule()
    {
        Rig rig;
        auto vm = rig.makeViewModel();
        QVERIFY(awaitTask(vm->load()));
        QVERIFY(awaitTask(vm->createAnalysis()));
        const qint64 id = *vm->watchedAttemptId();
        QList<qint64> readAt;
        const qint64 start = rig.api.clock.nowMs();
        QObject::connect(&rig.api.cloud, &FakeCloud::requestReceived, &rig.api.cloud, [&](const RecordedRequest &request) {
            if (request.path == QStringLiteral("/api/resume-analysis/attempts/%1").arg(id)) {
                readAt.append((rig.api.clock.nowMs() - start) / 1000);
            }
        });
        const int listsBefore = int(rig.api.cloud.requestsTo("GET", QStringLiteral("/api/resume-analysis/attempts")).size());
        const int balancesBefore = rig.users.reads;
        for (int second = 0; second < 60 && vm->watchedAttemptId(); ++second) {
            rig.api.clock.advance(1s);
            QVERIFY(pollSettled(*vm));
        }
        QList<qint64> expected;
        for (qint64 s = 1; s <= 30; ++s) {
            expected.append(s);
        }
        expected << 33 << 36 << 39 << 42;
        QCOMPARE(readAt, expected);
        QCOMPARE(vm->selectedAttempt()->status, ResumeAnalysisAttemptStatus::succeeded);
        QVERIFY(vm->selectedAttempt()->reportV5);
        QCOMPARE(vm->summary().status, ResumeAnalysisResumeStatus::ready);
        QTRY_VERIFY(rig.api.cloud.requestsTo("GET", QStringLiteral("/api/resume-analysis/attempts")).size() > listsBefore);
        QTRY_VERIFY(rig.users.reads > balancesBefore);
        rig.api.clock.advance(10s);
        QCOMPARE(readAt.size(), expected.size());
        QTRY_COMPARE(rig.actions(QStringLiteral("analysis_completed")).size(), 1);
        const QJsonObject completed = rig.actions(QStringLiteral("analysis_completed")).first();
        QCOMPARE(completed.value(QStringLiteral("attempt_id")).toInteger(), id);
        QCOMPARE(completed.value(QStringLiteral("status")).toString(), QStringLiteral("succeeded"));
    }

    // Three failed reads in a row interrupt the poll; two failures and a success do not.
    void failedReads_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("interrupted");
        QTest::newRow("three in a row") << 3 << true;
        QTest::newRow("two, then a success") << 2 << false;
    }
    void failedReads()
    {
        QFETCH(int, failures);
        QFETCH(bool, interrupted);
        Rig rig;
        const qint64 id = rig.analyses->addAttempt(7, QStringLiteral("running"));
        auto vm = rig.makeViewModel();
        QVERIFY(awaitTask(vm->load()));
        QCOMPARE(vm->watchedAttemptId(), std::optional<qint64>(id));
        for (int i = 0; i < failures; ++i) {
            rig.api.cloud.script("GET", kDetailPath, reply::status(503));
        }
        for (int i = 0; i < 4; ++i) {
            rig.api.clock.advance(1s);
            QVERIFY(pollSettled(*vm));
        }
        QCOMPARE(vm->issueKind(), interrupted ? QStringLiteral("pollingInterrupted") : QString());
        QCOMPARE(vm->watchedAttemptId().has_value(), !interrupted);
        if (interrupted) {
            QVERIFY(vm->pollingIssue()->error);
            QCOMPARE(vm->attempts().first().status, ResumeAnalysisAttemptStatus::running);
            // The retry opens a fresh window.
            vm->pollAttemptUntilTerminal(id);
            QCOMPARE(vm->watchedAttemptId(), std::optional<qint64>(id));
            QCOMPARE(vm->pollElapsed(), 0ms);
            QVERIFY(!vm->pollingIssue());
        } else {
            // Asked again while it polls, the same attempt keeps its window and its next read.
            QCOMPARE(vm->pollElapsed(), 4000ms);
            const int reads = rig.detailReads(id);
            rig.api.clock.advance(500ms);
            vm->pollAttemptUntilTerminal(id);
            QCOMPARE(vm->watchedAttemptId(), std::optional<qint64>(id));
            QCOMPARE(vm->pollElapsed(), 4500ms);
            rig.api.clock.advance(500ms);
            QVERIFY(pollSettled(*vm));
            QCOMPARE(rig.detailReads(id), reads + 1);
        }
    }

    // One read of the attempt list at a time: a reload asked while one runs sends nothing.
    void oneListReadAtATime()
    {
        Rig rig;
        rig.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedReportV5());
        auto vm = rig.makeViewModel();
        QVERIFY(awaitTask(vm->load()));
        const QString listPath = QStringLiteral("/api/resume-analysis/attempts");
        const qsizetype before = rig.api.cloud.requestsTo("GET", listPath).size();
        rig.api.cloud.script("GET", listPath, reply::hang());
        auto first = launch(vm->refreshAttempts());
        QTRY_COMPARE(rig.api.cloud.unanswered().size(), 1);
        QVERIFY(vm->isLoadingAttempts());
        auto second = launch(vm->refreshAttempts());
        QVERIFY(second->done);
        QCoreApplication::processEvents();
        QCOMPARE(rig.api.cloud.requestsTo("GET", listPath).size(), before + 1);
        rig.api.cloud.unanswered().constFirst()->respondOk(QJsonObject{{"attempts", QJsonArray()}, {"total_pages", 1}});
        QTRY_VERIFY(first->done);
        QVERIFY(!vm->isLoadingAttempts());
        QCOMPARE(rig.api.cloud.requestsTo("GET", listPath).size(), before + 1);
    }

    // Back from a background longer than the window: one read, then the time-out if it still runs.
    void backFromALongBackground_data()
    {
        QTest::addColumn<bool>("ended");
        QTest::newRow("still running") << false;
        QTest::newRow("ended meanwhile") << true;
    }
    void backFromALongBackground()
    {
        QFETCH(bool, ended);
        Rig rig;
        const qint64 id = rig.analyses->addAttempt(7, QStringLiteral("queued"), FakeAnalysisCloud::reportV5(FakeAnalysisCloud::topicsWithCounts({1})));
        auto vm = rig.makeViewModel();
        QVERIFY(awaitTask(vm->load()));
        QCOMPARE(vm->watchedAttemptId(), std::optional<qint64>(id));
        vm->pausePolling();
        QVERIFY(!vm->isPollScheduled());
        const int before = rig.detailReads(id);
        rig.api.clock.advance(1600s);
        QCOMPARE(rig.detailReads(id), before);
        if (ended) {
            rig.analyses->setStatus(id, QStringLiteral("succeeded"));
        }
        vm->resumePolling();
        QTRY_COMPARE(rig.detailReads(id), before + 1);
        QVERIFY(pollSettled(*vm));
        QVERIFY(!vm->watchedAttemptId());
        if (ended) {
            QCOMPARE(vm->issueKind(), QString());
            QCOMPARE(vm->selectedAttempt()->status, ResumeAnalysisAttemptStatus::succeeded);
        } else {
            QCOMPARE(vm->issueKind(), QStringLiteral("pollingTimedOut"));
        }
        rig.api.clock.advance(10s);
        QCOMPARE(rig.detailReads(id), before + 1);
    }

    // The summary over the loaded attempts, and the tiers the configuration offers.
    void summaryAndTiers_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("status");
        QTest::newRow("succeeded 10:00, failed 11:00") << "succeeded" << "failed" << "readyUpdateFailed";
        QTest::newRow("failed 10:00, succeeded 11:00") << "failed" << "succeeded" << "ready";
    }
    void summaryAndTiers()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, status);
        Rig rig;
        const qint64 ten = QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
        rig.analyses->addAttempt(7, first, FakeAnalysisCloud::reportV5({}), ten);
        rig.analyses->addAttempt(7, second, FakeAnalysisCloud::reportV5({}), ten + 3'600'000);
        rig.analyses->addAttempt(8, QStringLiteral("running")); // another resume's
        rig.analyses->setConfig(configWithout(QStringLiteral("good")));
        auto vm = rig.makeViewModel();
        QVERIFY(awaitTask(vm->load()));
        QCOMPARE(vm->attempts().size(), 2);
        QCOMPARE(nameOf(vm->summary().status), status);
        QCOMPARE(vm->hasFailedUpdateWarning(), status == QLatin1String("readyUpdateFailed"));
        QStringList tiers;
        for (const ResumeAnalysisTierOption &option : vm->tierOptions()) {
            tiers.append(nameOf(option.displayTier));
        }
        QCOMPARE(tiers, (QStringList{"standard", "precision"}));
    }

    // A detail that names another resume is never shown here: chosen, it leaves the shown report in
    // place; polled, it ends the poll. Either way the view model reports the mismatch.
    void aDetailOfAnotherResume_data()
    {
        QTest::addColumn<bool>("polled");
        QTest::newRow("chosen") << false;
        QTest::newRow("polled") << true;
    }
    void aDetailOfAnotherResume()
    {
        QFETCH(bool, polled);
        Rig rig;
        const qint64 ten = QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
        const qint64 other = rig.analyses->addAttempt(8, QStringLiteral("succeeded"), FakeAnalysisCloud::reportV5({}), ten);
        const qint64 own = rig.analyses->addAttempt(7, polled ? QStringLiteral("running") : QStringLiteral("succeeded"),
                                                    FakeAnalysisCloud::reportV5(FakeAnalysisCloud::topicsWithCounts({1})), ten + 60'000);
        auto vm = rig.makeViewModel();
        QVERIFY(awaitTask(vm->load()));
        QCOMPARE(vm->selectedAttempt()->attemptId, own);
        if (polled) {
            QCOMPARE(vm->watchedAttemptId(), std::optional<qint64>(own));
            rig.analyses->attempt(own).resumeId = 8;
            rig.analyses->attempt(own).status = QStringLiteral("succeeded");
            rig.api.clock.advance(1s);
            QVERIFY(pollSettled(*vm));
            QCOMPARE(rig.detailReads(own), 2);
            QVERIFY(!vm->watchedAttemptId());
            QCOMPARE(vm->selectedAttempt()->status, ResumeAnalysisAttemptStatus::running);
        } else {
            QVERIFY(awaitTask(vm->selectAttempt(other, true)));
            QCOMPARE(rig.detailReads(other), 1);
            QCOMPARE(vm->selectedAttemptId(), std::optional<qint64>(other));
            QVERIFY(!vm->isLoadingAttempt());
        }
        QCOMPARE(vm->selectedAttempt()->attemptId, own);
        QCOMPARE(vm->selectedAttempt()->resumeId, std::optional<qint64>(7));
        QCOMPARE(vm->issueKind(), QStringLiteral("attemptResumeMismatch"));
    }

    // Choosing A, then B before A's detail arrived: A's late answer is dropped, B stays shown and the
    // loading flag ended with B's answer.
    void aLateAnswerToAnEarlierChoiceIsDropped()
    {
        Rig rig;
        const qint64 ten = QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
        const qint64 first = rig.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::reportV5({}), ten);
        const qint64 second = rig.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::reportV5({}), ten + 60'000);
        const qint64 latest = rig.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::reportV5({}), ten + 120'000);
        auto vm = rig.makeViewModel();
        QVERIFY(awaitTask(vm->load()));
        QCOMPARE(vm->selectedAttempt()->attemptId, latest);

        rig.api.cloud.script("GET", kDetailPath, reply::hang());
        const auto choosingFirst = launch(vm->selectAttempt(first, true));
        QTRY_COMPARE(rig.api.cloud.unanswered().size(), 1);
        const QPointer<Exchange> held = rig.api.cloud.unanswered().first();
        QVERIFY(vm->isLoadingAttempt());
        QCOMPARE(vm->selectedAttempt()->attemptId, latest);
        QVERIFY(awaitTask(vm->selectAttempt(second, true)));
        QCOMPARE(vm->selectedAttempt()->attemptId, second);
        QVERIFY(!vm->isLoadingAttempt());

        held->respondOk(QJsonObject{{QStringLiteral("attempt_id"), first},
                                    {QStringLiteral("status"), QStringLiteral("succeeded")},
                                    {QStringLiteral("resume_id"), 7},
                                    {QStringLiteral("is_stale"), false},
                                    {QStringLiteral("report"), FakeAnalysisCloud::reportV5({})}});
        QTRY_VERIFY(choosingFirst->done);
        QCOMPARE(vm->selectedAttempt()->attemptId, second);
        QCOMPARE(vm->selectedAttemptId(), std::optional<qint64>(second));
        QVERIFY(!vm->isLoadingAttempt());
    }

    // A report the user picks while the first list read is still out stays picked when the list
    // comes: the default pick (the newest report) never replaces the user's own.
    void aPickDuringTheFirstLoadIsKept()
    {
        Rig rig;
        const qint64 ten = QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
        const qint64 older = rig.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::reportV5({}), ten);
        const qint64 newest = rig.analyses->addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::reportV5({}), ten + 60'000);
        auto vm = rig.makeViewModel();
        rig.api.cloud.script("GET", QStringLiteral("/api/resume-analysis/attempts"), reply::hang());
        auto loaded = launch(vm->load());
        QTRY_COMPARE(rig.api.cloud.unanswered().size(), 1);
        QVERIFY(vm->isLoading());

        vm->select(older);
        QTRY_VERIFY(vm->selectedAttempt() && vm->selectedAttempt()->attemptId == older);
        auto summary = [](qint64 id, qint64 createdAt) {
            return QJsonObject{{QStringLiteral("attempt_id"), id}, {QStringLiteral("status"), QStringLiteral("succeeded")},
                               {QStringLiteral("title"), QStringLiteral("简历分析")}, {QStringLiteral("resume_id"), 7},
                               {QStringLiteral("created_at"), createdAt}, {QStringLiteral("updated_at"), createdAt}};
        };
        rig.api.cloud.unanswered().constFirst()->respondOk(
            QJsonObject{{QStringLiteral("attempts"), QJsonArray{summary(newest, ten + 60'000), summary(older, ten)}},
                        {QStringLiteral("total_pages"), 1}});
        QTRY_VERIFY(loaded->done);
        QCOMPARE(vm->selectedAttemptId(), std::optional<qint64>(older));
        QCOMPARE(vm->selectedAttempt()->attemptId, older);
        QCOMPARE(rig.detailReads(newest), 0);
    }

    // Back in the foreground while the poll's read is still on its way: no second read of the
    // attempt, only the next read armed.
    void readsOfOneAttemptNeverOverlap()
    {
        Rig rig;
        const qint64 id = rig.analyses->addAttempt(7, QStringLiteral("running"));
        auto vm = rig.makeViewModel();
        QVERIFY(awaitTask(vm->load()));
        QCOMPARE(vm->watchedAttemptId(), std::optional<qint64>(id));
        rig.api.cloud.script("GET", kDetailPath, reply::hang());
        rig.api.clock.advance(1s);
        QTRY_COMPARE(rig.api.cloud.unanswered().size(), 1);
        QVERIFY(vm->hasPollReadInFlight());
        const QPointer<Exchange> held = rig.api.cloud.unanswered().first();

        vm->pausePolling();
        vm->resumePolling();
        QVERIFY(vm->isPollScheduled());
        rig.api.clock.advance(1s);
        QVERIFY(vm->isPollScheduled());
        QCOMPARE(rig.detailReads(id), 2);

        held->respondOk(QJsonObject{{QStringLiteral("attempt_id"), id},
                                    {QStringLiteral("status"), QStringLiteral("running")},
                                    {QStringLiteral("resume_id"), 7},
                                    {QStringLiteral("is_stale"), false}});
        QVERIFY(pollSettled(*vm));
        QCOMPARE(rig.detailReads(id), 2);
        QCOMPARE(vm->watchedAttemptId(), std::optional<qint64>(id));
    }

    // A save of the resume ending reads the shown report again and shows its stale flag.
    void aSaveShowsTheStaleFlag()
    {
        Rig rig;
        const qint64 id = rig.analyses->addResumeAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::topicsWithCounts({1}));
        auto vm = rig.makeViewModel();
        QVERIFY(awaitTask(vm->load()));
        QTRY_VERIFY(vm->selectedAttempt() && vm->selectedAttempt()->attemptId == id);
        QVERIFY(!vm->selectedAttempt()->isStale);
        QTRY_COMPARE(rig.actions(QStringLiteral("report_viewed")).size(), 1);
        const int reads = rig.detailReads(id);
        rig.analyses->attempt(id).isStale = true;
        QVERIFY(awaitTask(rig.resumes().updateResume().execute(kResume, resumeNamed(QStringLiteral("新名字"))))->isOk());
        QTRY_COMPARE(rig.detailReads(id), reads + 1);
        QTRY_VERIFY(vm->selectedAttempt()->isStale);
    }

    // Not a whole number of at least 1: nothing is read.
    void invalidResumeIds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << "0";
        QTest::newRow("-3") << "-3";
        QTest::newRow("abc") << "abc";
    }
    void invalidResumeIds()
    {
        QFETCH(QString, text);
        Rig rig;
        auto vm = rig.makeViewModel(text);
        QVERIFY(awaitTask(vm->load()));
        QVERIFY(awaitTask(vm->selectAttempt(501)));
        QCOMPARE(vm->issueKind(), QStringLiteral("invalidResumeId"));
        QVERIFY(rig.api.cloud.requestsTo("GET", QStringLiteral("/api/resume-analysis/attempts")).isEmpty());
        QVERIFY(rig.api.cloud.requestsTo("GET", kDetailPath).isEmpty());
        QVERIFY(!vm->canCreate());
    }

    // A view model that goes (destroyed, or disposed with its page) while a created analysis's list
    // is read again: the creation ends there, with no read of the new attempt, and a disposed one
    // keeps the list and the setup it showed.
    void goneWhileACreationReloads_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("destroyed") << true;
        QTest::newRow("disposed") << false;
    }
    void goneWhileACreationReloads()
    {
        QFETCH(bool, destroyed);
        Rig rig;
        auto vm = rig.makeViewModel();
        QVERIFY(awaitTask(vm->load()));
        QVERIFY(vm->showsSetup());
        const qsizetype rows = vm->attempts().size();
        const QString listPath = QStringLiteral("/api/resume-analysis/attempts");
        rig.api.cloud.script("GET", listPath, reply::hang());
        auto created = launch(vm->createAnalysis());
        QTRY_COMPARE(rig.api.cloud.unanswered().size(), 1);
        const qint64 id = rig.analyses->attempts().lastKey();
        if (destroyed) {
            vm.reset();
        } else {
            vm->dispose();
        }
        rig.api.cloud.unanswered().constFirst()->respondOk(QJsonObject{{"attempts", QJsonArray()}, {"total_pages", 1}});
        QTRY_VERIFY(created->done);
        QCoreApplication::processEvents();
        QCOMPARE(rig.detailReads(id), 0);
        if (!destroyed) {
            QCOMPARE(vm->attempts().size(), rows);
            QVERIFY(vm->showsSetup());
            QVERIFY(!vm->selectedAttemptId());
        }
    }

    // After dispose no timer fires and no answer is applied.
    void disposeEndsEverything()
    {
        Rig rig;
        const qint64 id = rig.analyses->addAttempt(7, QStringLiteral("running"));
        auto vm = rig.makeViewModel();
        QVERIFY(awaitTask(vm->load()));
        QCOMPARE(vm->watchedAttemptId(), std::optional<qint64>(id));
        int changes = 0;
        QObject::connect(vm.get(), &ResumeAnalysisViewModel::changed, vm.get(), [&changes] { ++changes; });
        const int reads = rig.detailReads(id);
        vm->dispose();
        rig.api.clock.advance(5s);
        QCOMPARE(rig.detailReads(id), reads);
        QVERIFY(awaitTask(vm->refreshAttempts()));
        // Nor does a poll asked for, nor a save of the resume, start anything.
        vm->pollAttemptUntilTerminal(id);
        QVERIFY(!vm->watchedAttemptId());
        QVERIFY(awaitTask(rig.resumes().updateResume().execute(kResume, resumeNamed(QStringLiteral("新名字"))))->isOk());
        rig.api.clock.advance(5s);
        QCoreApplication::processEvents();
        QCOMPARE(rig.detailReads(id), reads);
        QCOMPARE(changes, 0);
    }

    // The first load shows as loading until its reads have come.
    void loadingUntilTheListComes()
    {
        Rig rig;
        auto vm = rig.makeViewModel();
        const QString listPath = QStringLiteral("/api/resume-analysis/attempts");
        rig.api.cloud.script("GET", listPath, reply::hang());
        auto loaded = launch(vm->load());
        QTRY_COMPARE(rig.api.cloud.unanswered().size(), 1);
        QVERIFY(vm->isLoading());
        QVERIFY(!vm->hasLoadedAttempts());
        rig.api.cloud.unanswered().constFirst()->respondOk(QJsonObject{{"attempts", QJsonArray()}, {"total_pages", 1}});
        QTRY_VERIFY(loaded->done);
        QVERIFY(!vm->isLoading());
        QVERIFY(vm->hasLoadedAttempts());
    }
};

VQ_TEST_MAIN(TestResumeAnalysisViewModel)
#include "tst_resume_analysis_view_model.moc"
