#include "interview/api/interview_edge_nodes_api_model.h"
#include "interview/api/interview_hotwords_api_model.h"
#include "interview/api/interview_json.h"
#include "interview/api/interview_languages_api_model.h"
#include "interview/api/interview_model_tiers_api_model.h"
#include "interview/api/interview_thread_api_model.h"
#include "suite_main.h"
#include "utils/exceptions.h"
#include "utils/type_error.h"

#include <QJsonDocument>
#include <QTest>

using namespace vq;
namespace ij = vq::interview_json;

namespace {

QJsonValue json(const char *text)
{
    const QByteArray wrapped = QByteArray("[") + text + "]";
    return QJsonDocument::fromJson(wrapped).array().at(0);
}

// A valid catalog; rows patch it with `replace`, a JSON object merged over the top level.
QJsonObject catalog()
{
    return json("{\n"
"        \"node_id\": \"main\", \"revision\": \"r1\", \"default_source\": \"zh-CN\",\n"
"        \"sources\": [\n"
"            {\"code\": \"zh-CN\", \"label\": \"中文\", \"translation_targets\": [\"en-US\"], \"recommended_translation_target\": \"en-US\"},\n"
"            {\"code\": \"en-US\", \"label\": \"English\", \"translation_targets\": [], \"recommended_translation_target\": \"\"}\n"
"        ],\n"
"        \"targets\": [{\"code\": \"en-US\", \"label\": \"English\", \"translation_targets\": [\"x\"]}]\n"
"    }").toObject();
}

} // namespace

class TestInterviewApiModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lenientIntegers_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("integer") << "42" << std::optional<qint64>(42);
        QTest::newRow("fraction truncated") << "41.9" << std::optional<qint64>(41);
        QTest::newRow("negative fraction truncated") << "-41.9" << std::optional<qint64>(-41);
        QTest::newRow("text") << "\" 17 \"" << std::optional<qint64>(17);
        QTest::newRow("text not a number") << "\"x1\"" << std::optional<qint64>();
        QTest::newRow("null") << "null" << std::optional<qint64>();
        QTest::newRow("boolean") << "true" << std::optional<qint64>();
        QTest::newRow("too large") << "1e300" << std::optional<qint64>();
    }

    void lenientIntegers()
    {
        QFETCH(QString, value);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(ij::nullableIntFromJson(json(value.toUtf8().constData())), expected);
        QCOMPARE(ij::intFromJson(json(value.toUtf8().constData())), expected.value_or(0));
    }

    void lenientTexts()
    {
        QCOMPARE(ij::stringOrEmpty(QJsonValue()), QString());
        QCOMPARE(ij::stringOrEmpty(json("12")), QStringLiteral("12"));
        QCOMPARE(ij::stringOrEmpty(json("false")), QStringLiteral("false"));
        QCOMPARE(ij::nullableString(json("\"  \"")), std::nullopt);
        QCOMPARE(ij::nullableString(json("\" a \"")), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(ij::stringList(json("[\"a\", 1, null]")), (QStringList{"a", "1", ""}));
        QCOMPARE(ij::stringList(json("\"a\"")), QStringList());
        const auto map = ij::stringMap(json("{\"a\": \"x\", \"b\": null, \"c\": 2}"));
        QCOMPARE(map.value(QStringLiteral("a")), QStringLiteral("x"));
        QCOMPARE(map.value(QStringLiteral("b")), QString());
        QCOMPARE(map.value(QStringLiteral("c")), QStringLiteral("2"));
        QVERIFY(ij::stringMap(json("[1]")).isEmpty());
    }

    // The parser stores 12.0 as the integer 12; only the text tells the literal had a fraction.
    void nonIntegerLiteralsAreFoundInTheText()
    {
        const QByteArray text = "{\"a\": 12.0, \"b\": 12, \"c\": {\"a\": 1.5}, \"d\": \"1.5\", \"e\": 1e3, \"f\": [2.5], \"g\": -0.0}";
        QVERIFY(ij::isInteger(QJsonDocument::fromJson(text).object().value(QStringLiteral("a"))));
        QCOMPARE(ij::nonIntegerNumberMembers(text), (QSet<QString>{"a", "e", "g"}));
        // A repeated key: the last value decides.
        QCOMPARE(ij::nonIntegerNumberMembers("{\"a\": 1.0, \"a\": 2}"), QSet<QString>());
        const QByteArray escapedKey = "{\"k\\\"ey\": 1.0}";
        QCOMPARE(ij::nonIntegerNumberMembers(escapedKey), (QSet<QString>{"k\"ey"}));
        QCOMPARE(ij::nonIntegerNumberMembers("[1.0]"), QSet<QString>());
    }

    void orderedObjectKeepsItsKeyOrder()
    {
        const QByteArray text = ij::OrderedObject()
                                    .add(QStringLiteral("z"), 1)
                                    .add(QStringLiteral("a"), QStringLiteral("\"q\""))
                                    .add(QStringLiteral("m"), QJsonValue())
                                    .toJson();
        QCOMPARE(text, QByteArray("{\"z\":1,\"a\":\"\\\"q\\\"\",\"m\":null}"));
    }

    void languageCatalogReads()
    {
        const auto model = InterviewLanguagesApiModel::fromJson(catalog());
        QCOMPARE(model.nodeId, QStringLiteral("main"));
        QCOMPARE(model.sources.size(), 2);
        QCOMPARE(model.sources[0].translationTargets, QStringList{"en-US"});
        // Targets never carry translation targets.
        QVERIFY(model.targets[0].translationTargets.isEmpty());
        // The cache form reads back to the same model, keys in their fixed order.
        const QByteArray cached = model.toJson();
        QVERIFY(cached.startsWith("{\"node_id\":\"main\",\"revision\":\"r1\",\"default_source\":\"zh-CN\",\"sources\":[{\"code\":\"zh-CN\",\"label\":"));
        QVERIFY(cached.contains("\"targets\":[{\"code\":\"en-US\",\"label\":\"English\"}]"));
        QCOMPARE(InterviewLanguagesApiModel::fromJson(QJsonDocument::fromJson(cached).object()), model);
    }

    void languageCatalogViolations_data()
    {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<QString>("message");
        QTest::newRow("node id blank") << "{\"node_id\": \"\"}" << "invalid node_id";
        QTest::newRow("node id padded") << "{\"node_id\": \" main\"}" << "invalid node_id";
        QTest::newRow("revision missing") << "{\"revision\": null}" << "invalid revision";
        QTest::newRow("default source padded") << "{\"default_source\": \"zh-CN \"}" << "invalid default_source";
        QTest::newRow("sources not a list") << "{\"sources\": {}}" << "sources must be an array";
        QTest::newRow("target entry not an object") << "{\"targets\": [\"en-US\"]}" << "targets entry must be an object";
        QTest::newRow("duplicate target code")
            << "{\"targets\": [{\"code\":\"en-US\",\"label\":\"E\"},{\"code\":\"en-US\",\"label\":\"F\"}]}" << "duplicate targets code";
        QTest::newRow("label missing")
            << "{\"targets\": [{\"code\":\"en-US\"}]}" << "invalid label";
        QTest::newRow("translation targets not a list")
            << "{\"sources\": [{\"code\":\"zh-CN\",\"label\":\"中\",\"translation_targets\":\"en-US\",\"recommended_translation_target\":\"\"}]}"
            << "invalid translation targets";
        QTest::newRow("duplicate translation target")
            << "{\"sources\": [{\"code\":\"zh-CN\",\"label\":\"中\",\"translation_targets\":[\"en-US\",\"en-US\"],\"recommended_translation_target\":\"\"}]}"
            << "duplicate translation target";
        QTest::newRow("recommendation missing")
            << "{\"sources\": [{\"code\":\"zh-CN\",\"label\":\"中\",\"translation_targets\":[]}]}"
            << "invalid recommended_translation_target";
        QTest::newRow("default source absent") << "{\"default_source\": \"ja-JP\"}" << "default source is absent";
        QTest::newRow("empty catalog with a default")
            << "{\"sources\": [], \"targets\": [], \"default_source\": \"zh-CN\"}" << "invalid empty catalog";
        QTest::newRow("empty catalog with targets")
            << "{\"sources\": [], \"default_source\": \"\"}" << "invalid empty catalog";
        QTest::newRow("own code as target")
            << "{\"sources\": [{\"code\":\"zh-CN\",\"label\":\"中\",\"translation_targets\":[\"zh-CN\"],\"recommended_translation_target\":\"\"}], \"targets\":[{\"code\":\"zh-CN\",\"label\":\"中\"}]}"
            << "invalid translation target reference";
        QTest::newRow("target not listed")
            << "{\"sources\": [{\"code\":\"zh-CN\",\"label\":\"中\",\"translation_targets\":[\"ja-JP\"],\"recommended_translation_target\":\"\"}]}"
            << "invalid translation target reference";
        QTest::newRow("recommendation not among targets")
            << "{\"sources\": [{\"code\":\"zh-CN\",\"label\":\"中\",\"translation_targets\":[],\"recommended_translation_target\":\"en-US\"}]}"
            << "invalid translation target reference";
    }

    void languageCatalogViolations()
    {
        QFETCH(QString, patch);
        QFETCH(QString, message);
        QJsonObject object = catalog();
        const QJsonObject changes = QJsonDocument::fromJson(patch.toUtf8()).object();
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            object.insert(it.key(), it.value());
        }
        try {
            (void)InterviewLanguagesApiModel::fromJson(object);
            QFAIL("a catalog that breaks the rules was accepted");
        } catch (const FormatException &e) {
            QCOMPARE(e.message(), message);
        }
    }

    void emptyCatalogIsValid()
    {
        const auto model = InterviewLanguagesApiModel::fromJson(
            json("{\"node_id\":\"main\",\"revision\":\"r\",\"default_source\":\"\",\"sources\":[],\"targets\":[]}").toObject());
        QVERIFY(model.sources.isEmpty());
        try {
            (void)InterviewLanguagesApiModel::fromData(json("[]"));
            QFAIL("a list was accepted as catalog");
        } catch (const FormatException &e) {
            QCOMPARE(e.message(), QStringLiteral("language catalog must be an object"));
        }
    }

    void modelTiersReadWithDefaults()
    {
        const auto model = InterviewModelTiersResponseApiModel::fromData(json("{\n"
"            \"tiers\": [{\"id\": \"speed\"}, 3, {\"id\": \"deep\", \"label\": \"Deep\", \"order\": 2.7, \"enabled\": false,\n"
"                       \"is_default\": true, \"description\": null, \"short_label\": null}]\n"
"        }"));
        QCOMPARE(model.defaultTier, QStringLiteral("speed"));
        QCOMPARE(model.tiers.size(), 2);
        QCOMPARE(model.tiers[0].label, QStringLiteral("speed"));
        QCOMPARE(model.tiers[0].shortLabel, QStringLiteral("speed"));
        QVERIFY(model.tiers[0].enabled);
        QCOMPARE(model.tiers[1].shortLabel, QStringLiteral("Deep"));
        QCOMPARE(model.tiers[1].order, qint64(2));
        QVERIFY(!model.tiers[1].enabled);
        QVERIFY(InterviewModelTiersResponseApiModel::fromData(json("{\"tiers\": \"none\"}")).tiers.isEmpty());
    }

    void modelTierOfAnotherTypeIsATypeError_data()
    {
        QTest::addColumn<QString>("data");
        QTest::newRow("enabled as text") << "{\"tiers\": [{\"id\": \"a\", \"enabled\": \"true\"}]}";
        QTest::newRow("order as text") << "{\"tiers\": [{\"id\": \"a\", \"order\": \"1\"}]}";
        QTest::newRow("id as number") << "{\"tiers\": [{\"id\": 1}]}";
        QTest::newRow("default tier as number") << "{\"default_tier\": 1}";
        QTest::newRow("data not an object") << "[]";
    }

    void modelTierOfAnotherTypeIsATypeError()
    {
        QFETCH(QString, data);
        QVERIFY_THROWS_EXCEPTION(TypeError, (void)InterviewModelTiersResponseApiModel::fromData(json(data.toUtf8().constData())));
    }

    void edgeNodesReadLeniently()
    {
        const auto model = InterviewEdgeNodesResponseApiModel::fromData(json("{\"nodes\": [\n"
"            {\"id\": \"sg-1\", \"region\": \"sg\", \"ping_url\": \"https://sg/ping\", \"healthy\": \"true\", \"alive\": true,\n"
"             \"ready\": 1, \"readiness_checked\": true, \"last_checked_at_ms\": \"1700\", \"error\": \"  \"},\n"
"            \"skip\",\n"
"            {\"id\": 7}\n"
"        ]}"));
        QCOMPARE(model.nodes.size(), 2);
        const auto &node = model.nodes[0];
        QVERIFY(!node.healthy); // the text "true" is not true
        QVERIFY(node.alive);
        QVERIFY(!node.ready);
        QVERIFY(node.readinessChecked);
        QCOMPARE(node.lastCheckedAtMs, std::optional<qint64>(1700));
        QCOMPARE(node.error, std::nullopt);
        QCOMPARE(model.nodes[1].id, QStringLiteral("7"));
        QCOMPARE(model.nodes[1].status, QStringLiteral("unknown"));
        QVERIFY(InterviewEdgeNodesResponseApiModel::fromData(json("{\"nodes\": null}")).nodes.isEmpty());
        QVERIFY_THROWS_EXCEPTION(TypeError, (void)InterviewEdgeNodesResponseApiModel::fromData(json("null")));
    }

    void hotwordsReadLeniently()
    {
        const auto list = InterviewHotwordsResponseApiModel::fromData(
            json("{\"term_count\": \"2\", \"items\": [{\"id\": 1, \"text\": \"Kafka\"}, {\"text\": null}, 5]}"));
        QCOMPARE(list.termCount, qint64(2));
        QCOMPARE(list.items.size(), 2);
        QCOMPARE(list.items[0].text, QStringLiteral("Kafka"));
        QCOMPARE(list.items[1].text, QString());
        const auto generated = InterviewHotwordGenerationResponseApiModel::fromData(
            json("{\"added_count\": 1, \"items\": [{\"text\": \"gRPC\"}]}"));
        QCOMPARE(generated.addedCount, qint64(1));
        QCOMPARE(generated.skippedCount, qint64(0));
        QCOMPARE(generated.items.first().text, QStringLiteral("gRPC"));
    }

    void resumeSummaryReadsStrictly()
    {
        const auto model = ThreadApiModel::fromData(json(
            "{\"id\": 7, \"resume_id\": \"12\", \"legacy_thread_id\": true, \"title\": \"CV\", \"update_at\": 1700000000000.0,\n"
"                \"context_dtime\": null, \"resume\": {\"personal_info\": {\"name\": \"Li\"}}}"));
        QCOMPARE(model.id, std::optional<qint64>(7));
        QCOMPARE(model.resumeId, std::optional<qint64>(12));
        QCOMPARE(model.legacyThreadId, std::nullopt);
        QCOMPARE(model.updateAt, qint64(1700000000000));
        QCOMPARE(model.contextDtime, std::nullopt);
        QVERIFY(model.resume.has_value());
        QCOMPARE(model.resume->personalInfo.name, QStringLiteral("Li"));
        QVERIFY(model.toString().startsWith(QStringLiteral("ThreadApiModel(id: 7, resumeId: 12")));
        QCOMPARE(ThreadApiModel::fromJson(model.toJson()), model);
    }

    void resumeSummaryTypeErrors_data()
    {
        QTest::addColumn<QString>("data");
        QTest::newRow("title missing") << "{\"id\": 1, \"update_at\": 1}";
        QTest::newRow("title a number") << "{\"id\": 1, \"title\": 5, \"update_at\": 1}";
        QTest::newRow("update_at text") << "{\"id\": 1, \"title\": \"t\", \"update_at\": \"1\"}";
        QTest::newRow("context_dtime text") << "{\"id\": 1, \"title\": \"t\", \"update_at\": 1, \"context_dtime\": \"x\"}";
        QTest::newRow("not an object") << "\"t\"";
    }

    void resumeSummaryTypeErrors()
    {
        QFETCH(QString, data);
        QVERIFY_THROWS_EXCEPTION(TypeError, (void)ThreadApiModel::fromData(json(data.toUtf8().constData())));
    }

    void resumePageRequiresItsFields()
    {
        const auto page = ListResumesResponseApiModel::fromData(
            json("{\"total_pages\": 3.0, \"resumes\": [{\"id\": 1, \"title\": \"a\", \"update_at\": 5}]}"));
        QCOMPARE(page.totalPages, 3);
        QCOMPARE(page.resumes.size(), 1);
        QVERIFY_THROWS_EXCEPTION(TypeError, (void)ListResumesResponseApiModel::fromData(json("{\"resumes\": []}")));
        QVERIFY_THROWS_EXCEPTION(TypeError, (void)ListResumesResponseApiModel::fromData(json("{\"total_pages\": 1}")));
        // No pages at all is a list; fewer than none is a malformed reply.
        QCOMPARE(ListResumesResponseApiModel::fromData(json("{\"total_pages\": 0, \"resumes\": []}")).totalPages, 0);
        QCOMPARE(ListResumesResponseApiModel::fromData(json("{\"total_pages\": -0.5, \"resumes\": []}")).totalPages, 0);
        QVERIFY_THROWS_EXCEPTION(TypeError, (void)ListResumesResponseApiModel::fromData(json("{\"total_pages\": -2, \"resumes\": []}")));
    }
};

VQ_TEST_GUILESS_MAIN(TestInterviewApiModels)
#include "tst_interview_api_models.moc"
