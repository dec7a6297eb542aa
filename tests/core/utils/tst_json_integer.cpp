#include "suite_main.h"
#include "utils/json_integer.h"
#include "utils/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <limits>

using namespace vq;

namespace {

// The value as Qt's reader gives it for the JSON text.
QJsonValue parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

} // namespace

class TestJsonInteger : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsOnlyNumbersTheTargetHolds_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("truncate");
        QTest::addColumn<std::optional<qint64>>("asInt64");
        QTest::addColumn<std::optional<qint64>>("asInt32");
        const std::optional<qint64> none;
        QTest::newRow("1e300") << parsed("1e300") << true << none << none;
        QTest::newRow("-1e30") << parsed("-1e30") << true << none << none;
        QTest::newRow("1e19") << parsed("1e19") << true << none << none;
        QTest::newRow("2^53+1 kept exact") << parsed("9007199254740993") << false
                                           << std::optional<qint64>(9007199254740993LL) << none;
        QTest::newRow("2^63-1") << parsed("9223372036854775807") << false
                                << std::optional<qint64>(9223372036854775807LL) << none;
        QTest::newRow("2^63") << parsed("9223372036854775808") << true << none << none;
        QTest::newRow("-2^63") << parsed("-9223372036854775808") << false
                               << std::optional<qint64>(std::numeric_limits<qint64>::min()) << none;
        QTest::newRow("1e12") << parsed("1e12") << false << std::optional<qint64>(1000000000000LL) << none;
        QTest::newRow("2^31-1") << parsed("2147483647") << false << std::optional<qint64>(2147483647)
                                << std::optional<qint64>(2147483647);
        QTest::newRow("2^31") << parsed("2147483648") << false << std::optional<qint64>(2147483648LL) << none;
        QTest::newRow("-2^31") << parsed("-2147483648") << false << std::optional<qint64>(-2147483648LL)
                               << std::optional<qint64>(-2147483648LL);
        QTest::newRow("7.5 refused") << parsed("7.5") << false << none << none;
        QTest::newRow("7.5 truncated") << parsed("7.5") << true << std::optional<qint64>(7) << std::optional<qint64>(7);
        QTest::newRow("-7.5 truncated") << parsed("-7.5") << true << std::optional<qint64>(-7) << std::optional<qint64>(-7);
        QTest::newRow("12.0") << parsed("12.0") << false << std::optional<qint64>(12) << std::optional<qint64>(12);
        QTest::newRow("-0.5 truncated") << parsed("-0.5") << true << std::optional<qint64>(0) << std::optional<qint64>(0);
        QTest::newRow("text NaN") << parsed("\"NaN\"") << true << none << none;
        QTest::newRow("text Infinity") << parsed("\"Infinity\"") << true << none << none;
        QTest::newRow("text 12") << parsed("\"12\"") << true << none << none;
        QTest::newRow("NaN double") << QJsonValue(std::numeric_limits<double>::quiet_NaN()) << true << none << none;
        QTest::newRow("infinite double") << QJsonValue(-std::numeric_limits<double>::infinity()) << true << none << none;
        QTest::newRow("3e9 double") << QJsonValue(3e9) << false << std::optional<qint64>(3000000000LL) << none;
        QTest::newRow("1e300 double") << QJsonValue(1e300) << true << none << none;
        QTest::newRow("-2^63 double") << QJsonValue(-9223372036854775808.0) << false
                                      << std::optional<qint64>(std::numeric_limits<qint64>::min()) << none;
        QTest::newRow("2^63 double") << QJsonValue(9223372036854775808.0) << false << none << none;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << true << none << none;
        QTest::newRow("true") << QJsonValue(true) << true << none << none;
    }

    void readsOnlyNumbersTheTargetHolds()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, truncate);
        QFETCH(std::optional<qint64>, asInt64);
        QFETCH(std::optional<qint64>, asInt32);
        const JsonFraction fraction = truncate ? JsonFraction::truncate : JsonFraction::refuse;
        QCOMPARE(jsonInteger<qint64>(value, fraction), asInt64);
        const std::optional<qint32> narrow = jsonInteger<qint32>(value, fraction);
        QCOMPARE(narrow ? std::optional<qint64>(*narrow) : std::nullopt, asInt32);
    }

    void aRangeOfItsOwn()
    {
        QCOMPARE(jsonIntegerInRange(parsed("0"), JsonFraction::refuse, 0, 10), std::optional<qint64>(0));
        QCOMPARE(jsonIntegerInRange(parsed("10"), JsonFraction::refuse, 0, 10), std::optional<qint64>(10));
        QCOMPARE(jsonIntegerInRange(parsed("-1"), JsonFraction::refuse, 0, 10), std::nullopt);
        QCOMPARE(jsonIntegerInRange(parsed("11"), JsonFraction::refuse, 0, 10), std::nullopt);
        QCOMPARE(jsonIntegerInRange(parsed("10.9"), JsonFraction::truncate, 0, 10), std::optional<qint64>(10));
        QCOMPARE(jsonIntegerInRange(parsed("-0.9"), JsonFraction::truncate, 0, 10), std::optional<qint64>(0));
    }

    // The older helper for records that keep ids and times: whole numbers up to 9e15.
    void wholeNumbersOfRecords()
    {
        QCOMPARE(jsonWholeNumber(parsed("9000000000000000")), std::optional<qint64>(9000000000000000LL));
        QCOMPARE(jsonWholeNumber(parsed("-9000000000000000")), std::optional<qint64>(-9000000000000000LL));
        QCOMPARE(jsonWholeNumber(parsed("9000000000000001")), std::nullopt);
        QCOMPARE(jsonWholeNumber(parsed("1e300")), std::nullopt);
        QCOMPARE(jsonWholeNumber(parsed("12.5")), std::nullopt);
    }

    void raisesTheReadersOwnText()
    {
        QCOMPARE(requireJsonInteger<qint64>(parsed("41.9"), QStringLiteral("unused"), JsonFraction::truncate), 41);
        try {
            (void)requireJsonInteger<int>(parsed("1e12"), QStringLiteral("Expected attempt_id to be a number"));
            QFAIL("1e12 read as an int");
        } catch (const FormatException &error) {
            QCOMPARE(error.message(), QStringLiteral("Expected attempt_id to be a number"));
        }
    }
};

VQ_TEST_GUILESS_MAIN(TestJsonInteger)
#include "tst_json_integer.moc"
