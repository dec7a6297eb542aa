// The wire of job-description analyses read without a network: the strict records, the status
// texts, the schema mark, the lenient schema-2 clean-up, the strict schema 1 and the title shown
// for a schema-2 report.

#include "jd_analysis/api/jd_analysis_api_models.h"
#include "jd_analysis/data/jd_analysis_repository.h"
#include "suite_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace vq;

namespace {

// JSON written with single quotes, for readability in C++ literals.
QByteArray j(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(j(json)).object();
}

QJsonObject schema1()
{
    return parse("{'hero': {'title': ' `Go` 后端 ', 'subtitle': 's'}, 'next_step': {'title': 'n'}}");
}

} // namespace

class TestJdAnalysisApiModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status"); // -1: refused
        QTest::newRow("queued") << "queued" << int(JdAnalysisAttemptStatus::queued);
        QTest::newRow("running") << "running" << int(JdAnalysisAttemptStatus::running);
        QTest::newRow("succeeded") << "succeeded" << int(JdAnalysisAttemptStatus::succeeded);
        QTest::newRow("failed") << "failed" << int(JdAnalysisAttemptStatus::failed);
        QTest::newRow("abandoned") << "abandoned" << int(JdAnalysisAttemptStatus::abandoned);
        QTest::newRow("capital") << "Queued" << -1;
        QTest::newRow("cancelled") << "cancelled" << -1;
        QTest::newRow("blank around") << " running" << -1;
    }
    void statusTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, status);
        if (status >= 0) {
            QCOMPARE(int(JdAnalysisAttemptStatusApiConverter::fromJson(text)), status);
            QCOMPARE(JdAnalysisAttemptStatusApiConverter::toJson(JdAnalysisAttemptStatusApiConverter::fromJson(text)), text);
            return;
        }
        try {
            (void)JdAnalysisAttemptStatusApiConverter::fromJson(text);
            QFAIL("an unknown status was read");
        } catch (const JdAnalysisArgumentException &e) {
            QCOMPARE(e.message(), QStringLiteral("Unsupported JD analysis attempt status"));
            QCOMPARE(e.name(), QStringLiteral("value"));
            QCOMPARE(e.invalidValue(), text);
        }
    }

    // Defaults of absent keys and the kinds each key must have.
    void strictRecords()
    {
        const auto page = JdAnalysisAttemptListResponseApiModel::fromJson(
            parse("{'attempts': [{'attempt_id': 7, 'status': 'failed', 'created_at': 12.9, 'error_code': 'E1'}]}"));
        QCOMPARE(page.totalPages, 1);
        QCOMPARE(page.attempts.size(), 1);
        QCOMPARE(page.attempts[0].title, QString());
        QCOMPARE(page.attempts[0].createdAt, 12);
        QCOMPARE(page.attempts[0].updatedAt, 0);
        QCOMPARE(page.attempts[0].errorCode, std::optional<QString>(QStringLiteral("E1")));
        QCOMPARE(JdAnalysisAttemptListResponseApiModel::fromJson(QJsonObject{}).attempts.size(), 0);

        const auto config = JdAnalysisConfigApiModel::fromJson(parse("{'tiers': [{'id': 'a', 'label': 'A', 'points': 3}]}"));
        QCOMPARE(config.tiers.value(0).freeQuota, false);
        QCOMPARE(config.maxImages, 0);
        QCOMPARE(describe(toDomain(config).tiers.value(0)), QStringLiteral("JdAnalysisTier(id: a, label: A, points: 3, freeQuota: false)"));

        // A free tier costs 0 points; 0 pages and no images are counts a reply can mean.
        const auto free = JdAnalysisConfigApiModel::fromJson(
            parse("{'tiers': [{'id': 'free', 'label': 'F', 'points': 0, 'free_quota': true}], 'max_images': 0, 'max_image_bytes': 0}"));
        QCOMPARE(free.tiers.value(0).points, 0);
        QCOMPARE(JdAnalysisAttemptListResponseApiModel::fromJson(parse("{'total_pages': 0}")).totalPages, 0);
        QCOMPARE(JdAnalysisCreateResponseApiModel::fromJson(parse("{'attempt_id': 1.9, 'status': 'queued'}")).attemptId, 1);
        try {
            (void)JdAnalysisCreateResponseApiModel::fromJson(parse("{'attempt_id': 0, 'status': 'queued'}"));
            QFAIL("attempt id 0 was read");
        } catch (const FormatException &e) {
            QCOMPARE(e.message(), QStringLiteral("JdAnalysisCreateResponseApiModel: \"attempt_id\" must be a number"));
        }

        const auto target = JdAnalysisImageUploadTargetApiModel::fromJson(parse("{'key': 'k', 'url': 'https://x/y', 'expires_at': 1}"));
        QCOMPARE(target.method, QStringLiteral("PUT"));
        QVERIFY(target.headers.isEmpty());
    }

    void brokenRecordsFail_data()
    {
        QTest::addColumn<QByteArray>("which");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("tier without points") << j("config") << j("{'tiers': [{'id': 'a', 'label': 'A'}]}");
        QTest::newRow("tiers not a list") << j("config") << j("{'tiers': {}}");
        QTest::newRow("optional of another kind") << j("config") << j("{'free_quota_used': 'yes'}");
        QTest::newRow("attempt without id") << j("page") << j("{'attempts': [{'status': 'queued'}]}");
        QTest::newRow("attempt that is a text") << j("page") << j("{'attempts': ['x']}");
        QTest::newRow("header that is a number") << j("target")
                                                 << j("{'key': 'k', 'url': 'u', 'expires_at': 1, 'headers': {'x': 1}}");
        QTest::newRow("target without expiry") << j("target") << j("{'key': 'k', 'url': 'u'}");
        QTest::newRow("detail with a status in capitals") << j("detail") << j("{'attempt_id': 1, 'status': 'Queued'}");
        // Numbers no reply can mean: beyond 64 bits, ids of 0 or below, negative counts and prices.
        QTest::newRow("attempt id 1e300") << j("detail") << j("{'attempt_id': 1e300, 'status': 'queued'}");
        QTest::newRow("attempt id -1e30") << j("page") << j("{'attempts': [{'attempt_id': -1e30, 'status': 'queued'}]}");
        QTest::newRow("attempt id 0") << j("create") << j("{'attempt_id': 0, 'status': 'queued'}");
        QTest::newRow("attempt id 0.5") << j("create") << j("{'attempt_id': 0.5, 'status': 'queued'}");
        QTest::newRow("created_at 1e19") << j("page") << j("{'attempts': [{'attempt_id': 1, 'status': 'queued', 'created_at': 1e19}]}");
        QTest::newRow("total_pages -2") << j("page") << j("{'attempts': [], 'total_pages': -2}");
        QTest::newRow("tier points -100") << j("config") << j("{'tiers': [{'id': 'a', 'label': 'A', 'points': -100}]}");
        QTest::newRow("max_images -3") << j("config") << j("{'max_images': -3}");
        QTest::newRow("max_image_bytes -1") << j("config") << j("{'max_image_bytes': -1}");
        QTest::newRow("expires_at 1e300") << j("target") << j("{'key': 'k', 'url': 'u', 'expires_at': 1e300}");
    }
    void brokenRecordsFail()
    {
        QFETCH(QByteArray, which);
        QFETCH(QByteArray, json);
        const QJsonObject object = parse(json.constData());
        bool failed = false;
        try {
            if (which == "config") {
                (void)JdAnalysisConfigApiModel::fromJson(object);
            } else if (which == "page") {
                (void)JdAnalysisAttemptListResponseApiModel::fromJson(object);
            } else if (which == "target") {
                (void)JdAnalysisImageUploadTargetApiModel::fromJson(object);
            } else if (which == "create") {
                (void)JdAnalysisCreateResponseApiModel::fromJson(object);
            } else {
                (void)JdAnalysisAttemptDetailApiModel::fromJson(object);
            }
        } catch (const FormatException &) {
            failed = true;
        }
        QVERIFY(failed);
    }

    // Which schema a report is read in; an unreadable one leaves the attempt without a report.
    void schemaMark_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<int>("schema"); // 0: none
        QTest::newRow("number 2") << j("{'schema_version': 2}") << 2;
        QTest::newRow("2.0") << j("{'schema_version': 2.0}") << 2;
        QTest::newRow("text 2 without hero") << j("{'schema_version': '2', 'next_step': {}}") << 0;
        QTest::newRow("no mark, schema 1") << j("{'hero': {}, 'next_step': {}}") << 1;
        QTest::newRow("schema 1 without next_step") << j("{'hero': {}}") << 0;
        QTest::newRow("schema 1 with a number as evidence")
            << j("{'hero': {}, 'next_step': {}, 'validation_points': [{'evidence': [3]}]}") << 0;
        QTest::newRow("a text") << j("'report'") << 0;
        QTest::newRow("a list") << j("[]") << 0;
        QTest::newRow("null") << QByteArray("null") << 0;
    }
    void schemaMark()
    {
        QFETCH(QByteArray, report);
        QFETCH(int, schema);
        const QByteArray detail = j("{'attempt_id': 5, 'status': 'succeeded', 'report': ") + report + "}";
        const auto read = JdAnalysisAttemptDetailApiModel::fromJson(QJsonDocument::fromJson(detail).object());
        QCOMPARE(read.attemptId, 5);
        QCOMPARE(read.reportV2 != nullptr, schema == 2);
        QCOMPARE(read.report.has_value(), schema == 1);
    }

    // Schema 2 drops backticks and blanks (U+FEFF and the ideographic space too) and skips what it
    // cannot use, without ever failing.
    void schema2CleanUp()
    {
        const QJsonObject json = parse("{ "
            "'schema_version': 2, "
            "'conclusion': ' \ufeff重点是 `Kafka` 与\u3000', "
            "'role_name': ' `` ` ', "
            "'requirements': [{'level': '加分', 'text': '云原生'}, {'level': '必须', 'text': ' '}], "
            "'topics': ['t', 3, {'title': ' '}, {'title': '消息队列', 'why': 5, "
            "'questions': [{'text': '怎么保证不丢？'}, {'type': 'x'}], "
            "'evidence': ['plain', {'quote': ' 熟悉 `Kafka` '}, {'quote': ''}]}], "
            "'knowledge_checklist': [' 幂等 ', 4, '``'], "
            "'ask_employer': 'not a list'}");
        const auto report = jd_report::reportV2FromJson(json);
        QVERIFY(report);
        QCOMPARE(report->conclusion, QStringLiteral("重点是 Kafka 与"));
        QCOMPARE(report->roleName, QString());
        QCOMPARE(report->requirements, (QList<JdAnalysisRequirement>{{QStringLiteral("加分"), QStringLiteral("云原生")}}));
        QCOMPARE(report->topics.size(), 1);
        const JdAnalysisTopic &topic = report->topics.first();
        QCOMPARE(topic.title, QStringLiteral("消息队列"));
        QCOMPARE(topic.why, QString());
        QCOMPARE(topic.questions, (QList<JdAnalysisTopicQuestion>{{QStringLiteral("怎么保证不丢？"), QString()}}));
        QCOMPARE(topic.evidence, QStringList{QStringLiteral("熟悉 Kafka")});
        QCOMPARE(report->knowledgeChecklist, QStringList{QStringLiteral("幂等")});
        QVERIFY(report->askEmployer.isEmpty());
        QCOMPARE(report->displayTitle(), QStringLiteral("消息队列"));
    }

    // Schema 1 keeps its texts as they came, and writes back what it read.
    void schema1KeepsItsTexts()
    {
        const auto report = jd_report::reportFromJson(schema1());
        QVERIFY(report);
        QCOMPARE(report->hero.title, QStringLiteral(" `Go` 后端 "));
        QVERIFY(report->limits.isEmpty());
        QCOMPARE(jd_report::reportFromJsonStrict(jd_report::reportToJson(*report)), *report);
    }

    void displayTitle_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("topics");
        QTest::addColumn<QString>("conclusion");
        QTest::addColumn<QString>("title");
        const QString fortyFive = QStringLiteral("一二三四五六七八九十").repeated(4) + QStringLiteral("甲乙丙丁戊");
        QTest::newRow("role name") << "后端工程师" << QStringList{"主题"} << "结论" << "后端工程师";
        QTest::newRow("first topic") << "" << QStringList{"并发", "存储"} << "结论" << "并发";
        QTest::newRow("45 characters") << "" << QStringList{} << fortyFive << fortyFive.left(30);
        QTest::newRow("short") << "" << QStringList{} << "短结论" << "短结论";
        QTest::newRow("empty") << "" << QStringList{} << "" << "";
        // 29 single units, then an emoji of two: the 30th code point is the emoji, kept whole.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString units = QStringLiteral("a").repeated(29);
        QTest::newRow("emoji at the cut") << "" << QStringList{} << (units + emoji + emoji) << (units + emoji);
        QTest::newRow("emoji first") << "" << QStringList{} << (emoji.repeated(31)) << emoji.repeated(30);
    }
    void displayTitle()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, topics);
        QFETCH(QString, conclusion);
        QFETCH(QString, title);
        JdAnalysisReportV2 report;
        report.roleName = role;
        report.conclusion = conclusion;
        for (const QString &topic : topics) {
            report.topics.append(JdAnalysisTopic{topic, {}, {}, {}, {}});
        }
        QCOMPARE(report.displayTitle(), title);
    }

    // Lists compare in order.
    void listsCompareInOrder()
    {
        const JdAnalysisAttemptSummary a{1, JdAnalysisAttemptStatus::queued, QStringLiteral("a")};
        const JdAnalysisAttemptSummary b{2, JdAnalysisAttemptStatus::failed, QStringLiteral("b")};
        QVERIFY((JdAnalysisAttemptList{{a, b}, 1}) != (JdAnalysisAttemptList{{b, a}, 1}));
        QVERIFY((JdAnalysisAttemptList{{a, b}, 1}) == (JdAnalysisAttemptList{{a, b}, 1}));
    }
};

VQ_TEST_GUILESS_MAIN(TestJdAnalysisApiModels)
#include "tst_jd_analysis_api_models.moc"
