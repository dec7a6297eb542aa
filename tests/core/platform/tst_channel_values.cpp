#include "platform/channel_values.h"
#include "suite_main.h"
#include "utils/exceptions.h"

#include <channels/standard_codec.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace vq;
using channels::EncodableList;
using channels::EncodableMap;
using channels::EncodableValue;

namespace {
// Wrapped for QTest's tables: QMetaType cannot look into the recursive variant itself.
struct Value {
    EncodableValue value;
};
} // namespace
Q_DECLARE_METATYPE(Value)

class TestChannelValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toEncodable_data()
    {
        QTest::addColumn<QVariant>("variant");
        QTest::addColumn<Value>("expected");
        QTest::newRow("invalid") << QVariant() << Value { {} };
        QTest::newRow("nullptr") << QVariant::fromValue(nullptr) << Value { {} };
        QTest::newRow("bool") << QVariant(true) << Value { true };
        QTest::newRow("int") << QVariant(-7) << Value { std::int64_t(-7) };
        QTest::newRow("uint") << QVariant(7u) << Value { std::int64_t(7) };
        QTest::newRow("qlonglong") << QVariant(qlonglong(1) << 40) << Value { std::int64_t(1) << 40 };
        QTest::newRow("ulonglong in range") << QVariant(qulonglong(5)) << Value { std::int64_t(5) };
        QTest::newRow("double") << QVariant(0.25) << Value { 0.25 };
        QTest::newRow("float") << QVariant(0.5f) << Value { 0.5 };
        QTest::newRow("text") << QVariant(QStringLiteral("砺言")) << Value { "砺言" };
        QTest::newRow("null text") << QVariant(QString()) << Value { "" };
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01", 2)) << Value { channels::ByteArray { 0, 1 } };
        QTest::newRow("string list") << QVariant(QStringList { QStringLiteral("system"), QStringLiteral("microphone") })
                                     << Value { EncodableList { "system", "microphone" } };
        QTest::newRow("list") << QVariant(QVariantList { 1, QStringLiteral("a"), QVariant() }) << Value { EncodableList { 1, "a", {} } };
        QTest::newRow("map") << QVariant(QVariantMap { { QStringLiteral("enabled"), true } })
                             << Value { EncodableMap { { "enabled", true } } };
        QTest::newRow("hash") << QVariant(QVariantHash { { QStringLiteral("n"), 1 } }) << Value { EncodableMap { { "n", 1 } } };
        QTest::newRow("json object") << QVariant(QJsonObject { { QStringLiteral("a"), QJsonArray { 1, true } } })
                                     << Value { EncodableMap { { "a", EncodableList { 1, true } } } };
    }

    void toEncodable()
    {
        QFETCH(QVariant, variant);
        QFETCH(Value, expected);
        QVERIFY(vq::toEncodable(variant) == expected.value);
    }

    void toVariantGivesQtTypes()
    {
        const EncodableValue value = EncodableMap {
            { "n", std::int64_t(1) << 40 },
            { "d", 1.5 },
            { "t", "砺言" },
            { "b", channels::ByteArray { 9 } },
            { "l", EncodableList { false } },
            { "m", EncodableMap {} },
            { "z", EncodableValue() },
        };
        const QVariantMap map = toVariant(value).toMap();
        QCOMPARE(map.value(QStringLiteral("n")).typeId(), QMetaType::LongLong);
        QCOMPARE(map.value(QStringLiteral("n")).toLongLong(), qlonglong(1) << 40);
        QCOMPARE(map.value(QStringLiteral("d")).typeId(), QMetaType::Double);
        QCOMPARE(map.value(QStringLiteral("t")).toString(), QStringLiteral("砺言"));
        QCOMPARE(map.value(QStringLiteral("b")).typeId(), QMetaType::QByteArray);
        QCOMPARE(map.value(QStringLiteral("l")).toList(), QVariantList { false });
        QCOMPARE(map.value(QStringLiteral("m")).typeId(), QMetaType::QVariantMap);
        QVERIFY(map.contains(QStringLiteral("z")));
        QVERIFY(!map.value(QStringLiteral("z")).isValid());
    }

    void roundTripThroughTheCodec()
    {
        const QVariantMap original {
            { QStringLiteral("generation"), qlonglong(3) },
            { QStringLiteral("pcm"), QByteArray(1000, '\x7f') },
            { QStringLiteral("levels"), QVariantList { 0.5, 0.25 } },
            { QStringLiteral("responseId"), QStringLiteral("r-1") },
            { QStringLiteral("isFinal"), false },
        };
        const auto bytes = channels::standard_codec::encodeMessage(vq::toEncodable(original));
        QCOMPARE(toVariant(channels::standard_codec::decodeMessage(bytes)).toMap(), original);
    }

    void invalidUtf8TextIsReplacedNotFatal()
    {
        const QString text = toVariant(EncodableValue(std::string("a\xff"
                                                                  "b")))
                                 .toString();
        QCOMPARE(text.size(), 3);
        QCOMPARE(text.front(), QLatin1Char('a'));
    }

    void valuesThatCannotCrossAreRefused_data()
    {
        QTest::addColumn<QVariant>("variant");
        QTest::newRow("date") << QVariant(QDate(2026, 1, 1));
        QTest::newRow("url") << QVariant(QUrl(QStringLiteral("https://example.com")));
        QTest::newRow("unsigned beyond 64-bit signed") << QVariant(qulonglong(1) << 63);
        QTest::newRow("nested") << QVariant(QVariantMap { { QStringLiteral("when"), QVariant(QTime(1, 2)) } });
    }

    void valuesThatCannotCrossAreRefused()
    {
        QFETCH(QVariant, variant);
        QVERIFY_THROWS_EXCEPTION(FormatException, (void)vq::toEncodable(variant));
    }
};

VQ_TEST_GUILESS_MAIN(TestChannelValues)
#include "tst_channel_values.moc"
