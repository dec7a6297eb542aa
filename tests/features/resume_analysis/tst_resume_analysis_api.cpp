// The resume-analysis calls against the fake cloud (what is sent, what comes back through the
// repository, failures passed on unchanged) and the store of pending orders in the preferences.

#include "api_test_rig.h"
#include "await_task.h"
#include "fake_cloud_analysis.h"
#include "in_memory_preferences_store.h"
#include "in_memory_secure_token_store.h"
#include "suite_main.h"

#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/data/resume_analysis_pending_create_store.h"
#include "resume_analysis/data/resume_analysis_repository.h"

#include "api/api_errors.h"
#include "storage/shared_preferences_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

struct CallRig {
    CallRig()
    {
        api.signIn();
        cloud = &api.cloud.area<FakeAnalysisCloud>();
        cloud->setClock([this] { return api.clock.nowMs(); });
    }
    QList<RecordedRequest> sent(const QByteArray &method, const QString &path) { return api.cloud.requestsTo(method, path); }

    ApiRig api;
    FakeAnalysisCloud *cloud = nullptr;
    ResumeAnalysisApiImpl client{*api.client};
    ResumeAnalysisRepositoryImpl repository{client};
};

struct StoreRig {
    InMemoryPreferencesStore preferences;
    InMemorySecureTokenStore tokens;
    SharedPreferencesService service{preferences, tokens};
    SharedPreferencesResumeAnalysisPendingCreateStore store{service};

    Result<std::optional<ResumeAnalysisPendingCreateRecord>> read(qint64 resumeId) { return *awaitTask(store.read(resumeId)); }
};

const QString kPendingKey = QStringLiteral("RESUME_ANALYSIS_PENDING_CREATE_7");

QJsonObject validPending()
{
    return {{QStringLiteral("resume_id"), 7},      {QStringLiteral("request_id"), QStringLiteral("6f1c0a3e-2b1d-4c5e-9f00-0a1b2c3d4e5f")},
            {QStringLiteral("display_tier"), QStringLiteral("deep")}, {QStringLiteral("backend_tier_id"), QStringLiteral("good")},
            {QStringLiteral("points"), 60},        {QStringLiteral("baseline_attempt_ids"), QJsonArray{12, 3}}};
}

} // namespace

class TestResumeAnalysisApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listQueries_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<qint64>("resumeId");
        QTest::addColumn<QString>("query");
        QTest::newRow("page 1 of every resume") << 1 << qint64(0) << "page=1";
        QTest::newRow("page 2 of resume 7") << 2 << qint64(7) << "page=2&resume_id=7";
    }
    void listQueries()
    {
        QFETCH(int, page);
        QFETCH(qint64, resumeId);
        QFETCH(QString, query);
        CallRig rig;
        const auto result = awaitTask(rig.repository.listAttempts(page, resumeId ? std::optional(resumeId) : std::nullopt));
        QVERIFY(result && result->isOk());
        const QList<RecordedRequest> lists = rig.sent("GET", QStringLiteral("/api/resume-analysis/attempts"));
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists.first().rawQuery, query);
    }

    // The account's attempts of every resume come paged, ten a page, newest first.
    void pagesOfEveryResume()
    {
        CallRig rig;
        for (int i = 0; i < 12; ++i) {
            rig.cloud->addAttempt(i % 2 ? 7 : 8, QStringLiteral("succeeded"));
        }
        const auto first = awaitTask(rig.repository.listAttempts(1));
        const auto second = awaitTask(rig.repository.listAttempts(2));
        QCOMPARE(first->value().totalPages, 2);
        QCOMPARE(first->value().attempts.size(), 10);
        QCOMPARE(second->value().attempts.size(), 2);
        QVERIFY(first->value().attempts.first().createdAt > first->value().attempts.last().createdAt);
        const auto ofSeven = awaitTask(rig.repository.listAttempts(1, 7));
        QCOMPARE(ofSeven->value().attempts.size(), 6);
        QCOMPARE(ofSeven->value().totalPages, 1);
    }

    void analyzeBodies_data()
    {
        QTest::addColumn<std::optional<QString>>("tier");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("no tier") << std::optional<QString>() << QStringList{"resume_id", "request_id"};
        QTest::newRow("empty tier") << std::optional<QString>(QString()) << QStringList{"resume_id", "request_id"};
        QTest::newRow("blank tier") << std::optional<QString>(QStringLiteral(" \u3000")) << QStringList{"resume_id", "request_id"};
        QTest::newRow("good") << std::optional<QString>(QStringLiteral("good")) << QStringList{"resume_id", "request_id", "tier"};
    }
    void analyzeBodies()
    {
        QFETCH(std::optional<QString>, tier);
        QFETCH(QStringList, keys);
        CallRig rig;
        const auto created = awaitTask(rig.repository.createAnalysis(QStringLiteral("req-1"), 7, tier));
        QVERIFY2(created->isOk(), qPrintable(created->errorText()));
        QCOMPARE(created->value().status, ResumeAnalysisAttemptStatus::queued);
        const RecordedRequest request = rig.sent("POST", QStringLiteral("/api/resume-analysis/analyze")).first();
        QCOMPARE(request.keyOrder(), keys);
        QCOMPARE(request.json()[QStringLiteral("resume_id")].toInteger(), 7);
        QCOMPARE(request.json()[QStringLiteral("request_id")].toString(), QStringLiteral("req-1"));
        if (keys.contains(QStringLiteral("tier"))) {
            QCOMPARE(request.json()[QStringLiteral("tier")].toString(), *tier);
        }
    }

    // The same request id answers the same attempt; a new one creates another.
    void analyzeIsDeduplicatedByRequestId()
    {
        CallRig rig;
        const auto a = awaitTask(rig.repository.createAnalysis(QStringLiteral("req-1"), 7, QStringLiteral("general")));
        const auto b = awaitTask(rig.repository.createAnalysis(QStringLiteral("req-1"), 7, QStringLiteral("general")));
        const auto c = awaitTask(rig.repository.createAnalysis(QStringLiteral("req-2"), 7, QStringLiteral("general")));
        QCOMPARE(a->value().attemptId, b->value().attemptId);
        QVERIFY(c->value().attemptId != a->value().attemptId);
        QCOMPARE(rig.cloud->attempts().size(), 2);
    }

    void attemptPathAndDetail()
    {
        CallRig rig;
        for (int i = 0; i < 10; ++i) {
            rig.cloud->addAttempt(9, QStringLiteral("failed"));
        }
        const qint64 id = rig.cloud->addResumeAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::topicsWithCounts({2}));
        QCOMPARE(id, 511);
        rig.cloud->attempt(id).isStale = true;
        const auto detail = awaitTask(rig.repository.getAttempt(511));
        QCOMPARE(rig.sent("GET", QStringLiteral("/api/resume-analysis/attempts/{id}")).first().path, QStringLiteral("/api/resume-analysis/attempts/511"));
        QVERIFY(detail->value().reportV5);
        QCOMPARE(detail->value().reportV5->topics.first().questions.size(), 2);
        QCOMPARE(detail->value().resumeId, std::optional<qint64>(7));
        QVERIFY(detail->value().isStale);
    }

    // Business refusals reach the caller as the API client's ApiError, unchanged.
    void refusalsPassThrough_data()
    {
        QTest::addColumn<qint64>("code");
        for (qint64 code : {402001, 402002, 410001, 410002}) {
            QTest::newRow(QByteArray::number(code).constData()) << code;
        }
    }
    void refusalsPassThrough()
    {
        QFETCH(qint64, code);
        CallRig rig;
        rig.cloud->refuseNextAnalyze(code);
        const auto refused = awaitTask(rig.repository.createAnalysis(QStringLiteral("req-1"), 7, QStringLiteral("good")));
        const std::optional<ApiError> error = refused->errorAs<ApiError>();
        QVERIFY(error);
        QCOMPARE(error->businessCode(), code);
        QCOMPARE(error->httpStatusCode(), 200);
        QVERIFY(rig.cloud->attempts().isEmpty());
    }

    // A reply the readers cannot use fails the call with its format error; nothing partial comes back.
    void malformedReplies()
    {
        CallRig rig;
        rig.api.cloud.script("GET", QStringLiteral("/api/resume-analysis/attempts"),
                             reply::ok(QJsonObject{{QStringLiteral("attempts"), QJsonArray{QJsonObject{{QStringLiteral("attempt_id"), 1},
                                                                                                      {QStringLiteral("status"), QStringLiteral("QUEUED")},
                                                                                                      {QStringLiteral("resume_id"), 7}}}}}));
        const auto page = awaitTask(rig.repository.listAttempts(1, 7));
        QCOMPARE(page->errorAs<FormatException>()->message(), QStringLiteral("Unsupported resume analysis attempt status: QUEUED"));
        rig.api.cloud.script("GET", QStringLiteral("/api/resume-analysis/config"), reply::ok(QJsonArray{}));
        QVERIFY(awaitTask(rig.repository.getConfig())->errorAs<FormatException>());
        rig.api.cloud.script("GET", QStringLiteral("/api/resume-analysis/attempts/{id}"),
                             reply::ok(QJsonObject{{QStringLiteral("attempt_id"), 4}, {QStringLiteral("status"), QStringLiteral("running")},
                                                   {QStringLiteral("resume_id"), QStringLiteral("7")}}));
        QCOMPARE(awaitTask(rig.repository.getAttempt(4))->errorAs<FormatException>()->message(), QStringLiteral("Expected resume_id to be a number"));
    }

    // A created attempt moves on the clock: queued, running after 5 s, succeeded after 40 s.
    void aCreatedAttemptMovesOnTheClock()
    {
        using namespace std::chrono_literals;
        CallRig rig;
        const auto created = awaitTask(rig.repository.createAnalysis(QStringLiteral("r"), 7, std::nullopt));
        const qint64 id = created->value().attemptId;
        QCOMPARE(awaitTask(rig.repository.getAttempt(id))->value().status, ResumeAnalysisAttemptStatus::queued);
        rig.api.clock.advance(5s);
        QCOMPARE(awaitTask(rig.repository.getAttempt(id))->value().status, ResumeAnalysisAttemptStatus::running);
        rig.api.clock.advance(35s);
        const auto done = awaitTask(rig.repository.getAttempt(id));
        QCOMPARE(done->value().status, ResumeAnalysisAttemptStatus::succeeded);
        QVERIFY(done->value().reportV5);
    }

    // --- Pending create store --------------------------------------------------------------------

    void pendingRecordRoundTrip()
    {
        StoreRig rig;
        const ResumeAnalysisPendingCreateRecord record(7, QStringLiteral(" req-1 "), QStringLiteral("standard"), QStringLiteral("free"), 0,
                                                       {12, 3, 8, 3});
        QVERIFY(awaitTask(rig.store.write(record))->isOk());
        const QString stored = rig.preferences.values.value(kPendingKey).toString();
        QCOMPARE(stored.toUtf8(), QByteArray(R"({"resume_id":7,"request_id":" req-1 ","display_tier":"standard","backend_tier_id":"free","points":0,"baseline_attempt_ids":[3,8,12]})"));
        const auto back = rig.read(7);
        QVERIFY(back.isOk() && back.value());
        QCOMPARE(back.value()->resumeId(), 7);
        QCOMPARE(back.value()->requestId(), QStringLiteral(" req-1 "));
        QCOMPARE(back.value()->displayTier(), QStringLiteral("standard"));
        QCOMPARE(back.value()->backendTierId(), QStringLiteral("free"));
        QCOMPARE(back.value()->points(), 0);
        QCOMPARE(back.value()->baselineAttemptIds(), (QList<qint64>{3, 8, 12}));
        QVERIFY(awaitTask(rig.store.clear(7))->isOk());
        QVERIFY(!rig.preferences.values.contains(kPendingKey));
        QVERIFY(rig.read(7).isOk() && !rig.read(7).value());
        QVERIFY(awaitTask(rig.store.clear(7))->isOk());
    }

    void unusablePendingTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const auto with = [](const QString &key, const QJsonValue &value) {
            QJsonObject json = validPending();
            json.insert(key, value);
            return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
        };
        const QString invalid = QStringLiteral("Invalid pending resume analysis create");
        QTest::newRow("a list") << "[1, 2]" << "Invalid pending create payload";
        QTest::newRow("a number") << "7" << "Invalid pending create payload";
        QTest::newRow("points -1") << with(QStringLiteral("points"), -1) << invalid;
        QTest::newRow("points 1.5") << with(QStringLiteral("points"), 1.5) << invalid;
        QTest::newRow("resume_id 0") << with(QStringLiteral("resume_id"), 0) << invalid;
        QTest::newRow("resume_id 1e300") << with(QStringLiteral("resume_id"), 1e300) << invalid;
        QTest::newRow("points 1e19") << with(QStringLiteral("points"), 1e19) << invalid;
        QTest::newRow("resume_id a text") << with(QStringLiteral("resume_id"), QStringLiteral("7")) << invalid;
        QTest::newRow("request_id of blanks") << with(QStringLiteral("request_id"), QStringLiteral(" \u3000 ")) << invalid;
        QTest::newRow("empty display_tier") << with(QStringLiteral("display_tier"), QString()) << invalid;
        QTest::newRow("no backend tier") << with(QStringLiteral("backend_tier_id"), QJsonValue()) << invalid;
        QTest::newRow("baseline with a text") << with(QStringLiteral("baseline_attempt_ids"), QJsonArray{3, QStringLiteral("8")}) << invalid;
        QTest::newRow("baseline with 0") << with(QStringLiteral("baseline_attempt_ids"), QJsonArray{3, 0}) << invalid;
        QTest::newRow("baseline not a list") << with(QStringLiteral("baseline_attempt_ids"), 3) << invalid;
    }
    void unusablePendingTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        StoreRig rig;
        rig.preferences.values.insert(kPendingKey, text);
        const auto read = rig.read(7);
        QVERIFY(read.isError());
        QCOMPARE(read.errorAs<FormatException>()->message(), error);
        // Never repaired: the same failure until it is cleared.
        QVERIFY(rig.read(7).isError());
    }

    void pendingEdgeReads()
    {
        StoreRig rig;
        rig.preferences.values.insert(kPendingKey, QStringLiteral("{broken"));
        QVERIFY(rig.read(7).errorAs<FormatException>());
        QVERIFY(rig.read(7).errorAs<FormatException>()->message() != QStringLiteral("Invalid pending create payload"));

        // A tier name of none of the three is still a record for the store; empty baselines too.
        QJsonObject odd = validPending();
        odd.insert(QStringLiteral("display_tier"), QStringLiteral("ultra"));
        odd.insert(QStringLiteral("baseline_attempt_ids"), QJsonArray{});
        odd.insert(QStringLiteral("extra"), true);
        rig.preferences.values.insert(kPendingKey, QString::fromUtf8(QJsonDocument(odd).toJson()));
        const auto read = rig.read(7);
        QVERIFY2(read.isOk(), qPrintable(read.errorText()));
        QCOMPARE(read.value()->displayTier(), QStringLiteral("ultra"));
        QVERIFY(read.value()->baselineAttemptIds().isEmpty());

        // A storage failure is an error of its own kind, not a format error.
        rig.preferences.failReads = true;
        const auto failed = rig.read(7);
        QVERIFY(failed.isError());
        QVERIFY(!failed.errorAs<FormatException>());
    }
};

VQ_TEST_MAIN(TestResumeAnalysisApi)
#include "tst_resume_analysis_api.moc"
