#include "interview/domain/interview_balance_runway.h"
#include "suite_main.h"

#include <QTest>

using namespace vq;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::optional<InterviewLowBalanceLevel>)

namespace {

const QDateTime kStart(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);

QDateTime at(std::chrono::milliseconds offset)
{
    return kStart.addMSecs(offset.count());
}

} // namespace

class TstInterviewBalanceRunway : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startCostAndRate_data()
    {
        QTest::addColumn<bool>("edge");
        QTest::addColumn<bool>("translation");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("startPoints");
        QTest::newRow("main node") << false << false << 10 << 10;
        QTest::newRow("edge node") << true << false << 20 << 10;
        QTest::newRow("main node, translation") << false << true << 30 << 15;
        QTest::newRow("edge node, translation") << true << true << 40 << 20;
    }
    void startCostAndRate()
    {
        QFETCH(bool, edge);
        QFETCH(bool, translation);
        QFETCH(int, rate);
        QFETCH(int, startPoints);
        QCOMPARE(PointCosts::interviewRequiredStartPoints(edge, translation), startPoints);
        const InterviewBalanceRunway runway = InterviewBalanceRunway::forSession(edge, translation);
        QCOMPARE(runway.ratePerMinute(), rate);
        // Bought points extend a session only off the edge node.
        QCOMPARE(runway.canTopUp(), !edge);
        // Half a minute at the rate is what the start needs (at least the floor of 10).
        QVERIFY(runway.lastsFor(startPoints) >= 30s);
    }

    void lastsFor_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("25 at 10") << 10 << qint64(25) << qint64(150'000);
        QTest::newRow("rounded down") << 30 << qint64(1) << qint64(2000);
        QTest::newRow("7 at 40") << 40 << qint64(7) << qint64(10'500);
        QTest::newRow("zero") << 10 << qint64(0) << qint64(0);
        QTest::newRow("negative balance") << 10 << qint64(-5) << qint64(0);
    }
    void lastsFor()
    {
        QFETCH(int, rate);
        QFETCH(qint64, points);
        QFETCH(qint64, ms);
        QCOMPARE(InterviewBalanceRunway(rate, true).lastsFor(points).count(), ms);
    }

    // The checks of a session, every 5 s on a falling balance: each threshold warns once, when
    // the remaining time reaches it.
    void dueWarnsOncePerThreshold_data()
    {
        QTest::addColumn<bool>("edge");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<qint64>("twoMinutesAtMs");
        QTest::addColumn<qint64>("oneMinuteAtMs");
        // 25 points at 10 per minute last 150 s: 2 minutes remain at 30 s, 1 minute at 90 s.
        QTest::newRow("main node") << false << qint64(25) << qint64(30'000) << qint64(90'000);
        // 60 points at 20 per minute last 180 s.
        QTest::newRow("edge node") << true << qint64(60) << qint64(60'000) << qint64(120'000);
    }
    void dueWarnsOncePerThreshold()
    {
        QFETCH(bool, edge);
        QFETCH(qint64, points);
        QFETCH(qint64, twoMinutesAtMs);
        QFETCH(qint64, oneMinuteAtMs);
        InterviewBalanceRunway runway = InterviewBalanceRunway::forSession(edge, false);
        QCOMPARE(runway.due(kStart), std::nullopt);
        QCOMPARE(runway.remaining(kStart), std::nullopt);
        runway.recordBalance(points, kStart);

        QList<std::pair<qint64, InterviewLowBalanceWarning>> warnings;
        for (qint64 t = 0; t <= 300'000; t += 5000) {
            if (const auto warning = runway.due(at(std::chrono::milliseconds(t)))) {
                warnings.append({ t, *warning });
            }
        }
        QCOMPARE(warnings.size(), 2);
        QCOMPARE(warnings[0].first, twoMinutesAtMs);
        QCOMPARE(warnings[0].second, (InterviewLowBalanceWarning { InterviewLowBalanceLevel::twoMinutes, !edge }));
        QCOMPARE(warnings[1].first, oneMinuteAtMs);
        QCOMPARE(warnings[1].second, (InterviewLowBalanceWarning { InterviewLowBalanceLevel::oneMinute, !edge }));
        QCOMPARE(runway.remaining(at(400s)), std::optional(0ms));
    }

    void bothThresholdsAtOnceGiveOneWarning()
    {
        InterviewBalanceRunway runway = InterviewBalanceRunway::forSession(false, false);
        runway.recordBalance(5, kStart); // 30 s
        QCOMPARE(runway.due(kStart), (InterviewLowBalanceWarning { InterviewLowBalanceLevel::oneMinute, true }));
        QCOMPARE(runway.due(at(5s)), std::nullopt);
    }

    // A purchase off the edge node moves the deadline later and re-arms the thresholds it lifts
    // the remaining time above; on an edge node a higher balance never moves it later.
    void topUp_data()
    {
        QTest::addColumn<bool>("edge");
        QTest::addColumn<qint64>("firstBalance");
        QTest::addColumn<qint64>("boughtBalance");
        QTest::addColumn<qint64>("remainingAfterMs");
        // The warnings that follow, as "<ms>:<level>".
        QTest::addColumn<QStringList>("later");
        // 8 points at 10 per minute: 48 s, both levels issued at once. Bought at 10 s.
        QTest::newRow("far enough: both re-armed")
            << false << qint64(8) << qint64(100) << qint64(600'000) << QStringList { "490000:twoMinutes", "550000:oneMinute" };
        QTest::newRow("partly: one-minute re-armed")
            << false << qint64(8) << qint64(15) << qint64(90'000) << QStringList { "40000:oneMinute" };
        QTest::newRow("lower balance: nothing re-armed") << false << qint64(8) << qint64(7) << qint64(42'000) << QStringList();
        // 16 points at 20 per minute: 48 s.
        QTest::newRow("edge node: deadline kept") << true << qint64(16) << qint64(1000) << qint64(38'000) << QStringList();
    }
    void topUp()
    {
        QFETCH(bool, edge);
        QFETCH(qint64, firstBalance);
        QFETCH(qint64, boughtBalance);
        QFETCH(qint64, remainingAfterMs);
        QFETCH(QStringList, later);
        InterviewBalanceRunway runway = InterviewBalanceRunway::forSession(edge, false);
        runway.recordBalance(firstBalance, kStart);
        QCOMPARE(runway.due(kStart), (InterviewLowBalanceWarning { InterviewLowBalanceLevel::oneMinute, !edge }));

        runway.recordBalance(boughtBalance, at(10s));
        QCOMPARE(runway.remaining(at(10s)), std::optional(std::chrono::milliseconds(remainingAfterMs)));
        QStringList warnings;
        for (qint64 t = 10'000; t <= 700'000; t += 5000) {
            if (const auto warning = runway.due(at(std::chrono::milliseconds(t)))) {
                QCOMPARE(warning->canTopUp, !edge);
                warnings.append(QString::number(t) + QLatin1Char(':') + interviewLowBalanceLevelName(warning->level));
            }
        }
        QCOMPARE(warnings, later);
    }

    void edgeNodeDeadlineMovesEarlier()
    {
        InterviewBalanceRunway runway = InterviewBalanceRunway::forSession(true, false);
        runway.recordBalance(100, kStart); // 300 s at 20 per minute
        runway.recordBalance(20, at(10s)); // charged faster than expected: 60 s from 10 s
        QCOMPARE(runway.deadline(), std::optional(at(70s)));
    }

    void samplesOutOfOrderAndEmptyBalance()
    {
        InterviewBalanceRunway runway = InterviewBalanceRunway::forSession(false, false);
        runway.recordBalance(50, at(20s));
        runway.recordBalance(10, at(10s)); // older: ignored
        QCOMPARE(runway.lastBalance(), std::optional<qint64>(50));
        QCOMPARE(runway.deadline(), std::optional(at(320s)));
        runway.recordBalance(0, at(20s)); // the same moment: accepted
        QCOMPARE(runway.deadline(), std::optional(at(20s)));
        QCOMPARE(runway.remaining(at(20s)), std::optional(0ms));
    }
};

VQ_TEST_GUILESS_MAIN(TstInterviewBalanceRunway)
#include "tst_interview_balance_runway.moc"
