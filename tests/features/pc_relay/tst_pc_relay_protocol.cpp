// The relay's wire: frames, the audio cipher, the screenshot scramble and both pairing parsers.
#include "build_config.h"
#include "interview/relay/pc_relay_pairing_info.h"
#include "interview/relay/pc_relay_protocol.h"
#include "suite_main.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace vq;

namespace {

const QString kToken = QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_AbCdE"); // 43

QString formatError(const std::function<void()> &body)
{
    try {
        body();
    } catch (const FormatException &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

QByteArray pcmOf(int size)
{
    QByteArray pcm(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        pcm[i] = char((i * 37 + 11) & 0xFF);
    }
    return pcm;
}

} // namespace

class TestPcRelayProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodesFramesWithTheirKeysInOrder_data();
    void encodesFramesWithTheirKeysInOrder();
    void audioFramesRoundTripAtTheExpectedSizes_data();
    void audioFramesRoundTripAtTheExpectedSizes();
    void screenshotScrambleRoundTripsForAnyShift_data();
    void screenshotScrambleRoundTripsForAnyShift();
    void screenshotFrameTravelsScrambled();
    void parsesEvents_data();
    void parsesEvents();
    void raisesForMalformedFramesAndUndecodableAudio_data();
    void raisesForMalformedFramesAndUndecodableAudio();
    void audioCipherMatchesAKnownVector();
    void parsesInterviewAddresses();
    void refusesPairingTexts_data();
    void refusesPairingTexts();
    void parsesTheCanonicalWrittenTestUri();
    void refusesSecureWrittenTestTexts_data();
    void refusesSecureWrittenTestTexts();
    void textFormsNeverShowTheToken();
};

void TestPcRelayProtocol::encodesFramesWithTheirKeysInOrder_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("ready") << PcRelayCodec::encodeReady(2, PcRelayWirePurpose::writtenTest)
                           << QByteArray(R"({"type":"ready","protocol_version":2,"purpose":"written_test"})");
    QTest::newRow("ack") << PcRelayCodec::encodeAck(QStringLiteral("screenshot"), QStringLiteral("r-1"))
                         << QByteArray(R"({"type":"ack","action":"screenshot","request_id":"r-1"})");
    QTest::newRow("error with id") << PcRelayCodec::encodeError(QStringLiteral("busy"), QStringLiteral("A screenshot request is already in progress"), QStringLiteral("r-2"))
                                   << QByteArray(R"({"type":"error","code":"busy","message":"A screenshot request is already in progress","request_id":"r-2"})");
    QTest::newRow("error, empty id omitted") << PcRelayCodec::encodeError(QStringLiteral("x"), QStringLiteral("y"), QString())
                                             << QByteArray(R"({"type":"error","code":"x","message":"y"})");
    QTest::newRow("error, quotes escaped") << PcRelayCodec::encodeError(QStringLiteral("x"), QStringLiteral("a\"b\\c\n"))
                                           << QByteArray(R"({"type":"error","code":"x","message":"a\"b\\c\u000a"})");
}

void TestPcRelayProtocol::encodesFramesWithTheirKeysInOrder()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    QCOMPARE(frame, expected);
    QVERIFY(QJsonDocument::fromJson(frame).isObject());
}

void TestPcRelayProtocol::audioFramesRoundTripAtTheExpectedSizes_data()
{
    QTest::addColumn<int>("pcmBytes");
    QTest::addColumn<int>("cipherBytes");
    QTest::addColumn<int>("type");
    QTest::newRow("640 system") << 640 << 656 << int(PcRelayAudioType::system);
    QTest::newRow("640 microphone") << 640 << 656 << int(PcRelayAudioType::microphone);
    QTest::newRow("1 byte") << 1 << 16 << int(PcRelayAudioType::system);
    QTest::newRow("empty: a whole padding block") << 0 << 16 << int(PcRelayAudioType::system);
}

void TestPcRelayProtocol::audioFramesRoundTripAtTheExpectedSizes()
{
    QFETCH(int, pcmBytes);
    QFETCH(int, cipherBytes);
    QFETCH(int, type);
    const QByteArray pcm = pcmOf(pcmBytes);
    const QByteArray cipher = PcRelayCodec::encryptAudio(pcm);
    QCOMPARE(cipher.size(), cipherBytes);
    QVERIFY(cipher != pcm.left(cipher.size()));

    const QByteArray frame = PcRelayCodec::encodeAudioMessage(PcRelayAudioType(type), pcm);
    const QJsonObject object = QJsonDocument::fromJson(frame).object();
    QCOMPARE(object.keys().size(), 2);
    if (pcmBytes == 640) {
        QCOMPARE(object.value(QStringLiteral("message")).toString().size(), 876);
    }
    const std::optional<PcRelayEvent> event = PcRelayCodec::parseEvent(frame);
    QVERIFY(event);
    const auto *audio = std::get_if<PcRelayAudioEvent>(&*event);
    QVERIFY(audio);
    QCOMPARE(int(audio->type), type);
    QCOMPARE(audio->bytes, pcm);
}

void TestPcRelayProtocol::screenshotScrambleRoundTripsForAnyShift_data()
{
    QTest::addColumn<int>("shift");
    for (int shift : {1, 3, 7, 100, 127, 200, 255}) {
        QTest::newRow(qPrintable(QString::number(shift))) << shift;
    }
}

void TestPcRelayProtocol::screenshotScrambleRoundTripsForAnyShift()
{
    QFETCH(int, shift);
    const QString base64 = QString::fromLatin1(pcmOf(3000).toBase64());
    const QString scrambled = PcRelayCodec::shiftBase64Encode(base64, shift);
    QVERIFY(scrambled != base64);
    QCOMPARE(scrambled.at(0).unicode(), char16_t((base64.at(0).unicode() + shift) % 256));
    QCOMPARE(PcRelayCodec::shiftBase64Decode(scrambled, shift), base64);
}

void TestPcRelayProtocol::screenshotFrameTravelsScrambled()
{
    const QString base64 = QString::fromLatin1(pcmOf(900).toBase64());
    const QByteArray frame =
        PcRelayCodec::encodeScreenshotMessage(base64, QStringLiteral("req-9"), QStringLiteral("recognize"));
    const QJsonObject object = QJsonDocument::fromJson(frame).object();
    QCOMPARE(object.value(QStringLiteral("type")).toString(), QStringLiteral("recognize"));
    QVERIFY(object.value(QStringLiteral("message")).toString() != base64);
    const std::optional<PcRelayEvent> event = PcRelayCodec::parseEvent(frame);
    QVERIFY(event);
    const auto *screenshot = std::get_if<PcRelayScreenshotEvent>(&*event);
    QVERIFY(screenshot);
    QCOMPARE(screenshot->base64, base64);
    QCOMPARE(screenshot->requestId, std::optional<QString>(QStringLiteral("req-9")));
    QCOMPARE(screenshot->dataUri(), QStringLiteral("data:image/png;base64,") + base64);
}

void TestPcRelayProtocol::parsesEvents_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("kind"); // "none", or the event's description
    // The scrambled text may hold a quote or a backslash: it is written as a JSON string.
    const QByteArray scrambledAbc = pcRelayJsonString(PcRelayCodec::shiftBase64Encode(QStringLiteral("QUJD")));
    QTest::newRow("ready") << QByteArray(R"({"type":"ready","protocol_version":2,"purpose":"written_test"})") << "ready 2";
    QTest::newRow("ready, version as text") << QByteArray(R"({"type":"ready","protocol_version":"2","purpose":"written_test"})") << "none";
    QTest::newRow("ready, unknown purpose") << QByteArray(R"({"type":"ready","protocol_version":2,"purpose":"exam"})") << "none";
    QTest::newRow("ready, another version") << QByteArray(R"({"type":"ready","protocol_version":7,"purpose":"written_test"})") << "ready 7";
    QTest::newRow("ready, version 1") << QByteArray(R"({"type":"ready","protocol_version":1,"purpose":"written_test"})") << "ready 1";
    QTest::newRow("ready, version 2^31-1") << QByteArray(R"({"type":"ready","protocol_version":2147483647,"purpose":"written_test"})") << "ready 2147483647";
    QTest::newRow("ready, version 2.0") << QByteArray(R"({"type":"ready","protocol_version":2.0,"purpose":"written_test"})") << "ready 2";
    QTest::newRow("ack") << QByteArray(R"({"type":"ack","action":"screenshot","request_id":"a"})") << "ack";
    QTest::newRow("ack, empty id") << QByteArray(R"({"type":"ack","action":"screenshot","request_id":""})") << "none";
    QTest::newRow("error, empty id") << QByteArray(R"({"type":"error","code":"c","message":"m","request_id":""})") << "error c m -";
    QTest::newRow("error with id") << QByteArray(R"({"type":"error","code":"c","message":"m","request_id":"r"})") << "error c m r";
    QTest::newRow("error, code not text") << QByteArray(R"({"type":"error","code":5,"message":"m"})") << "none";
    QTest::newRow("screenshot under data") << QByteArray(R"({"type":"screenshot","data":)" + scrambledAbc + "}") << "screenshot QUJD -";
    QTest::newRow("screenshot, null message falls back to data") << QByteArray(R"({"type":"screenshot","message":null,"data":)" + scrambledAbc + R"(,"request_id":"q"})") << "screenshot QUJD q";
    QTest::newRow("screenshot, empty image") << QByteArray(R"({"type":"screenshot","message":""})") << "none";
    QTest::newRow("audio, empty message") << QByteArray(R"({"type":"system_audio","message":""})") << "none";
    QTest::newRow("unknown type") << QByteArray(R"({"type":"hello"})") << "none";
    QTest::newRow("no type") << QByteArray(R"({"code":"c"})") << "none";
    QTest::newRow("an array") << QByteArray(R"([1,2])") << "none";
}

void TestPcRelayProtocol::parsesEvents()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, kind);
    const std::optional<PcRelayEvent> event = PcRelayCodec::parseEvent(frame);
    QString described = QStringLiteral("none");
    if (event) {
        described = std::visit(
            [](const auto &e) -> QString {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, PcRelayReadyEvent>) {
                    return QStringLiteral("ready ") + QString::number(e.protocolVersion);
                } else if constexpr (std::is_same_v<E, PcRelayAckEvent>) {
                    return QStringLiteral("ack");
                } else if constexpr (std::is_same_v<E, PcRelayErrorEvent>) {
                    return QStringLiteral("error ") + e.code + QLatin1Char(' ') + e.message + QLatin1Char(' ')
                        + e.requestId.value_or(QStringLiteral("-"));
                } else if constexpr (std::is_same_v<E, PcRelayScreenshotEvent>) {
                    return QStringLiteral("screenshot ") + e.base64 + QLatin1Char(' ') + e.requestId.value_or(QStringLiteral("-"));
                } else {
                    return QStringLiteral("audio");
                }
            },
            *event);
    }
    QCOMPARE(described, kind);
}

void TestPcRelayProtocol::raisesForMalformedFramesAndUndecodableAudio_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("not JSON") << QByteArray("hello there");
    QTest::newRow("audio not Base64") << QByteArray(R"({"type":"system_audio","message":"@@@@"})");
    QTest::newRow("audio of a wrong length") << QByteArray(R"({"type":"microphone_audio","message":"QUJD"})");
    QTest::newRow("ready, version -7") << QByteArray(R"({"type":"ready","protocol_version":-7,"purpose":"written_test"})");
    QTest::newRow("ready, version 0") << QByteArray(R"({"type":"ready","protocol_version":0,"purpose":"written_test"})");
    QTest::newRow("ready, version 1e12") << QByteArray(R"({"type":"ready","protocol_version":1e12,"purpose":"written_test"})");
    QTest::newRow("ready, version 2^31") << QByteArray(R"({"type":"ready","protocol_version":2147483648,"purpose":"written_test"})");
    QTest::newRow("ready, version 1e300") << QByteArray(R"({"type":"ready","protocol_version":1e300,"purpose":"written_test"})");
    QTest::newRow("ready, version 2.5") << QByteArray(R"({"type":"ready","protocol_version":2.5,"purpose":"written_test"})");
}

void TestPcRelayProtocol::raisesForMalformedFramesAndUndecodableAudio()
{
    QFETCH(QByteArray, frame);
    QVERIFY_THROWS_EXCEPTION(PcRelayDecodeException, PcRelayCodec::parseEvent(frame));
    // A format error like any other reader's.
    QVERIFY_THROWS_EXCEPTION(FormatException, PcRelayCodec::parseEvent(frame));
}

void TestPcRelayProtocol::audioCipherMatchesAKnownVector()
{
    // Computed once with the openssl command line:
    //   printf 'relay PCM 0123456789abcdef' | openssl enc -aes-128-cbc
    //     -K 56713772456c4179324b65593978344d -iv 49763372456c4179387651316e355a70 | xxd -p
    //   (one command line)
    const QByteArray key("Vq7rElAy2KeY9x4M");
    const QByteArray iv("Iv3rElAy8vQ1n5Zp");
    const QByteArray plain("relay PCM 0123456789abcdef");
    const QByteArray cipher = QByteArray::fromHex("fef77967a44698705eec1a75ff7674a7603c5d2bc94e309d2f1d67cd6bbd0e1f");
    QCOMPARE(PcRelayCodec::encryptAudio(plain, key, iv), cipher);
    QCOMPARE(PcRelayCodec::decryptAudio(cipher, key, iv), plain);
    // The codec itself uses the build's key and IV.
    QCOMPARE(PcRelayCodec::encryptAudio(plain), PcRelayCodec::encryptAudio(plain, QByteArray(VQ_RELAY_AUDIO_KEY), QByteArray(VQ_RELAY_AUDIO_IV)));
    QCOMPARE(PcRelayCodec::decryptAudio(PcRelayCodec::encryptAudio(plain, QByteArray(VQ_RELAY_AUDIO_KEY), QByteArray(VQ_RELAY_AUDIO_IV))), plain);
    // Another key or IV does not give the same text back.
    QVERIFY_THROWS_EXCEPTION(PcRelayDecodeException, PcRelayCodec::decryptAudio(cipher, QByteArray("Vq7rElAy2KeY9x4N"), iv));
    QVERIFY(PcRelayCodec::decryptAudio(cipher, key, QByteArray("Iv3rElAy8vQ1n5Zq")) != plain);
}

void TestPcRelayProtocol::parsesInterviewAddresses()
{
    const PcRelayPairingInfo info = PcRelayPairingInfo::parse(QStringLiteral("  192.168.1.5:1212 \n"));
    QCOMPARE(info.host, QStringLiteral("192.168.1.5"));
    QCOMPARE(info.port, 1212);
    QCOMPARE(info.protocolVersion, 1);
    QCOMPARE(info.purpose, PcRelayWirePurpose::interview);
    QCOMPARE(info.token, std::nullopt);
    QCOMPARE(info.pairingAddress(), QStringLiteral("192.168.1.5:1212"));
    QCOMPARE(info.webSocketUri(), QStringLiteral("ws://192.168.1.5:1212/"));
    QCOMPARE(info.pairingUri(), QStringLiteral("ws://192.168.1.5:1212/"));
    // The highest unicast address and port.
    QCOMPARE(PcRelayPairingInfo::parse(QStringLiteral("223.255.255.254:65535")).pairingAddress(),
             QStringLiteral("223.255.255.254:65535"));
}

void TestPcRelayProtocol::refusesPairingTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString host = QStringLiteral("PC relay host must be a non-loopback IPv4 address");
    const QString port = QStringLiteral("PC relay port must be between 1 and 65535");
    const QString shape = QStringLiteral("PC relay pairing address must be an IPv4 address and port");
    QTest::newRow("empty") << "   " << "PC relay pairing address is empty";
    QTest::newRow("loopback") << "127.0.0.1:1212" << host;
    QTest::newRow("all zero") << "0.0.0.0:1212" << host;
    QTest::newRow("leading zero") << "192.168.01.5:1212" << host;
    QTest::newRow("256") << "192.168.1.256:1212" << host;
    QTest::newRow("three parts") << "192.168.1:1212" << host;
    QTest::newRow("a name") << "pc.local:1212" << host;
    QTest::newRow("broadcast") << "255.255.255.255:1212" << host;
    QTest::newRow("multicast") << "224.0.0.1:1212" << host;
    QTest::newRow("reserved") << "240.0.0.1:1212" << host;
    QTest::newRow("port 0") << "192.168.1.5:0" << port;
    QTest::newRow("port 65536") << "192.168.1.5:65536" << port;
    QTest::newRow("port not a number") << "192.168.1.5:abc" << port;
    QTest::newRow("port with a blank and a sign") << "192.168.1.5: +1212" << port;
    QTest::newRow("port with a sign") << "192.168.1.5:+1212" << port;
    QTest::newRow("ends in a colon") << "192.168.1.5:" << shape;
    QTest::newRow("begins with a colon") << ":1212" << shape;
    QTest::newRow("no colon") << "192.168.1.5" << shape;
    QTest::newRow("http scheme") << "http://192.168.1.5:1212/" << "PC relay pairing URI must use ws://";
    QTest::newRow("wss scheme") << "wss://192.168.1.5:1212/" << "PC relay pairing URI must use ws://";
    QTest::newRow("ws without query") << "ws://192.168.1.5:1212/" << "Secure PC relay pairing URI is missing v, purpose, or token";
    QTest::newRow("ws with version 1") << "ws://192.168.1.5:1212/?v=1&purpose=written_test&token=abc" << "Secure PC relay pairing URI is missing v, purpose, or token";
    QTest::newRow("ws without port") << "ws://192.168.1.5/?v=2&purpose=written_test&token=abc" << port;
    QTest::newRow("ws loopback") << "ws://127.0.0.1:1212/?v=2&purpose=written_test&token=abc" << host;
}

void TestPcRelayProtocol::refusesPairingTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QCOMPARE(formatError([&] { PcRelayPairingInfo::parse(text); }), error);
}

void TestPcRelayProtocol::parsesTheCanonicalWrittenTestUri()
{
    const QString canonical = QStringLiteral("ws://192.168.1.5:1212/?v=2&purpose=written_test&token=") + kToken;
    for (const QString &text : {canonical, QStringLiteral("  ") + canonical + QStringLiteral("  ")}) {
        const PcRelayPairingInfo secure = PcRelayPairingInfo::parseSecureWrittenTest(text);
        QCOMPARE(secure.host, QStringLiteral("192.168.1.5"));
        QCOMPARE(secure.port, 1212);
        QCOMPARE(secure.protocolVersion, 2);
        QCOMPARE(secure.purpose, PcRelayWirePurpose::writtenTest);
        QCOMPARE(secure.token, std::optional<QString>(kToken));
        QCOMPARE(secure.pairingAddress(), canonical);
        QCOMPARE(PcRelayPairingInfo::parse(text), secure);
    }
    // Another parameter order: the lenient parser takes it, the strict one does not.
    const QString reordered = QStringLiteral("ws://192.168.1.5:1212/?purpose=written_test&v=2&token=") + kToken;
    QCOMPARE(PcRelayPairingInfo::parse(reordered).pairingAddress(), canonical);
    QCOMPARE(formatError([&] { PcRelayPairingInfo::parseSecureWrittenTest(reordered); }),
             QStringLiteral("Written-test pairing URI must use the canonical encoding"));
}

void TestPcRelayProtocol::refusesSecureWrittenTestTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString base = QStringLiteral("ws://192.168.1.5:1212/?v=2&purpose=written_test&token=") + kToken;
    const QString payload = QStringLiteral("Invalid written-test pairing payload");
    const QString format = QStringLiteral("Written-test pairing URI must use the canonical ws format");
    const QString query = QStringLiteral("Written-test pairing URI has invalid query parameters");
    const QString credentials = QStringLiteral("Written-test pairing URI has invalid credentials");
    QTest::newRow("line feed after") << base + QStringLiteral("\n") << payload;
    QTest::newRow("513 code units") << base + QString(513 - base.size(), QLatin1Char('a')) << payload;
    QTest::newRow("DEL inside") << base.left(10) + QChar(127) + base.mid(10) << payload;
    QTest::newRow("empty") << QString() << payload;
    QTest::newRow("extra parameter") << base + QStringLiteral("&x=1") << query;
    QTest::newRow("token twice") << base + QStringLiteral("&token=") + kToken << query;
    QTest::newRow("42-character token") << base.chopped(1) << credentials;
    QTest::newRow("version 3") << QString(base).replace(QStringLiteral("v=2"), QStringLiteral("v=3")) << credentials;
    QTest::newRow("purpose interview") << QString(base).replace(QStringLiteral("written_test"), QStringLiteral("interview")) << credentials;
    QTest::newRow("fragment") << base + QStringLiteral("#x") << format;
    QTest::newRow("no port") << QString(base).replace(QStringLiteral(":1212"), QString()) << format;
    QTest::newRow("user info") << QString(base).replace(QStringLiteral("ws://"), QStringLiteral("ws://me@")) << format;
    QTest::newRow("path") << QString(base).replace(QStringLiteral("/?"), QStringLiteral("/relay?")) << format;
    QTest::newRow("wss") << QString(base).replace(QStringLiteral("ws://"), QStringLiteral("wss://")) << format;
    QTest::newRow("port with a leading zero") << QString(base).replace(QStringLiteral(":1212"), QStringLiteral(":01212"))
                                              << QStringLiteral("Written-test pairing URI must use the canonical encoding");
    QTest::newRow("upper-case scheme") << QString(base).replace(QStringLiteral("ws://"), QStringLiteral("WS://"))
                                       << QStringLiteral("Written-test pairing URI must use the canonical encoding");
    QTest::newRow("loopback host") << QString(base).replace(QStringLiteral("192.168.1.5"), QStringLiteral("127.0.0.1"))
                                   << QStringLiteral("PC relay host must be a non-loopback IPv4 address");
    QTest::newRow("IPv6 host") << QString(base).replace(QStringLiteral("192.168.1.5"), QStringLiteral("[fe80::1]"))
                               << QStringLiteral("PC relay host must be a non-loopback IPv4 address");
}

void TestPcRelayProtocol::refusesSecureWrittenTestTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QCOMPARE(formatError([&] { PcRelayPairingInfo::parseSecureWrittenTest(text); }), error);
}

void TestPcRelayProtocol::textFormsNeverShowTheToken()
{
    const PcRelayPairingInfo info{QStringLiteral("192.168.1.5"), 1212, 2, PcRelayWirePurpose::writtenTest, kToken};
    QVERIFY(info.pairingUri().contains(kToken));
    QVERIFY(!info.toString().contains(kToken));
    QVERIFY(info.toString().contains(QStringLiteral("ws://192.168.1.5:1212/…")));
    const QString error = formatError([&] { PcRelayPairingInfo::parse(QStringLiteral("ws://127.0.0.1:1212/?v=2&purpose=written_test&token=") + kToken); });
    QVERIFY(!error.contains(kToken));
}

VQ_TEST_GUILESS_MAIN(TestPcRelayProtocol)
#include "tst_pc_relay_protocol.moc"
