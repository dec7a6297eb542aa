// The resume-analysis records above the wire: the polling schedule, the names of the enumerations,
// one resume's summary from its attempts and the tiers on offer.

#include "resume_analysis/domain/resume_analysis_records.h"
#include "resume_analysis/domain/resume_analysis_summary.h"
#include "suite_main.h"

#include <QTest>

using namespace vq;
using namespace std::chrono_literals;

namespace {

using Status = ResumeAnalysisAttemptStatus;

// 10:00 and 11:00 on 2026-01-01 (UTC), in milliseconds since the epoch.
constexpr qint64 kTen = 1767261600000;
constexpr qint64 kEleven = kTen + 3'600'000;

ResumeAnalysisAttemptSummary attemptOf(qint64 id, Status status, qint64 createdAt)
{
    return {id, status, QString(), 7, createdAt};
}

ResumeAnalysisConfig configOf(const QStringList &ids, bool freeQuotaUsed)
{
    ResumeAnalysisConfig config;
    qint64 points = 0;
    for (const QString &id : ids) {
        config.tiers.append({id, id.toUpper(), points, id == QLatin1String("free")});
        points += 10;
    }
    config.freeQuotaUsed = freeQuotaUsed;
    return config;
}

QStringList describeOptions(const QList<ResumeAnalysisTierOption> &options)
{
    QStringList out;
    for (const ResumeAnalysisTierOption &option : options) {
        out.append(QStringLiteral("%1=%2/%3s").arg(nameOf(option.displayTier), option.tier.id).arg(option.expectedDuration.count()));
    }
    return out;
}

} // namespace

class TestResumeAnalysisRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void intervalAt_data()
    {
        QTest::addColumn<qint64>("elapsedUs");
        QTest::addColumn<qint64>("waitUs");
        QTest::newRow("start") << qint64(0) << qint64(1'000'000);
        QTest::newRow("just before 30 s") << qint64(29'999'999) << qint64(1'000'000);
        QTest::newRow("30 s") << qint64(30'000'000) << qint64(3'000'000);
        QTest::newRow("just before 120 s") << qint64(119'999'999) << qint64(3'000'000);
        QTest::newRow("120 s") << qint64(120'000'000) << qint64(5'000'000);
        QTest::newRow("an hour") << qint64(3'600'000'000) << qint64(5'000'000);
    }
    void intervalAt()
    {
        QFETCH(qint64, elapsedUs);
        QFETCH(qint64, waitUs);
        const ResumeAnalysisPollingPolicy policy;
        QCOMPARE(policy.intervalAt(std::chrono::microseconds(elapsedUs)).count(), waitUs);
        QCOMPARE(policy.maxDuration, std::chrono::microseconds(1560s));
        QCOMPARE(policy.maxConsecutiveErrors, 3);
    }

    void namesInDeclarationOrder()
    {
        QStringList statuses;
        for (Status status : allAttemptStatuses()) {
            statuses.append(nameOf(status));
        }
        QCOMPARE(statuses, (QStringList{"queued", "running", "succeeded", "failed", "abandoned"}));
        QStringList tiers;
        for (ResumeAnalysisDisplayTier tier : allDisplayTiers()) {
            tiers.append(nameOf(tier));
        }
        QCOMPARE(tiers, (QStringList{"standard", "deep", "precision"}));
        QCOMPARE(allResumeStatuses().size(), 7);
        QCOMPARE(describe(ResumeAnalysisDisplayTier::deep), QStringLiteral("ResumeAnalysisDisplayTier.deep"));
        QCOMPARE(describe(ResumeAnalysisResumeStatus::readyUpdateFailed), QStringLiteral("ResumeAnalysisResumeStatus.readyUpdateFailed"));
        QCOMPARE(describe(Status::abandoned), QStringLiteral("ResumeAnalysisAttemptStatus.abandoned"));
        QCOMPARE(displayTierNamed(QStringLiteral("precision")), std::optional(ResumeAnalysisDisplayTier::precision));
        QCOMPARE(displayTierNamed(QStringLiteral("Precision")), std::nullopt);
    }

    // A record keeps the list it was built from, whatever happens to that list afterwards.
    void aRecordKeepsItsOwnList()
    {
        QList<ResumeAnalysisAttemptSummary> rows{attemptOf(1, Status::queued, kTen)};
        const ResumeAnalysisAttemptList list{rows, 1};
        rows.append(attemptOf(2, Status::failed, kTen));
        rows[0].status = Status::failed;
        QCOMPARE(list.attempts.size(), 1);
        QCOMPARE(list.attempts.first().status, Status::queued);
    }

    void summary_data()
    {
        QTest::addColumn<QList<ResumeAnalysisAttemptSummary>>("attempts");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("active");
        QTest::addColumn<qint64>("succeeded");
        QTest::addColumn<qint64>("failed");
        using L = QList<ResumeAnalysisAttemptSummary>;
        QTest::newRow("no attempts") << L{} << "none" << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("succeeded 10:00, failed 11:00")
            << L{attemptOf(1, Status::succeeded, kTen), attemptOf(2, Status::failed, kEleven)} << "readyUpdateFailed" << qint64(0) << qint64(1)
            << qint64(2);
        QTest::newRow("failed 10:00, succeeded 11:00")
            << L{attemptOf(1, Status::failed, kTen), attemptOf(2, Status::succeeded, kEleven)} << "ready" << qint64(0) << qint64(2) << qint64(1);
        QTest::newRow("same time: the larger id is newer (failed)")
            << L{attemptOf(5, Status::succeeded, kTen), attemptOf(6, Status::abandoned, kTen)} << "readyUpdateFailed" << qint64(0) << qint64(5)
            << qint64(6);
        QTest::newRow("same time: the larger id is newer (succeeded)")
            << L{attemptOf(6, Status::succeeded, kTen), attemptOf(5, Status::failed, kTen)} << "ready" << qint64(0) << qint64(6) << qint64(5);
        QTest::newRow("running over an older success")
            << L{attemptOf(1, Status::succeeded, kTen), attemptOf(2, Status::running, kEleven)} << "updating" << qint64(2) << qint64(1) << qint64(0);
        QTest::newRow("running alone") << L{attemptOf(3, Status::queued, kTen)} << "running" << qint64(3) << qint64(0) << qint64(0);
        QTest::newRow("two running: the newer is active")
            << L{attemptOf(3, Status::running, kTen), attemptOf(4, Status::queued, kEleven)} << "running" << qint64(4) << qint64(0) << qint64(0);
        QTest::newRow("only failures") << L{attemptOf(3, Status::abandoned, kTen), attemptOf(4, Status::failed, kEleven)} << "failed" << qint64(0)
                                       << qint64(0) << qint64(4);
    }
    void summary()
    {
        QFETCH(QList<ResumeAnalysisAttemptSummary>, attempts);
        QFETCH(QString, status);
        QFETCH(qint64, active);
        QFETCH(qint64, succeeded);
        QFETCH(qint64, failed);
        const QList<ResumeAnalysisAttemptSummary> before = attempts;
        const ResumeAnalysisResumeSummary summary = summarizeResumeAnalysis(attempts);
        QCOMPARE(nameOf(summary.status), status);
        QCOMPARE(summary.activeAttempt ? summary.activeAttempt->attemptId : 0, active);
        QCOMPARE(summary.latestSuccessfulAttempt ? summary.latestSuccessfulAttempt->attemptId : 0, succeeded);
        QCOMPARE(summary.latestFailedAttempt ? summary.latestFailedAttempt->attemptId : 0, failed);
        // The caller's list keeps its order.
        QCOMPARE(attempts.size(), before.size());
        for (qsizetype i = 0; i < attempts.size(); ++i) {
            QCOMPARE(attempts.at(i).attemptId, before.at(i).attemptId);
        }
    }

    void tierOptions_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("freeUsed");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("all four, free open") << QStringList{"free", "general", "good", "best"} << false
                                             << QStringList{"standard=free/30s", "deep=good/180s", "precision=best/600s"};
        QTest::newRow("all four, free used") << QStringList{"free", "general", "good", "best"} << true
                                             << QStringList{"standard=general/30s", "deep=good/180s", "precision=best/600s"};
        QTest::newRow("without good") << QStringList{"best", "free", "general"} << false
                                      << QStringList{"standard=free/30s", "precision=best/600s"};
        QTest::newRow("free used but no general") << QStringList{"free", "best", "other"} << true << QStringList{"precision=best/600s"};
        QTest::newRow("empty") << QStringList{} << false << QStringList{};
    }
    void tierOptions()
    {
        QFETCH(QStringList, ids);
        QFETCH(bool, freeUsed);
        QFETCH(QStringList, options);
        QCOMPARE(describeOptions(resumeAnalysisTierOptions(configOf(ids, freeUsed))), options);
    }

    // Two tiers of one id: the later one is offered, with its price and label as sent.
    void theLaterTierOfAnIdWins()
    {
        ResumeAnalysisConfig config;
        config.tiers = {{QStringLiteral("good"), QStringLiteral("旧"), 10, false}, {QStringLiteral("good"), QStringLiteral("新"), 60, true}};
        const QList<ResumeAnalysisTierOption> options = resumeAnalysisTierOptions(config);
        QCOMPARE(options.size(), 1);
        QCOMPARE(options.first().tier.label, QStringLiteral("新"));
        QCOMPARE(options.first().tier.points, 60);
        QVERIFY(options.first().tier.freeQuota);
    }
};

VQ_TEST_GUILESS_MAIN(TestResumeAnalysisRecords)
#include "tst_resume_analysis_records.moc"
