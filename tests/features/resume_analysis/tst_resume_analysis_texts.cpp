// The analysis screens' text rules, by tables: elapsed time, durations, tier names and costs, the
// setup issue and the issue texts in both languages, the think-first prefix, bare quotes, the
// English plurals and the report data built from an attempt.

#include "resume_analysis/view_models/resume_analysis_texts.h"
#include "resume_analysis/view_models/resume_analysis_workspace.h"
#include "suite_main.h"

#include "utils/exceptions.h"

#include <QTest>

using namespace vq;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::chrono::milliseconds)
Q_DECLARE_METATYPE(std::chrono::seconds)
Q_DECLARE_METATYPE(vq::ResumeAnalysisIssueKind)

namespace {

AppLocalizations zh()
{
    return AppLocalizations::resolve(QStringLiteral("zh"));
}
AppLocalizations en()
{
    return AppLocalizations::resolve(QStringLiteral("en"));
}

ResumeAnalysisTierOption option(ResumeAnalysisDisplayTier display, const QString &id, const QString &label, qint64 points, bool freeQuota)
{
    return {display, {id, label, points, freeQuota}, 30s};
}

} // namespace

class TestResumeAnalysisTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void elapsed_data()
    {
        QTest::addColumn<std::chrono::milliseconds>("elapsed");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0ms << "00:00";
        QTest::newRow("one second") << 1000ms << "00:01";
        QTest::newRow("part of a second is dropped") << 1999ms << "00:01";
        QTest::newRow("59:59") << std::chrono::milliseconds((59 * 60 + 59) * 1000) << "59:59";
        QTest::newRow("one hour") << std::chrono::milliseconds(3600 * 1000) << "1:00:00";
        QTest::newRow("10:05:07") << std::chrono::milliseconds((10 * 3600 + 5 * 60 + 7) * 1000) << "10:05:07";
        QTest::newRow("negative counts as zero") << -5000ms << "00:00";
    }
    void elapsed()
    {
        QFETCH(std::chrono::milliseconds, elapsed);
        QFETCH(QString, text);
        QCOMPARE(formatElapsed(elapsed), text);
    }

    void duration_data()
    {
        QTest::addColumn<std::chrono::seconds>("duration");
        QTest::addColumn<QString>("zhText");
        QTest::addColumn<QString>("enText");
        QTest::newRow("standard 30 s") << 30s << "约 30 秒" << "About 30 sec";
        QTest::newRow("deep 180 s") << 180s << "约 3 分钟" << "About 3 min";
        QTest::newRow("precision 600 s") << 600s << "约 10 分钟" << "About 10 min";
        QTest::newRow("90 s stays in seconds") << 90s << "约 90 秒" << "About 90 sec";
        QTest::newRow("exactly 60 s") << 60s << "约 1 分钟" << "About 1 min";
        QTest::newRow("zero") << 0s << "约 0 秒" << "About 0 sec";
    }
    void duration()
    {
        QFETCH(std::chrono::seconds, duration);
        QFETCH(QString, zhText);
        QFETCH(QString, enText);
        QCOMPARE(durationLabel(zh(), duration), zhText);
        QCOMPARE(durationLabel(en(), duration), enText);
    }

    void tierTexts_data()
    {
        QTest::addColumn<int>("display");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<bool>("freeQuota");
        QTest::addColumn<QString>("zhName");
        QTest::addColumn<QString>("enName");
        QTest::addColumn<QString>("zhCost");
        QTest::addColumn<QString>("enCost");
        QTest::addColumn<QString>("zhDescription");
        QTest::addColumn<QString>("enDescription");
        const QString quickZh = QStringLiteral("适合快速准备");
        const QString quickEn = QStringLiteral("For a quick review");
        const QString deepZh = QStringLiteral("适合面试前系统梳理");
        const QString deepEn = QStringLiteral("For structured interview preparation");
        QTest::newRow("free quota") << 0 << "free" << "" << qint64(0) << true << "标准分析" << "Standard analysis" << "首次免费" << "First one free"
                                    << quickZh << quickEn;
        QTest::newRow("free quota with a price still free") << 0 << "free" << "" << qint64(20) << true << "标准分析" << "Standard analysis" << "首次免费"
                                                           << "First one free" << quickZh << quickEn;
        QTest::newRow("zero points without quota") << 1 << "good" << " " << qint64(0) << false << "深度分析" << "Deep analysis" << "首次免费"
                                                   << "First one free" << deepZh << deepEn;
        QTest::newRow("paid, label kept in both languages") << 1 << "good" << " 深度 " << qint64(60) << false << "深度" << "深度" << "60 砺点"
                                                            << "60 points" << deepZh << deepEn;
        QTest::newRow("large price without separators") << 2 << "best" << "" << qint64(12000) << false << "最好" << "Precision analysis"
                                                        << "12000 砺点" << "12000 points" << "适合重要机会前充分准备"
                                                        << "For thorough preparation before an important opportunity";
    }
    void tierTexts()
    {
        QFETCH(int, display);
        QFETCH(QString, id);
        QFETCH(QString, label);
        QFETCH(qint64, points);
        QFETCH(bool, freeQuota);
        const ResumeAnalysisTierOption tier = option(ResumeAnalysisDisplayTier(display), id, label, points, freeQuota);
        QTEST(tierName(zh(), tier), "zhName");
        QTEST(tierName(en(), tier), "enName");
        QTEST(tierCostLabel(zh(), tier), "zhCost");
        QTEST(tierCostLabel(en(), tier), "enCost");
        QTEST(tierDescription(zh(), ResumeAnalysisDisplayTier(display)), "zhDescription");
        QTEST(tierDescription(en(), ResumeAnalysisDisplayTier(display)), "enDescription");
    }

    void setupIssue_data()
    {
        QTest::addColumn<int>("action"); // -1: none
        QTest::addColumn<bool>("balanceFailed");
        QTest::addColumn<bool>("insufficient");
        QTest::addColumn<qint64>("cost");
        QTest::addColumn<int>("expected"); // -1: none
        using K = ResumeAnalysisIssueKind;
        QTest::newRow("nothing") << -1 << false << false << qint64(20) << -1;
        QTest::newRow("action issue wins over a shortage") << int(K::createFailed) << false << true << qint64(20) << int(K::createFailed);
        QTest::newRow("shortage over a changed allowance") << int(K::freeQuotaChanged) << false << true << qint64(20) << int(K::insufficientPoints);
        QTest::newRow("shortage without an action issue") << -1 << true << true << qint64(20) << int(K::insufficientPoints);
        QTest::newRow("balance failed for a paid tier") << -1 << true << false << qint64(20) << int(K::balanceLoadFailed);
        QTest::newRow("balance failed for a free tier") << -1 << true << false << qint64(0) << -1;
        QTest::newRow("changed allowance kept") << int(K::freeQuotaChanged) << false << false << qint64(20) << int(K::freeQuotaChanged);
        QTest::newRow("balance failure over a changed allowance") << int(K::freeQuotaChanged) << true << false << qint64(20) << int(K::balanceLoadFailed);
    }
    void setupIssue()
    {
        QFETCH(int, action);
        QFETCH(bool, balanceFailed);
        QFETCH(bool, insufficient);
        QFETCH(qint64, cost);
        QFETCH(int, expected);
        std::optional<ResumeAnalysisIssue> actionIssue;
        if (action >= 0) {
            actionIssue = ResumeAnalysisIssue{ResumeAnalysisIssueKind(action), {}, {}};
        }
        const std::exception_ptr balanceError = balanceFailed ? std::make_exception_ptr(StateException(QStringLiteral("balance"))) : nullptr;
        const std::optional<ResumeAnalysisIssue> issue = resolveResumeAnalysisSetupIssue(actionIssue, balanceError, insufficient, cost);
        QCOMPARE(issue.has_value(), expected >= 0);
        if (issue) {
            QCOMPARE(int(issue->kind), expected);
            if (issue->kind == ResumeAnalysisIssueKind::insufficientPoints) {
                QCOMPARE(issue->businessCode, std::optional<qint64>(410001));
            }
            if (issue->kind == ResumeAnalysisIssueKind::balanceLoadFailed) {
                QVERIFY(issue->error == balanceError);
            }
        }
    }

    void issueTexts_data()
    {
        QTest::addColumn<int>("kind"); // -1: none
        QTest::addColumn<QString>("zhTitle");
        QTest::addColumn<QString>("zhDescription");
        QTest::addColumn<QString>("enTitle");
        QTest::addColumn<QString>("enDescription");
        using K = ResumeAnalysisIssueKind;
        const QString zhDefault = QStringLiteral("分析启动失败，请稍后重试");
        const QString enDefault = QStringLiteral("Analysis could not be started. Try again later.");
        QTest::newRow("none") << -1 << zhDefault << zhDefault << enDefault << enDefault;
        QTest::newRow("insufficientPoints") << int(K::insufficientPoints) << "砺点不足" << "充值后会回到这里，当前选择会保留。" << "Not enough points"
                                            << "After topping up, you will return here with your selection preserved.";
        const QString quota = QStringLiteral("免费名额刚刚发生变化，请确认新的费用后再次开始。");
        const QString enQuota = QStringLiteral("The free allowance just changed. Review the new cost and start again.");
        QTest::newRow("freeQuotaChanged") << int(K::freeQuotaChanged) << quota << quota << enQuota << enQuota;
        QTest::newRow("invalidResumeId") << int(K::invalidResumeId) << "这份简历暂时无法分析" << zhDefault << "This resume cannot be analyzed right now"
                                         << enDefault;
        QTest::newRow("attemptsLoadFailed") << int(K::attemptsLoadFailed) << "分析记录暂时加载失败" << "请重试加载记录，避免重复启动一份正在进行的分析。"
                                            << "Analysis history could not be loaded"
                                            << "Try loading history again to avoid starting a duplicate analysis already in progress.";
        for (const K kind : {K::attemptLoadFailed, K::attemptResumeMismatch}) {
            QTest::addRow("attempt %d", int(kind)) << int(kind) << "这份分析报告暂时加载失败" << "请重试打开这条分析记录，不会产生新的费用。"
                                                  << "This report could not be loaded"
                                                  << "Try opening this analysis again. This will not create a new charge.";
        }
        QTest::newRow("pollingInterrupted") << int(K::pollingInterrupted) << "暂时无法获取最新进度，请重试" << zhDefault
                                            << "The latest progress is unavailable. Try again." << enDefault;
        QTest::newRow("pollingTimedOut") << int(K::pollingTimedOut) << "分析时间比预期更长，请稍后从列表回来查看" << "可以先离开，分析会在后台继续。"
                                         << "Analysis is taking longer than expected. Return from the resume list later."
                                         << "You can leave this page. Analysis will continue in the background.";
        QTest::newRow("balanceLoadFailed") << int(K::balanceLoadFailed) << "余额暂时加载失败" << "请重试后再开始付费分析；免费分析不受影响。"
                                           << "Your balance could not be loaded" << "Try again before starting a paid analysis. Free analysis is unaffected.";
        for (const K kind : {K::configLoadFailed, K::createFailed, K::saveFailed}) {
            QTest::addRow("default %d", int(kind)) << int(kind) << zhDefault << zhDefault << enDefault << enDefault;
        }
    }
    void issueTexts()
    {
        QFETCH(int, kind);
        std::optional<ResumeAnalysisIssue> issue;
        if (kind >= 0) {
            issue = ResumeAnalysisIssue{ResumeAnalysisIssueKind(kind), {}, {}};
        }
        QTEST(issueTitle(zh(), issue), "zhTitle");
        QTEST(issueDescription(zh(), issue), "zhDescription");
        QTEST(issueTitle(en(), issue), "enTitle");
        QTEST(issueDescription(en(), issue), "enDescription");
        // A failed save has its own notice; without an issue there is nothing to copy.
        const bool copied = issueCopy(zh(), issue).has_value();
        QCOMPARE(copied, kind >= 0 && ResumeAnalysisIssueKind(kind) != ResumeAnalysisIssueKind::saveFailed);
    }

    void thinkFirst_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("tagged");
        QTest::addColumn<QString>("rest");
        QTest::newRow("full-width comma and colon") << "这里简历没写，面试前先想好：团队规模" << true << "团队规模";
        QTest::newRow("no comma, ASCII colon") << "这里简历没写面试前想好:团队规模" << true << "团队规模";
        QTest::newRow("ASCII comma, spaces") << "这里简历没写, 面试前想好：  上线时间" << true << "上线时间";
        QTest::newRow("elsewhere than the start") << "注意：这里简历没写，面试前先想好：规模" << false << "注意：这里简历没写，面试前先想好：规模";
        QTest::newRow("plain point") << "讲清楚背景" << false << "讲清楚背景";
        QTest::newRow("without the colon") << "这里简历没写，面试前先想好团队规模" << false << "这里简历没写，面试前先想好团队规模";
    }
    void thinkFirst()
    {
        QFETCH(QString, point);
        const auto [tagged, rest] = splitThinkFirst(point);
        QTEST(tagged, "tagged");
        QTEST(rest, "rest");
    }

    void quotes_data()
    {
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QString>("bare");
        QTest::newRow("corner brackets") << "「负责订单系统」" << "负责订单系统";
        QTest::newRow("ASCII double quotes") << "\"负责订单系统\"" << "负责订单系统";
        QTest::newRow("spaces and curly quotes") << "  “ 负责订单系统 ”  " << "负责订单系统";
        QTest::newRow("quotes inside stay") << "「把“双写”迁移做完」" << "把“双写”迁移做完";
        QTest::newRow("apostrophes and book quotes") << "'『A』'" << "A";
        QTest::newRow("plain") << "负责订单系统" << "负责订单系统";
    }
    void quotes()
    {
        QFETCH(QString, quote);
        QTEST(bareQuote(quote), "bare");
    }

    void plurals()
    {
        QCOMPARE(firstQuestionsHeading(zh(), 1), QStringLiteral("最可能先被问的 1 个问题"));
        QCOMPARE(firstQuestionsHeading(en(), 1), QStringLiteral("The question most likely to come first"));
        QCOMPARE(firstQuestionsHeading(en(), 3), QStringLiteral("The 3 questions most likely to come first"));
        QCOMPARE(evidenceCountLine(zh(), 2), QStringLiteral("你简历里的原文（2 处）"));
        QCOMPARE(evidenceCountLine(en(), 1), QStringLiteral("1 line from your resume"));
        QCOMPARE(evidenceCountLine(en(), 4), QStringLiteral("4 lines from your resume"));
        QCOMPARE(twoDigitNumber(1), QStringLiteral("01"));
        QCOMPARE(twoDigitNumber(11), QStringLiteral("11"));
        QCOMPARE(twoDigitNumber(100), QStringLiteral("100"));
    }

    // The first questions come from topics 0 to 2 only, one each, and none stands in for a topic
    // without questions.
    void firstQuestionsFromTheFirstThreeTopics()
    {
        auto report = std::make_shared<ResumeAnalysisReportV5>();
        report->topics = {{QStringLiteral("A"), {}, {}, {}, {}, {}},
                          {QStringLiteral("B"), {}, {}, {}, {}, {}},
                          {QStringLiteral("C"), {}, {{QStringLiteral("C1"), {}}, {QStringLiteral("C2"), {}}}, {}, {}, {}},
                          {QStringLiteral("D"), {}, {{QStringLiteral("D1"), {}}}, {}, {}, {}}};
        ResumeAnalysisAttemptDetail attempt;
        attempt.status = ResumeAnalysisAttemptStatus::succeeded;
        attempt.reportV5 = report;
        attempt.report = std::make_shared<ResumeAnalysisReport>();
        const QVariantMap data = resumeAnalysisReportData(attempt);
        QCOMPARE(data.value(QStringLiteral("kind")).toString(), QStringLiteral("v5"));
        const QVariantList first = data.value(QStringLiteral("v5")).toMap().value(QStringLiteral("firstQuestions")).toList();
        QCOMPARE(first.size(), 1);
        QCOMPARE(first.at(0).toMap().value(QStringLiteral("topicIndex")).toInt(), 2);
        QCOMPARE(first.at(0).toMap().value(QStringLiteral("text")).toString(), QStringLiteral("C1"));
    }

    // Older sections are numbered by the ones shown; rows fall back in their preview candidates.
    void olderSectionsAndPreviews()
    {
        auto report = std::make_shared<ResumeAnalysisReport>();
        ResumeAnalysisRealityCheckItem reality;
        reality.whatItClaims = QStringLiteral("  主导重构 ");
        reality.theGap = QStringLiteral("   ");
        reality.prepAnswer = QStringLiteral(" 准备数据 ");
        report->realityCheck = {reality, reality, reality};
        ResumeAnalysisStrongCard strong;
        strong.whyDefensible = QStringLiteral("有上线数据");
        report->strongCards = {strong};
        report->limits = {{QStringLiteral(" "), QStringLiteral(" ")}, {QString(), QStringLiteral("只看简历")}};
        ResumeAnalysisAttemptDetail attempt;
        attempt.report = report;
        const QVariantMap older = resumeAnalysisReportData(attempt).value(QStringLiteral("older")).toMap();
        const QVariantList sections = older.value(QStringLiteral("sections")).toList();
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections.at(0).toMap().value(QStringLiteral("kind")).toString(), QStringLiteral("reality"));
        QCOMPARE(sections.at(0).toMap().value(QStringLiteral("number")).toInt(), 1);
        QCOMPARE(sections.at(0).toMap().value(QStringLiteral("rows")).toList().size(), 3);
        const QVariantMap row = sections.at(0).toMap().value(QStringLiteral("rows")).toList().at(1).toMap();
        QCOMPARE(row.value(QStringLiteral("key")).toString(), QStringLiteral("resume-analysis-reality-1"));
        QCOMPARE(row.value(QStringLiteral("title")).toString(), QStringLiteral("主导重构"));
        QCOMPARE(row.value(QStringLiteral("preview")).toString(), QStringLiteral("准备数据"));
        const QVariantMap strongRow = sections.at(1).toMap().value(QStringLiteral("rows")).toList().at(0).toMap();
        QCOMPARE(strongRow.value(QStringLiteral("title")).toString(), QString());
        QCOMPARE(strongRow.value(QStringLiteral("badge")).toString(), QString());
        QCOMPARE(strongRow.value(QStringLiteral("preview")).toString(), QStringLiteral("有上线数据"));
        QCOMPARE(older.value(QStringLiteral("limits")).toList().size(), 1);
    }
};

VQ_TEST_GUILESS_MAIN(TestResumeAnalysisTexts)
#include "tst_resume_analysis_texts.moc"
