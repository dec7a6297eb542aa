#include "copilot/settings/copilot_settings_bridge.h"
#include "copilot/settings/copilot_settings_rules.h"
#include "suite_main.h"

#include <QTest>

using namespace vq;
using namespace vq::copilot_settings;

class TestCopilotSettingsRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hotwordTermsSplitTrimAndDropRepeats_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("terms");
        QTest::newRow("mixed separators") << QStringLiteral("GraphQL,graphql；Kubernetes\n\n  k8s  ")
                                          << QStringList{QStringLiteral("GraphQL"), QStringLiteral("Kubernetes"), QStringLiteral("k8s")};
        QTest::newRow("runs of separators") << QStringLiteral(",,;；\n，a，，b;")
                                            << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("first spelling kept") << QStringLiteral("kafka\nKafka\nKAFKA")
                                             << QStringList{QStringLiteral("kafka")};
        QTest::newRow("inner spaces kept") << QStringLiteral(" Spring Boot ") << QStringList{QStringLiteral("Spring Boot")};
        QTest::newRow("empty") << QStringLiteral(" \n ") << QStringList{};
    }
    void hotwordTermsSplitTrimAndDropRepeats()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, terms);
        QCOMPARE(hotwordTerms(text), terms);
    }

    void unsavedChangesFollowTheTermList_data()
    {
        QTest::addColumn<QString>("edited");
        QTest::addColumn<bool>("same");
        QTest::newRow("reordered") << QStringLiteral("Redis\nKafka") << false;
        QTest::newRow("case of the first") << QStringLiteral("kafka\nRedis") << false;
        QTest::newRow("repeat in another case") << QStringLiteral("Kafka\nRedis\nREDIS") << true;
        QTest::newRow("other separators") << QStringLiteral("Kafka, Redis") << true;
    }
    void unsavedChangesFollowTheTermList()
    {
        QFETCH(QString, edited);
        QFETCH(bool, same);
        QCOMPARE(sameHotwordTerms(QStringLiteral("Kafka\nRedis"), edited), same);
    }

    void mergeKeepsDraftFirstAndIsNotCut()
    {
        QStringList draft;
        for (int i = 0; i < 199; ++i) {
            draft.append(QStringLiteral("t%1").arg(i));
        }
        const QStringList generated{QStringLiteral("T0"), QStringLiteral(" new1 "), QStringLiteral("new2"), QStringLiteral(""),
                                    QStringLiteral("new3"), QStringLiteral("new4"), QStringLiteral("new5"), QStringLiteral("NEW1")};
        const QStringList merged = mergeHotwordDraftAndGenerated(draft, generated);
        QCOMPARE(merged.size(), 204);
        QCOMPARE(merged.first(), QStringLiteral("t0"));
        QCOMPARE(merged.at(199), QStringLiteral("new1"));
        QCOMPARE(validateHotwords(merged), HotwordValidation::tooMany);
    }

    void termLengthCountsCodePoints_data()
    {
        QTest::addColumn<int>("emoji");
        QTest::addColumn<HotwordValidation>("result");
        QTest::newRow("64") << 64 << HotwordValidation::valid;
        QTest::newRow("65") << 65 << HotwordValidation::termTooLong;
    }
    void termLengthCountsCodePoints()
    {
        QFETCH(int, emoji);
        QFETCH(HotwordValidation, result);
        QString term;
        for (int i = 0; i < emoji; ++i) {
            term += QString::fromUcs4(U"\U0001F600", 1);
        }
        QCOMPARE(validateHotwords({term}), result);
    }

    void regionNames_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");
        QTest::newRow("empty") << QString() << QStringLiteral("北京") << QStringLiteral("Beijing");
        QTest::newRow("CN-Beijing-2 spaced") << QStringLiteral("  CN-Beijing-2 ") << QStringLiteral("北京") << QStringLiteral("Beijing");
        QTest::newRow("main") << QStringLiteral("MAIN") << QStringLiteral("北京") << QStringLiteral("Beijing");
        QTest::newRow("eu-frankfurt-1") << QStringLiteral("eu-frankfurt-1") << QStringLiteral("法兰克福") << QStringLiteral("Frankfurt");
        QTest::newRow("frankfurt") << QStringLiteral("frankfurt") << QStringLiteral("法兰克福") << QStringLiteral("Frankfurt");
        QTest::newRow("frankfurt-2") << QStringLiteral("frankfurt-2") << QStringLiteral("其他区域") << QStringLiteral("Other region");
        QTest::newRow("us-west-1") << QStringLiteral("us-west-1") << QStringLiteral("美国西部") << QStringLiteral("US West");
    }
    void regionNames()
    {
        QFETCH(QString, region);
        QFETCH(QString, zh);
        QFETCH(QString, en);
        QCOMPARE(CopilotSettingsBridge::regionDisplayName(region, true), zh);
        QCOMPARE(CopilotSettingsBridge::regionDisplayName(region, false), en);
    }

    void rates_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("translation");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");
        QTest::newRow("plain") << 20 << false << QStringLiteral("20 点/分钟") << QStringLiteral("20 points/min");
        QTest::newRow("translation") << 40 << true << QStringLiteral("40 点/分钟（含翻译）") << QStringLiteral("40 points/min (including translation)");
    }
    void rates()
    {
        QFETCH(int, points);
        QFETCH(bool, translation);
        QFETCH(QString, zh);
        QFETCH(QString, en);
        QCOMPARE(CopilotSettingsBridge::billingRateText(points, translation, true), zh);
        QCOMPARE(CopilotSettingsBridge::billingRateText(points, translation, false), en);
    }

    void readiness_data()
    {
        QTest::addColumn<bool>("healthy");
        QTest::addColumn<bool>("alive");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<NodeReadiness>("readiness");
        QTest::newRow("usable") << true << true << true << false << NodeReadiness::none;
        QTest::newRow("not checked") << true << true << false << false << NodeReadiness::checking;
        QTest::newRow("not alive") << true << false << false << true << NodeReadiness::checkFailed;
        QTest::newRow("unhealthy") << false << true << true << true << NodeReadiness::checkFailed;
        QTest::newRow("not ready") << true << true << false << true << NodeReadiness::notReady;
    }
    void readiness()
    {
        QFETCH(bool, healthy);
        QFETCH(bool, alive);
        QFETCH(bool, ready);
        QFETCH(bool, checked);
        QFETCH(NodeReadiness, readiness);
        InterviewEdgeNode node;
        node.healthy = healthy;
        node.alive = alive;
        node.ready = ready;
        node.readinessChecked = checked;
        QCOMPARE(nodeReadiness(node), readiness);
    }

    void latencyTones_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("ms");
        QTest::addColumn<LatencyTone>("tone");
        QTest::newRow("idle") << int(InterviewEdgeLatencyPhase::idle) << -1 << LatencyTone::neutral;
        QTest::newRow("measuring") << int(InterviewEdgeLatencyPhase::measuring) << -1 << LatencyTone::neutral;
        QTest::newRow("79") << int(InterviewEdgeLatencyPhase::measured) << 79 << LatencyTone::good;
        QTest::newRow("80") << int(InterviewEdgeLatencyPhase::measured) << 80 << LatencyTone::fair;
        QTest::newRow("199") << int(InterviewEdgeLatencyPhase::measured) << 199 << LatencyTone::fair;
        QTest::newRow("200") << int(InterviewEdgeLatencyPhase::measured) << 200 << LatencyTone::poor;
        QTest::newRow("unreachable") << int(InterviewEdgeLatencyPhase::measured) << -1 << LatencyTone::poor;
    }
    void latencyTones()
    {
        QFETCH(int, phase);
        QFETCH(int, ms);
        QFETCH(LatencyTone, tone);
        InterviewEdgeLatency latency{InterviewEdgeLatencyPhase(phase), ms < 0 ? std::nullopt : std::optional<qint64>(ms)};
        QCOMPARE(latencyTone(latency), tone);
    }
};

VQ_TEST_GUILESS_MAIN(TestCopilotSettingsRules)
#include "tst_copilot_settings_rules.moc"
