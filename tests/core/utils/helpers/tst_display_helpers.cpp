#include "suite_main.h"
#include "utils/helpers/display_format.h"
#include "utils/helpers/paged_total.h"

#include "await_task.h"

#include <QTest>

#include <limits>

using namespace vq;

class TestDisplayHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatPoints_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("100") << qint64(100) << "100";
        QTest::newRow("999") << qint64(999) << "999";
        QTest::newRow("1000") << qint64(1000) << "1,000";
        QTest::newRow("100000") << qint64(100000) << "100,000";
        QTest::newRow("1000000") << qint64(1000000) << "1,000,000";
        QTest::newRow("1234567") << qint64(1234567) << "1,234,567";
        QTest::newRow("-5") << qint64(-5) << "-5";
        QTest::newRow("-1234") << qint64(-1234) << "-1,234";
        QTest::newRow("-999999") << qint64(-999999) << "-999,999";
        QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << "-9,223,372,036,854,775,808";
    }
    void formatPoints()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(vq::formatPoints(value), text);
    }

    void maskAccountPhone_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("masked");
        QTest::newRow("+86 with spaces") << "+86 138 1234 5678" << "138****5678";
        QTest::newRow("+86 without spaces") << "+8613812345678" << "138****5678";
        QTest::newRow("+1 keeps its country code") << "+1 415-555-0100" << "141****0100";
        QTest::newRow("0086 is not shortened") << "008613812345678" << "008****5678";
        QTest::newRow("too short") << "12345" << "****";
        QTest::newRow("empty") << "" << "****";
        QTest::newRow("exactly seven") << "1234567" << "123****4567";
        QTest::newRow("+86 then too short") << "+86123456" << "****";
    }
    void maskAccountPhone()
    {
        QFETCH(QString, phone);
        QFETCH(QString, masked);
        QCOMPARE(vq::maskAccountPhone(phone), masked);
    }

    void analysisTierLabel_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QVariant>("fallback"); // invalid: none
        QTest::addColumn<QString>("expected");
        QTest::newRow("trimmed label") << "  深度  " << "good" << QVariant() << "深度";
        QTest::newRow("blank label, fallback") << " " << "good" << QVariant(QStringLiteral("Deep analysis")) << "Deep analysis";
        QTest::newRow("blank fallback") << "" << "best" << QVariant(QStringLiteral("  ")) << "最好";
        QTest::newRow("known id") << "" << "good" << QVariant() << "好";
        QTest::newRow("free") << "" << "free" << QVariant() << "免费";
        QTest::newRow("general") << "" << "general" << QVariant() << "普通";
        QTest::newRow("case matters") << "" << "Good" << QVariant() << "Good";
        QTest::newRow("unknown id") << "" << "premium" << QVariant() << "premium";
    }
    void analysisTierLabel()
    {
        QFETCH(QString, label);
        QFETCH(QString, id);
        QFETCH(QVariant, fallback);
        QFETCH(QString, expected);
        const std::optional<QString> fallbackLabel = fallback.isValid() ? std::optional(fallback.toString()) : std::nullopt;
        QCOMPARE(vq::analysisTierLabel(label, id, fallbackLabel), expected);
    }

    void resolvePagedTotal_data()
    {
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastPage"); // -1: the request fails
        QTest::addColumn<qint64>("expected"); // -1: no total
        QTest::addColumn<bool>("asks");
        QTest::newRow("one page") << 20 << 1 << 7 << qint64(20) << false;
        QTest::newRow("no pages") << 20 << 0 << 7 << qint64(20) << false;
        QTest::newRow("three pages") << 20 << 3 << 7 << qint64(47) << true;
        QTest::newRow("full last page") << 20 << 3 << 20 << qint64(60) << true;
        QTest::newRow("empty last page") << 20 << 3 << 0 << qint64(-1) << true;
        QTest::newRow("last page larger than the first") << 20 << 3 << 21 << qint64(-1) << true;
        QTest::newRow("error") << 20 << 3 << -1 << qint64(-1) << true;
        QTest::newRow("empty first page") << 0 << 3 << 7 << qint64(-1) << false;
    }
    void resolvePagedTotal()
    {
        QFETCH(int, firstPage);
        QFETCH(int, pages);
        QFETCH(int, lastPage);
        QFETCH(qint64, expected);
        QFETCH(bool, asks);
        QList<int> asked;
        auto total = test::awaitTask(vq::resolvePagedTotal(
            firstPage,
            [&](int page) -> QCoro::Task<Result<int>> {
                asked << page;
                if (lastPage < 0) {
                    co_return Result<int>::error(StateException(QStringLiteral("offline")));
                }
                co_return Result<int>::ok(lastPage);
            },
            pages));
        QVERIFY(total.has_value());
        QCOMPARE(total->value_or(-1), expected);
        QCOMPARE(asked, asks ? QList<int>{pages} : QList<int>{});
    }

    void pageCountExceptionReachesTheCaller()
    {
        bool thrown = false;
        auto run = [](bool &t) -> QCoro::Task<void> {
            try {
                co_await vq::resolvePagedTotal(
                    20, [](int) -> QCoro::Task<Result<int>> { throw StateException(QStringLiteral("bug")); }, 3);
            } catch (const StateException &) {
                t = true;
            }
        };
        QVERIFY(test::awaitTask(run(thrown)));
        QVERIFY(thrown);
    }
};

VQ_TEST_GUILESS_MAIN(TestDisplayHelpers)
#include "tst_display_helpers.moc"
