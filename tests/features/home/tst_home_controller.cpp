// Home's interview controller over fakes: what it hears from the rest of the app (hand-offs, the
// points signal), what it remembers between runs (mode, resume, job) and what it sends as Home's
// analytics events.
#include "home_cloud_rig.h"
#include "home_test_rig.h"
#include "suite_main.h"

#include "copilot/jd/interview_jd_selector.h"
#include "home/view_models/interview_home_view_model.h"
#include "jd_analysis/data/jd_analysis_repository.h"

#include "log_capture.h"

#include <QJsonArray>

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// The account's default job in memory; every write is recorded.
class MemoryDefaultJd final : public InterviewDefaultJdStore
{
public:
    std::optional<InterviewJdAttachment> stored;
    QList<std::optional<InterviewJdAttachment>> writes;
    QCoro::Task<std::optional<InterviewJdAttachment>> read() override { co_return stored; }
    QCoro::Task<void> write(std::optional<InterviewJdAttachment> attachment) override
    {
        writes.append(attachment);
        stored = attachment;
        co_return;
    }
};

ListThreads resumePage(const QStringList &ids)
{
    ListThreads page{1, {}};
    for (const QString &id : ids) {
        page.threads.append(Thread{id, QStringLiteral("简历") + id, {}, {}, {}});
    }
    return page;
}

QCoro::Task<void> nothingMore()
{
    co_return;
}

} // namespace

class TestHomeController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every home event carries the action, screen "home", the mode and, on a computer only, the
    // answer surface; the given properties come after and win over a base key of the same name.
    void homeEventsCarryTheirBase_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::newRow("computer") << true;
        QTest::newRow("phone") << false;
    }
    void homeEventsCarryTheirBase()
    {
        QFETCH(bool, desktop);
        HomeRig rig;
        rig.desktop = desktop;
        HomeScreenState &state = rig.ready();
        // A choice that changes the mode (a phone starts in another one than a computer).
        const bool wasAutomatic = state.controller().mode() == HomeInterviewMode::automatic;
        const QString chosen = wasAutomatic ? QStringLiteral("advanced") : QStringLiteral("automatic");
        state.controller().selectMode(wasAutomatic ? HomeInterviewMode::advanced : HomeInterviewMode::automatic);
        state.controller().track(QStringLiteral("probe"), {{QStringLiteral("screen"), QStringLiteral("elsewhere")},
                                                           {QStringLiteral("extra"), 3}});
        QTRY_COMPARE(rig.homeActions(QStringLiteral("probe")), 1);
        const auto &event = rig.copilot.analytics.events.back();
        QCOMPARE(event.name, QStringLiteral("home_action"));
        QStringList keys;
        for (const auto &[key, value] : event.properties) {
            keys.append(key);
        }
        const QStringList expected = desktop ? QStringList{"action", "screen", "mode", "answer_surface", "extra"}
                                             : QStringList{"action", "screen", "mode", "extra"};
        QCOMPARE(keys, expected);
        QCOMPARE(event.value(QStringLiteral("screen")).toString(), QStringLiteral("elsewhere"));
        QCOMPARE(event.value(QStringLiteral("mode")).toString(), chosen);
        if (desktop) {
            QCOMPARE(event.value(QStringLiteral("answer_surface")).toString(), QStringLiteral("thisComputer"));
        }
        // Without an override the screen is Home.
        QCOMPARE(rig.lastHomeAction(QStringLiteral("mode_selected")).value(QStringLiteral("screen")).toString(), QStringLiteral("home"));
        QCOMPARE(rig.lastHomeAction(QStringLiteral("mode_selected")).value(QStringLiteral("mode")).toString(), chosen);
    }

    // The mode and surface are stored by name under their keys when chosen.
    void choicesAreStoredUnderTheirKeys()
    {
        HomeRig rig;
        HomeScreenState &state = rig.ready();
        state.controller().selectMode(HomeInterviewMode::automatic);
        state.controller().selectAnswerSurface(DesktopAnswerSurface::phone);
        QTRY_COMPARE(rig.copilot.store.getString(QStringLiteral("INTERVIEW_HOME_MODE_V1")), std::optional<QString>(QStringLiteral("automatic")));
        QTRY_COMPARE(rig.copilot.store.getString(QStringLiteral("INTERVIEW_HOME_ANSWER_SURFACE_V1")),
                     std::optional<QString>(QStringLiteral("phone")));
        QCOMPARE(rig.lastHomeAction(QStringLiteral("answer_surface_selected")).value(QStringLiteral("surface")).toString(),
                 QStringLiteral("phone"));
    }

    // A refresh that finds another balance tells the app once; the controller's own listener does
    // not answer with a second load. Without `announce`, or with no balance known before, nothing
    // is told.
    void aChangedBalanceIsAnnouncedOnce()
    {
        HomeRig rig;
        HomeScreenState &state = rig.ready();
        HomeInterviewController &controller = state.controller();
        QCOMPARE(controller.balanceValue(), qint64(100));
        QSignalSpy told(&rig.pointsChanged, &PointsChangedSignal::changed);
        const int loads = rig.users.loads;

        rig.users.balance = 100;
        awaitTask(controller.refreshPoints());
        QCOMPARE(told.size(), 0); // the same balance

        rig.users.balance = 60;
        awaitTask(controller.refreshPoints(false));
        QCOMPARE(told.size(), 0); // not announced
        QCOMPARE(controller.balanceValue(), qint64(60));

        rig.users.balance = 3060;
        awaitTask(controller.refreshPoints());
        QCOMPARE(told.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(rig.users.loads, loads + 3); // no load of its own after its announcement

        // Someone else's announcement is heard: the balance is read again, without re-telling.
        rig.users.balance = 10;
        rig.pointsChanged.notify();
        QTRY_COMPARE(controller.balanceValue(), qint64(10));
        QCOMPARE(told.size(), 2); // only the test's own
    }
    // A change announced elsewhere (a purchase on another screen) is heard from the start, before
    // Home has announced anything itself.
    void anAnnouncementElsewhereIsHeardFromTheStart()
    {
        HomeRig rig;
        HomeScreenState &state = rig.ready();
        QCOMPARE(state.controller().balanceValue(), qint64(100));
        rig.users.balance = 40;
        rig.pointsChanged.notify();
        QTRY_COMPARE(state.controller().balanceValue(), qint64(40));
    }
    void noBalanceKnownBeforeAnnouncesNothing()
    {
        HomeRig rig;
        rig.users.balance = std::nullopt;
        HomeScreenState &state = rig.ready();
        QVERIFY(!state.controller().balanceKnown());
        QSignalSpy told(&rig.pointsChanged, &PointsChangedSignal::changed);
        rig.users.balance = 50;
        awaitTask(state.controller().refreshPoints());
        QCOMPARE(state.controller().balanceValue(), qint64(50));
        QCOMPARE(told.size(), 0);
    }

    // A job and a resume handed to Home (from the copilot screens or the end of onboarding) become
    // the interview's, are tracked, and are remembered; one handed before the restore waits for it.
    void handOffsAreApplied()
    {
        HomeRig rig;
        rig.copilot.repository.resumes = [](int) { return Result<ListThreads>::ok(resumePage({QStringLiteral("7"), QStringLiteral("8")})); };
        MemoryDefaultJd jobs;
        rig.defaultJd = &jobs;
        rig.handoff.hand(InterviewJdAttachment{41, QStringLiteral("后端开发")}, QStringLiteral("8"));
        HomeScreenState &state = rig.ready();
        CopilotViewModel &copilot = state.controller().copilot();
        QTRY_VERIFY(copilot.interviewSettings().resume && copilot.interviewSettings().resume->id == QLatin1String("8"));
        QVERIFY(copilot.interviewSettings().jdAttachment);
        QCOMPARE(copilot.interviewSettings().jdAttachment->attemptId, qint64(41));
        QCOMPARE(rig.homeActions(QStringLiteral("job_handed_off")), 1);
        QCOMPARE(rig.homeActions(QStringLiteral("resume_handed_off")), 1);
        QVERIFY(!rig.handoff.hasPending());
        QTRY_COMPARE(rig.copilot.store.getString(kResumeKey), std::optional<QString>(QStringLiteral("8")));
        QTRY_VERIFY(!jobs.writes.isEmpty() && jobs.writes.back() && jobs.writes.back()->attemptId == 41);

        // Later, while Home is open: applied at once; the same resume again is still tracked.
        rig.handoff.hand(InterviewJdAttachment{42, QStringLiteral("数据平台")}, QStringLiteral("8"));
        QTRY_COMPARE(rig.homeActions(QStringLiteral("resume_handed_off")), 2);
        QCOMPARE(copilot.interviewSettings().jdAttachment->attemptId, qint64(42));
        QCOMPARE(copilot.interviewSettings().resume->id, QStringLiteral("8"));
    }

    // "分析简历": the interview's resume opens on its analysis at the topic asked; without a
    // resume nothing opens.
    void theResumeAnalysisOpensForTheInterviewsResume()
    {
        HomeRig rig;
        rig.copilot.repository.resumes = [](int) { return Result<ListThreads>::ok(resumePage({})); };
        HomeScreenState &state = rig.ready();
        QStringList opened;
        state.setResumeAnalysisOpener([&opened](QString id, std::optional<int> topic, bool expanded) {
            opened.append(QStringLiteral("%1 %2 %3").arg(id, topic ? QString::number(*topic) : QStringLiteral("-"),
                                                         expanded ? QStringLiteral("expanded") : QStringLiteral("page")));
            return nothingMore();
        });
        state.openResumeAnalysis(true, 2);
        QVERIFY(opened.isEmpty());
        state.controller().selectResume(Thread{QStringLiteral("7"), QStringLiteral("简历7"), {}, {}, {}});
        state.openResumeAnalysis(true, 2);
        state.openResumeAnalysis(false);
        QCOMPARE(opened, (QStringList{QStringLiteral("7 2 expanded"), QStringLiteral("7 - page")}));
    }

    // A handed resume that is not on the first page: the page is read again, then the resume is
    // fetched by itself.
    void aHandedResumeBeyondTheFirstPageIsFetched()
    {
        HomeRig rig;
        rig.copilot.repository.resumes = [](int) { return Result<ListThreads>::ok(resumePage({QStringLiteral("7")})); };
        rig.copilot.repository.resume = [](const QString &id) { return Result<Thread>::ok(Thread{id, QStringLiteral("远方的简历"), {}, {}, {}}); };
        HomeScreenState &state = rig.ready();
        CopilotViewModel &copilot = state.controller().copilot();
        const int pages = rig.copilot.repository.resumePages.size();
        rig.handoff.hand(std::nullopt, QStringLiteral("99"));
        QTRY_VERIFY(copilot.interviewSettings().resume && copilot.interviewSettings().resume->id == QLatin1String("99"));
        QCOMPARE(copilot.interviewSettings().resume->title, QStringLiteral("远方的简历"));
        QVERIFY(rig.copilot.repository.resumePages.size() > pages);
        QCOMPARE(rig.copilot.repository.resumeFetches, QStringList{QStringLiteral("99")});
    }

    // The remembered resume: on the first page it is selected without a fetch; beyond it, fetched
    // singly; gone from the server, forgotten, and the copilot's own choice is remembered instead.
    void theRememberedResume_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("fetched");
        QTest::newRow("on the first page") << QStringLiteral("8") << true << QStringLiteral("8") << QStringList();
        QTest::newRow("beyond it") << QStringLiteral("99") << true << QStringLiteral("99") << QStringList{QStringLiteral("99")};
        QTest::newRow("gone") << QStringLiteral("99") << false << QString() << QStringList{QStringLiteral("99")};
    }
    void theRememberedResume()
    {
        QFETCH(QString, saved);
        QFETCH(bool, exists);
        QFETCH(QString, selected);
        QFETCH(QStringList, fetched);
        HomeRig rig;
        rig.copilot.store.setString(kResumeKey, saved);
        rig.copilot.repository.resumes = [](int) { return Result<ListThreads>::ok(resumePage({QStringLiteral("7"), QStringLiteral("8")})); };
        rig.copilot.repository.resume = [exists](const QString &id) {
            return exists ? Result<Thread>::ok(Thread{id, QStringLiteral("简历") + id, {}, {}, {}})
                          : Result<Thread>::error(StateException(QStringLiteral("not found")));
        };
        HomeScreenState &state = rig.ready();
        CopilotViewModel &copilot = state.controller().copilot();
        if (!selected.isEmpty()) {
            QTRY_VERIFY(copilot.interviewSettings().resume && copilot.interviewSettings().resume->id == selected);
        } else {
            QTRY_COMPARE(rig.copilot.repository.resumeFetches, fetched);
            // Forgotten: whatever the copilot has selected is the one remembered now.
            QTRY_VERIFY(copilot.interviewSettings().resume.has_value());
            QVERIFY(copilot.interviewSettings().resume->id != saved);
            QTRY_COMPARE(rig.copilot.store.getString(kResumeKey), std::optional<QString>(copilot.interviewSettings().resume->id));
        }
        QCOMPARE(rig.copilot.repository.resumeFetches, fetched);
    }

    // A resume the user chooses while the remembered one (beyond the first page) is still being
    // fetched stays chosen: the late answer neither replaces it nor is saved as the user's choice.
    // Over the fake cloud with its one-resume read held: the resume remembered from the last run,
    // or one handed to Home after the user had chosen (and chose again while it was fetched).
    // A page of resumes holding a summary without any id fails as a failed read does: the resume
    // row says so and offers "重试", and the retry shows the resume once the cloud answers well.
    void aResumePageWithoutIdsFailsWithItsRetry()
    {
        HomeOnCloud rig;
        bool broken = true;
        const QJsonObject withoutAnyId{{QStringLiteral("title"), QStringLiteral("没有编号的简历")},
                                       {QStringLiteral("update_at"), 1700000000000.0}};
        rig.home.cloud.setInterceptor([&broken, withoutAnyId](const RecordedRequest &request, const Route &route) -> Handler {
            if (!broken || request.method != "GET" || route.path != QLatin1String("/api/resumes")) {
                return {};
            }
            return reply::ok(QJsonObject{{QStringLiteral("total_pages"), 1}, {QStringLiteral("resumes"), QJsonArray{withoutAnyId}}});
        });
        HomeScreenState &state = rig.open();
        QTRY_COMPARE(state.resumeTitle(), QStringLiteral("简历没读到"));
        QCOMPARE(state.resumeRowState(), 1);
        QCOMPARE(state.resumeDetail(), QStringLiteral("检查网络后重试"));

        broken = false;
        state.retryResumes();
        QTRY_COMPARE(state.resumeRowState(), 3);
        CopilotViewModel &copilot = state.controller().copilot();
        QVERIFY(!copilot.resumes().isEmpty());
        QCOMPARE(state.resumeTitle(), copilot.interviewSettings().resume->title);
    }

    void aChoiceWhileTheRememberedResumeIsFetchedStands_data()
    {
        QTest::addColumn<bool>("handed");
        QTest::newRow("remembered from the last run") << false;
        QTest::newRow("handed after a choice") << true;
    }
    void aChoiceWhileTheRememberedResumeIsFetchedStands()
    {
        QFETCH(bool, handed);
        HomeOnCloud rig;
        FakeInterviewCloud &cloudResumes = rig.interview();
        cloudResumes.addResume(QStringLiteral("第三份简历"), {}, {}, rig.home.userId);
        cloudResumes.setPageSize(2);
        const QList<FakeInterviewCloud::StoredResume> stored = cloudResumes.resumesOf(rig.home.userId);
        QCOMPARE(stored.size(), 3);
        // On the first page, but not the one the copilot selects by itself (the first).
        const QString chosen = stored.at(1).id;
        const FakeInterviewCloud::StoredResume far = stored.at(2);
        const QString key = QStringLiteral("INTERVIEW_HOME_RESUME_V1_") + rig.accountKey();
        if (!handed) {
            rig.store().setString(key, far.id);
        }
        QPointer<Exchange> fetch;
        rig.home.cloud.script("GET", QStringLiteral("/api/resumes/{id}"), [&fetch](Exchange &exchange) { fetch = &exchange; });
        HomeScreenState &state = rig.open();
        QTRY_VERIFY(rig.settled());
        HomeInterviewController &controller = state.controller();
        CopilotViewModel &copilot = controller.copilot();
        if (handed) {
            QVERIFY(controller.selectResumeById(chosen));
            QTRY_COMPARE(rig.store().getString(key), std::optional<QString>(chosen));
            rig.registry.get<InterviewHomeHandoff>().hand(std::nullopt, far.id);
        }
        QTRY_VERIFY(!fetch.isNull());
        QCOMPARE(fetch->request().pathParams.value(QStringLiteral("id")), far.id);
        QVERIFY(controller.selectResumeById(chosen));
        QCOMPARE(copilot.interviewSettings().resume->id, chosen);

        fetch->respondOk(QJsonObject{{QStringLiteral("resume_id"), far.id.toLongLong()},
                                     {QStringLiteral("title"), far.title},
                                     {QStringLiteral("update_at"), far.updateAt},
                                     {QStringLiteral("context_dtime"), QJsonValue()},
                                     {QStringLiteral("resume"), QJsonValue()}});
        QTRY_VERIFY(copilot.getResume().result().has_value());
        QVERIFY(copilot.getResume().result()->isOk());
        QVERIFY(homePostedEventsRan());
        QCOMPARE(copilot.interviewSettings().resume->id, chosen);
        QCOMPARE(rig.store().getString(key), std::optional<QString>(chosen));
    }

    // The remembered resume beyond the first page, its read slow: whatever the copilot changes
    // meanwhile saves nothing over it, and it is selected once it arrives.
    void aRememberedResumeReadLateIsStillSelected()
    {
        HomeOnCloud rig;
        FakeInterviewCloud &cloudResumes = rig.interview();
        cloudResumes.addResume(QStringLiteral("第三份简历"), {}, {}, rig.home.userId);
        cloudResumes.setPageSize(2);
        const FakeInterviewCloud::StoredResume far = cloudResumes.resumesOf(rig.home.userId).at(2);
        const QString key = QStringLiteral("INTERVIEW_HOME_RESUME_V1_") + rig.accountKey();
        rig.store().setString(key, far.id);
        QPointer<Exchange> fetch;
        rig.home.cloud.script("GET", QStringLiteral("/api/resumes/{id}"), [&fetch](Exchange &exchange) { fetch = &exchange; });
        // A second read would wait here for good.
        rig.home.cloud.script("GET", QStringLiteral("/api/resumes/{id}"), reply::hang());
        HomeScreenState &state = rig.open();
        QTRY_VERIFY(rig.settled());
        QTRY_VERIFY(!fetch.isNull());
        state.controller().selectMode(HomeInterviewMode::automatic);
        QVERIFY(homePostedEventsRan());
        QCOMPARE(rig.store().getString(key), std::optional<QString>(far.id));

        fetch->respondOk(QJsonObject{{QStringLiteral("resume_id"), far.id.toLongLong()},
                                     {QStringLiteral("title"), far.title},
                                     {QStringLiteral("update_at"), far.updateAt},
                                     {QStringLiteral("context_dtime"), QJsonValue()},
                                     {QStringLiteral("resume"), QJsonValue()}});
        CopilotViewModel &copilot = state.controller().copilot();
        QTRY_VERIFY(copilot.interviewSettings().resume && copilot.interviewSettings().resume->id == far.id);
        QCOMPARE(copilot.interviewSettings().resume->title, QStringLiteral("后端工程师简历"));
        QCOMPARE(rig.store().getString(key), std::optional<QString>(far.id));
        // Read once: the copilot's changes while it was on its way started no second read.
        QVERIFY(homePostedEventsRan());
        QVERIFY(!copilot.getResume().running());
        QCOMPARE(rig.home.cloud.requestsTo("GET", QStringLiteral("/api/resumes/{id}")).size(), 1);
    }

    // A handed resume beyond the first page waits while the copilot's one-resume read is busy with
    // another; when that read ends, the handed one is not read at all if the user has chosen again
    // meanwhile, or Home has gone.
    void aHandedResumeWaitingForTheBusyReadIsDroppedInTime_data()
    {
        QTest::addColumn<bool>("homeGoes");
        QTest::newRow("the user chooses again") << false;
        QTest::newRow("Home goes") << true;
    }
    void aHandedResumeWaitingForTheBusyReadIsDroppedInTime()
    {
        QFETCH(bool, homeGoes);
        HomeOnCloud rig;
        FakeInterviewCloud &cloudResumes = rig.interview();
        cloudResumes.addResume(QStringLiteral("第三份简历"), {}, {}, rig.home.userId);
        cloudResumes.setPageSize(2);
        const QList<FakeInterviewCloud::StoredResume> stored = cloudResumes.resumesOf(rig.home.userId);
        const FakeInterviewCloud::StoredResume first = stored.at(0);
        const QString chosen = stored.at(1).id;
        const QString far = stored.at(2).id;
        HomeScreenState &state = rig.open();
        QTRY_VERIFY(rig.settled());
        HomeInterviewController &controller = state.controller();
        CopilotViewModel &copilot = controller.copilot();
        QVERIFY(controller.selectResumeById(chosen));

        QPointer<Exchange> busy;
        rig.home.cloud.script("GET", QStringLiteral("/api/resumes/{id}"), [&busy](Exchange &exchange) { busy = &exchange; });
        startDetached(copilot.getResume().execute(first.id), "test read");
        QTRY_VERIFY(!busy.isNull());
        const qsizetype lists = rig.home.cloud.requestsTo("GET", QStringLiteral("/api/resumes")).size();
        rig.registry.get<InterviewHomeHandoff>().hand(std::nullopt, far);
        QTRY_COMPARE(rig.home.cloud.requestsTo("GET", QStringLiteral("/api/resumes")).size(), lists + 1);
        // The first page again, to see whether the handed resume is on it by now.
        QCOMPARE(rig.home.cloud.requestsTo("GET", QStringLiteral("/api/resumes")).last().queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QTRY_VERIFY(!copilot.listResumes().running());
        QVERIFY(homePostedEventsRan());
        if (homeGoes) {
            state.dispose();
        } else {
            QVERIFY(controller.selectResumeById(chosen));
        }

        busy->respondOk(QJsonObject{{QStringLiteral("resume_id"), first.id.toLongLong()},
                                    {QStringLiteral("title"), first.title},
                                    {QStringLiteral("update_at"), first.updateAt},
                                    {QStringLiteral("context_dtime"), QJsonValue()},
                                    {QStringLiteral("resume"), QJsonValue()}});
        QTRY_VERIFY(copilot.getResume().result().has_value());
        // No read of the handed resume follows: none under way, and the last answer is the busy one.
        QVERIFY(!copilot.getResume().running());
        QCOMPARE(copilot.getResume().result()->value().id, first.id);
        QCOMPARE(rig.home.cloud.requestsTo("GET", QStringLiteral("/api/resumes/{id}")).size(), 1);
        if (!homeGoes) {
            QCOMPARE(copilot.interviewSettings().resume->id, chosen);
        }
    }

    // The account's default job comes back with Home (unless a job is already attached) and a new
    // choice replaces it; without a job store nothing is remembered.
    void theDefaultJobIsRestoredAndKept()
    {
        HomeRig rig;
        MemoryDefaultJd jobs;
        jobs.stored = InterviewJdAttachment{31, QStringLiteral("后端开发工程师")};
        rig.defaultJd = &jobs;
        HomeScreenState &state = rig.ready();
        CopilotViewModel &copilot = state.controller().copilot();
        QVERIFY(copilot.interviewSettings().jdAttachment);
        QCOMPARE(copilot.interviewSettings().jdAttachment->attemptId, qint64(31));
        QCOMPARE(state.jobTitle(), QStringLiteral("后端开发工程师"));
        QVERIFY(jobs.writes.isEmpty()); // restored, not written back

        state.controller().selectJob(InterviewJdAttachment{32, QStringLiteral("数据平台工程师")});
        QTRY_COMPARE(jobs.writes.size(), 1);
        QCOMPARE(jobs.writes.back()->attemptId, qint64(32));
        QCOMPARE(rig.homeActions(QStringLiteral("job_changed")), 1);
        state.controller().selectJob(std::nullopt);
        QTRY_COMPARE(jobs.writes.size(), 2);
        QVERIFY(!jobs.writes.back().has_value());
    }

    // A store that fails never reaches the user: a malformed region that cannot even be removed
    // still lets the restore finish (hand-offs wait for it), and a failed write of the mode leaves
    // the choice standing and later writes going.
    void storeFailuresAreAbsorbed()
    {
        HomeRig rig;
        rig.copilot.store.setString(QStringLiteral("INTERVIEW_HOME_EDGE_V1"), QStringLiteral("e1|sh"));
        rig.copilot.store.setString(QStringLiteral("INTERVIEW_HOME_MODE_V1"), QStringLiteral("automatic"));
        rig.copilot.scripted.failWritesOf = QStringLiteral("INTERVIEW_HOME_EDGE_V1");
        SharedPreferencesInterviewHomePrefsStore failing(rig.copilot.scripted, rig.scope);
        HomeInterviewControllerDependencies deps;
        deps.users = &rig.users;
        deps.prefs = &failing;
        deps.handoff = &rig.handoff;
        HomeInterviewController controller(
            [&rig] {
                rig.copilot.create();
                return std::move(rig.copilot.vm);
            },
            rig.copilot.analytics, deps);
        QTRY_VERIFY(controller.restored());
        QCOMPARE(controller.mode(), HomeInterviewMode::automatic);
        rig.handoff.hand(InterviewJdAttachment{5, QStringLiteral("产品经理")}, std::nullopt);
        QTRY_VERIFY(controller.copilot().interviewSettings().jdAttachment.has_value());

        rig.copilot.scripted.failWritesOf = QStringLiteral("INTERVIEW_HOME_MODE_V1");
        controller.selectMode(HomeInterviewMode::advanced);
        QCoreApplication::processEvents();
        QCOMPARE(controller.mode(), HomeInterviewMode::advanced);
        QCOMPARE(rig.copilot.store.getString(QStringLiteral("INTERVIEW_HOME_MODE_V1")), std::optional<QString>(QStringLiteral("automatic")));
        controller.selectAnswerSurface(DesktopAnswerSurface::phone);
        QTRY_COMPARE(rig.copilot.store.getString(QStringLiteral("INTERVIEW_HOME_ANSWER_SURFACE_V1")),
                     std::optional<QString>(QStringLiteral("phone")));
        controller.dispose();
    }

    // Home's memory over a preferences store that throws on every read and write: each read gives
    // none (false for the sound check), each write ends quietly, and the controller over it
    // restores to a computer's own choices, asks for the sound check and still takes new choices.
    void aStoreThatFailsEveryReadAndWrite()
    {
        HomeRig rig;
        InMemoryPreferencesStore broken;
        broken.setString(QStringLiteral("INTERVIEW_HOME_MODE_V1"), QStringLiteral("automatic"));
        broken.setString(QStringLiteral("INTERVIEW_HOME_ANSWER_SURFACE_V1"), QStringLiteral("phone"));
        broken.setString(QStringLiteral("INTERVIEW_HOME_EDGE_V1"), QStringLiteral("{\"node_id\":\"e1\",\"region\":\"sh\"}"));
        broken.setString(kResumeKey, QStringLiteral("8"));
        broken.setBool(QStringLiteral("INTERVIEW_HOME_SOUND_CHECKED_V1_advanced"), true);
        broken.failReads = true;
        broken.failWrites = true;
        SharedPreferencesInterviewHomePrefsStore prefs(broken, rig.scope);

        QVERIFY(!*awaitTask(prefs.readMode()));
        QVERIFY(!*awaitTask(prefs.readAnswerSurface()));
        QVERIFY(!*awaitTask(prefs.readEdgeChoice()));
        QVERIFY(!*awaitTask(prefs.readResumeId()));
        QVERIFY(!*awaitTask(prefs.readSoundChecked(HomeInterviewMode::advanced)));
        QVERIFY(awaitTask(prefs.writeMode(HomeInterviewMode::advanced)));
        QVERIFY(awaitTask(prefs.writeAnswerSurface(DesktopAnswerSurface::thisComputer)));
        QVERIFY(awaitTask(prefs.writeEdgeChoice(InterviewEdgeChoice{QStringLiteral("e2"), std::nullopt})));
        QVERIFY(awaitTask(prefs.writeEdgeChoice(std::nullopt)));
        QVERIFY(awaitTask(prefs.writeResumeId(QStringLiteral("9"))));
        QVERIFY(awaitTask(prefs.writeSoundChecked(HomeInterviewMode::automatic)));
        broken.failReads = false;
        QCOMPARE(broken.getString(QStringLiteral("INTERVIEW_HOME_MODE_V1")), std::optional<QString>(QStringLiteral("automatic")));
        QCOMPARE(broken.getString(kResumeKey), std::optional<QString>(QStringLiteral("8")));
        broken.failReads = true;

        HomeInterviewControllerDependencies deps;
        deps.users = &rig.users;
        deps.prefs = &prefs;
        deps.handoff = &rig.handoff;
        deps.desktop = true;
        HomeInterviewController controller(
            [&rig] {
                rig.copilot.create();
                return std::move(rig.copilot.vm);
            },
            rig.copilot.analytics, deps);
        QTRY_VERIFY(controller.restored());
        QCOMPARE(controller.mode(), HomeInterviewMode::advanced);
        QCOMPARE(controller.answerSurface(), DesktopAnswerSurface::thisComputer);
        QVERIFY(*awaitTask(controller.needsSoundCheck()));
        controller.selectMode(HomeInterviewMode::automatic);
        QCOMPARE(controller.mode(), HomeInterviewMode::automatic);
        QVERIFY(awaitTask(controller.markSoundChecked()));
        controller.dispose();
    }

    // The account's phone as Home shows it (the relay steps, the desktop-app sheet): masked the
    // account's way, nothing without a profile or a phone.
    void theAccountPhoneIsMasked_data()
    {
        QTest::addColumn<std::optional<qint64>>("balance");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("shown");
        QTest::newRow("mainland") << std::optional<qint64>(100) << QStringLiteral("+8613912345678") << QStringLiteral("139****5678");
        QTest::newRow("no phone") << std::optional<qint64>(100) << QString() << QString();
        QTest::newRow("no profile") << std::optional<qint64>() << QStringLiteral("+8613912345678") << QString();
    }
    void theAccountPhoneIsMasked()
    {
        QFETCH(std::optional<qint64>, balance);
        QFETCH(QString, phone);
        QFETCH(QString, shown);
        HomeRig rig;
        rig.users.balance = balance;
        rig.users.phone = phone;
        HomeScreenState &state = rig.ready();
        QCOMPARE(state.maskedPhone(), shown);
    }

    // The job picker lists the account's analyses page after page. Closed while a page is on its
    // way, it asks for no later page, and nothing of it is read or logged when the answer comes.
    void aJobPickerClosedMidListAsksForNoLaterPage()
    {
        HomeOnCloud rig;
        HomeScreenState &state = rig.open();
        QTRY_VERIFY(rig.settled());
        const QString attempts = QStringLiteral("/api/jd-analysis/attempts");
        QPointer<Exchange> held;
        rig.home.cloud.script("GET", attempts, [&held](Exchange &exchange) { held = &exchange; });
        auto picker = std::make_unique<QObject>();
        InterviewJdSelector *selector = state.createJdSelector(picker.get());
        QVERIFY(selector);
        selector->load();
        QTRY_VERIFY(!held.isNull());
        QCOMPARE(held->request().queryValue(QStringLiteral("page")), QStringLiteral("1"));
        LogCapture logs;
        picker.reset();
        const QJsonObject listed{{QStringLiteral("attempt_id"), 901},
                                 {QStringLiteral("status"), QStringLiteral("succeeded")},
                                 {QStringLiteral("title"), QStringLiteral("后端开发工程师")},
                                 {QStringLiteral("created_at"), qint64(1700000000000)},
                                 {QStringLiteral("updated_at"), qint64(1700000000000)}};
        held->respondOk(QJsonObject{{QStringLiteral("attempts"), QJsonArray{listed}}, {QStringLiteral("total_pages"), 2}});
        // A read of the test's own after the answer: by the time it is back, the client has long
        // had the held one (a page the picker asked for next would have gone out before it).
        QVERIFY(awaitTask(rig.registry.get<JdAnalysisRepository>().listAttempts(1))->isOk());
        QVERIFY(homePostedEventsRan());
        QStringList pages;
        for (const RecordedRequest &request : rig.home.cloud.requestsTo("GET", attempts)) {
            pages.append(request.queryValue(QStringLiteral("page")));
        }
        QCOMPARE(pages, (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
        QCOMPARE(logs.lines().size(), 0);
    }

    // The screen's companion commands run their repository calls as they are.
    void theViewModelsCommands()
    {
        HomeRig rig;
        rig.copilot.repository.resumes = [](int page) {
            return Result<ListThreads>::ok(resumePage({QStringLiteral("p%1").arg(page)}));
        };
        rig.users.balance = 42;
        rig.copilot.repository.qaPairsLimit = [] { return Result<qint64>::ok(200); };
        InterviewHomeViewModel vm(rig.copilot.repository, rig.users);
        awaitTask(vm.listResumes().execute(3));
        QVERIFY(vm.listResumes().completed());
        QCOMPARE(vm.listResumes().result()->value().threads.front().id, QStringLiteral("p3"));
        QCOMPARE(rig.copilot.repository.resumePages, QList<int>{3});
        awaitTask(vm.fetchUserProfile().execute());
        QCOMPARE(vm.fetchUserProfile().result()->value().point, qint64(42));
        awaitTask(vm.getNumberOfQaPairsLimit().execute());
        QCOMPARE(vm.getNumberOfQaPairsLimit().result()->value(), qint64(200));
    }
};

VQ_TEST_MAIN(TestHomeController)
#include "tst_home_controller.moc"
