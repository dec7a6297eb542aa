// The readers of the plan and session replies: which replies they refuse and with which message,
// and what they keep of the ones they accept.

#include "mock_interview/api/mock_interview_api_models.h"
#include "suite_main.h"

#include "utils/exceptions.h"

#include <QJsonDocument>
#include <QTest>

using namespace vq;
using namespace vq::mock_interview_wire;

namespace {

QJsonValue parse(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

// The message of the format error `read` raises, or "" when it reads.
template<typename F>
QString refusal(F read)
{
    try {
        read();
    } catch (const FormatException &error) {
        return error.message();
    }
    return {};
}

QString readByName(const QString &reader, const QJsonValue &data)
{
    return refusal([&] {
        if (reader == QLatin1String("config")) {
            (void)readPrepConfig(data);
        } else if (reader == QLatin1String("ensure")) {
            (void)readEnsureResult(data);
        } else if (reader == QLatin1String("fit")) {
            (void)readFitStatus(data);
        } else if (reader == QLatin1String("protocol")) {
            (void)readProtocolStatus(data);
        } else if (reader == QLatin1String("page")) {
            (void)readPlanPage(data);
        } else if (reader == QLatin1String("prepare")) {
            (void)readPrepareResult(data, QStringLiteral("prepare result"));
        } else if (reader == QLatin1String("continue")) {
            (void)readPrepareResult(data, QStringLiteral("continue result"));
        } else {
            (void)readSessionDetail(data);
        }
    });
}

const QByteArray kPlan = R"({"attempt_id": 9, "status": "succeeded", "ctime": 0, "resume_title": "  后端简历 ", "jd_title": null})";

QByteArray page(const QByteArray &plan, const QByteArray &totalPages = "1")
{
    return R"({"attempts": [)" + plan + R"(], "total_pages": )" + totalPages + "}";
}

QByteArray planWith(const QByteArray &member)
{
    return R"({"attempt_id": 9, "status": "queued", "ctime": 1, )" + member + "}";
}

QByteArray prepareWith(const QByteArray &wsUrl)
{
    return R"({"ws_url": )" + wsUrl + R"(, "session_id": 7, "reused": false})";
}

QByteArray detailWith(const QByteArray &members)
{
    return R"({"session_id": 7, "status": "ended", "charged_points": 0)" + (members.isEmpty() ? QByteArray() : ", " + members) + "}";
}

} // namespace

class TestMockInterviewPlanRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusals_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");

        // The object and list rules with each reply's own label.
        QTest::newRow("config not an object") << "config" << QByteArray("[]") << "prep config must be a map.";
        QTest::newRow("tiers not a list") << "config" << QByteArray(R"({"tiers": {}, "free_quota_used": false})") << "tiers must be a list.";
        QTest::newRow("tier not an object") << "config" << QByteArray(R"({"tiers": [3], "free_quota_used": false})") << "tier must be a map.";
        QTest::newRow("tier points negative")
            << "config" << QByteArray(R"({"tiers": [{"id": "free", "label": "免费", "points": -1, "free_quota": true}], "free_quota_used": false})")
            << "tier.points must be a non-negative integer.";
        QTest::newRow("tier free_quota missing")
            << "config" << QByteArray(R"({"tiers": [{"id": "free", "label": "免费", "points": 0}], "free_quota_used": false})")
            << "tier.free_quota must be a boolean.";
        QTest::newRow("tier id blank")
            << "config" << QByteArray(R"({"tiers": [{"id": " ", "label": "免费", "points": 0, "free_quota": true}], "free_quota_used": false})")
            << "tier.id must be a non-empty string.";
        QTest::newRow("free_quota_used as text") << "config" << QByteArray(R"({"tiers": [], "free_quota_used": "false"})")
                                                 << "free_quota_used must be a boolean.";
        QTest::newRow("ensure not an object") << "ensure" << QByteArray("[1]") << "ensure result must be a map.";
        QTest::newRow("ensure attempt 0") << "ensure" << QByteArray(R"({"attempt_id": 0, "status": "queued"})")
                                          << "attempt_id must be a positive integer.";
        QTest::newRow("ensure attempt as text") << "ensure" << QByteArray(R"({"attempt_id": "5", "status": "queued"})")
                                                << "attempt_id must be a positive integer.";
        QTest::newRow("ensure attempt with a fraction") << "ensure" << QByteArray(R"({"attempt_id": 5.5, "status": "queued"})")
                                                        << "attempt_id must be a positive integer.";
        QTest::newRow("ensure status in capitals") << "ensure" << QByteArray(R"({"attempt_id": 5, "status": "QUEUED"})")
                                                   << "unknown prep status: QUEUED.";
        QTest::newRow("ensure status missing") << "ensure" << QByteArray(R"({"attempt_id": 5})") << "status must be a non-empty string.";
        QTest::newRow("ensure cache_hit null") << "ensure" << QByteArray(R"({"attempt_id": 5, "status": "queued", "cache_hit": null})")
                                               << "cache_hit must be a boolean.";
        QTest::newRow("fit not an object") << "fit" << QByteArray("[]") << "fit status must be a map.";
        QTest::newRow("fit error_code blank") << "fit" << QByteArray(R"({"attempt_id": 5, "status": "failed", "error_code": " "})")
                                              << "error_code must be null or a non-empty string.";
        QTest::newRow("protocol without source fit") << "protocol" << QByteArray(R"({"attempt_id": 5, "status": "running"})")
                                                     << "source_fit_attempt_id must be a positive integer.";
        QTest::newRow("page not an object") << "page" << QByteArray("[]") << "plan page must be a map.";
        QTest::newRow("attempts not a list") << "page" << QByteArray(R"({"attempts": null, "total_pages": 1})") << "attempts must be a list.";
        QTest::newRow("plan not an object") << "page" << page("7") << "plan must be a map.";
        QTest::newRow("plan attempt_id 0") << "page" << page(R"({"attempt_id": 0, "status": "queued", "ctime": 1})")
                                           << "attempt_id must be a positive integer.";
        QTest::newRow("total_pages -1") << "page" << page(kPlan, "-1") << "total_pages must be a non-negative integer.";
        QTest::newRow("resume_title blank") << "page" << page(planWith(R"("resume_title": "   ")"))
                                            << "resume_title must be null or a non-empty string.";
        QTest::newRow("continuation a number") << "page" << page(planWith(R"("continuation": 3)")) << "continuation must be a map.";
        QTest::newRow("continuation session 0")
            << "page"
            << page(planWith(R"("continuation": {"session_id": 0, "session_status": "ended", "objectives_done": 1, "objectives_total": 2, "continuable": true})"))
            << "session_id must be a positive integer.";
        QTest::newRow("first bad key reported") << "page" << page(R"({"attempt_id": -1, "status": "nope", "ctime": -1})")
                                                << "attempt_id must be a positive integer.";
        // The session address: a path on the API origin or a ws/wss address with a host.
        QTest::newRow("ws_url over http") << "prepare" << prepareWith("\"http://cloud.example/ws\"") << "ws_url must be relative or a websocket URL.";
        QTest::newRow("ws_url without host") << "prepare" << prepareWith("\"wss:///ws\"") << "ws_url must be relative or a websocket URL.";
        QTest::newRow("ws_url relative without slash") << "prepare" << prepareWith(R"("api/ws")") << "ws_url must be relative or a websocket URL.";
        QTest::newRow("ws_url read first") << "prepare" << QByteArray("{\"session_id\": 0, \"ws_url\": \"ftp://x/y\"}")
                                           << "ws_url must be relative or a websocket URL.";
        QTest::newRow("ws_url missing") << "prepare" << QByteArray(R"({"session_id": 7, "reused": false})") << "ws_url must be a non-empty string.";
        QTest::newRow("continue not an object") << "continue" << QByteArray("[]") << "continue result must be a map.";
        QTest::newRow("prepare reused missing") << "prepare" << QByteArray(R"({"ws_url": "/ws", "session_id": 7})") << "reused must be a boolean.";
        QTest::newRow("detail not an object") << "detail" << QByteArray("[]") << "session detail must be a map.";
        QTest::newRow("coverage holds a number") << "detail" << detailWith(R"("coverage": [1])") << "coverage objective must be a map.";
        QTest::newRow("slot not an object") << "detail" << detailWith(R"("coverage": [{"objective_id": "o1", "slots": ["s"]}])") << "slot must be a map.";
        QTest::newRow("target not an object")
            << "detail" << detailWith(R"("coverage": [{"objective_id": "o1", "slots": [{"slot_id": "s1", "targets": [null]}]}])")
            << "target must be a map.";
        QTest::newRow("artifact without status") << "detail" << detailWith(R"("artifacts": {"report": {"download_url": "x"}})")
                                                 << "artifact.status must be a non-empty string.";
        QTest::newRow("charged_points missing") << "detail" << QByteArray(R"({"session_id": 7, "status": "ended"})")
                                                << "charged_points must be a non-negative integer.";
    }

    void refusals()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QCOMPARE(readByName(reader, parse(json)), message);
    }

    void accepted_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("json");

        QTest::newRow("relative ws_url whatever follows") << "prepare" << prepareWith(R"("/ anything ?x=1")");
        QTest::newRow("wss ws_url") << "prepare" << prepareWith("\"wss://edge.example:8443/s?id=7\"");
        QTest::newRow("coverage an object") << "detail" << detailWith(R"("coverage": {"o": 1})");
        QTest::newRow("artifacts a list, odd entries") << "detail" << detailWith(R"("artifacts": [1])");
        QTest::newRow("artifact entry not an object skipped") << "detail" << detailWith(R"("artifacts": {"a": 1, "b": {"status": "ready"}})");
        QTest::newRow("target status of any word")
            << "detail" << detailWith(R"("coverage": [{"objective_id": "o", "title": 3, "slots": [{"slot_id": "s", "targets": [{"target_id": "t", "status": "maybe"}]}]}])");
        QTest::newRow("ensure without cache_hit") << "ensure" << QByteArray(R"({"attempt_id": 5, "status": "succeeded"})");
        QTest::newRow("ctime 0 and null titles") << "page" << page(kPlan);
    }

    void accepted()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, json);
        QCOMPARE(readByName(reader, parse(json)), QString());
    }

    void planPageKeepsWhatTheReplySays()
    {
        const MockInterviewPlanPage read = readPlanPage(parse(
            R"({"attempts": [)" + kPlan + R"(, {"attempt_id": 10, "status": "running", "ctime": 5, "continuation": {"session_id": 70, "session_status": "running", "objectives_done": 3, "objectives_total": 8, "continuable": false}}], "total_pages": 4, "extra": 1})"));
        QCOMPARE(read.totalPages, 4);
        QCOMPARE(read.attempts.size(), 2);
        const MockInterviewPlanSummary &first = read.attempts[0];
        QCOMPARE(first.attemptId, 9);
        QCOMPARE(first.status, MockInterviewPrepStatus::succeeded);
        QCOMPARE(first.ctime, 0);
        QCOMPARE(first.resumeTitle, std::optional<QString>(QStringLiteral("  后端简历 ")));
        QVERIFY(!first.jdTitle);
        QVERIFY(!first.continuation);
        const MockInterviewPlanContinuation continuation = *read.attempts[1].continuation;
        QCOMPARE(continuation.sessionId, 70);
        QCOMPARE(continuation.objectivesDone, 3);
        QCOMPARE(continuation.objectivesTotal, 8);
        QVERIFY(!continuation.continuable);
        QVERIFY(continuation.isActive());
    }

    void continuationActiveOnlyForCreatedOrRunning_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("active");
        QTest::newRow("created") << "created" << true;
        QTest::newRow("running") << "running" << true;
        QTest::newRow("ended") << "ended" << false;
        QTest::newRow("Running") << "Running" << false;
    }

    void continuationActiveOnlyForCreatedOrRunning()
    {
        QFETCH(QString, status);
        QFETCH(bool, active);
        const QByteArray plan = planWith(R"("continuation": {"session_id": 4, "session_status": ")" + status.toUtf8()
                                         + R"(", "objectives_done": 0, "objectives_total": 0, "continuable": true})");
        QCOMPARE(readPlanPage(parse(page(plan))).attempts[0].continuation->isActive(), active);
        QCOMPARE(readSessionDetail(parse(R"({"session_id": 7, "status": ")" + status.toUtf8() + R"(", "charged_points": 0})")).isActive(), active);
    }

    void nullContinuationIsNone()
    {
        QVERIFY(!readPlanPage(parse(page(planWith(R"("continuation": null)")))).attempts[0].continuation);
    }

    void statusesAndTerminality()
    {
        const QList<std::pair<QByteArray, bool>> words{{"queued", false}, {"running", false}, {"succeeded", true}, {"failed", true}, {"abandoned", true}};
        for (const auto &[word, terminal] : words) {
            const MockInterviewFitStatus fit = readFitStatus(parse(R"({"attempt_id": 5, "status": ")" + word + R"(", "tier_id": null})"));
            QCOMPARE(mockInterviewPrepStatusWire(fit.status), QString::fromUtf8(word));
            QCOMPARE(isTerminal(fit.status), terminal);
        }
    }

    void protocolTopicsAreReadLeniently()
    {
        QCOMPARE(readProtocolStatus(parse(R"({"attempt_id": 8, "source_fit_attempt_id": 5, "status": "succeeded"})")).topics.size(), 0);
        QCOMPARE(readProtocolStatus(parse(R"({"attempt_id": 8, "source_fit_attempt_id": 5, "status": "succeeded", "plan": []})")).topics.size(), 0);
        QCOMPARE(readProtocolStatus(parse(R"({"attempt_id": 8, "source_fit_attempt_id": 5, "status": "succeeded", "plan": {"objectives": {}}})")).topics.size(), 0);
        const MockInterviewProtocolStatus read = readProtocolStatus(parse(R"({"attempt_id": 8, "source_fit_attempt_id": 5, "status": "succeeded", "plan": {"objectives": [ {"objective_id": "a", "title": "  项目深挖 ", "opening_question": "说说项目", "priority": 1}, {"objective_id": "b", "title": "  ", "opening_question": "空标题"}, {"objective_id": 3, "title": "编号不是文字", "opening_question": "跳过"}, {"objective_id": "c", "title": "没有开场问题", "opening_question": " "}, "not an objective", {"objective_id": "d", "title": "系统设计", "opening_question": "设计一个短链服务"}]}})"));
        QCOMPARE(read.attemptId, 8);
        QCOMPARE(read.topics.size(), 2);
        QCOMPARE(read.topics[0].title, QStringLiteral("项目深挖"));
        QCOMPARE(read.topics[1].title, QStringLiteral("系统设计"));
    }

    void onboardingTrialOnlyWhenTrue()
    {
        QVERIFY(readPrepareResult(parse(R"({"ws_url": "/ws", "session_id": 7, "reused": true, "onboarding_trial": true})"), QStringLiteral("prepare result")).onboardingTrial);
        QVERIFY(!readPrepareResult(parse(R"({"ws_url": "/ws", "session_id": 7, "reused": true, "onboarding_trial": "true"})"), QStringLiteral("prepare result")).onboardingTrial);
        QVERIFY(!readPrepareResult(parse(R"({"ws_url": "/ws", "session_id": 7, "reused": true})"), QStringLiteral("prepare result")).onboardingTrial);
        const MockInterviewPrepareResult read = readPrepareResult(parse(prepareWith(R"("/api/mock-interview/session?session_id=7")")), QStringLiteral("prepare result"));
        QCOMPARE(read.wsUrl, QStringLiteral("/api/mock-interview/session?session_id=7"));
        QCOMPARE(read.sessionId, 7);
        QVERIFY(!read.reused);
    }

    void sessionDuration_data()
    {
        QTest::addColumn<QByteArray>("times");
        QTest::addColumn<qint64>("durationMs"); // -1: none
        QTest::newRow("one second") << QByteArray(R"("started_at_ms": 1000, "finished_at_ms": 2000)") << qint64(1000);
        QTest::newRow("equal times") << QByteArray(R"("started_at_ms": 1000, "finished_at_ms": 1000)") << qint64(0);
        QTest::newRow("finished before started") << QByteArray(R"("started_at_ms": 2000, "finished_at_ms": 1000)") << qint64(-1);
        QTest::newRow("started 0") << QByteArray(R"("started_at_ms": 0, "finished_at_ms": 1000)") << qint64(-1);
        QTest::newRow("started as text") << QByteArray(R"("started_at_ms": "1000", "finished_at_ms": 2000)") << qint64(-1);
        QTest::newRow("not finished") << QByteArray(R"("started_at_ms": 1000, "finished_at_ms": null)") << qint64(-1);
    }

    void sessionDuration()
    {
        QFETCH(QByteArray, times);
        QFETCH(qint64, durationMs);
        const MockInterviewSessionDetail detail = readSessionDetail(parse(detailWith(times)));
        const auto duration = detail.duration();
        QCOMPARE(duration ? duration->count() : qint64(-1), durationMs);
    }

    void sessionDetailKeepsItsFields()
    {
        const MockInterviewSessionDetail detail = readSessionDetail(
            parse(R"({"session_id": 7, "status": "ended", "end_reason": "user_stopped", "charged_points": 30, "started_at_ms": "x"})"));
        QCOMPARE(detail.status, QStringLiteral("ended"));
        QCOMPARE(detail.endReason, std::optional<QString>(QStringLiteral("user_stopped")));
        QCOMPARE(detail.chargedPoints, 30);
        QVERIFY(!detail.startedAtMs);
        QVERIFY(!detail.isActive());
    }

    void configKeepsTiersInReplyOrder()
    {
        const MockInterviewPrepConfig config = readPrepConfig(parse(R"({"tiers": [ {"id": "best", "label": "旗舰", "points": 150, "free_quota": false}, {"id": "free", "label": " 免费 ", "points": 0, "free_quota": true}], "free_quota_used": true})"));
        QCOMPARE(config.tiers.size(), 2);
        QCOMPARE(config.tiers[0].id, QStringLiteral("best"));
        QCOMPARE(config.tiers[0].points, 150);
        QCOMPARE(config.tiers[1].label, QStringLiteral(" 免费 "));
        QVERIFY(config.freeQuotaUsed);
    }
};

VQ_TEST_GUILESS_MAIN(TestMockInterviewPlanRecords)
#include "tst_mock_interview_plan_records.moc"
