// The analysis view model against the fake cloud and the injected clock: tiers, screenshot checks
// and uploads, the checks of a creation, the 2 s poll of a created analysis, the error line.

#include "api_test_rig.h"
#include "counting_user_repository.h"
#include "await_task.h"
#include "fake_cloud_jd_analysis.h"
#include "fake_cloud_user.h"
#include "suite_main.h"

#include "jd_analysis/api/jd_analysis_api.h"
#include "jd_analysis/data/jd_analysis_repository.h"
#include "jd_analysis/view_models/jd_analysis_view_model.h"

#include "account/data/points_changed_signal.h"
#include "account/data/user_repository.h"

#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const QByteArray kViewModelPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(24, 'p');

QJsonObject tier(const QString &id, bool free)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("label"), id}, {QStringLiteral("points"), free ? 0 : 20}, {QStringLiteral("free_quota"), free}};
}

QJsonObject config(bool freeUsed, int maxImages = 3, int maxBytes = 1000)
{
    return {{QStringLiteral("tiers"), QJsonArray{tier(QStringLiteral("free"), true), tier(QStringLiteral("general"), false),
                                                 tier(QStringLiteral("best"), false)}},
            {QStringLiteral("max_images"), maxImages},
            {QStringLiteral("max_image_bytes"), maxBytes},
            {QStringLiteral("free_quota_used"), freeUsed}};
}

struct VmRig {
    explicit VmRig(const QJsonObject &configuration = config(false))
    {
        api.signIn();
        cloud = &api.cloud.area<FakeJdAnalysisCloud>();
        cloud->setConfig(configuration);
    }
    [[nodiscard]] int detailReads(qint64 id) const
    {
        int count = 0;
        for (const RecordedRequest &request : api.cloud.requestsTo("GET", QStringLiteral("/api/jd-analysis/attempts/{id}"))) {
            count += request.pathParams.value(QStringLiteral("id")).toLongLong() == id ? 1 : 0;
        }
        return count;
    }
    [[nodiscard]] int pageReads() const { return int(api.cloud.requestsTo("GET", QStringLiteral("/api/jd-analysis/attempts")).size()); }
    [[nodiscard]] int creations() const { return int(api.cloud.requestsTo("POST", QStringLiteral("/api/jd-analysis/analyze")).size()); }

    ApiRig api;
    FakeJdAnalysisCloud *cloud = nullptr;
    JdAnalysisApiImpl jd{*api.client};
    JdAnalysisRepositoryImpl repository{jd};
    CountingUserRepository users{120};
    PointsChangedSignal pointsChanged;
    std::unique_ptr<JdAnalysisViewModel> vm = std::make_unique<JdAnalysisViewModel>(repository, users, &pointsChanged, api.clock);
};

QStringList ids(const QList<JdAnalysisTier> &tiers)
{
    QStringList out;
    for (const JdAnalysisTier &tier : tiers) {
        out.append(tier.id);
    }
    return out;
}

} // namespace

class TestJdAnalysisViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The free tier leaves once used, and a choice of it moves to the next tier on a reload.
    void tiers()
    {
        VmRig rig(config(false));
        QVERIFY(awaitTask(rig.vm->load()));
        QCOMPARE(ids(rig.vm->selectableTiers()), (QStringList{"free", "general", "best"}));
        QCOMPARE(rig.vm->selectedTierId(), std::optional<QString>(QStringLiteral("free")));
        QTRY_COMPARE(rig.vm->pointsBalance(), std::optional<qint64>(120));

        rig.cloud->setConfig(config(true));
        QVERIFY(awaitTask(rig.vm->load()));
        QCOMPARE(ids(rig.vm->selectableTiers()), (QStringList{"general", "best"}));
        QCOMPARE(rig.vm->selectedTierId(), std::optional<QString>(QStringLiteral("general")));
        rig.vm->setSelectedTierId(QStringLiteral("best"));
        QVERIFY(awaitTask(rig.vm->load()));
        QCOMPARE(rig.vm->selectedTier()->id, QStringLiteral("best"));
    }

    // The checks of a screenshot, in order, with three slots and 1000 bytes.
    void screenshotChecks()
    {
        VmRig rig(config(false, 3, 1000));
        QVERIFY(awaitTask(rig.vm->load()));
        QVERIFY(awaitTask(rig.vm->attachImage(kViewModelPng, QStringLiteral("image/gif"), QStringLiteral("a.gif"))));
        QCOMPARE(rig.vm->errorMessage(), std::optional<QString>(QStringLiteral("Only PNG and JPEG images are supported.")));
        QVERIFY(awaitTask(rig.vm->attachImage(QByteArray(1001, 'x'), QStringLiteral("image/png"), QStringLiteral("big.png"))));
        QCOMPARE(rig.vm->errorMessage(), std::optional<QString>(QStringLiteral("Screenshot file is too large.")));
        QVERIFY(rig.vm->images().isEmpty());

        // One failed upload still takes its slot.
        rig.cloud->setUploadStatus(300);
        QVERIFY(awaitTask(rig.vm->attachImage(kViewModelPng, QStringLiteral("image/png"), QStringLiteral("1.png"))));
        QCOMPARE(rig.vm->images().first().error, std::optional<QString>(QStringLiteral("JD image upload failed: 300")));
        QCOMPARE(rig.vm->errorMessage(), std::optional<QString>(QStringLiteral("JD image upload failed: 300")));
        rig.cloud->setUploadStatus(204);
        QVERIFY(awaitTask(rig.vm->attachImage(QByteArray(1000, 'x'), QStringLiteral("image/jpeg"), QStringLiteral("2.jpg"))));
        QVERIFY(awaitTask(rig.vm->attachImage(kViewModelPng, QStringLiteral("image/png"), QStringLiteral("3.png"))));
        QCOMPARE(rig.vm->images().size(), 3);
        QVERIFY(rig.vm->images().at(1).isReady());
        QVERIFY(rig.vm->images().at(0).localId != rig.vm->images().at(1).localId);
        QVERIFY(awaitTask(rig.vm->attachImage(kViewModelPng, QStringLiteral("image/png"), QStringLiteral("4.png"))));
        QCOMPARE(rig.vm->errorMessage(), std::optional<QString>(QStringLiteral("Screenshot limit reached.")));
        QCOMPARE(rig.vm->images().size(), 3);

        VmRig none(config(false, 0, 1000));
        QVERIFY(awaitTask(none.vm->load()));
        QVERIFY(awaitTask(none.vm->attachImage(kViewModelPng, QStringLiteral("image/png"), QStringLiteral("1.png"))));
        QCOMPARE(none.vm->errorMessage(), std::optional<QString>(QStringLiteral("Screenshot limit reached.")));
    }

    // Nothing to analyse, or uploads still running: nothing is sent.
    void creationChecks()
    {
        VmRig rig;
        QVERIFY(awaitTask(rig.vm->load()));
        rig.vm->setDraftText(QStringLiteral(" \n "));
        QVERIFY(awaitTask(rig.vm->createAnalysis()));
        QCOMPARE(rig.vm->errorMessage(), std::optional<QString>(QStringLiteral("Please enter a JD or upload an image.")));

        rig.cloud->setHoldUploads(true);
        rig.vm->setDraftText(QStringLiteral("后端开发"));
        auto upload = launch(rig.vm->attachImage(kViewModelPng, QStringLiteral("image/png"), QStringLiteral("1.png")));
        QTRY_COMPARE(rig.cloud->heldUploads().size(), 1);
        QVERIFY(rig.vm->hasUploadingImages());
        QVERIFY(awaitTask(rig.vm->createAnalysis()));
        QCOMPARE(rig.vm->errorMessage(), std::optional<QString>(QStringLiteral("Please wait for image uploads to finish.")));
        QCOMPARE(rig.creations(), 0);

        // Removing the screenshot cancels its upload; its late answer changes nothing.
        const QString localId = rig.vm->images().first().localId;
        rig.vm->removeImage(localId);
        QTRY_VERIFY(upload->done);
        QVERIFY(rig.vm->images().isEmpty());
        QVERIFY(!rig.vm->hasUploadingImages());
        // Nor does the cancelled upload's end tell anything.
        QCOMPARE(rig.vm->errorMessage(), std::optional<QString>(QStringLiteral("Please wait for image uploads to finish.")));
    }

    // A draft sends the keys of its uploaded screenshots only: one whose upload failed is left out,
    // and a draft of failed screenshots alone is nothing to analyse.
    void aDraftSendsItsUploadedScreenshotsOnly()
    {
        VmRig rig;
        QVERIFY(awaitTask(rig.vm->load()));
        rig.cloud->setUploadStatus(300);
        QVERIFY(awaitTask(rig.vm->attachImage(kViewModelPng, QStringLiteral("image/png"), QStringLiteral("failed.png"))));
        QVERIFY(awaitTask(rig.vm->createAnalysis()));
        QCOMPARE(rig.vm->errorMessage(), std::optional<QString>(QStringLiteral("Please enter a JD or upload an image.")));
        QCOMPARE(rig.creations(), 0);

        rig.cloud->setUploadStatus(204);
        QVERIFY(awaitTask(rig.vm->attachImage(kViewModelPng, QStringLiteral("image/png"), QStringLiteral("sent.png"))));
        QCOMPARE(rig.vm->images().size(), 2);
        QVERIFY(rig.vm->images().at(1).isReady());
        const QString key = *rig.vm->images().at(1).key;
        rig.vm->setDraftText(QStringLiteral("岗位"));
        QVERIFY(awaitTask(rig.vm->createAnalysis()));
        QCOMPARE(rig.creations(), 1);
        const QJsonObject body = rig.api.cloud.requestsTo("POST", QStringLiteral("/api/jd-analysis/analyze")).constFirst().json().toObject();
        QCOMPARE(body.value(QStringLiteral("image_keys")).toArray(), QJsonArray{key});
    }

    // A creation whose outcome is unknown (its answer lost, a server error) is retried with the same
    // request id, so the cloud creates and charges one analysis; a definite refusal lets the retry
    // be a new request. Once created, the next draft orders anew.
    void aRetryKeepsTheRequestId_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("sameRequest");
        QTest::newRow("answer lost after creating") << "drop" << true;
        QTest::newRow("server error") << "503" << true;
        QTest::newRow("request time-out") << "408" << true;
        QTest::newRow("refused for good") << "refused" << false;
    }
    void aRetryKeepsTheRequestId()
    {
        QFETCH(QString, failure);
        QFETCH(bool, sameRequest);
        VmRig rig;
        FakeUserCloud &accounts = rig.api.cloud.area<FakeUserCloud>();
        const QString user = accounts.addAccount(QStringLiteral("+8613900000001"), QStringLiteral("pw-1"));
        accounts.addPoints(user, 100);
        rig.api.signIn(accounts.issueToken(user));
        QVERIFY(awaitTask(rig.vm->load()));
        rig.vm->setSelectedTierId(QStringLiteral("general"));
        rig.vm->setDraftText(QStringLiteral("岗位：后端"));
        const QString analyze = QStringLiteral("/api/jd-analysis/analyze");
        if (failure == QLatin1String("drop")) {
            rig.cloud->dropNextCreateAnswer();
        } else if (failure == QLatin1String("503")) {
            rig.api.cloud.script("POST", analyze, reply::status(503, R"({"code":503,"msg":"busy"})"));
        } else if (failure == QLatin1String("408")) {
            rig.api.cloud.script("POST", analyze, reply::status(408, R"({"code":408,"msg":"timeout"})"));
        } else {
            rig.api.cloud.script("POST", analyze, reply::businessError(402001, QStringLiteral("档位不可用")));
        }
        QVERIFY(awaitTask(rig.vm->createAnalysis()));
        QVERIFY(rig.vm->errorMessage());
        QCOMPARE(rig.vm->draftText(), QStringLiteral("岗位：后端"));
        QVERIFY(!rig.vm->selectedAttempt());

        rig.api.clock.advance(3s);
        QSignalSpy pointsSpent(&rig.pointsChanged, &PointsChangedSignal::changed);
        QVERIFY(awaitTask(rig.vm->createAnalysis()));
        // The balances of the application are told once.
        QCOMPARE(pointsSpent.size(), 1);
        const QList<RecordedRequest> sent = rig.api.cloud.requestsTo("POST", analyze);
        QCOMPARE(sent.size(), 2);
        const QString first = sent.at(0).json().toObject().value(QStringLiteral("request_id")).toString();
        const QString retry = sent.at(1).json().toObject().value(QStringLiteral("request_id")).toString();
        QCOMPARE(retry == first, sameRequest);
        QCOMPARE(rig.cloud->attempts().size(), 1);
        QCOMPARE(accounts.account(user)->point, 80);
        QCOMPARE(rig.vm->selectedAttempt()->attemptId, rig.cloud->attempts().firstKey());
        QCOMPARE(rig.vm->draftText(), QString());

        rig.vm->setDraftText(QStringLiteral("岗位：前端"));
        QVERIFY(awaitTask(rig.vm->createAnalysis()));
        const QString next = rig.api.cloud.requestsTo("POST", analyze).value(2).json().toObject().value(QStringLiteral("request_id")).toString();
        QVERIFY(next != retry);
        QCOMPARE(rig.cloud->attempts().size(), 2);
        QCOMPARE(accounts.account(user)->point, 60);
    }

    // A second creation while one runs sends nothing.
    void oneCreationAtATime()
    {
        VmRig rig;
        QVERIFY(awaitTask(rig.vm->load()));
        rig.vm->setDraftText(QStringLiteral("岗位"));
        rig.api.cloud.script("POST", QStringLiteral("/api/jd-analysis/analyze"), reply::hang());
        const auto creating = launch(rig.vm->createAnalysis());
        QTRY_COMPARE(rig.api.cloud.unanswered().size(), 1);
        const QPointer<Exchange> held = rig.api.cloud.unanswered().first();
        const auto again = launch(rig.vm->createAnalysis());
        QVERIFY(again->done);
        QVERIFY(rig.vm->isCreating());

        const qint64 id = rig.cloud->addAttempt(QStringLiteral("succeeded"), FakeJdAnalysisCloud::schema2Report(QStringLiteral("后端"), {}));
        held->respondOk(QJsonObject{{QStringLiteral("attempt_id"), id}, {QStringLiteral("status"), QStringLiteral("succeeded")}});
        QTRY_VERIFY(creating->done);
        QCOMPARE(rig.creations(), 1);
        QCOMPARE(rig.vm->selectedAttempt()->attemptId, id);
        QVERIFY(!rig.vm->isCreating());
    }

    // A screenshot attached while the creation runs is kept for the next draft, its upload going
    // on; when the page closes first, that upload is cancelled.
    void aScreenshotAttachedWhileCreating_data()
    {
        QTest::addColumn<bool>("pageCloses");
        QTest::newRow("the upload ends") << false;
        QTest::newRow("the page closes") << true;
    }
    void aScreenshotAttachedWhileCreating()
    {
        QFETCH(bool, pageCloses);
        VmRig rig;
        QVERIFY(awaitTask(rig.vm->load()));
        rig.vm->setDraftText(QStringLiteral("岗位"));
        rig.api.cloud.script("POST", QStringLiteral("/api/jd-analysis/analyze"), reply::hang());
        const auto creating = launch(rig.vm->createAnalysis());
        QTRY_COMPARE(rig.api.cloud.unanswered().size(), 1);
        const QPointer<Exchange> held = rig.api.cloud.unanswered().first();

        rig.cloud->setHoldUploads(true);
        const auto attaching = launch(rig.vm->attachImage(kViewModelPng, QStringLiteral("image/png"), QStringLiteral("later.png")));
        QTRY_COMPARE(rig.cloud->heldUploads().size(), 1);
        const QPointer<Exchange> upload = rig.cloud->heldUploads().first();
        const qint64 id = rig.cloud->addAttempt(QStringLiteral("succeeded"), FakeJdAnalysisCloud::schema2Report(QStringLiteral("后端"), {}));
        held->respondOk(QJsonObject{{QStringLiteral("attempt_id"), id}, {QStringLiteral("status"), QStringLiteral("succeeded")}});
        QTRY_VERIFY(creating->done);
        QCOMPARE(rig.vm->draftText(), QString());
        QCOMPARE(rig.vm->images().size(), 1);
        QCOMPARE(rig.vm->images().first().name, QStringLiteral("later.png"));
        QVERIFY(rig.vm->images().first().uploading);

        if (pageCloses) {
            rig.vm->dispose();
            QTRY_VERIFY(!upload || !upload->isConnected());
        } else {
            rig.cloud->answerHeldUploads();
            QTRY_VERIFY(attaching->done);
            QVERIFY(rig.vm->images().first().isReady());
        }
    }

    // A created running attempt: read by the selection, by the first poll at once, then every 2 s;
    // once failed the polling stops and page 1 is read again.
    void createdAttemptIsPolled()
    {
        VmRig rig;
        QVERIFY(awaitTask(rig.vm->load()));
        rig.cloud->setCreatedCourse(QStringLiteral("running"),
                                    {QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("failed")},
                                    QJsonValue());
        rig.vm->setDraftText(QStringLiteral("  岗位：后端  "));
        const int balanceReads = rig.users.reads;
        QVERIFY(awaitTask(rig.vm->createAnalysis()));
        const RecordedRequest sent = rig.api.cloud.requestsTo("POST", QStringLiteral("/api/jd-analysis/analyze")).value(0);
        QCOMPARE(sent.json().toObject().value(QStringLiteral("jd_text")).toString(), QStringLiteral("岗位：后端"));
        QCOMPARE(sent.json().toObject().value(QStringLiteral("tier")).toString(), QStringLiteral("free"));
        QCOMPARE(sent.json().toObject().value(QStringLiteral("request_id")).toString().toLongLong() / 1000, rig.api.clock.nowMs());
        QCOMPARE(rig.vm->draftText(), QString());
        QTRY_VERIFY(rig.users.reads > balanceReads);

        const qint64 id = rig.vm->selectedAttempt()->attemptId;
        QTRY_COMPARE(rig.detailReads(id), 2);
        QVERIFY(rig.vm->isPolling());
        // The first poll's answer arms the one timer of the view model.
        QTRY_COMPARE(rig.api.clock.activeTimerCount(), 1);
        rig.api.clock.advance(1999ms);
        QCOMPARE(rig.detailReads(id), 2);
        rig.api.clock.advance(1ms);
        QTRY_COMPARE(rig.detailReads(id), 3);
        const int pages = rig.pageReads();
        QTRY_COMPARE(rig.api.clock.activeTimerCount(), 1);
        rig.api.clock.advance(2000ms);
        QTRY_COMPARE(rig.detailReads(id), 4);
        QTRY_COMPARE(rig.vm->selectedAttempt()->status, JdAnalysisAttemptStatus::failed);
        QTRY_COMPARE(rig.pageReads(), pages + 1);
        QVERIFY(!rig.vm->isPolling());
        QCOMPARE(rig.api.clock.activeTimerCount(), 0);
        rig.api.clock.advance(10000ms);
        QCoreApplication::processEvents();
        QCOMPARE(rig.detailReads(id), 4);
    }

    // "添加岗位" while a poll is on its way ends the polling: its answer arms no timer.
    void startNewEndsPollingWithAReadOnItsWay()
    {
        VmRig rig;
        QVERIFY(awaitTask(rig.vm->load()));
        rig.cloud->setCreatedCourse(QStringLiteral("running"), {QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("running")},
                                    QJsonValue());
        rig.vm->setDraftText(QStringLiteral("岗位"));
        QVERIFY(awaitTask(rig.vm->createAnalysis()));
        const qint64 id = rig.vm->selectedAttempt()->attemptId;
        QTRY_COMPARE(rig.detailReads(id), 2);
        QTRY_COMPARE(rig.api.clock.activeTimerCount(), 1);
        rig.api.cloud.script("GET", QStringLiteral("/api/jd-analysis/attempts/{id}"), reply::hang());
        rig.api.clock.advance(2000ms);
        QTRY_COMPARE(rig.api.cloud.unanswered().size(), 1);
        rig.vm->startNew();
        QVERIFY(!rig.vm->isPolling());
        rig.api.cloud.unanswered().constFirst()->respond(503, "{}");
        // A later request's answer comes after that one's.
        QVERIFY(awaitTask(rig.vm->refreshAttempts()));
        QCOMPARE(rig.api.clock.activeTimerCount(), 0);
        rig.api.clock.advance(2000ms);
        QCoreApplication::processEvents();
        QCOMPARE(rig.detailReads(id), 3);
        QVERIFY(!rig.vm->isPolling());
    }

    // An attempt created already finished, or found finished by the selection's read, is selected
    // and never read again.
    void createdFinishedAttemptIsNotPolled_data()
    {
        QTest::addColumn<QString>("createdStatus");
        QTest::addColumn<QStringList>("reads");
        QTest::newRow("created finished") << QStringLiteral("succeeded") << QStringList{};
        QTest::newRow("finished when selected") << QStringLiteral("running") << QStringList{QStringLiteral("succeeded")};
    }
    void createdFinishedAttemptIsNotPolled()
    {
        QFETCH(QString, createdStatus);
        QFETCH(QStringList, reads);
        VmRig rig;
        QVERIFY(awaitTask(rig.vm->load()));
        rig.cloud->setCreatedCourse(createdStatus, reads, QJsonValue());
        rig.vm->setDraftText(QStringLiteral("岗位"));
        QVERIFY(awaitTask(rig.vm->createAnalysis()));
        const qint64 id = rig.vm->selectedAttempt()->attemptId;
        QVERIFY(rig.vm->selectedAttempt()->reportV2);
        QVERIFY(!rig.vm->isPolling());
        rig.api.clock.advance(4000ms);
        QCoreApplication::processEvents();
        QCOMPARE(rig.detailReads(id), 1);
    }

    // While another analysis is selected, the poll of a created one goes on without replacing it.
    void pollKeepsAnotherSelection()
    {
        VmRig rig;
        const qint64 other = rig.cloud->addJobAttempt(QStringLiteral("succeeded"), FakeJdAnalysisCloud::topicsWithCounts({1}));
        QVERIFY(awaitTask(rig.vm->load()));
        rig.cloud->setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("succeeded")},
                                    QJsonValue());
        rig.vm->setDraftText(QStringLiteral("岗位"));
        QVERIFY(awaitTask(rig.vm->createAnalysis()));
        const qint64 created = rig.vm->selectedAttempt()->attemptId;
        QTRY_COMPARE(rig.detailReads(created), 2);
        QVERIFY(awaitTask(rig.vm->selectAttempt(other)));
        QTRY_COMPARE(rig.api.clock.activeTimerCount(), 1);
        rig.api.clock.advance(2000ms);
        QTRY_COMPARE(rig.detailReads(created), 3);
        QTRY_VERIFY(!rig.vm->isPolling());
        QCOMPARE(rig.vm->selectedAttempt()->attemptId, other);
    }

    // The error line shows the server's words, else the status and code, never the body.
    void errorLine_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server message") << QByteArray("{\"code\":500100,\"msg\":\"服务繁忙\"}") << "服务繁忙";
        QTest::newRow("no message") << QByteArray("<html>internal secret trace</html>") << "API Error httpStatusCode: 500, businessCode: 0";
    }
    void errorLine()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        VmRig rig;
        rig.api.cloud.script("GET", QStringLiteral("/api/jd-analysis/config"), reply::status(500, body, "text/html"));
        QVERIFY(awaitTask(rig.vm->load()));
        // A later success clears the line: the attempts page succeeded after the config failed.
        QCOMPARE(rig.vm->errorMessage(), std::nullopt);
        QVERIFY(!rig.vm->config());
        QVERIFY(rig.vm->selectableTiers().isEmpty());
        rig.api.cloud.script("GET", QStringLiteral("/api/jd-analysis/attempts"), reply::status(500, body, "text/html"));
        QVERIFY(awaitTask(rig.vm->refreshAttempts()));
        QCOMPARE(rig.vm->errorMessage(), std::optional<QString>(shown));
    }

    // The initial topic is handed out once, for the initial attempt only.
    void initialTopic()
    {
        VmRig rig;
        JdAnalysisViewModel withTopic(rig.repository, rig.users, nullptr, rig.api.clock, qint64(9), 2);
        QCOMPARE(withTopic.takeInitialTopicIndex(8), std::nullopt);
        QCOMPARE(withTopic.takeInitialTopicIndex(9), std::optional<int>(2));
        QCOMPARE(withTopic.takeInitialTopicIndex(9), std::nullopt);
        JdAnalysisViewModel withoutAttempt(rig.repository, rig.users, nullptr, rig.api.clock, std::nullopt, 2);
        QCOMPARE(withoutAttempt.takeInitialTopicIndex(9), std::nullopt);
    }

    // After dispose, an answer still on its way changes nothing and tells nobody.
    void disposedIgnoresLateAnswers()
    {
        VmRig rig;
        rig.api.cloud.script("GET", QStringLiteral("/api/jd-analysis/config"), reply::hang());
        auto loading = launch(rig.vm->load());
        QTRY_COMPARE(rig.api.cloud.unanswered().size(), 1);
        QSignalSpy changed(rig.vm.get(), &JdAnalysisViewModel::changed);
        rig.vm->dispose();
        rig.api.cloud.unanswered().first()->respondOk(config(false));
        QTRY_VERIFY(loading->done);
        QVERIFY(!rig.vm->config());
        QCOMPARE(changed.size(), 0);
    }

    // An open page reads the balance again whenever the application's points change; a disposed
    // page asks for the profile no more.
    void aDisposedPageNoLongerReadsTheBalance()
    {
        VmRig rig;
        const int before = rig.users.reads;
        rig.pointsChanged.notify();
        QCOMPARE(rig.users.reads, before + 1);
        QTRY_COMPARE(rig.vm->pointsBalance(), std::optional<qint64>(120));
        rig.vm->dispose();
        rig.pointsChanged.notify();
        rig.pointsChanged.notify();
        QCOMPARE(rig.users.reads, before + 1);
    }

    // Disposed while the list is read, in the load of a page opened on an attempt and after a
    // creation: when the list comes, no attempt is read or selected, and nothing more is polled.
    // The attempt a page opens for is on its way from the start, while the settings and the list
    // are read before it: its screen shows it coming (never the form for a new one meanwhile), and
    // the rail marks it.
    void anInitialAttemptIsOnItsWayFromTheStart()
    {
        VmRig rig;
        const qint64 shown = rig.cloud->addAttempt(QStringLiteral("succeeded"), FakeJdAnalysisCloud::schema2Report(QStringLiteral("后端"), {}));
        JdAnalysisViewModel vm(rig.repository, rig.users, &rig.pointsChanged, rig.api.clock, shown, std::nullopt);
        rig.api.cloud.script("GET", QStringLiteral("/api/jd-analysis/attempts"), reply::hang());
        const std::shared_ptr<Completion<bool>> flow = launch(vm.load());
        QVERIFY(vm.isLoadingAttempt());
        QCOMPARE(vm.loadingAttemptId(), std::optional<qint64>(shown));
        QTRY_COMPARE(rig.api.cloud.unanswered().size(), 1);
        QVERIFY(vm.isLoadingAttempt());
        rig.api.cloud.unanswered().constFirst()->respondOk(QJsonObject{{QStringLiteral("attempts"), QJsonArray()}, {QStringLiteral("total_pages"), 1}});
        QTRY_VERIFY(flow->done);
        QVERIFY(!vm.isLoadingAttempt());
        QVERIFY(vm.selectedAttempt());
    }

    void disposedWhileTheListIsRead_data()
    {
        QTest::addColumn<bool>("creating");
        QTest::newRow("load of an initial attempt") << false;
        QTest::newRow("creation") << true;
    }
    void disposedWhileTheListIsRead()
    {
        QFETCH(bool, creating);
        VmRig rig;
        const qint64 shown = rig.cloud->addAttempt(QStringLiteral("succeeded"), FakeJdAnalysisCloud::schema2Report(QStringLiteral("后端"), {}));
        const std::optional<qint64> initial = creating ? std::nullopt : std::optional<qint64>(shown);
        JdAnalysisViewModel vm(rig.repository, rig.users, &rig.pointsChanged, rig.api.clock, initial, std::nullopt);
        std::shared_ptr<Completion<bool>> flow;
        if (creating) {
            QVERIFY(awaitTask(vm.load()));
            rig.cloud->setCreatedCourse(QStringLiteral("running"), {QStringLiteral("running")}, QJsonValue());
            vm.setDraftText(QStringLiteral("岗位"));
            rig.api.cloud.script("GET", QStringLiteral("/api/jd-analysis/attempts"), reply::hang());
            flow = launch(vm.createAnalysis());
        } else {
            rig.api.cloud.script("GET", QStringLiteral("/api/jd-analysis/attempts"), reply::hang());
            flow = launch(vm.load());
        }
        QTRY_COMPARE(rig.api.cloud.unanswered().size(), 1);
        vm.dispose();
        rig.api.cloud.unanswered().constFirst()->respondOk(QJsonObject{{QStringLiteral("attempts"), QJsonArray()}, {QStringLiteral("total_pages"), 1}});
        // The flow ends once the list is in; had it gone on, it would have waited for the attempt.
        QTRY_VERIFY(flow->done);
        QCOMPARE(rig.api.cloud.requestsTo("GET", QStringLiteral("/api/jd-analysis/attempts/{id}")).size(), 0);
        QVERIFY(!vm.isLoadingAttempt());
        QVERIFY(!vm.selectedAttempt());
        QVERIFY(!vm.isPolling());
    }
};

VQ_TEST_GUILESS_MAIN(TestJdAnalysisViewModel)
#include "tst_jd_analysis_view_model.moc"
