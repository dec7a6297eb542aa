#include "interview/domain/interview_answer_instruction.h"
#include "interview/domain/interview_copilot_message.h"
#include "interview/domain/interview_copilot_session_settings.h"
#include "interview/domain/interview_edge_node.h"
#include "interview/domain/interview_jd_attachment.h"
#include "interview/domain/interview_language_catalog.h"
#include "interview/domain/interview_model_tier.h"
#include "suite_main.h"
#include "utils/type_error.h"

#include <QJsonDocument>
#include <QTest>
#include <QUuid>

using namespace vq;

namespace {

InterviewModelTierRef modelTier(const QString &id, qint64 order = 0, bool isDefault = false)
{
    return std::make_shared<const InterviewModelTier>(InterviewModelTier{id, id, id, QString(), order, isDefault});
}

InterviewLanguageCatalog sampleCatalog()
{
    InterviewLanguageCatalog catalog;
    catalog.nodeId = QStringLiteral("main");
    catalog.defaultSource = QStringLiteral("zh-CN");
    catalog.sources = {
        {QStringLiteral("zh-CN"), QStringLiteral("中文"), {QStringLiteral("ja-JP"), QStringLiteral("en-US")}, QStringLiteral("en-US")},
        {QStringLiteral("en-US"), QStringLiteral("English"), {QStringLiteral("zh-CN")}, QString()},
        {QStringLiteral("fr-FR"), QStringLiteral("Français"), {QStringLiteral("de-DE")}, QString()},
    };
    catalog.targets = {
        {QStringLiteral("en-US"), QStringLiteral("English"), {}, {}},
        {QStringLiteral("zh-CN"), QStringLiteral("中文"), {}, {}},
        {QStringLiteral("ja-JP"), QStringLiteral("日本語"), {}, {}},
    };
    return catalog;
}

} // namespace

class TestInterviewModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newSessionSettingsHoldTheDefaults()
    {
        const InterviewCopilotSessionSettings settings;
        QCOMPARE(settings.mode, InterviewCopilotSessionMode::singleStream);
        QCOMPARE(settings.speechLanguageCode, QStringLiteral("zh-CN"));
        QVERIFY(settings.knowledgeBaseEnabled);
        QCOMPARE(settings.silenceTimeout, qint64(800));
        QVERIFY(!settings.resume && !settings.jdAttachment && !settings.modelTier && !settings.translateToCode
                && !settings.currentInterviewAnswerInstruction && !settings.selectedEdgeNodeId
                && !settings.selectedEdgeRegion);
        QVERIFY(settings.toString().startsWith(QStringLiteral("InterviewCopilotSessionSettings(resume: null, ")));
    }

    void copyWithKeepsSetsAndClears()
    {
        const InterviewModelTierRef quality = modelTier(QStringLiteral("quality"));
        const auto settings = InterviewCopilotSessionSettings().copyWith({
            .jdAttachment = InterviewJdAttachment{5, QStringLiteral("Backend")},
            .mode = InterviewCopilotSessionMode::doubleStream,
            .modelTier = quality,
            .translateToCode = QStringLiteral("en-US"),
            .selectedEdgeNodeId = QStringLiteral("sg-1"),
        });
        // Not naming a field keeps it.
        const auto kept = settings.copyWith({.speechLanguageCode = QStringLiteral("en-US")});
        QCOMPARE(kept.translateToCode, std::optional<QString>(QStringLiteral("en-US")));
        QCOMPARE(kept.modelTier, quality);
        QCOMPARE(kept.mode, InterviewCopilotSessionMode::doubleStream);
        QCOMPARE(kept.speechLanguageCode, QStringLiteral("en-US"));
        // Naming it as absent clears it.
        const auto cleared = settings.copyWith({.jdAttachment = absent, .modelTier = absent, .translateToCode = absent,
                                                .selectedEdgeNodeId = absent});
        QVERIFY(!cleared.translateToCode);
        QVERIFY(!cleared.jdAttachment);
        QVERIFY(!cleared.modelTier);
        QVERIFY(!cleared.selectedEdgeNodeId);
        QCOMPARE(cleared.mode, InterviewCopilotSessionMode::doubleStream);
    }

    void settingsCompareTiersByIdentity()
    {
        const InterviewModelTierRef a = modelTier(QStringLiteral("speed"));
        const InterviewModelTierRef b = modelTier(QStringLiteral("speed"));
        const auto withA = InterviewCopilotSessionSettings().copyWith({.modelTier = a});
        QVERIFY(withA != InterviewCopilotSessionSettings().copyWith({.modelTier = b}));
        QVERIFY(withA == InterviewCopilotSessionSettings().copyWith({.modelTier = a}));
        QCOMPARE(qHash(withA), qHash(InterviewCopilotSessionSettings().copyWith({.modelTier = a})));
        // Other fields compare by value.
        const InterviewAnswerInstruction prompt(QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("id-1"));
        QVERIFY(InterviewCopilotSessionSettings().copyWith({.currentInterviewAnswerInstruction = prompt})
                == InterviewCopilotSessionSettings().copyWith(
                    {.currentInterviewAnswerInstruction =
                         InterviewAnswerInstruction(QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("id-1"))}));
    }

    void answerInstructionIds_data()
    {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<QString>("expected"); // empty: a new UUID
        QTest::newRow("given") << std::optional<QString>(QStringLiteral("abc")) << QStringLiteral("abc");
        QTest::newRow("trimmed") << std::optional<QString>(QStringLiteral("  abc ")) << QStringLiteral("abc");
        QTest::newRow("blank") << std::optional<QString>(QStringLiteral("   ")) << QString();
        QTest::newRow("missing") << std::optional<QString>() << QString();
    }

    void answerInstructionIds()
    {
        QFETCH(std::optional<QString>, id);
        QFETCH(QString, expected);
        const InterviewAnswerInstruction instruction(QStringLiteral(" Name "), QStringLiteral(" Text "), id);
        if (expected.isEmpty()) {
            const QUuid uuid(instruction.id());
            QVERIFY(!uuid.isNull());
            QCOMPARE(uuid.version(), QUuid::Random);
            QVERIFY(InterviewAnswerInstruction(QStringLiteral("a"), QStringLiteral("b"), id).id() != instruction.id());
        } else {
            QCOMPARE(instruction.id(), expected);
        }
        // Name and description are kept as given until normalised.
        QCOMPARE(instruction.name(), QStringLiteral(" Name "));
        const auto normalized = instruction.normalized();
        QCOMPARE(normalized.name(), QStringLiteral("Name"));
        QCOMPARE(normalized.description(), QStringLiteral("Text"));
        QCOMPARE(normalized.id(), instruction.id());
    }

    void answerInstructionCopyAppliesTheIdRulesAgain()
    {
        const InterviewAnswerInstruction instruction(QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("x"));
        QCOMPARE(instruction.copyWith(QStringLiteral(" y ")).id(), QStringLiteral("y"));
        QCOMPARE(instruction.copyWith(std::nullopt, QStringLiteral("m")).id(), QStringLiteral("x"));
        QVERIFY(instruction.copyWith(QStringLiteral(" ")).id() != QStringLiteral("x"));
        QCOMPARE(instruction.toString(), QStringLiteral("InterviewAnswerInstruction(id: x, name: n, description: d)"));
        QCOMPARE(InterviewAnswerInstructionValidationException(InterviewAnswerInstructionValidationFailure::duplicateId)
                     .toString(),
                 QStringLiteral("InterviewAnswerInstructionValidationException(duplicateId)"));
    }

    void messageJsonRoundTripAndStrictReading()
    {
        const InterviewCopilotMessage message{"1", "Q", "A", "S", "M", "ST", "QT"};
        // The seven keys in field order (a QJsonObject would sort them).
        QCOMPARE(message.toJson(), QByteArray("{\"id\":\"1\",\"question\":\"Q\",\"answer\":\"A\",\"sound\":\"S\",\"microphone\":\"M\","
                                              "\"sound_translation\":\"ST\",\"question_translation\":\"QT\"}"));
        const QJsonObject json = QJsonDocument::fromJson(message.toJson()).object();
        QCOMPARE(InterviewCopilotMessage::fromJson(json), message);
        QCOMPARE(message.copyWith({.answer = QStringLiteral("B")}).answer, QStringLiteral("B"));
        QCOMPARE(message.toString(), QStringLiteral("InterviewCopilotMessage(id: 1, question: Q, answer: A, sound: S, "
                                                    "microphone: M, soundTranslation: ST, questionTranslation: QT)"));
        QJsonObject missing = json;
        missing.remove(QStringLiteral("sound_translation"));
        QVERIFY_THROWS_EXCEPTION(TypeError, (void)InterviewCopilotMessage::fromJson(missing));
        QJsonObject mistyped = json;
        mistyped.insert(QStringLiteral("answer"), 3);
        QVERIFY_THROWS_EXCEPTION(TypeError, (void)InterviewCopilotMessage::fromJson(mistyped));
    }

    void catalogAllowsAndTargets()
    {
        const InterviewLanguageCatalog catalog = sampleCatalog();
        QVERIFY(catalog.allows(QStringLiteral("zh-CN"), std::nullopt));
        QVERIFY(catalog.allows(QStringLiteral("zh-CN"), QStringLiteral("ja-JP")));
        QVERIFY(!catalog.allows(QStringLiteral("en-US"), QStringLiteral("ja-JP")));
        QVERIFY(!catalog.allows(QStringLiteral("ko-KR"), std::nullopt));
        // In the source's order, only targets the catalog lists.
        const auto targets = catalog.targetsFor(QStringLiteral("zh-CN"));
        QCOMPARE(targets.size(), 2);
        QCOMPARE(targets[0].code, QStringLiteral("ja-JP"));
        QCOMPARE(targets[1].code, QStringLiteral("en-US"));
        QVERIFY(catalog.targetsFor(QStringLiteral("fr-FR")).isEmpty());
        QVERIFY(catalog.targetsFor(QStringLiteral("ko-KR")).isEmpty());
    }

    void fallbackCatalogFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("defaultSource");
        QTest::addColumn<QString>("firstLabel");
        QTest::newRow("zh-CN") << "zh-CN" << "zh-CN" << "中文";
        QTest::newRow("en-US") << "en-US" << "en-US" << "Chinese";
    }

    void fallbackCatalogFollowsTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, defaultSource);
        QFETCH(QString, firstLabel);
        const auto catalog = InterviewLanguageCatalog::fallback(locale, QStringLiteral("edge-1"));
        QCOMPARE(catalog.nodeId, QStringLiteral("edge-1"));
        QCOMPARE(catalog.defaultSource, defaultSource);
        QCOMPARE(catalog.sources.size(), 2);
        QCOMPARE(catalog.sources[0].label, firstLabel);
        QCOMPARE(catalog.sources[1].label, QStringLiteral("English (US)"));
        QVERIFY(catalog.targets.isEmpty());
        QVERIFY(!catalog.allows(QStringLiteral("zh-CN"), QStringLiteral("en-US")));
    }

    void rejectionReasonsAndText()
    {
        QVERIFY(isInterviewLanguageRejectionReason(QStringLiteral("unsupported_translation_pair")));
        QVERIFY(isInterviewLanguageRejectionReason(QStringLiteral("language_route_unavailable")));
        QVERIFY(!isInterviewLanguageRejectionReason(QStringLiteral("asr_provider_failed")));
        QCOMPARE(InterviewLanguageRejectedException(QStringLiteral("x")).toString(),
                 QStringLiteral("面试语言或翻译组合已不可用，请确认语言设置。"));
    }

    void defaultTierChoice_data()
    {
        QTest::addColumn<QString>("defaultId");
        QTest::addColumn<QList<bool>>("marked");
        QTest::addColumn<QString>("expected");
        // Tiers in catalog order: "fast", "speed", "deep".
        QTest::newRow("the named default") << "speed" << QList<bool>{true, false, false} << "speed";
        QTest::newRow("named tier missing: the marked one") << "gone" << QList<bool>{false, false, true} << "deep";
        QTest::newRow("nothing marked: the first") << "gone" << QList<bool>{false, false, false} << "fast";
    }

    void defaultTierChoice()
    {
        QFETCH(QString, defaultId);
        QFETCH(QList<bool>, marked);
        QFETCH(QString, expected);
        InterviewModelTierCatalog catalog;
        catalog.defaultTierId = defaultId;
        const QStringList ids{QStringLiteral("fast"), QStringLiteral("speed"), QStringLiteral("deep")};
        for (int i = 0; i < ids.size(); ++i) {
            catalog.tiers.append(modelTier(ids[i], i, marked[i]));
        }
        QCOMPARE(catalog.defaultTier()->id, expected);
        QCOMPARE(catalog.tierForId(std::nullopt)->id, expected);
        QCOMPARE(catalog.tierForId(QString())->id, expected);
        QCOMPARE(catalog.tierForId(QStringLiteral("no-longer-offered"))->id, expected);
        QCOMPARE(catalog.tierForId(QStringLiteral("deep")), catalog.tiers[2]);
    }

    void emptyTierCatalogHasNoDefault()
    {
        const InterviewModelTierCatalog catalog{QStringLiteral("speed"), {}};
        QVERIFY(!catalog.defaultTier());
        QVERIFY(!catalog.tierForId(QStringLiteral("speed")));
    }

    void edgeLatencyUnreachable()
    {
        QVERIFY((InterviewEdgeLatency{InterviewEdgeLatencyPhase::measured, std::nullopt}).isUnreachable());
        QVERIFY(!(InterviewEdgeLatency{InterviewEdgeLatencyPhase::measured, 42}).isUnreachable());
        QVERIFY(!(InterviewEdgeLatency{InterviewEdgeLatencyPhase::measuring, std::nullopt}).isUnreachable());
        QVERIFY(!(InterviewEdgeLatency{InterviewEdgeLatencyPhase::idle, std::nullopt}).isUnreachable());
        QCOMPARE(toText(InterviewEdgeLatencyPhase::measuring), QStringLiteral("InterviewEdgeLatencyPhase.measuring"));
    }
};

VQ_TEST_GUILESS_MAIN(TestInterviewModels)
#include "tst_interview_models.moc"
