#include <channels/standard_codec.h>

#include <QTest>

#include <cmath>
#include <limits>
#include <random>

using namespace vq::channels;
namespace codec = vq::channels::standard_codec;
namespace methods = vq::channels::standard_method_codec;

// Wrapped for QTest's data tables: QMetaType cannot look into the recursive variant itself.
struct Value {
    vq::channels::EncodableValue value;
};
Q_DECLARE_METATYPE(Value)
Q_DECLARE_METATYPE(vq::channels::ByteArray)

namespace {

ByteArray bytes(std::initializer_list<int> values)
{
    ByteArray out;
    for (int v : values) {
        out.push_back(std::uint8_t(v));
    }
    return out;
}

ByteArray concat(std::initializer_list<ByteArray> parts)
{
    ByteArray out;
    for (const auto &p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

QByteArray hex(const ByteArray &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size())).toHex(' ');
}

// A value that holds every kind, nested.
EncodableValue everyKind()
{
    return EncodableMap {
        { "null", {} },
        { "yes", true },
        { "no", false },
        { "int", std::int64_t(-42) },
        { "big", std::numeric_limits<std::int64_t>::min() },
        { "double", 3.25 },
        { "text", "砺言 ✓" },
        { "bytes", ByteArray { 0, 1, 254, 255 } },
        { "list", EncodableList { 1, 2.5, "x", EncodableList {}, EncodableMap { { "k", EncodableList { true } } } } },
        { "empty", EncodableMap {} },
    };
}

} // namespace

class TestStandardCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void goldenBytes_data()
    {
        QTest::addColumn<Value>("value");
        QTest::addColumn<ByteArray>("expected");

        QTest::newRow("null") << Value { EncodableValue() } << bytes({ 0 });
        QTest::newRow("true") << Value { EncodableValue(true) } << bytes({ 1 });
        QTest::newRow("false") << Value { EncodableValue(false) } << bytes({ 2 });
        QTest::newRow("int small") << Value { EncodableValue(1) } << bytes({ 4, 1, 0, 0, 0, 0, 0, 0, 0 });
        QTest::newRow("int negative") << Value { EncodableValue(-2) } << bytes({ 4, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff });
        QTest::newRow("int 64-bit") << Value { EncodableValue(std::int64_t(0x0102030405060708)) } << bytes({ 4, 8, 7, 6, 5, 4, 3, 2, 1 });
        // The type byte, 7 zero bytes of padding to the 8-byte boundary, then the double.
        QTest::newRow("double") << Value { EncodableValue(1.0) } << bytes({ 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f });
        QTest::newRow("text") << Value { EncodableValue("hi") } << bytes({ 7, 2, 'h', 'i' });
        QTest::newRow("text utf-8") << Value { EncodableValue("砺") } << bytes({ 7, 3, 0xe7, 0xa0, 0xba });
        QTest::newRow("text empty") << Value { EncodableValue("") } << bytes({ 7, 0 });
        QTest::newRow("bytes") << Value { EncodableValue(ByteArray { 1, 2, 3 }) } << bytes({ 8, 3, 1, 2, 3 });
        QTest::newRow("list") << Value { EncodableValue(EncodableList { true, EncodableValue() }) } << bytes({ 12, 2, 1, 0 });
        // The double inside the list is aligned to the message's start, not the list's.
        QTest::newRow("list with double") << Value { EncodableValue(EncodableList { false, 2.0 }) }
                                          << bytes({ 12, 2, 2, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40 });
        QTest::newRow("map") << Value { EncodableValue(EncodableMap { { "a", 1 }, { "b", "c" } }) }
                             << bytes({ 13, 2, 7, 1, 'a', 4, 1, 0, 0, 0, 0, 0, 0, 0, 7, 1, 'b', 7, 1, 'c' });
        QTest::newRow("size 253") << Value { EncodableValue(std::string(253, 'x')) } << concat({ bytes({ 7, 253 }), ByteArray(253, 'x') });
        QTest::newRow("size 254") << Value { EncodableValue(std::string(254, 'x')) }
                                  << concat({ bytes({ 7, 254, 254, 0 }), ByteArray(254, 'x') });
        QTest::newRow("size 65535") << Value { EncodableValue(ByteArray(65535, 9)) }
                                    << concat({ bytes({ 8, 254, 0xff, 0xff }), ByteArray(65535, 9) });
        QTest::newRow("size 65536") << Value { EncodableValue(ByteArray(65536, 9)) }
                                    << concat({ bytes({ 8, 255, 0, 0, 1, 0 }), ByteArray(65536, 9) });
    }

    void goldenBytes()
    {
        QFETCH(Value, value);
        QFETCH(ByteArray, expected);
        const ByteArray encoded = codec::encodeMessage(value.value);
        QCOMPARE(hex(encoded), hex(expected));
        QVERIFY(codec::decodeMessage(expected) == value.value);
    }

    void roundTripKeepsEveryKind()
    {
        const EncodableValue value = everyKind();
        const EncodableValue decoded = codec::decodeMessage(codec::encodeMessage(value));
        QVERIFY(decoded == value);
        QCOMPARE(*decoded.find("text")->getIf<std::string>(), std::string("砺言 ✓"));
        QCOMPARE(*decoded.find("big")->getIf<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
    }

    void specialDoublesSurvive()
    {
        for (const double d : { 0.0, -0.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min(),
                 std::numeric_limits<double>::max() }) {
            const auto decoded = codec::decodeMessage(codec::encodeMessage(d));
            QCOMPARE(*decoded.getIf<double>(), d);
            QCOMPARE(std::signbit(*decoded.getIf<double>()), std::signbit(d));
        }
        const auto nan = codec::decodeMessage(codec::encodeMessage(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(std::isnan(*nan.getIf<double>()));
    }

    void int32IsReadAsA64BitInteger()
    {
        QVERIFY(codec::decodeMessage(bytes({ 3, 0xff, 0xff, 0xff, 0x7f })) == EncodableValue(std::int64_t(2147483647)));
        QVERIFY(codec::decodeMessage(bytes({ 3, 0, 0, 0, 0x80 })) == EncodableValue(std::int64_t(-2147483648LL)));
        QVERIFY(codec::decodeMessage(bytes({ 12, 1, 3, 5, 0, 0, 0 })) == EncodableValue(EncodableList { 5 }));
    }

    void methodCallAndEnvelopes()
    {
        const ByteArray call = methods::encodeMethodCall({ "quit", {} });
        QCOMPARE(hex(call), hex(bytes({ 7, 4, 'q', 'u', 'i', 't', 0 })));
        const MethodCall decoded = methods::decodeMethodCall(call);
        QCOMPARE(decoded.method, std::string("quit"));
        QVERIFY(decoded.arguments.isNull());

        // The double of the arguments is aligned within the whole message.
        const ByteArray withDouble = methods::encodeMethodCall({ "a", 0.5 });
        QCOMPARE(hex(withDouble), hex(bytes({ 7, 1, 'a', 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xe0, 0x3f })));
        QCOMPARE(*methods::decodeMethodCall(withDouble).arguments.getIf<double>(), 0.5);

        QCOMPARE(hex(methods::encodeSuccessEnvelope(true)), hex(bytes({ 0, 1 })));
        QCOMPARE(hex(methods::encodeErrorEnvelope("e", std::string("m"))), hex(bytes({ 1, 7, 1, 'e', 7, 1, 'm', 0 })));
        QCOMPARE(hex(methods::encodeErrorEnvelope("e", std::nullopt, 1)), hex(bytes({ 1, 7, 1, 'e', 0, 4, 1, 0, 0, 0, 0, 0, 0, 0 })));
        QVERIFY(methods::encodeReply(MethodNotImplemented {}).empty());
    }

    void repliesDecode()
    {
        const MethodReply success = methods::decodeReply(bytes({ 0, 7, 2, 'o', 'k' }));
        QVERIFY(std::get<MethodSuccess>(success).value == EncodableValue("ok"));

        const MethodReply error = methods::decodeReply(methods::encodeErrorEnvelope("code", std::string("text"), EncodableList { 1 }));
        QCOMPARE(std::get<MethodError>(error).code, std::string("code"));
        QCOMPARE(std::get<MethodError>(error).message, std::optional<std::string>("text"));
        QVERIFY(std::get<MethodError>(error).details == EncodableValue(EncodableList { 1 }));

        // A sender that appends its stack trace.
        const MethodReply traced = methods::decodeReply(bytes({ 1, 7, 1, 'e', 0, 0, 7, 2, 'a', 't' }));
        QCOMPARE(std::get<MethodError>(traced).code, std::string("e"));
        QVERIFY(!std::get<MethodError>(traced).message);

        QVERIFY(std::holds_alternative<MethodNotImplemented>(methods::decodeReply(ByteArray {})));
    }

    void malformedMessagesAreRefused_data()
    {
        QTest::addColumn<ByteArray>("message");
        QTest::newRow("empty") << ByteArray {};
        QTest::newRow("unknown type") << bytes({ 5, 0 });
        QTest::newRow("typed list is not a kind here") << bytes({ 9, 0 });
        QTest::newRow("int64 truncated") << bytes({ 4, 1, 2, 3 });
        QTest::newRow("double without padding") << bytes({ 6, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f });
        QTest::newRow("text longer than the message") << bytes({ 7, 5, 'a' });
        QTest::newRow("size prefix truncated") << bytes({ 7, 254, 1 });
        QTest::newRow("32-bit size prefix truncated") << bytes({ 8, 255, 1, 0 });
        QTest::newRow("huge list count") << bytes({ 12, 255, 0xff, 0xff, 0xff, 0xff });
        QTest::newRow("huge map count") << bytes({ 13, 255, 0xff, 0xff, 0xff, 0x7f, 0 });
        QTest::newRow("map key not a text") << bytes({ 13, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
        QTest::newRow("trailing byte") << bytes({ 0, 0 });
        ByteArray deep;
        for (int i = 0; i < 100000; ++i) {
            deep.push_back(12);
            deep.push_back(1);
        }
        deep.push_back(0);
        QTest::newRow("nested too deeply") << deep;
        // 1 MB of nested lists, each claiming the rest of the message as its count: each level's
        // claim fits the bytes left, but reserving for it at every level would ask for ~7 GB.
        ByteArray claims;
        constexpr std::uint32_t total = 1 << 20;
        // One level under the decoder's limit of 128.
        const int levels = 127;
        for (int i = 0; i < levels; ++i) {
            const std::uint32_t rest = total - std::uint32_t(claims.size()) - 6;
            claims.insert(claims.end(), { 12, 255, std::uint8_t(rest), std::uint8_t(rest >> 8), std::uint8_t(rest >> 16),
                                          std::uint8_t(rest >> 24) });
        }
        claims.resize(total, 0);
        QTest::newRow("nested lists claiming the rest") << claims;
    }

    void malformedMessagesAreRefused()
    {
        QFETCH(ByteArray, message);
        QVERIFY_THROWS_EXCEPTION(DecodeError, (void)codec::decodeMessage(message));
    }

    // 128 nested containers decode; one more is refused.
    void nestingUpToTheLimitIsAccepted()
    {
        EncodableValue value = 7;
        for (int i = 0; i < 128; ++i) {
            value = EncodableList { value };
        }
        QVERIFY(codec::decodeMessage(codec::encodeMessage(value)) == value);
        value = EncodableList { value };
        QVERIFY_THROWS_EXCEPTION(DecodeError, (void)codec::decodeMessage(codec::encodeMessage(value)));
    }

    void malformedCallsAndRepliesAreRefused_data()
    {
        QTest::addColumn<ByteArray>("message");
        QTest::addColumn<bool>("isCall");
        QTest::newRow("call: name not a text") << bytes({ 1, 0 }) << true;
        QTest::newRow("call: no arguments") << bytes({ 7, 1, 'a' }) << true;
        QTest::newRow("call: trailing bytes") << bytes({ 7, 1, 'a', 0, 0 }) << true;
        QTest::newRow("reply: unknown envelope") << bytes({ 2, 0 }) << false;
        QTest::newRow("reply: success without value") << bytes({ 0 }) << false;
        QTest::newRow("reply: code not a text") << bytes({ 1, 1, 0, 0 }) << false;
        QTest::newRow("reply: message not a text") << bytes({ 1, 7, 1, 'e', 1, 0 }) << false;
        QTest::newRow("reply: no details") << bytes({ 1, 7, 1, 'e', 0 }) << false;
        QTest::newRow("reply: stack trace not a text") << bytes({ 1, 7, 1, 'e', 0, 0, 1 }) << false;
        QTest::newRow("reply: trailing after stack trace") << bytes({ 1, 7, 1, 'e', 0, 0, 0, 0 }) << false;
    }

    void malformedCallsAndRepliesAreRefused()
    {
        QFETCH(ByteArray, message);
        QFETCH(bool, isCall);
        if (isCall) {
            QVERIFY_THROWS_EXCEPTION(DecodeError, (void)methods::decodeMethodCall(message));
        } else {
            QVERIFY_THROWS_EXCEPTION(DecodeError, (void)methods::decodeReply(message));
        }
    }

    // Every proper prefix of a valid message is a decode error, never a crash or a value.
    void everyTruncationIsRefused()
    {
        const ByteArray full = codec::encodeMessage(everyKind());
        for (std::size_t n = 0; n < full.size(); ++n) {
            try {
                (void)codec::decodeMessage(full.data(), n);
                QFAIL(qPrintable(QStringLiteral("a prefix of %1 bytes decoded").arg(n)));
            } catch (const DecodeError &) { }
        }
    }

    // Deterministic fuzzing: random bytes and mutations of valid messages either decode to a value
    // that encodes and decodes to itself, or are refused with DecodeError. Anything else (a crash, a
    // hang, another exception, a huge allocation) fails the suite.
    void randomAndMutatedBytesNeverCrash()
    {
        std::mt19937 random(20240611);
        const std::vector<ByteArray> seeds = {
            codec::encodeMessage(everyKind()),
            methods::encodeMethodCall({ "setCloseGuard", EncodableMap { { "enabled", true } } }),
            methods::encodeErrorEnvelope("desktop_screenshot_no_display", std::string("未找到可用屏幕，无法截图。")),
            methods::encodeSuccessEnvelope(EncodableList { 1.5, ByteArray(300, 1), std::string(70000, 'a') }),
        };
        int decoded = 0;
        int refused = 0;
        auto check = [&](const ByteArray &input) {
            try {
                const EncodableValue value = codec::decodeMessage(input);
                // Compared as bytes: a NaN is not equal to itself.
                const ByteArray once = codec::encodeMessage(value);
                if (codec::encodeMessage(codec::decodeMessage(once)) != once) {
                    QFAIL("a decoded value did not survive a round trip");
                }
                ++decoded;
            } catch (const DecodeError &) {
                ++refused;
            }
            try {
                (void)methods::decodeMethodCall(input);
            } catch (const DecodeError &) { }
            try {
                (void)methods::decodeReply(input);
            } catch (const DecodeError &) { }
        };
        for (int round = 0; round < 20000; ++round) {
            ByteArray input;
            if (round % 2 == 0) {
                input.resize(random() % 64);
                for (auto &b : input) {
                    b = std::uint8_t(random());
                }
            } else {
                input = seeds[random() % seeds.size()];
                const int edits = 1 + int(random() % 4);
                for (int e = 0; e < edits && !input.empty(); ++e) {
                    const std::size_t at = random() % input.size();
                    switch (random() % 4) {
                    case 0:
                        input[at] = std::uint8_t(random());
                        break;
                    case 1:
                        input[at] ^= std::uint8_t(1u << (random() % 8));
                        break;
                    case 2:
                        input.resize(at);
                        break;
                    default:
                        input.insert(input.begin() + std::ptrdiff_t(at), std::uint8_t(random()));
                        break;
                    }
                }
            }
            check(input);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        QVERIFY(decoded > 0);
        QVERIFY(refused > 0);
    }
};

QTEST_GUILESS_MAIN(TestStandardCodec)
#include "tst_standard_codec.moc"
