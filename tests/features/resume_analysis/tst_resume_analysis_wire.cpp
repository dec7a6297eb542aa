// The JSON of /api/resume-analysis: the format errors with their exact texts, the defaults of
// absent keys, both report schemas with their cleaning, and when a report counts as absent.

#include "resume_analysis/api/resume_analysis_api_models.h"
#include "resume_analysis/data/resume_analysis_repository.h"
#include "suite_main.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace vq;

namespace {

QJsonObject parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QJsonObject fixture(const QString &name)
{
    QFile file(QStringLiteral(VQ_RESUME_ANALYSIS_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing fixture");
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The format error that reading `json` as T raises, or "" when it reads.
template<typename T>
QString failureOf(const QJsonObject &json)
{
    try {
        (void)T::fromJson(json);
    } catch (const FormatException &error) {
        return error.message();
    }
    return QString();
}

QJsonObject listItem(const char *extra = "")
{
    return parsed(QByteArray(R"({"attempt_id": 9, "status": "queued", "resume_id": 7)").append(extra).append("}").constData());
}

} // namespace

class TestResumeAnalysisWire : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void configuration()
    {
        const auto odd = ResumeAnalysisConfigApiModel::fromJson(parsed(R"({"tiers": "free", "free_quota_used": "yes"})"));
        QVERIFY(odd.tiers.isEmpty());
        QVERIFY(!odd.freeQuotaUsed);

        const auto mixed = ResumeAnalysisConfigApiModel::fromJson(
            parsed(R"({"tiers": [1, null, {"id": "free", "points": 0, "free_quota": true}], "free_quota_used": true})"));
        QCOMPARE(mixed.tiers.size(), 1);
        QCOMPARE(mixed.tiers.first().id, QStringLiteral("free"));
        QCOMPARE(mixed.tiers.first().label, QString());
        QCOMPARE(mixed.tiers.first().points, 0);
        QVERIFY(mixed.tiers.first().freeQuota);
        QVERIFY(mixed.freeQuotaUsed);
        const ResumeAnalysisConfig domain = toDomain(mixed);
        QCOMPARE(domain.tiers.first().id, QStringLiteral("free"));
        QVERIFY(domain.freeQuotaUsed);
    }

    // Every failing reply and the text it fails with; a reply that reads gives "".
    void formatErrors_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("create: id as text") << "create" << QByteArray(R"({"attempt_id": "41", "status": "queued"})")
                                            << "Expected attempt_id to be a number";
        QTest::newRow("create: status in capitals") << "create" << QByteArray(R"({"attempt_id": 41, "status": "QUEUED"})")
                                                    << "Unsupported resume analysis attempt status: QUEUED";
        QTest::newRow("create: empty status") << "create" << QByteArray(R"({"attempt_id": 41, "status": ""})")
                                              << "Expected status to be a non-empty string";
        QTest::newRow("create: status a number") << "create" << QByteArray(R"({"attempt_id": 41, "status": 1})")
                                                 << "Expected status to be a non-empty string";
        QTest::newRow("create: reads") << "create" << QByteArray(R"({"attempt_id": 41.9, "status": "running"})") << "";
        QTest::newRow("list: item lacks both") << "list" << QByteArray(R"({"attempts": [{"title": "x"}]})") << "Expected attempt_id to be a number";
        QTest::newRow("list: second item lacks resume_id")
            << "list" << QByteArray(R"({"attempts": [{"attempt_id": 1, "status": "queued", "resume_id": 7}, {"attempt_id": 2, "status": "failed"}]})")
            << "Expected resume_id to be a number";
        QTest::newRow("list: unknown status in a page")
            << "list" << QByteArray(R"({"attempts": [{"attempt_id": 1, "status": "paused", "resume_id": 7}]})")
            << "Unsupported resume analysis attempt status: paused";
        QTest::newRow("list: created_at as text")
            << "list" << QByteArray(R"({"attempts": [{"attempt_id": 1, "status": "queued", "resume_id": 7, "created_at": "2026"}]})")
            << "Expected created_at to be a number";
        QTest::newRow("list: total_pages a boolean") << "list" << QByteArray(R"({"attempts": [], "total_pages": true})")
                                                     << "Expected total_pages to be a number";
        QTest::newRow("config: points a list") << "config" << QByteArray(R"({"tiers": [{"id": "good", "points": [60]}]})")
                                               << "Expected points to be a number";
        QTest::newRow("detail: resume_id an object") << "detail" << QByteArray(R"({"attempt_id": 1, "status": "queued", "resume_id": {}})")
                                                     << "Expected resume_id to be a number";
        QTest::newRow("detail: no status") << "detail" << QByteArray(R"({"attempt_id": 1})") << "Expected status to be a non-empty string";
        QTest::newRow("detail: broken report") << "detail" << QByteArray(R"({"attempt_id": 1, "status": "succeeded", "report": 3})") << "";
        // Numbers no reply can mean: beyond 64 bits, ids of 0 or below, negative counts and prices.
        QTest::newRow("create: attempt_id 1e300") << "create" << QByteArray(R"({"attempt_id": 1e300, "status": "queued"})")
                                                  << "Expected attempt_id to be a number";
        QTest::newRow("create: attempt_id -1e30") << "create" << QByteArray(R"({"attempt_id": -1e30, "status": "queued"})")
                                                  << "Expected attempt_id to be a number";
        QTest::newRow("create: attempt_id 0") << "create" << QByteArray(R"({"attempt_id": 0, "status": "queued"})")
                                              << "Expected attempt_id to be a number";
        QTest::newRow("create: attempt_id 0.5") << "create" << QByteArray(R"({"attempt_id": 0.5, "status": "queued"})")
                                                << "Expected attempt_id to be a number";
        QTest::newRow("create: attempt_id 1") << "create" << QByteArray(R"({"attempt_id": 1, "status": "queued"})") << "";
        QTest::newRow("list: created_at 1e19")
            << "list" << QByteArray(R"({"attempts": [{"attempt_id": 1, "status": "queued", "resume_id": 7, "created_at": 1e19}]})")
            << "Expected created_at to be a number";
        QTest::newRow("list: resume_id 0")
            << "list" << QByteArray(R"({"attempts": [{"attempt_id": 1, "status": "queued", "resume_id": 0}]})")
            << "Expected resume_id to be a number";
        QTest::newRow("list: resume_id 1")
            << "list" << QByteArray(R"({"attempts": [{"attempt_id": 1, "status": "queued", "resume_id": 1}]})") << "";
        QTest::newRow("detail: resume_id 1") << "detail" << QByteArray(R"({"attempt_id": 1, "status": "queued", "resume_id": 1})") << "";
        QTest::newRow("list: total_pages -2") << "list" << QByteArray(R"({"attempts": [], "total_pages": -2})")
                                              << "Expected total_pages to be a number";
        QTest::newRow("config: tier points -100") << "config" << QByteArray(R"({"tiers": [{"id": "good", "points": -100}]})")
                                                  << "Expected points to be a number";
        QTest::newRow("config: a free tier of 0 points") << "config" << QByteArray(R"({"tiers": [{"id": "free", "points": 0, "free_quota": true}]})")
                                                         << "";
        QTest::newRow("detail: resume_id -1") << "detail" << QByteArray(R"({"attempt_id": 1, "status": "queued", "resume_id": -1})")
                                              << "Expected resume_id to be a number";
    }
    void formatErrors()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        const QJsonObject object = parsed(json.constData());
        QString got;
        if (record == QLatin1String("create")) {
            got = failureOf<ResumeAnalysisCreateResponseApiModel>(object);
        } else if (record == QLatin1String("list")) {
            got = failureOf<ResumeAnalysisAttemptListResponseApiModel>(object);
        } else if (record == QLatin1String("config")) {
            got = failureOf<ResumeAnalysisConfigApiModel>(object);
        } else {
            got = failureOf<ResumeAnalysisAttemptDetailApiModel>(object);
        }
        QCOMPARE(got, error);
    }

    void pages_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("totalPages");
        QTest::addColumn<int>("attempts");
        QTest::newRow("no total_pages") << QByteArray(R"({"attempts": []})") << qint64(1) << 0;
        QTest::newRow("total_pages null") << QByteArray(R"({"attempts": [], "total_pages": null})") << qint64(1) << 0;
        QTest::newRow("total_pages 0") << QByteArray(R"({"total_pages": 0})") << qint64(0) << 0;
        QTest::newRow("total_pages 2.5") << QByteArray(R"({"attempts": [], "total_pages": 2.5})") << qint64(2) << 0;
        QTest::newRow("a null item is skipped")
            << QByteArray(R"({"attempts": [{"attempt_id": 1, "status": "queued", "resume_id": 7}, null, "x"], "total_pages": 3})") << qint64(3) << 1;
    }
    void pages()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, totalPages);
        QFETCH(int, attempts);
        const auto page = ResumeAnalysisAttemptListResponseApiModel::fromJson(parsed(json.constData()));
        QCOMPARE(page.totalPages, totalPages);
        QCOMPARE(page.attempts.size(), attempts);
    }

    void listItemDefaultsAndDrops()
    {
        const auto bare = ResumeAnalysisAttemptListItemApiModel::fromJson(listItem());
        QCOMPARE(bare.createdAt, 0);
        QCOMPARE(bare.title, QString());
        QCOMPARE(bare.errorCode, std::nullopt);
        const auto full = ResumeAnalysisAttemptListResponseApiModel::fromJson(QJsonObject{
            {QStringLiteral("attempts"), QJsonArray{listItem(R"(, "title": " 标题 ", "created_at": 1700.9, "updated_at": 1800, "error_code": "")")}}});
        QCOMPARE(full.attempts.first().title, QStringLiteral(" 标题 "));
        QCOMPARE(full.attempts.first().createdAt, 1700);
        QCOMPARE(full.attempts.first().updatedAt, 1800);
        QCOMPARE(full.attempts.first().errorCode, std::optional<QString>(QString()));
        const ResumeAnalysisAttemptList domain = toDomain(full);
        QCOMPARE(domain.attempts.first().attemptId, 9);
        QCOMPARE(domain.attempts.first().resumeId, 7);
        QCOMPARE(domain.attempts.first().createdAt, 1700);
    }

    // The recorded current report: trimmed texts, blank questions, quotes and topics dropped.
    void currentReportFixture()
    {
        const ResumeAnalysisAttemptDetail detail = toDomain(ResumeAnalysisAttemptDetailApiModel::fromJson(fixture(QStringLiteral("attempt_report_v5.json"))));
        QCOMPARE(detail.attemptId, 41);
        QCOMPARE(detail.status, ResumeAnalysisAttemptStatus::succeeded);
        QCOMPARE(detail.tierId, std::optional<QString>(QStringLiteral("good")));
        QCOMPARE(detail.resumeId, std::optional<qint64>(7));
        QVERIFY(detail.isStale);
        QVERIFY(!detail.report);
        QVERIFY(detail.reportV5);
        QCOMPARE(detail.errorCode, std::nullopt);
        const ResumeAnalysisReportV5 &report = *detail.reportV5;
        QCOMPARE(report.impression, QStringLiteral("技术深度扎实，表述偏满。"));
        QCOMPARE(report.topics.size(), 1);
        const ResumeAnalysisTopic &topic = report.topics.first();
        QCOMPARE(topic.title, QStringLiteral("高并发缓存"));
        QCOMPARE(topic.questions.size(), 1);
        QCOMPARE(topic.questions.first().text, QStringLiteral("缓存击穿怎么处理？"));
        QCOMPARE(topic.questions.first().type, QStringLiteral("深挖"));
        QCOMPARE(topic.answerPoints, (QStringList{"先讲背景", "再讲取舍"}));
        QCOMPARE(topic.avoid, QStringLiteral("不要只报指标"));
        QCOMPARE(topic.evidence.size(), 1);
        QCOMPARE(topic.evidence.first().source, QString());
        QCOMPARE(topic.evidence.first().quote, QStringLiteral("QPS 从 2k 提升到 20k"));
        QCOMPARE(report.knowledgeChecklist, (QStringList{"事务隔离级别", "缓存一致性"}));
    }

    // The recorded older report (its schema_version is the text "5"): texts exactly as sent.
    void olderReportFixture()
    {
        const ResumeAnalysisAttemptDetail detail = toDomain(ResumeAnalysisAttemptDetailApiModel::fromJson(fixture(QStringLiteral("attempt_report_older.json"))));
        QVERIFY(!detail.reportV5);
        QVERIFY(detail.report);
        QVERIFY(!detail.isStale);
        const ResumeAnalysisReport &report = *detail.report;
        QCOMPARE(report.hero.title, QStringLiteral(" 资深后端 "));
        QCOMPARE(report.hero.bottomLine, QStringLiteral("证据够"));
        QCOMPARE(report.realityCheck.size(), 1);
        QCOMPARE(report.realityCheck.first().prepAnswer, QStringLiteral("讲清分工"));
        QCOMPARE(report.probeMap.first().likelyQuestions, (QStringList{"QPS 怎么测的？", ""}));
        QCOMPARE(report.strongCards.first().howToPlay, QStringLiteral("主动提"));
        QCOMPARE(report.consistencyFlags.first().gapType, QStringLiteral("时间线"));
        QCOMPARE(report.limits.first().description, QStringLiteral("没有面试记录"));
        QCOMPARE(report.nextStep.secondaryAction, QStringLiteral("再分析一次"));
        QCOMPARE(detail.errorCode, std::optional<QString>(QStringLiteral("none")));
        QCOMPARE(detail.errorMessage, std::optional<QString>(QStringLiteral("ok")));
    }

    // Which schema a report is read with, and when it is absent.
    void schemas_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<QString>("read");
        QTest::newRow("5.0 is current") << QByteArray(R"({"schema_version": 5.0})") << "v5";
        QTest::newRow("the text 5 is older, absent without hero") << QByteArray(R"({"schema_version": "5", "next_step": {}})") << "none";
        QTest::newRow("older with hero and next_step only")
            << QByteArray(R"({"schema_version": 4, "hero": {}, "next_step": {}})") << "older";
        QTest::newRow("later schema read as older") << QByteArray(R"({"schema_version": 6, "hero": {}, "next_step": {}})") << "older";
        QTest::newRow("next_step null") << QByteArray(R"({"hero": {}, "next_step": null})") << "none";
        QTest::newRow("no schema, no hero, no next_step") << QByteArray(R"({"topics": []})") << "none";
        QTest::newRow("a list") << QByteArray(R"([1])") << "none";
        QTest::newRow("a text") << QByteArray(R"("report")") << "none";
        QTest::newRow("absent") << QByteArray() << "none";
        QTest::newRow("5 with nothing usable is an empty report") << QByteArray(R"({"schema_version": 5, "topics": "x"})") << "v5";
    }
    void schemas()
    {
        QFETCH(QByteArray, report);
        QFETCH(QString, read);
        QByteArray json = R"({"attempt_id": 3, "status": "succeeded")";
        if (!report.isEmpty()) {
            json += R"(, "report": )" + report;
        }
        json += "}";
        const auto detail = ResumeAnalysisAttemptDetailApiModel::fromJson(parsed(json.constData()));
        const QString got = detail.reportV5 ? QStringLiteral("v5") : detail.report ? QStringLiteral("older") : QStringLiteral("none");
        QCOMPARE(got, read);
        QVERIFY(!(detail.reportV5 && detail.report));
        QCOMPARE(detail.resumeId, std::nullopt);
    }

    void aCurrentReportOfBlanks()
    {
        const auto detail = ResumeAnalysisAttemptDetailApiModel::fromJson(
            parsed(R"({"attempt_id": 3, "status": "succeeded", "is_stale": "true",
                       "report": {"schema_version": 5, "impression": "  ", "topics": [{"title": " \u3000"}]}})"));
        QVERIFY(detail.reportV5);
        QCOMPARE(detail.reportV5->impression, QString());
        QVERIFY(detail.reportV5->topics.isEmpty());
        QVERIFY(!detail.report);
        QVERIFY(!detail.isStale);
    }

    void trimmingTakesEveryUnicodeBlank()
    {
        const QString blanks = QString::fromUtf16(u"\t\n\u000b\u000c\r \u0085\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000\ufeff");
        QCOMPARE(resume_analysis_json::trimWhiteSpace(blanks + QStringLiteral("题 目") + blanks), QStringLiteral("题 目"));
        QCOMPARE(resume_analysis_json::trimWhiteSpace(blanks), QString());
        QCOMPARE(resume_analysis_json::trimWhiteSpace(QStringLiteral("\u200b字")), QStringLiteral("\u200b字")); // zero width is no blank
    }
};

VQ_TEST_GUILESS_MAIN(TestResumeAnalysisWire)
#include "tst_resume_analysis_wire.moc"
