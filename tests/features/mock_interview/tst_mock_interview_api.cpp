// The plan and session calls against the fake cloud: each request with its exact body, arguments
// refused before anything is sent, and how failures come back.

#include "api_test_rig.h"
#include "await_task.h"
#include "fake_cloud_mock_prep.h"
#include "fake_cloud_user.h"
#include "suite_main.h"

#include "mock_interview/api/mock_interview_api.h"
#include "mock_interview/data/mock_interview_repository.h"

#include "api/api_errors.h"
#include "utils/exceptions.h"

#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

struct PrepRig {
    PrepRig()
    {
        api.signIn();
        prep = &api.cloud.area<FakeMockPrepCloud>();
    }

    [[nodiscard]] QList<RecordedRequest> sent(const QByteArray &method, const char *path) const
    {
        return api.cloud.requestsTo(method, QString::fromLatin1(path));
    }

    ApiRig api;
    FakeMockPrepCloud *prep = nullptr;
    MockInterviewApiImpl service{*api.client};
    MockInterviewRepositoryImpl repository{service};
};

template<typename R>
QString formatMessage(const R &result)
{
    const auto error = result.template errorAs<FormatException>();
    return error ? error->message() : QString();
}

} // namespace

class TestMockInterviewApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listPlansAsksForThePageInDecimal()
    {
        PrepRig rig;
        for (int i = 0; i < 12; ++i) {
            rig.prep->addPlan(QStringLiteral("succeeded"), 1000 + i);
        }
        const auto page = awaitTask(rig.repository.listPlans(2));
        QVERIFY(page && page->isOk());
        QCOMPARE(rig.sent("GET", FakeMockPrepCloud::plansPath).value(0).queryValue(QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE(page->value().totalPages, 2);
        QCOMPARE(page->value().attempts.size(), 2);
        QCOMPARE(page->value().attempts[0].ctime, 1001);
    }

    // Plans are their account's own, as the demo state seeds them: the demo account lists its two
    // plans, a new account none, and another account's plan, fit or session reads as not found.
    // A request id names one fit per account.
    void plansBelongToTheirAccount()
    {
        PrepRig rig;
        rig.api.cloud.seedDemo();
        auto &users = rig.api.cloud.area<FakeUserCloud>();
        const QString demo = users.accountOfPhone(QLatin1String(FakeUserCloud::demoPhone))->userId;
        const QString newcomer = users.addAccount(QStringLiteral("+8613900000009"), QStringLiteral("pw-9"));

        rig.api.signIn(users.issueToken(demo));
        const auto demoPlans = awaitTask(rig.repository.listPlans(1));
        QVERIFY(demoPlans && demoPlans->isOk());
        QCOMPARE(demoPlans->value().attempts.size(), 2);
        const MockInterviewPlanSummary ready = demoPlans->value().attempts.at(1);
        QCOMPARE(ready.jdTitle, std::optional<QString>(QStringLiteral("高级产品经理")));
        QVERIFY(ready.continuation);
        const qint64 session = ready.continuation->sessionId;
        const QString requestId = QStringLiteral("6f1c2d3e-0000-4000-8000-000000000002");
        // The demo account's new fit is done at once; its plan is queued.
        rig.prep->setFitCourse(QStringLiteral("succeeded"), {QStringLiteral("succeeded")});
        const auto demoFit = awaitTask(rig.repository.ensurePrep(22, requestId, 11, QStringLiteral("good")));
        QVERIFY(demoFit && demoFit->isOk());
        const qint64 demoProtocol = rig.prep->fits().value(demoFit->value().attemptId).protocolId;
        QVERIFY(demoProtocol > 0);

        // The demo session's next list reads: still saving, then ended.
        rig.prep->session(session).listCourse = {QStringLiteral("saving"), QStringLiteral("ended")};

        rig.api.signIn(users.issueToken(newcomer));
        const auto newPlans = awaitTask(rig.repository.listPlans(1));
        QVERIFY(newPlans && newPlans->isOk());
        QCOMPARE(newPlans->value().attempts.size(), 0);
        QCOMPARE(newPlans->value().totalPages, 0);
        const auto prepared = awaitTask(rig.repository.prepare(ready.attemptId));
        QVERIFY(prepared && prepared->isError());
        QCOMPARE(prepared->errorAs<ApiError>()->businessCode(), FakeMockPrepCloud::notFoundBusinessCode);
        const auto continued = awaitTask(rig.repository.continueFrom(session));
        QVERIFY(continued && continued->isError());
        QCOMPARE(continued->errorAs<ApiError>()->businessCode(), FakeMockPrepCloud::notFoundBusinessCode);
        const auto detail = awaitTask(rig.repository.getSessionDetail(session));
        QVERIFY(detail && detail->isError());
        QCOMPARE(detail->errorAs<ApiError>()->businessCode(), FakeMockPrepCloud::notFoundBusinessCode);
        const auto fitStatus = awaitTask(rig.repository.getFitStatus(demoFit->value().attemptId));
        QVERIFY(fitStatus && fitStatus->isError());
        const auto protocol = awaitTask(rig.repository.getProtocolStatusByFit(demoFit->value().attemptId));
        QVERIFY(protocol && protocol->isError());
        // Nothing was made or moved for the other account.
        QCOMPARE(rig.prep->plan(ready.attemptId).sessionId, session);
        QVERIFY(!rig.prep->hasSession(session + 1));
        QCOMPARE(rig.prep->plan(demoProtocol).status, QStringLiteral("queued"));
        const auto ownFit = awaitTask(rig.repository.ensurePrep(22, requestId, 11, QStringLiteral("good")));
        QVERIFY(ownFit && ownFit->isOk());
        QVERIFY(ownFit->value().attemptId != demoFit->value().attemptId);
        QCOMPARE(rig.prep->fits().size(), 2);
        // The other account's list read moved none of the demo plans on: the one being generated
        // is still running at the demo account's second read, its session saving.
        rig.api.signIn(users.issueToken(demo));
        const auto again = awaitTask(rig.repository.listPlans(1));
        QVERIFY(again && again->isOk());
        QCOMPARE(again->value().attempts.size(), 3);
        QCOMPARE(again->value().attempts.at(1).status, MockInterviewPrepStatus::running);
        QCOMPARE(again->value().attempts.at(2).continuation->sessionStatus, QStringLiteral("saving"));
        // Its own third read moves them on.
        const auto third = awaitTask(rig.repository.listPlans(1));
        QVERIFY(third && third->isOk());
        QCOMPARE(third->value().attempts.at(1).status, MockInterviewPrepStatus::succeeded);
        QCOMPARE(third->value().attempts.at(2).continuation->sessionStatus, QStringLiteral("ended"));
    }

    void configReadsTiers()
    {
        PrepRig rig;
        rig.prep->setFreeQuotaUsed(true);
        const auto config = awaitTask(rig.repository.getPrepConfig());
        QVERIFY(config && config->isOk());
        QCOMPARE(config->value().tiers.size(), 4);
        QCOMPARE(config->value().tiers[1].id, QStringLiteral("general"));
        QVERIFY(config->value().freeQuotaUsed);
    }

    // The body's keys in their order, the request id and tier as given; a repeat finds the same fit.
    void ensureBodyAndDeduplication()
    {
        PrepRig rig;
        const QString requestId = QStringLiteral("6f1c2d3e-0000-4000-8000-000000000001");
        const auto first = awaitTask(rig.repository.ensurePrep(22, requestId, 11, QStringLiteral("good")));
        QVERIFY(first && first->isOk());
        const RecordedRequest request = rig.sent("POST", FakeMockPrepCloud::ensurePath).value(0);
        QCOMPARE(request.keyOrder(), (QStringList{"resume_analysis_attempt_id", "jd_attempt_id", "request_id", "tier"}));
        QCOMPARE(request.body, QByteArray(R"({"resume_analysis_attempt_id":11,"jd_attempt_id":22,"request_id":"6f1c2d3e-0000-4000-8000-000000000001","tier":"good"})"));
        const auto again = awaitTask(rig.repository.ensurePrep(22, requestId, 11, QStringLiteral("good")));
        QVERIFY(again && again->isOk());
        QCOMPARE(again->value().attemptId, first->value().attemptId);
        QCOMPARE(rig.prep->fits().size(), 1);
    }

    void fitAndProtocolPaths()
    {
        PrepRig rig;
        rig.prep->setFitCourse(QStringLiteral("succeeded"), {QStringLiteral("succeeded")});
        rig.prep->setProtocolCourse({QStringLiteral("succeeded")});
        const auto ensured = awaitTask(rig.repository.ensurePrep(2, QStringLiteral("r-1"), 1, QStringLiteral("free")));
        QVERIFY(ensured && ensured->isOk());
        const qint64 fit = ensured->value().attemptId;
        const auto status = awaitTask(rig.repository.getFitStatus(fit));
        QVERIFY(status && status->isOk());
        QCOMPARE(status->value().status, MockInterviewPrepStatus::succeeded);
        const auto protocol = awaitTask(rig.repository.getProtocolStatusByFit(fit));
        QVERIFY(protocol && protocol->isOk());
        QCOMPARE(protocol->value().status, MockInterviewPrepStatus::succeeded);
        QCOMPARE(protocol->value().topics.size(), 3);
        QCOMPARE(rig.api.cloud.requests().value(1).path, QStringLiteral("/api/prep/fit/") + QString::number(fit));
        QCOMPARE(rig.api.cloud.requests().value(2).path, QStringLiteral("/api/prep/fit/") + QString::number(fit) + QStringLiteral("/protocol"));
    }

    void prepareBodies_data()
    {
        QTest::addColumn<QVariant>("requestId"); // invalid: none
        QTest::addColumn<bool>("trial");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("plan id only") << QVariant() << false << QByteArray(R"({"protocol_attempt_id":5})");
        QTest::newRow("with request id, untrimmed") << QVariant(QStringLiteral(" r-9 ")) << false
                                                    << QByteArray(R"({"protocol_attempt_id":5,"request_id":" r-9 "})");
        QTest::newRow("onboarding trial") << QVariant(QStringLiteral("r-9")) << true
                                          << QByteArray(R"({"protocol_attempt_id":5,"request_id":"r-9","onboarding_trial":true})");
    }

    void prepareBodies()
    {
        QFETCH(QVariant, requestId);
        QFETCH(bool, trial);
        QFETCH(QByteArray, body);
        PrepRig rig;
        // Plan ids start at 4001 in the fake; script the answer for plan 5.
        rig.api.cloud.script("POST", QString::fromLatin1(FakeMockPrepCloud::preparePath),
                             reply::ok(QJsonObject{{"ws_url", "wss://edge.example/s?id=77"}, {"session_id", 77}, {"reused", false}}));
        const std::optional<QString> id = requestId.isValid() ? std::optional<QString>(requestId.toString()) : std::nullopt;
        const auto prepared = awaitTask(rig.repository.prepare(5, id, trial));
        QVERIFY(prepared && prepared->isOk());
        QCOMPARE(prepared->value().sessionId, 77);
        QCOMPARE(prepared->value().wsUrl, QStringLiteral("wss://edge.example/s?id=77"));
        QCOMPARE(rig.sent("POST", FakeMockPrepCloud::preparePath).value(0).body, body);
    }

    void continueAndSessionDetail()
    {
        PrepRig rig;
        const qint64 plan = rig.prep->addPlan(QStringLiteral("succeeded"), 10);
        const qint64 session = rig.prep->addSession(plan, QStringLiteral("ended"), 3, 8, true);
        const auto continued = awaitTask(rig.repository.continueFrom(session));
        QVERIFY(continued && continued->isOk());
        QCOMPARE(rig.sent("POST", FakeMockPrepCloud::continuePath).value(0).body,
                 QByteArray(R"({"from_session_id":)") + QByteArray::number(session) + "}");
        QVERIFY(continued->value().sessionId > session);
        const auto detail = awaitTask(rig.repository.getSessionDetail(session));
        QVERIFY(detail && detail->isOk());
        QCOMPARE(detail->value().status, QStringLiteral("ended"));
        QCOMPARE(detail->value().duration(), std::optional(std::chrono::milliseconds(600'000)));
    }

    // Refused arguments: the message, nothing sent, and the answer never given while still calling.
    void refusedArguments_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("message");
        QTest::newRow("fit 0") << 0 << "fitAttemptId must be positive.";
        QTest::newRow("protocol -1") << 1 << "fitAttemptId must be positive.";
        QTest::newRow("ensure both ids 0") << 2 << "resumeAnalysisAttemptId must be positive.";
        QTest::newRow("ensure jd 0") << 3 << "jdAttemptId must be positive.";
        QTest::newRow("prepare 0") << 4 << "protocolAttemptId must be positive.";
        QTest::newRow("prepare blank request id") << 5 << "requestId must not be blank.";
        QTest::newRow("continue 0") << 6 << "sessionId must be positive.";
        QTest::newRow("session detail -3") << 7 << "sessionId must be positive.";
    }

    void refusedArguments()
    {
        QFETCH(int, call);
        QFETCH(QString, message);
        PrepRig rig;
        QString refused;
        bool synchronous = false;
        const auto run = [&](auto task) {
            auto state = launch(std::move(task));
            synchronous = state->done;
            QVERIFY(QTest::qWaitFor([&state] { return state->done; }, 5000));
            refused = formatMessage(*state->value);
        };
        switch (call) {
        case 0: run(rig.repository.getFitStatus(0)); break;
        case 1: run(rig.repository.getProtocolStatusByFit(-1)); break;
        case 2: run(rig.repository.ensurePrep(0, QStringLiteral("r"), 0, QStringLiteral("free"))); break;
        case 3: run(rig.repository.ensurePrep(0, QStringLiteral("r"), 4, QStringLiteral("free"))); break;
        case 4: run(rig.repository.prepare(0)); break;
        case 5: run(rig.repository.prepare(5, QStringLiteral("  "))); break;
        case 6: run(rig.repository.continueFrom(0)); break;
        default: run(rig.repository.getSessionDetail(-3)); break;
        }
        QCOMPARE(refused, message);
        QVERIFY(!synchronous);
        QVERIFY(rig.api.cloud.requests().isEmpty());
    }

    void failuresComeBackAsErrors()
    {
        PrepRig rig;
        const QString ensure = QString::fromLatin1(FakeMockPrepCloud::ensurePath);
        rig.api.cloud.script("POST", ensure, reply::businessError(411005, QStringLiteral("free quota used")));
        const auto refused = awaitTask(rig.repository.ensurePrep(2, QStringLiteral("r-1"), 1, QStringLiteral("free")));
        const auto apiError = refused->errorAs<ApiError>();
        QVERIFY(apiError);
        QCOMPARE(apiError->businessCode(), 411005);
        QCOMPARE(apiError->httpStatusCode(), 200);

        rig.api.cloud.script("POST", ensure, reply::status(503, R"({"msg":"busy"})"));
        const auto unavailable = awaitTask(rig.repository.ensurePrep(2, QStringLiteral("r-1"), 1, QStringLiteral("free")));
        QCOMPARE(unavailable->errorAs<ApiError>()->httpStatusCode(), 503);
        QCOMPARE(unavailable->errorAs<ApiError>()->businessCode(), 0);

        // A success whose data is missing is an error, never an empty record.
        rig.api.cloud.script("GET", QString::fromLatin1(FakeMockPrepCloud::configPath), reply::ok());
        const auto empty = awaitTask(rig.repository.getPrepConfig());
        QCOMPARE(formatMessage(*empty), QStringLiteral("Response has no data"));

        // A reply of the wrong shape gives the reader's message.
        rig.api.cloud.script("GET", QString::fromLatin1(FakeMockPrepCloud::plansPath), reply::ok(QJsonObject{{"attempts", 3}, {"total_pages", 1}}));
        const auto malformed = awaitTask(rig.repository.listPlans(1));
        QCOMPARE(formatMessage(*malformed), QStringLiteral("attempts must be a list."));
    }

    void preparingAPlanThatIsNotReadyIsRefused()
    {
        PrepRig rig;
        const qint64 plan = rig.prep->addPlan(QStringLiteral("running"), 10);
        const auto prepared = awaitTask(rig.repository.prepare(plan));
        QCOMPARE(prepared->errorAs<ApiError>()->businessCode(), 412001);
    }
};

VQ_TEST_GUILESS_MAIN(TestMockInterviewApi)
#include "tst_mock_interview_api.moc"
