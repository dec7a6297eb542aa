// The rules the job-description screens draw by: the bare quote, the checklist numbers, the price
// and balance line, the first questions, the requirement groups, the counted English labels, the
// materials date and attempt line, and a report's shape as the views receive it.

#include "jd_analysis/view_models/jd_report_format.h"
#include "suite_main.h"

#include <QTest>
#include <QTimeZone>

using namespace vq;

namespace {

JdAnalysisTopic topic(const QString &title, const QStringList &questions)
{
    JdAnalysisTopic made;
    made.title = title;
    for (const QString &question : questions) {
        made.questions.append({question, QStringLiteral("专业知识")});
    }
    return made;
}

QDateTime localTime(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0));
}

} // namespace

class TestJdReportFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bareQuote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bare");
        QTest::newRow("corner brackets") << QStringLiteral("「负责推荐系统」") << QStringLiteral("负责推荐系统");
        QTest::newRow("curly quotes and spaces") << QStringLiteral("  “熟悉 Go”  ") << QStringLiteral("熟悉 Go");
        QTest::newRow("a run of mixed marks") << QStringLiteral("『\"‘熟悉’\"』") << QStringLiteral("熟悉");
        QTest::newRow("straight single quotes") << QStringLiteral("'SQL'") << QStringLiteral("SQL");
        QTest::newRow("inner marks stay") << QStringLiteral("“做过「大促」保障”") << QStringLiteral("做过「大促」保障");
        QTest::newRow("ideographic space") << QStringLiteral("\u3000「熟悉」\u3000") << QStringLiteral("熟悉");
        QTest::newRow("only marks") << QStringLiteral("“”") << QString();
        QTest::newRow("nothing to remove") << QStringLiteral("负责推荐系统") << QStringLiteral("负责推荐系统");
    }
    void bareQuote()
    {
        QFETCH(QString, text);
        QFETCH(QString, bare);
        QCOMPARE(jdBareQuote(text), bare);
    }

    void checklistNumber_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("number");
        QTest::newRow("1") << 1 << "01";
        QTest::newRow("9") << 9 << "09";
        QTest::newRow("10") << 10 << "10";
        QTest::newRow("100") << 100 << "100";
    }
    void checklistNumber()
    {
        QFETCH(int, position);
        QFETCH(QString, number);
        QCOMPARE(jdChecklistNumber(position), number);
    }

    void costLine_data()
    {
        QTest::addColumn<qint64>("points");
        QTest::addColumn<qint64>("balance"); // -1: unknown
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isShort");
        QTest::newRow("short of points") << qint64(20) << qint64(5) << QStringLiteral("本次消耗 20 砺点 · 余额 5，余额不足") << true;
        QTest::newRow("exactly enough") << qint64(20) << qint64(20) << QStringLiteral("本次消耗 20 砺点 · 余额 20") << false;
        QTest::newRow("grouped digits") << qint64(1200) << qint64(12345) << QStringLiteral("本次消耗 1,200 砺点 · 余额 12,345") << false;
        QTest::newRow("balance unknown") << qint64(20) << qint64(-1) << QStringLiteral("本次消耗 20 砺点") << false;
        QTest::newRow("free tier") << qint64(0) << qint64(3) << QStringLiteral("免费档 · 余额 3 砺点") << false;
        QTest::newRow("free tier with nothing") << qint64(0) << qint64(0) << QStringLiteral("免费档 · 余额 0 砺点") << false;
        QTest::newRow("free tier, balance unknown") << qint64(0) << qint64(-1) << QStringLiteral("免费档") << false;
    }
    void costLine()
    {
        QFETCH(qint64, points);
        QFETCH(qint64, balance);
        QFETCH(QString, text);
        QFETCH(bool, isShort);
        const JdCostLine line = jdCostLine(points, balance < 0 ? std::nullopt : std::optional<qint64>(balance));
        QCOMPARE(line.text, text);
        QCOMPARE(line.isShort, isShort);
    }

    // Only the first three topics count, each with its first question.
    void firstQuestions_data()
    {
        QTest::addColumn<QList<int>>("questionCounts");
        QTest::addColumn<QList<int>>("topicIndexes");
        QTest::newRow("three topics with questions") << QList<int>{2, 1, 3, 4} << QList<int>{0, 1, 2};
        QTest::newRow("a topic without questions is skipped") << QList<int>{1, 0, 2} << QList<int>{0, 2};
        QTest::newRow("later topics never count") << QList<int>{0, 0, 0, 5} << QList<int>{};
        QTest::newRow("fewer topics") << QList<int>{1} << QList<int>{0};
    }
    void firstQuestions()
    {
        QFETCH(QList<int>, questionCounts);
        QFETCH(QList<int>, topicIndexes);
        JdAnalysisReportV2 report;
        for (int i = 0; i < questionCounts.size(); ++i) {
            QStringList questions;
            for (int j = 0; j < questionCounts.at(i); ++j) {
                questions.append(QStringLiteral("问题 %1-%2").arg(i).arg(j));
            }
            report.topics.append(topic(QStringLiteral("主题 %1").arg(i), questions));
        }
        const QList<JdFirstQuestion> first = jdFirstQuestions(report);
        QList<int> indexes;
        for (const JdFirstQuestion &question : first) {
            indexes.append(question.topicIndex);
            QCOMPARE(question.question.text, QStringLiteral("问题 %1-0").arg(question.topicIndex));
        }
        QCOMPARE(indexes, topicIndexes);
    }

    void requirementGroups()
    {
        const JdRequirementGroups groups = jdRequirementGroups({{QStringLiteral("必需"), QStringLiteral("本科")},
                                                                {QStringLiteral("加分"), QStringLiteral("开源项目")},
                                                                {QString(), QStringLiteral("三年经验")},
                                                                {QStringLiteral("加分 "), QStringLiteral("英语")},
                                                                {QStringLiteral("bonus"), QStringLiteral("Go")},
                                                                {QStringLiteral("加分"), QStringLiteral("大厂经历")}});
        QCOMPARE(groups.required, (QStringList{"本科", "三年经验", "英语", "Go"}));
        QCOMPARE(groups.bonus, (QStringList{"开源项目", "大厂经历"}));
    }

    void countedLabels_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("evidence");
        QTest::addColumn<QString>("firstQuestions");
        QTest::newRow("zh 1") << 1 << true << "JD 原文（1 处）" << "最可能先被问的 1 个问题";
        QTest::newRow("zh 3") << 3 << true << "JD 原文（3 处）" << "最可能先被问的 3 个问题";
        QTest::newRow("en 1") << 1 << false << "1 line from the JD" << "The question most likely to come first";
        QTest::newRow("en 2") << 2 << false << "2 lines from the JD" << "The 2 questions most likely to come first";
    }
    void countedLabels()
    {
        QFETCH(int, count);
        QFETCH(bool, chinese);
        QFETCH(QString, evidence);
        QFETCH(QString, firstQuestions);
        QCOMPARE(jdEvidenceLabel(count, chinese), evidence);
        QCOMPARE(jdFirstQuestionsTitle(count, chinese), firstQuestions);
    }

    void dateLabel_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("label");
        QTest::newRow("this year") << localTime(2026, 3, 5) << localTime(2026, 12, 15) << "3月5日";
        QTest::newRow("another year") << localTime(2024, 3, 5) << localTime(2026, 12, 15) << "2024年3月5日";
        QTest::newRow("last new year's eve") << localTime(2025, 12, 31) << localTime(2026, 1, 1) << "2025年12月31日";
    }
    void dateLabel()
    {
        QFETCH(QDateTime, time);
        QFETCH(QDateTime, now);
        QFETCH(QString, label);
        QCOMPARE(materialsDateLabel(time, now), label);
    }

    void attemptSubtitle_data()
    {
        QTest::addColumn<qint64>("createdAt");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("subtitle");
        const qint64 march5 = localTime(2026, 3, 5).toMSecsSinceEpoch();
        QTest::newRow("queued") << march5 << int(JdAnalysisAttemptStatus::queued) << "3月5日添加 · 等待分析";
        QTest::newRow("running") << march5 << int(JdAnalysisAttemptStatus::running) << "3月5日添加 · 正在分析";
        QTest::newRow("succeeded") << march5 << int(JdAnalysisAttemptStatus::succeeded) << "3月5日添加 · 分析好了";
        QTest::newRow("failed") << march5 << int(JdAnalysisAttemptStatus::failed) << "3月5日添加 · 分析没成功";
        QTest::newRow("abandoned") << march5 << int(JdAnalysisAttemptStatus::abandoned) << "3月5日添加 · 已取消";
        QTest::newRow("no creation time: no date, no separator") << qint64(0) << int(JdAnalysisAttemptStatus::succeeded) << "分析好了";
    }
    void attemptSubtitle()
    {
        QFETCH(qint64, createdAt);
        QFETCH(int, status);
        QFETCH(QString, subtitle);
        QCOMPARE(materialsJdAttemptSubtitle(createdAt, static_cast<JdAnalysisAttemptStatus>(status), localTime(2026, 12, 15)), subtitle);
    }

    // The job-description card: the submitted text when it has any, else the transcript from
    // screenshots.
    void reportJdText_data()
    {
        QTest::addColumn<QVariant>("submitted"); // invalid: none
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<QString>("jdText");
        QTest::addColumn<bool>("fromScreenshots");
        QTest::newRow("typed") << QVariant(QStringLiteral("  岗位职责  ")) << "转写" << "岗位职责" << false;
        QTest::newRow("spaces only") << QVariant(QStringLiteral("   ")) << "转写" << "转写" << true;
        QTest::newRow("none") << QVariant() << "转写" << "转写" << true;
        QTest::newRow("both empty") << QVariant() << "" << "" << true;
    }
    void reportJdText()
    {
        QFETCH(QVariant, submitted);
        QFETCH(QString, transcript);
        QFETCH(QString, jdText);
        QFETCH(bool, fromScreenshots);
        JdAnalysisReportV2 report;
        report.jdTranscript = transcript;
        const QVariantMap shown = jdReportV2ToVariant(report, submitted.isValid() ? std::optional<QString>(submitted.toString()) : std::nullopt);
        QCOMPARE(shown.value("jdText").toString(), jdText);
        QCOMPARE(shown.value("fromScreenshots").toBool(), fromScreenshots);
    }

    // The schema-1 sections in order; a capability's items follow its evidence; both next-step
    // actions always, an empty one as an empty row; signals kept for question families.
    void schema1Blocks()
    {
        JdAnalysisReport report;
        report.hero = {QStringLiteral("后端工程师"), QStringLiteral("副标题")};
        report.capabilityMap.append({QStringLiteral("系统设计"), QStringLiteral("概述"), {{QStringLiteral("缓存"), QStringLiteral("高"), {}, {}}},
                                     {QStringLiteral("证据")}});
        report.questionFamilies.append({QStringLiteral("P0"), QStringLiteral("并发"), QStringLiteral("摘要"), {QStringLiteral("问1")}, {},
                                        QStringLiteral("好"), QString()});
        report.nextStep = {QStringLiteral("下一步"), QStringLiteral("说明"), QStringLiteral("准备项目"), QString()};
        const QVariantList sections = jdReportToVariant(report).value("sections").toList();
        QStringList titles;
        for (const QVariant &section : sections) {
            titles.append(section.toMap().value("titleZh").toString());
        }
        QCOMPARE(titles, (QStringList{"验证要点", "能力地图", "问题方向", "准备案例", "边界提醒", "下一步"}));
        const QVariantMap capability = sections.at(1).toMap().value("blocks").toList().at(0).toMap();
        QCOMPARE(capability.value("bullets").toStringList(), (QStringList{"证据", "缓存: 高"}));
        const QVariantMap family = sections.at(2).toMap().value("blocks").toList().at(0).toMap();
        QCOMPARE(family.value("goodSignal").toString(), QStringLiteral("好"));
        QCOMPARE(family.value("bullets").toStringList(), (QStringList{"问1"}));
        const QVariantMap next = sections.at(5).toMap().value("blocks").toList().at(0).toMap();
        QCOMPARE(next.value("bullets").toStringList(), (QStringList{"准备项目", ""}));
    }
};

VQ_TEST_GUILESS_MAIN(TestJdReportFormat)
#include "tst_jd_report_format.moc"
