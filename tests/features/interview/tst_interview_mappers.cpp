#include "interview/data/interview_mappers.h"
#include "suite_main.h"
#include "utils/exceptions.h"

#include <QJsonDocument>
#include <QTest>

using namespace vq;

namespace {

InterviewModelTierApiModel tier(const QString &id, qint64 order, bool enabled = true, bool isDefault = false)
{
    InterviewModelTierApiModel model;
    model.id = id;
    model.label = id;
    model.shortLabel = id;
    model.order = order;
    model.enabled = enabled;
    model.isDefault = isDefault;
    return model;
}

QStringList tierIds(const InterviewModelTierCatalog &catalog)
{
    QStringList out;
    for (const auto &t : catalog.tiers) {
        out.append(t->id);
    }
    return out;
}

ThreadApiModel summary(std::optional<qint64> id, std::optional<qint64> resumeId, std::optional<qint64> legacyId)
{
    ThreadApiModel model;
    model.id = id;
    model.resumeId = resumeId;
    model.legacyThreadId = legacyId;
    model.title = QStringLiteral("CV");
    model.updateAt = 1700000000000;
    return model;
}

} // namespace

class TestInterviewMappers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tiersAreFilteredAndSortedStably()
    {
        InterviewModelTiersResponseApiModel reply;
        reply.tiers = {tier("speed", 2), tier("other", 1), tier("off", 0, false), tier("", 0), tier("late", 2),
                       tier("early", -1)};
        const auto catalog = toDomain(reply);
        // Disabled and id-less tiers are never listed; equal orders keep the reply's order.
        QCOMPARE(tierIds(catalog), (QStringList{"early", "other", "speed", "late"}));
        QCOMPARE(catalog.defaultTierId, QStringLiteral("speed"));
        QCOMPARE(catalog.defaultTier()->id, QStringLiteral("speed"));
    }

    void defaultTierWhenTheNamedOneIsNotOffered()
    {
        InterviewModelTiersResponseApiModel reply;
        reply.defaultTier = QStringLiteral("retired");
        reply.tiers = {tier("b", 5), tier("a", 1), tier("c", 9, true, true)};
        QCOMPARE(toDomain(reply).defaultTier()->id, QStringLiteral("c"));
        reply.tiers = {tier("b", 5), tier("a", 1)};
        // Nothing marked: the lowest order comes first.
        QCOMPARE(toDomain(reply).defaultTier()->id, QStringLiteral("a"));
    }

    void resumeIdFallback_data()
    {
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::addColumn<std::optional<qint64>>("resumeId");
        QTest::addColumn<std::optional<qint64>>("legacyId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("resume_id wins") << std::optional<qint64>(7) << std::optional<qint64>(12)
                                        << std::optional<qint64>(31) << "12";
        QTest::newRow("then id") << std::optional<qint64>(7) << std::optional<qint64>() << std::optional<qint64>(31)
                                 << "7";
        QTest::newRow("then legacy_thread_id") << std::optional<qint64>() << std::optional<qint64>()
                                               << std::optional<qint64>(31) << "31";
        QTest::newRow("zero is an id") << std::optional<qint64>() << std::optional<qint64>(0)
                                       << std::optional<qint64>(31) << "0";
    }

    void resumeIdFallback()
    {
        QFETCH(std::optional<qint64>, id);
        QFETCH(std::optional<qint64>, resumeId);
        QFETCH(std::optional<qint64>, legacyId);
        QFETCH(QString, expected);
        QCOMPARE(toResumeDomain(summary(id, resumeId, legacyId)).id, expected);
    }

    void legacyIdGivenAsText()
    {
        const auto model = ThreadApiModel::fromJson(
            QJsonDocument::fromJson("{\"legacy_thread_id\": \"31\", \"title\": \"t\", \"update_at\": 1}").object());
        QCOMPARE(toResumeDomain(model).id, QStringLiteral("31"));
    }

    void summaryWithoutIdFailsItsPage()
    {
        try {
            (void)toResumeDomain(summary(std::nullopt, std::nullopt, std::nullopt));
            QFAIL("a summary without id was mapped");
        } catch (const FormatException &e) {
            QCOMPARE(e.message(), QStringLiteral("Resume response is missing id"));
        }
        ListResumesResponseApiModel page;
        page.totalPages = 2;
        page.resumes = {summary(1, std::nullopt, std::nullopt), summary(std::nullopt, std::nullopt, std::nullopt)};
        QVERIFY_THROWS_EXCEPTION(FormatException, toDomain(page));
    }

    void summaryTimes_data()
    {
        QTest::addColumn<std::optional<qint64>>("contextDtime");
        QTest::addColumn<bool>("present");
        QTest::newRow("absent") << std::optional<qint64>() << false;
        QTest::newRow("zero") << std::optional<qint64>(0) << false;
        QTest::newRow("negative") << std::optional<qint64>(-5) << false;
        QTest::newRow("one") << std::optional<qint64>(1) << true;
    }

    void summaryTimes()
    {
        QFETCH(std::optional<qint64>, contextDtime);
        QFETCH(bool, present);
        ThreadApiModel model = summary(1, std::nullopt, std::nullopt);
        model.contextDtime = contextDtime;
        const Thread thread = toResumeDomain(model);
        QCOMPARE(thread.updatedAt.toMSecsSinceEpoch(), qint64(1700000000000));
        QCOMPARE(thread.updatedAt.timeSpec(), Qt::LocalTime);
        QCOMPARE(thread.contextDtime.has_value(), present);
        if (present) {
            QCOMPARE(thread.contextDtime->toMSecsSinceEpoch(), *contextDtime);
        }
    }

    void inSessionSettingsEncoding_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("tier");
        QTest::addColumn<std::optional<bool>>("knowledgeBase");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("expected");
        QTest::newRow("model tier")
            << "" << "quality" << std::optional<bool>() << ""
            << "{\"question\":\"\",\"cut\":\"\",\"model_tier\":\"quality\",\"knowledge_base\":null,\"answer_instruction\":\"\"}";
        QTest::newRow("knowledge base off")
            << "" << "" << std::optional<bool>(false) << ""
            << "{\"question\":\"\",\"cut\":\"\",\"model_tier\":\"\",\"knowledge_base\":false,\"answer_instruction\":\"\"}";
        QTest::newRow("typed question with quotes")
            << "What is \"CAP\"?" << "" << std::optional<bool>() << ""
            << "{\"question\":\"What is \\\"CAP\\\"?\",\"cut\":\"\",\"model_tier\":\"\",\"knowledge_base\":null,\"answer_instruction\":\"\"}";
        QTest::newRow("answer prompt")
            << "" << "" << std::optional<bool>() << "简洁回答"
            << "{\"question\":\"\",\"cut\":\"\",\"model_tier\":\"\",\"knowledge_base\":null,\"answer_instruction\":\"简洁回答\"}";
    }

    void inSessionSettingsEncoding()
    {
        QFETCH(QString, question);
        QFETCH(QString, tier);
        QFETCH(std::optional<bool>, knowledgeBase);
        QFETCH(QString, instruction);
        QFETCH(QString, expected);
        // `cut` never travels, whatever the record holds.
        const InterviewCopilotInSessionSettings settings{question, QStringLiteral("cut me"), tier, knowledgeBase,
                                                         instruction};
        QCOMPARE(encodeInterviewCopilotInSessionSettings(settings), expected);
        QVERIFY(toApi(settings).toString().startsWith(QStringLiteral("InterviewCopilotInSessionSettingsApiModel(question: ")));
    }

    void sessionSettingsToWire()
    {
        const auto tierRef = std::make_shared<const InterviewModelTier>(InterviewModelTier{QStringLiteral("speed")});
        const InterviewCopilotSessionSettings settings = InterviewCopilotSessionSettings().copyWith({
            .resume = Thread{QStringLiteral("12"), QStringLiteral("CV"), {}, {}, {}},
            .jdAttachment = InterviewJdAttachment{77, QStringLiteral("Backend")},
            .mode = InterviewCopilotSessionMode::doubleStream,
            .modelTier = tierRef,
            .knowledgeBaseEnabled = false,
            .silenceTimeout = 1200,
            .translateToCode = QStringLiteral("en-US"),
            .selectedEdgeNodeId = QStringLiteral("sg-1"),
        });
        const auto wire = toApi(settings);
        const QStringList keys = [&] {
            QStringList out;
            for (const auto &member : wire.members()) {
                out.append(member.first);
            }
            return out;
        }();
        QCOMPARE(keys, (QStringList{"resume_id", "type", "mode", "model_tier", "silenceTimeout", "knowledgeBase",
                                    "translateTo", "jd_attempt_id", "edge_node_id"}));
        const QJsonObject json = wire.toJson();
        QCOMPARE(json.value(QStringLiteral("mode")).toString(), QStringLiteral("doubleStream"));
        QCOMPARE(json.value(QStringLiteral("knowledgeBase")), QJsonValue(QStringLiteral("false")));
        QCOMPARE(json.value(QStringLiteral("silenceTimeout")), QJsonValue(QStringLiteral("1200")));
        QCOMPARE(json.value(QStringLiteral("jd_attempt_id")).toInteger(), qint64(77));

        try {
            (void)toApi(InterviewCopilotSessionSettings());
            QFAIL("settings without a tier were mapped");
        } catch (const StateException &e) {
            QCOMPARE(e.message(), QStringLiteral("Interview model tier has not been loaded"));
        }
    }

    void catalogToDomainDropsTheRevision()
    {
        InterviewLanguagesApiModel model;
        model.nodeId = QStringLiteral("sg-1");
        model.revision = QStringLiteral("r9");
        model.defaultSource = QStringLiteral("en-US");
        model.sources = {{QStringLiteral("en-US"), QStringLiteral("English"), {QStringLiteral("zh-CN")}, QString()}};
        model.targets = {{QStringLiteral("zh-CN"), QStringLiteral("中文"), {}, {}}};
        const auto catalog = toDomain(model);
        QCOMPARE(catalog.nodeId, QStringLiteral("sg-1"));
        QCOMPARE(catalog.sources.first().translationTargets, QStringList{"zh-CN"});
        QVERIFY(catalog.allows(QStringLiteral("en-US"), QStringLiteral("zh-CN")));
    }

    void edgeNodesAndHotwordsKeepTheReplyOrder()
    {
        InterviewEdgeNodesResponseApiModel nodes;
        nodes.nodes = {InterviewEdgeNodeApiModel::fromJson({{"id", "b"}, {"region", "r2"}, {"ready", true}}),
                       InterviewEdgeNodeApiModel::fromJson({{"id", "a"}, {"region", "r1"}})};
        const auto domain = toDomain(nodes);
        QCOMPARE(domain.size(), 2);
        QCOMPARE(domain[0].id, QStringLiteral("b"));
        QVERIFY(domain[0].ready);
        QCOMPARE(domain[1].region, QStringLiteral("r1"));

        InterviewHotwordGenerationResponseApiModel generated;
        generated.items = {{1, QStringLiteral("Kafka")}, {0, QStringLiteral("Redis")}};
        QCOMPARE(toDomain(generated).items,
                 (QList<InterviewHotword>{{QStringLiteral("Kafka")}, {QStringLiteral("Redis")}}));
    }
};

VQ_TEST_GUILESS_MAIN(TestInterviewMappers)
#include "tst_interview_mappers.moc"
