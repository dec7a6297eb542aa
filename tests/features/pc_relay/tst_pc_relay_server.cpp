// The relay server on loopback, each case on its own 127.0.0.N, with phones written from the
// socket up (raw_relay_phone.h) and time moved by a fake clock.
#include "raw_relay_phone.h"
#include "suite_main.h"

#include "await_task.h"
#include "fake_clock.h"
#include "log_capture.h"

#include "pc_relay/server/pc_relay_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebSocket>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

QHostAddress loopback(int n)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
}

QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

QString field(const QByteArray &text, const char *key)
{
    return json(text).value(QLatin1String(key)).toString();
}

QByteArray hello(const QString &token, int version = 2)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("action"), QStringLiteral("hello")},
                                     {QStringLiteral("protocol_version"), version},
                                     {QStringLiteral("purpose"), QStringLiteral("written_test")},
                                     {QStringLiteral("token"), token}})
        .toJson(QJsonDocument::Compact);
}

QByteArray command(const QString &action, const QString &requestId)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("action"), action}, {QStringLiteral("request_id"), requestId}})
        .toJson(QJsonDocument::Compact);
}

void finish(QCoro::Task<void> task)
{
    (void)complete(awaiting::asBool(std::move(task)));
}

struct Rig {
    FakeClock clock;
    QList<RelayNetworkInterface> interfaces;
    int randomCalls = 0;
    PcRelayServer server{PcRelayServerDependencies{
        clock,
        [this](int count) {
            ++randomCalls;
            return QByteArray(count, char(0x5A + randomCalls));
        },
        [this] { return interfaces; }}};

    PcRelayServerEndpoint start(const QHostAddress &address, PcRelayWirePurpose purpose)
    {
        auto done = complete(server.start(address, purpose));
        if (!done.value) {
            qFatal("the relay did not start");
        }
        return *done.value;
    }

    ~Rig() { finish(server.stop()); }
};

// Opens a phone and waits for its upgrade.
std::unique_ptr<RawRelayPhone> phoneOn(const PcRelayServerEndpoint &endpoint, std::optional<QHostAddress> local = {})
{
    auto phone = std::make_unique<RawRelayPhone>();
    if (!phone->open(QHostAddress(endpoint.host), quint16(endpoint.port), local) || phone->waitForStatus() != 101) {
        return nullptr;
    }
    return phone;
}

// A ready written-test phone.
std::unique_ptr<RawRelayPhone> pairedPhone(const PcRelayServerEndpoint &endpoint, std::optional<QHostAddress> local = {})
{
    auto phone = phoneOn(endpoint, local);
    if (!phone) {
        return nullptr;
    }
    phone->sendText(hello(*endpoint.pairingToken));
    if (!phone->waitForTexts(1) || field(phone->texts().at(0), "type") != QLatin1String("ready")) {
        return nullptr;
    }
    return phone;
}

} // namespace

class TestPcRelayServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesPlainHttpAndWebPages_data();
    void refusesPlainHttpAndWebPages();
    void startsOnceAndBindsAgainAfterStop();
    void takesTheSystemsPortWhen1212IsBusy();
    void reportsTheSystemErrorWhenNoPortBinds();
    void writtenTestPairsWithAOneTimeToken();
    void rejectsHellos_data();
    void rejectsHellos();
    void timesOutAPhoneThatNeverSaysHello();
    void refusesASecondWrittenTestPhone();
    void servesOneScreenshotRequestAtATime();
    void dropsASilentWrittenTestPhone();
    void interviewRefusesAnotherAddressAndIgnoresCommands();
    void interviewPhoneFromTheSameAddressReplacesItself();
    void closesASocketThatSendsTooMuch();
    void dropsAudioWhileTooMuchWaitsUnsent();
    void listsIpv4CandidatesOnly();
    void systemInterfacesAreThoseUp();
    void stopWithoutAPhoneReportsDisconnectedOnce();
    void dropsARequestThatIsNotCompleteIn5s_data();
    void dropsARequestThatIsNotCompleteIn5s();
    void pairingExpiresAtExactly300s_data();
    void pairingExpiresAtExactly300s();
    void theFirstValidHelloAmongWaitingPhonesWins_data();
    void theFirstValidHelloAmongWaitingPhonesWins();
    void anIdleIntruderDoesNotKeepThePhoneOut();
    void aFloodOfIdlePhonesPushesOutOnlyItsOwn();
    void sixteenPhonesOfSixteenAddressesFillTheRoom();
    void closesAMessageThatGrowsTooLargeInFragments();
    void countsRefusalsInsteadOfLoggingEach();
    void aLargeScreenshotReachesAPhoneWhole();
    void aScreenshotGoesOutBehindOneNotYetRead();
    void aPairedPhoneIsToldWhatIsNoObjectAndStays();
    void aPhoneThatSpeaksNeedsNoPongs();
    void stopClosesPhonesStillWaiting();
};

void TestPcRelayServer::refusesPlainHttpAndWebPages_data()
{
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<bool>("upgrade");
    QTest::newRow("plain request") << QByteArray() << false;
    QTest::newRow("upgrade from a web page") << QByteArray("Origin: http://192.168.1.9\r\n") << true;
    // A request head longer than 8 KiB is refused, whole upgrade or not.
    QTest::newRow("upgrade with an 8.2 KiB head") << QByteArray("X-Pad: ") + QByteArray(8400, 'a') + QByteArray("\r\n") << true;
}

void TestPcRelayServer::refusesPlainHttpAndWebPages()
{
    QFETCH(QByteArray, headers);
    QFETCH(bool, upgrade);
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(11), PcRelayWirePurpose::interview);
    QSignalSpy connected(&rig.server, &PcRelayServer::clientConnectedChanged);
    RawRelayPhone phone;
    QVERIFY(phone.open(loopback(11), quint16(endpoint.port), std::nullopt, headers, upgrade));
    QCOMPARE(phone.waitForStatus(), 403);
    QVERIFY(phone.waitForClose());
    QCOMPARE(connected.count(), 0);
}

void TestPcRelayServer::startsOnceAndBindsAgainAfterStop()
{
    Rig rig;
    const PcRelayServerEndpoint first = rig.start(loopback(13), PcRelayWirePurpose::interview);
    QCOMPARE(first.port, 1212);
    QCOMPARE(first.address(), QStringLiteral("127.0.0.13:1212"));
    QCOMPARE(first.pairingAddress(), QStringLiteral("127.0.0.13:1212"));
    QCOMPARE(first.protocolVersion, 1);
    QCOMPARE(first.pairingToken, std::nullopt);
    const PcRelayServerEndpoint again = rig.start(loopback(13), PcRelayWirePurpose::writtenTest);
    QCOMPARE(again, first);
    finish(rig.server.stop());
    QVERIFY(!rig.server.hasBoundServer());
    LogCapture log;
    const PcRelayServerEndpoint written = rig.start(loopback(13), PcRelayWirePurpose::writtenTest);
    // The token is shown as a QR code only: never in a log line or a text form.
    QVERIFY(log.contains(QStringLiteral("ws://127.0.0.13:1212/…")));
    QVERIFY(!log.mentions(*written.pairingToken));
    QVERIFY(!written.toString().contains(*written.pairingToken));
    QCOMPARE(written.port, 1212);
    QCOMPARE(written.protocolVersion, 2);
    QCOMPARE(written.pairingToken->size(), 43);
    QCOMPARE(*written.expiresAt, rig.clock.now().addSecs(300));
    QVERIFY(written.pairingAddress().startsWith(QStringLiteral("ws://127.0.0.13:1212/?v=2&purpose=written_test&token=")));
}

void TestPcRelayServer::takesTheSystemsPortWhen1212IsBusy()
{
    QTcpServer squatter;
    QVERIFY(squatter.listen(loopback(12), 1212));
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(12), PcRelayWirePurpose::interview);
    QVERIFY(endpoint.port != 1212);
    QVERIFY(endpoint.port > 0);
    auto phone = phoneOn(endpoint);
    QVERIFY(phone);
}

void TestPcRelayServer::reportsTheSystemErrorWhenNoPortBinds()
{
    Rig rig;
    // A documentation address that no interface here holds.
    auto done = complete(rig.server.start(QHostAddress(QStringLiteral("192.0.2.77")), PcRelayWirePurpose::interview));
    const std::optional<PcRelayBindException> error = done.raisedAs<PcRelayBindException>();
    QVERIFY(error);
    QCOMPARE(error->osErrorCode(), std::optional<int>(EADDRNOTAVAIL));
    QVERIFY2(error->toString().startsWith(QStringLiteral("PcRelayBindException(192.0.2.77:0): ")), qPrintable(error->toString()));
    QVERIFY(!rig.server.hasBoundServer());
}

void TestPcRelayServer::writtenTestPairsWithAOneTimeToken()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(15), PcRelayWirePurpose::writtenTest);
    QSignalSpy connected(&rig.server, &PcRelayServer::clientConnectedChanged);
    auto phone = phoneOn(endpoint);
    QVERIFY(phone);
    phone->sendText(hello(*endpoint.pairingToken));
    QVERIFY(phone->waitForTexts(1));
    QCOMPARE(phone->texts().at(0), QByteArray(R"({"type":"ready","protocol_version":2,"purpose":"written_test"})"));
    QTRY_COMPARE(connected.count(), 1);
    QCOMPARE(connected.at(0).at(0).toBool(), true);
    QCOMPARE(rig.server.clientAddress(), loopback(1));

    // The phone leaves; a copy of the same token (a photo of the QR code) does not pair again.
    phone.reset();
    QTRY_COMPARE(connected.count(), 2);
    auto copy = phoneOn(endpoint);
    QVERIFY(copy);
    copy->sendText(hello(*endpoint.pairingToken));
    QVERIFY(copy->waitForTexts(1));
    QCOMPARE(field(copy->texts().at(0), "code"), QStringLiteral("authentication_failed"));
    QCOMPARE(field(copy->texts().at(0), "message"), QStringLiteral("Invalid pairing credentials"));
    QVERIFY(copy->waitForClose());
    QCOMPARE(copy->closeCode(), std::optional<int>(1008));
}

void TestPcRelayServer::rejectsHellos_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong token") << 16 << "wrong token" << "authentication_failed" << "Invalid pairing credentials";
    QTest::newRow("shorter token") << 17 << "short token" << "authentication_failed" << "Invalid pairing credentials";
    QTest::newRow("protocol version 1") << 18 << "version 1" << "authentication_failed" << "Invalid pairing credentials";
    QTest::newRow("after 301 s") << 19 << "late" << "pairing_expired" << "The pairing code has expired";
    QTest::newRow("not JSON first") << 20 << "garbage" << "invalid_message" << "Message must be valid JSON";
    QTest::newRow("binary first") << 21 << "binary" << "invalid_message" << "Message must be a JSON object";
}

void TestPcRelayServer::rejectsHellos()
{
    QFETCH(int, host);
    QFETCH(QString, mode);
    QFETCH(QString, code);
    QFETCH(QString, message);
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(host), PcRelayWirePurpose::writtenTest);
    QSignalSpy connected(&rig.server, &PcRelayServer::clientConnectedChanged);
    if (mode == QLatin1String("late")) {
        rig.clock.advance(301s);
    }
    auto phone = phoneOn(endpoint);
    QVERIFY(phone);
    const QString token = *endpoint.pairingToken;
    if (mode == QLatin1String("wrong token")) {
        phone->sendText(hello(QString(token).replace(0, 1, token.at(0) == QLatin1Char('A') ? QStringLiteral("B") : QStringLiteral("A"))));
    } else if (mode == QLatin1String("short token")) {
        phone->sendText(hello(token.left(42)));
    } else if (mode == QLatin1String("version 1")) {
        phone->sendText(hello(token, 1));
    } else if (mode == QLatin1String("late")) {
        phone->sendText(hello(token));
    } else if (mode == QLatin1String("garbage")) {
        phone->sendText("{not json");
    } else {
        phone->sendBinary(hello(token));
    }
    QVERIFY(phone->waitForTexts(1));
    QCOMPARE(field(phone->texts().at(0), "code"), code);
    QCOMPARE(field(phone->texts().at(0), "message"), message);
    QVERIFY(!json(phone->texts().at(0)).contains(QStringLiteral("request_id")));
    QVERIFY(phone->waitForClose());
    QCOMPARE(phone->closeCode(), std::optional<int>(1008));
    QCOMPARE(connected.count(), 0);
}

void TestPcRelayServer::timesOutAPhoneThatNeverSaysHello()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(14), PcRelayWirePurpose::writtenTest);
    auto phone = phoneOn(endpoint);
    QVERIFY(phone);
    rig.clock.advance(4900ms);
    QVERIFY(phone->roundTrip());
    QVERIFY(phone->texts().isEmpty());
    QVERIFY(!phone->disconnected());
    rig.clock.advance(100ms);
    QVERIFY(phone->waitForTexts(1));
    QCOMPARE(phone->texts().at(0),
             QByteArray(R"({"type":"error","code":"authentication_timeout","message":"Pairing authentication timed out"})"));
    QVERIFY(phone->waitForClose());
    QCOMPARE(phone->closeCode(), std::optional<int>(1008));
    QCOMPARE(phone->closeReason(), QByteArray("Pairing authentication timed out"));
}

void TestPcRelayServer::refusesASecondWrittenTestPhone()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(22), PcRelayWirePurpose::writtenTest);
    auto first = pairedPhone(endpoint);
    QVERIFY(first);
    auto second = phoneOn(endpoint);
    QVERIFY(second);
    QVERIFY(second->waitForTexts(1));
    QCOMPARE(second->texts().at(0),
             QByteArray(R"({"type":"error","code":"client_already_connected","message":"Another mobile client is already connected"})"));
    QVERIFY(second->waitForClose());
    QCOMPARE(second->closeCode(), std::optional<int>(1008));
    QCOMPARE(second->closeReason(), QByteArray("Another client is already connected"));
    // The first still works.
    first->sendText(command(QStringLiteral("screenshot"), QStringLiteral("r1")));
    QVERIFY(first->waitForTexts(2));
    QCOMPARE(field(first->texts().at(1), "type"), QStringLiteral("ack"));
    QVERIFY(!first->disconnected());
}

void TestPcRelayServer::servesOneScreenshotRequestAtATime()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(23), PcRelayWirePurpose::writtenTest);
    QSignalSpy commands(&rig.server, &PcRelayServer::commandReceived);
    auto phone = pairedPhone(endpoint);
    QVERIFY(phone);
    phone->sendText("nope");
    phone->sendText(command(QStringLiteral("screenshot"), QStringLiteral("   ")));
    phone->sendText(R"({"action":"print","request_id":"z"})");
    phone->sendText(command(QStringLiteral("recognize"), QStringLiteral("r1")));
    phone->sendText(command(QStringLiteral("screenshot"), QStringLiteral("r2")));
    QVERIFY(phone->waitForTexts(6));
    QCOMPARE(phone->texts().at(1), QByteArray(R"({"type":"error","code":"invalid_message","message":"Message must be valid JSON"})"));
    QCOMPARE(phone->texts().at(2), QByteArray(R"({"type":"error","code":"invalid_request_id","message":"A non-empty request_id is required"})"));
    QCOMPARE(phone->texts().at(3), QByteArray(R"({"type":"error","code":"unsupported_action","message":"Unsupported PC relay action"})"));
    QCOMPARE(phone->texts().at(4), QByteArray(R"({"type":"ack","action":"recognize","request_id":"r1"})"));
    QCOMPARE(phone->texts().at(5), QByteArray(R"({"type":"error","code":"busy","message":"A screenshot request is already in progress","request_id":"r2"})"));
    QCOMPARE(commands.count(), 1);
    QCOMPARE(commands.at(0).at(0).value<PcRelayCommand>(), (PcRelayCommand{QStringLiteral("recognize"), QStringLiteral("r1")}));

    // Only the request in flight gets its answer.
    QVERIFY(!rig.server.sendScreenshot(QStringLiteral("QUJD"), QStringLiteral("r2"), QStringLiteral("recognize")));
    QVERIFY(!rig.server.sendError(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("r2")));
    QVERIFY(!rig.server.sendError(QStringLiteral("x"), QStringLiteral("y"), std::nullopt));
    QVERIFY(!rig.server.sendAck(QStringLiteral("screenshot"), QStringLiteral("r2")));
    QVERIFY(rig.server.sendScreenshot(QStringLiteral("QUJD"), QStringLiteral("r1"), QStringLiteral("recognize")));
    QVERIFY(phone->waitForTexts(7));
    const std::optional<PcRelayEvent> event = PcRelayCodec::parseEvent(phone->texts().at(6));
    QVERIFY(event);
    QCOMPARE(std::get<PcRelayScreenshotEvent>(*event), (PcRelayScreenshotEvent{QStringLiteral("QUJD"), QStringLiteral("r1")}));
    // The request is over: nothing more goes out for it, and a new one is accepted.
    QVERIFY(!rig.server.sendScreenshot(QStringLiteral("QUJD"), std::nullopt, QStringLiteral("recognize")));
    phone->sendText(command(QStringLiteral("screenshot"), QStringLiteral("r3")));
    QVERIFY(phone->waitForTexts(8));
    QCOMPARE(field(phone->texts().at(7), "type"), QStringLiteral("ack"));
    QVERIFY(rig.server.sendError(QStringLiteral("desktop_screenshot_timeout"), QStringLiteral("t"), QStringLiteral("r3")));
    QVERIFY(phone->waitForTexts(9));
    QCOMPARE(field(phone->texts().at(8), "request_id"), QStringLiteral("r3"));
    QVERIFY(!phone->disconnected());
}

void TestPcRelayServer::dropsASilentWrittenTestPhone()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(24), PcRelayWirePurpose::writtenTest);
    auto silent = pairedPhone(endpoint);
    QVERIFY(silent);
    silent->autoPong = false;
    QSignalSpy connected(&rig.server, &PcRelayServer::clientConnectedChanged);
    for (int i = 0; i < 5; ++i) {
        rig.clock.advance(5s);
        QVERIFY(QTest::qWaitFor([&] { return silent->pingsSeen() > i; }, 5000));
    }
    QVERIFY(!silent->disconnected());
    rig.clock.advance(5s); // 30 s without a word
    QVERIFY(silent->waitForClose());
    QTRY_COMPARE(connected.count(), 1);
    QCOMPARE(connected.at(0).at(0).toBool(), false);

    // A phone that answers the pings stays.
    finish(rig.server.stop());
    const PcRelayServerEndpoint again = rig.start(loopback(24), PcRelayWirePurpose::writtenTest);
    auto live = pairedPhone(again);
    QVERIFY(live);
    for (int i = 0; i < 12; ++i) {
        rig.clock.advance(5s);
        QVERIFY(QTest::qWaitFor([&] { return live->pingsSeen() > i; }, 5000));
        // Its pong has reached the relay before the clock moves on.
        QVERIFY(live->roundTrip());
    }
    QVERIFY(!live->disconnected());
}

void TestPcRelayServer::interviewRefusesAnotherAddressAndIgnoresCommands()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(25), PcRelayWirePurpose::interview);
    QSignalSpy connected(&rig.server, &PcRelayServer::clientConnectedChanged);
    QSignalSpy commands(&rig.server, &PcRelayServer::commandReceived);
    auto phone = phoneOn(endpoint, loopback(101));
    QVERIFY(phone);
    QTRY_COMPARE(connected.count(), 1);
    QCOMPARE(rig.server.clientAddress(), loopback(101));

    // A phone in version 1 proved nothing: its commands take no screenshot.
    phone->sendText(R"({"action":"screenshot"})");
    phone->sendText("not json");
    QVERIFY(phone->roundTrip());
    QCOMPARE(commands.count(), 0);
    QVERIFY(phone->texts().isEmpty());

    auto intruder = phoneOn(endpoint, loopback(102));
    QVERIFY(intruder);
    QVERIFY(intruder->waitForTexts(1));
    QCOMPARE(field(intruder->texts().at(0), "code"), QStringLiteral("client_already_connected"));
    QVERIFY(intruder->waitForClose());
    QCOMPARE(intruder->closeCode(), std::optional<int>(1008));
    QCOMPARE(connected.count(), 1);
    // No acknowledgement goes to a version 1 phone: the next frame it reads is the audio.
    QVERIFY(!rig.server.sendAck(QStringLiteral("screenshot"), QStringLiteral("r1")));
    QVERIFY(rig.server.sendSystemAudio(QByteArray(640, 'a')));
    QVERIFY(phone->waitForTexts(1));
    QCOMPARE(field(phone->texts().at(0), "type"), QStringLiteral("system_audio"));
}

void TestPcRelayServer::interviewPhoneFromTheSameAddressReplacesItself()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(26), PcRelayWirePurpose::interview);
    QSignalSpy connected(&rig.server, &PcRelayServer::clientConnectedChanged);
    auto first = phoneOn(endpoint, loopback(103));
    QVERIFY(first);
    QTRY_COMPARE(connected.count(), 1);
    auto second = phoneOn(endpoint, loopback(103));
    QVERIFY(second);
    QTRY_COMPARE(connected.count(), 2);
    QVERIFY(first->waitForClose());
    QCOMPARE(connected.at(1).at(0).toBool(), true); // no false in between
    QVERIFY(rig.server.sendMicrophoneAudio(QByteArray(320, 'b')));
    QVERIFY(second->waitForTexts(1));
    QCOMPARE(field(second->texts().at(0), "type"), QStringLiteral("microphone_audio"));
}

void TestPcRelayServer::closesASocketThatSendsTooMuch()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(27), PcRelayWirePurpose::writtenTest);
    auto phone = pairedPhone(endpoint);
    QVERIFY(phone);
    phone->sendText(QByteArray(65 * 1024, 'x'));
    QVERIFY(phone->waitForClose());
    QCOMPARE(phone->closeCode(), std::optional<int>(1009));
}

void TestPcRelayServer::dropsAudioWhileTooMuchWaitsUnsent()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(28), PcRelayWirePurpose::interview);
    auto phone = phoneOn(endpoint);
    QVERIFY(phone);
    QTRY_VERIFY(rig.server.clientAddress() == loopback(1));
    // Without returning to the event loop nothing is written: the queue grows frame by frame.
    const QByteArray packet(640, 'p');
    int sent = 0;
    int dropped = 0;
    for (int i = 0; i < 400; ++i) {
        (rig.server.sendSystemAudio(packet) ? sent : dropped) += 1;
    }
    // 876 Base64 characters, 36 of JSON and 4 of framing per frame: 287 fit under 256 KiB.
    QVERIFY2(sent >= 280 && sent <= 300, qPrintable(QString::number(sent)));
    QCOMPARE(sent + dropped, 400);
    // Once the phone has read them, frames flow again.
    QVERIFY(phone->waitForTexts(sent, 10000));
    QTRY_VERIFY(rig.server.sendSystemAudio(packet));
}

void TestPcRelayServer::listsIpv4CandidatesOnly()
{
    Rig rig;
    rig.interfaces = {
        {QStringLiteral("lo"), {QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("::1"))}},
        {QStringLiteral("Wi-Fi"),
         {QHostAddress(QStringLiteral("fe80::1")), QHostAddress(QStringLiteral("192.168.1.20")),
          QHostAddress(QStringLiteral("2001:db8::5")), QHostAddress(QStringLiteral("169.254.3.3"))}},
        {QStringLiteral("vEthernet (nat)"), {QHostAddress(QStringLiteral("172.20.0.1"))}},
    };
    auto done = complete(rig.server.listBindCandidates());
    QVERIFY(done.value);
    QCOMPARE(done.value->size(), 2);
    QCOMPARE(done.value->at(0).label(), QStringLiteral("192.168.1.20 · Wi-Fi"));
    QCOMPARE(done.value->at(1).label(), QStringLiteral("172.20.0.1 · vEthernet (nat)"));

    Rig failing;
    PcRelayServer broken(PcRelayServerDependencies{failing.clock, systemRelayRandomBytes(), []() -> QList<RelayNetworkInterface> {
                                                       throw std::runtime_error("no interfaces");
                                                   }});
    auto error = complete(broken.listBindCandidates());
    QVERIFY(error.raisedAs<PcRelayNetworkEnumerationException>());
}

// The machine's own interfaces: those up, each with its addresses (the loopback's 127.0.0.1 among
// them); one that is down (an unplugged cable, a disabled adapter) offers nothing to bind.
void TestPcRelayServer::systemInterfacesAreThoseUp()
{
    QStringList up;
    QStringList down;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        (interface.flags().testFlag(QNetworkInterface::IsUp) ? up : down).append(interface.humanReadableName());
    }
    QStringList listed;
    bool loopbackListed = false;
    for (const RelayNetworkInterface &interface : systemRelayInterfaces()()) {
        listed.append(interface.name);
        loopbackListed = loopbackListed || interface.addresses.contains(QHostAddress(QStringLiteral("127.0.0.1")));
    }
    QCOMPARE(listed, up);
    QVERIFY(loopbackListed);
    for (const QString &name : std::as_const(down)) {
        QVERIFY2(!listed.contains(name), qPrintable(name));
    }
}

void TestPcRelayServer::stopWithoutAPhoneReportsDisconnectedOnce()
{
    Rig rig;
    rig.start(loopback(29), PcRelayWirePurpose::interview);
    QSignalSpy connected(&rig.server, &PcRelayServer::clientConnectedChanged);
    finish(rig.server.stop());
    QCOMPARE(connected.count(), 1);
    QCOMPARE(connected.at(0).at(0).toBool(), false);
    QVERIFY(!rig.server.endpoint());
}

void TestPcRelayServer::dropsARequestThatIsNotCompleteIn5s_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("complete after 4999 ms") << 30 << 4999 << false;
    QTest::newRow("5000 ms") << 31 << 5000 << true;
}

void TestPcRelayServer::dropsARequestThatIsNotCompleteIn5s()
{
    QFETCH(int, host);
    QFETCH(int, waitMs);
    QFETCH(bool, dropped);
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(host), PcRelayWirePurpose::interview);
    QTcpSocket slow;
    QSignalSpy disconnected(&slow, &QTcpSocket::disconnected);
    const int timers = rig.clock.activeTimerCount();
    slow.connectToHost(loopback(host), quint16(endpoint.port));
    QVERIFY(slow.waitForConnected(5000));
    // Half a request: the line and one header, then nothing.
    slow.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    QVERIFY(slow.waitForBytesWritten(5000));
    // The relay has taken the connection (and started its time for the request).
    QTRY_COMPARE(rig.clock.activeTimerCount(), timers + 1);
    rig.clock.advance(std::chrono::milliseconds(waitMs));
    if (dropped) {
        QVERIFY(disconnected.wait(5000));
        return;
    }
    // Still served: the rest of the request is answered with the upgrade.
    slow.write("Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
               "Sec-WebSocket-Version: 13\r\n\r\n");
    QTRY_VERIFY(slow.canReadLine());
    QCOMPARE(slow.readLine(), QByteArray("HTTP/1.1 101 Switching Protocols\r\n"));
    QCOMPARE(disconnected.count(), 0);
}

void TestPcRelayServer::pairingExpiresAtExactly300s_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<QString>("answer");
    QTest::newRow("299.999 s") << 32 << 299999 << "ready";
    QTest::newRow("300 s") << 33 << 300000 << "error";
}

void TestPcRelayServer::pairingExpiresAtExactly300s()
{
    QFETCH(int, host);
    QFETCH(int, afterMs);
    QFETCH(QString, answer);
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(host), PcRelayWirePurpose::writtenTest);
    QCOMPARE(*endpoint.expiresAt, QDateTime(QDate(2026, 1, 1), QTime(9, 5), Qt::UTC));
    rig.clock.advance(std::chrono::milliseconds(afterMs));
    auto phone = phoneOn(endpoint);
    QVERIFY(phone);
    phone->sendText(hello(*endpoint.pairingToken));
    QVERIFY(phone->waitForTexts(1));
    QCOMPARE(field(phone->texts().at(0), "type"), answer);
    if (answer == QLatin1String("error")) {
        QCOMPARE(phone->texts().at(0),
                 QByteArray(R"({"type":"error","code":"pairing_expired","message":"The pairing code has expired"})"));
    }
}

void TestPcRelayServer::theFirstValidHelloAmongWaitingPhonesWins_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<bool>("newcomerPairs");
    QTest::newRow("the first phone says hello") << 34 << false;
    QTest::newRow("the newcomer says hello") << 35 << true;
}

void TestPcRelayServer::theFirstValidHelloAmongWaitingPhonesWins()
{
    QFETCH(int, host);
    QFETCH(bool, newcomerPairs);
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(host), PcRelayWirePurpose::writtenTest);
    QSignalSpy connected(&rig.server, &PcRelayServer::clientConnectedChanged);
    auto first = phoneOn(endpoint, loopback(104));
    QVERIFY(first);
    // The first is still in its 5 s when the newcomer arrives: both wait.
    rig.clock.advance(2s);
    auto newcomer = phoneOn(endpoint, loopback(105));
    QVERIFY(newcomer);
    RawRelayPhone &winner = newcomerPairs ? *newcomer : *first;
    RawRelayPhone &loser = newcomerPairs ? *first : *newcomer;
    winner.sendText(hello(*endpoint.pairingToken));
    QVERIFY(winner.waitForTexts(1));
    QCOMPARE(winner.texts().at(0), QByteArray(R"({"type":"ready","protocol_version":2,"purpose":"written_test"})"));
    QVERIFY(loser.waitForTexts(1));
    QCOMPARE(loser.texts().at(0),
             QByteArray(R"({"type":"error","code":"client_already_connected","message":"Another mobile client is already connected"})"));
    QVERIFY(loser.waitForClose());
    QCOMPARE(loser.closeCode(), std::optional<int>(1008));
    QCOMPARE(rig.server.clientAddress(), newcomerPairs ? loopback(105) : loopback(104));
    QCOMPARE(connected.count(), 1);
    // The one that paired outlives the others' 5 s and works.
    rig.clock.advance(5s);
    winner.sendText(command(QStringLiteral("screenshot"), QStringLiteral("r1")));
    QVERIFY(winner.waitForTexts(2));
    QCOMPARE(field(winner.texts().at(1), "type"), QStringLiteral("ack"));
    QVERIFY(!winner.disconnected());
}

void TestPcRelayServer::anIdleIntruderDoesNotKeepThePhoneOut()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(36), PcRelayWirePurpose::writtenTest);
    // Upgrades and never says hello.
    auto intruder = phoneOn(endpoint, loopback(106));
    QVERIFY(intruder);
    auto phone = pairedPhone(endpoint, loopback(107));
    QVERIFY(phone);
    QCOMPARE(rig.server.clientAddress(), loopback(107));
    QVERIFY(intruder->waitForClose());
    QCOMPARE(field(intruder->texts().at(0), "code"), QStringLiteral("client_already_connected"));
    // Coming back does not displace the paired phone either.
    auto again = phoneOn(endpoint, loopback(106));
    QVERIFY(again);
    QVERIFY(again->waitForClose());
    QCOMPARE(field(again->texts().at(0), "code"), QStringLiteral("client_already_connected"));
    phone->sendText(command(QStringLiteral("screenshot"), QStringLiteral("r1")));
    QVERIFY(phone->waitForTexts(2));
    QCOMPARE(field(phone->texts().at(1), "type"), QStringLiteral("ack"));
}

void TestPcRelayServer::aFloodOfIdlePhonesPushesOutOnlyItsOwn()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(37), PcRelayWirePurpose::writtenTest);
    std::vector<std::unique_ptr<RawRelayPhone>> flood;
    for (int i = 0; i < 16; ++i) {
        flood.push_back(phoneOn(endpoint, loopback(108)));
        QVERIFY(flood.back());
    }
    // All 16 places are taken: the phone takes the oldest of the address that holds the most.
    auto phone = phoneOn(endpoint, loopback(109));
    QVERIFY(phone);
    QVERIFY(flood.at(0)->waitForClose());
    QCOMPARE(field(flood.at(0)->texts().at(0), "code"), QStringLiteral("client_already_connected"));
    // More of the flood push out the flood's own, never the phone.
    for (int i = 0; i < 3; ++i) {
        flood.push_back(phoneOn(endpoint, loopback(108)));
        QVERIFY(flood.back());
        QVERIFY(flood.at(1 + i)->waitForClose());
    }
    phone->sendText(hello(*endpoint.pairingToken));
    QVERIFY(phone->waitForTexts(1));
    QCOMPARE(field(phone->texts().at(0), "type"), QStringLiteral("ready"));
    for (const auto &intruder : flood) {
        QVERIFY(intruder->waitForClose());
    }
    QCOMPARE(rig.server.clientAddress(), loopback(109));
}

void TestPcRelayServer::sixteenPhonesOfSixteenAddressesFillTheRoom()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(44), PcRelayWirePurpose::writtenTest);
    std::vector<std::unique_ptr<RawRelayPhone>> waiting;
    for (int i = 0; i < 16; ++i) {
        waiting.push_back(phoneOn(endpoint, loopback(120 + i)));
        QVERIFY(waiting.back());
    }
    // None holds more than its own place: the seventeenth is the one refused.
    auto late = phoneOn(endpoint, loopback(136));
    QVERIFY(late);
    QVERIFY(late->waitForClose());
    QCOMPARE(field(late->texts().at(0), "code"), QStringLiteral("client_already_connected"));
    // Those waiting still pair.
    waiting.back()->sendText(hello(*endpoint.pairingToken));
    QVERIFY(waiting.back()->waitForTexts(1));
    QCOMPARE(field(waiting.back()->texts().at(0), "type"), QStringLiteral("ready"));
    QVERIFY(waiting.front()->waitForClose());
    QVERIFY(!waiting.back()->disconnected());
}

void TestPcRelayServer::closesAMessageThatGrowsTooLargeInFragments()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(38), PcRelayWirePurpose::writtenTest);
    auto phone = pairedPhone(endpoint);
    QVERIFY(phone);
    // Three frames of 30 KiB: each is allowed, their 90 KiB message is not.
    phone->sendTextInFragments(QByteArray(90 * 1024, 'x'), 30 * 1024);
    QVERIFY(phone->waitForClose());
    QCOMPARE(phone->closeCode(), std::optional<int>(1009));
}

void TestPcRelayServer::countsRefusalsInsteadOfLoggingEach()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(39), PcRelayWirePurpose::interview);
    auto phone = phoneOn(endpoint, loopback(110));
    QVERIFY(phone);
    QTRY_COMPARE(rig.server.clientAddress(), loopback(110));
    LogCapture log;
    const auto refusals = [&log] {
        QStringList lines;
        for (const LogLine &line : log.lines()) {
            if (line.message.contains(QLatin1String("phone from another address"))
                || line.message.contains(QLatin1String("phones from other addresses"))) {
                lines.append(line.message);
            }
        }
        return lines;
    };
    const auto refuseOne = [&endpoint] {
        auto other = phoneOn(endpoint, loopback(111));
        return other && other->waitForClose() && other->closeCode() == std::optional<int>(1008);
    };
    for (int i = 0; i < 20; ++i) {
        QVERIFY(refuseOne());
    }
    QCOMPARE(refusals(), QStringList{QStringLiteral("Refused a second phone from another address")});
    rig.clock.advance(10s);
    QCOMPARE(refusals(), (QStringList{QStringLiteral("Refused a second phone from another address"),
                                      QStringLiteral("Further refusals of phones from other addresses in 10 s: 19")}));
    // Refusals that go on are counted in the next interval; after a quiet one the next gets a line.
    QVERIFY(refuseOne());
    rig.clock.advance(10s);
    QCOMPARE(refusals().size(), 3);
    QCOMPARE(refusals().at(2), QStringLiteral("Further refusals of phones from other addresses in 10 s: 1"));
    rig.clock.advance(10s);
    QVERIFY(refuseOne());
    QCOMPARE(refusals().size(), 4);
    QCOMPARE(refusals().at(3), QStringLiteral("Refused a second phone from another address"));
}

void TestPcRelayServer::aLargeScreenshotReachesAPhoneWhole()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(40), PcRelayWirePurpose::writtenTest);
    // A phone on Qt's own socket, as the phone's relay client is.
    QWebSocket phone;
    QSignalSpy texts(&phone, &QWebSocket::textMessageReceived);
    QSignalSpy connectedPhone(&phone, &QWebSocket::connected);
    phone.open(QUrl(QStringLiteral("ws://127.0.0.40:%1/").arg(endpoint.port)));
    QVERIFY(connectedPhone.wait(5000));
    phone.sendTextMessage(QString::fromUtf8(hello(*endpoint.pairingToken)));
    QVERIFY(texts.wait(5000));
    phone.sendTextMessage(QString::fromUtf8(command(QStringLiteral("screenshot"), QStringLiteral("r1"))));
    QTRY_COMPARE(texts.count(), 2);
    // A 2 MiB PNG: its Base64 holds "y" and "z", which the scramble turns into 2-byte characters.
    QByteArray png(2 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < png.size(); ++i) {
        png[i] = char((i * 7919) >> 3);
    }
    const QString base64 = QString::fromLatin1(png.toBase64());
    QVERIFY(rig.server.sendScreenshot(base64, QStringLiteral("r1"), QStringLiteral("screenshot")));
    QTRY_COMPARE_WITH_TIMEOUT(texts.count(), 3, 20000);
    const QJsonObject frame = QJsonDocument::fromJson(texts.at(2).at(0).toString().toUtf8()).object();
    QCOMPARE(frame.value(QStringLiteral("request_id")).toString(), QStringLiteral("r1"));
    QCOMPARE(PcRelayCodec::shiftBase64Decode(frame.value(QStringLiteral("message")).toString()), base64);
    QCOMPARE(phone.state(), QAbstractSocket::ConnectedState);
}

// Screenshots are never held back as audio is: while the phone has not read most of a large one,
// the next still goes out.
void TestPcRelayServer::aScreenshotGoesOutBehindOneNotYetRead()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(45), PcRelayWirePurpose::writtenTest);
    QSignalSpy commands(&rig.server, &PcRelayServer::commandReceived);
    auto phone = pairedPhone(endpoint);
    QVERIFY(phone);
    phone->sendText(command(QStringLiteral("screenshot"), QStringLiteral("r1")));
    QVERIFY(phone->waitForTexts(2));
    // 16 MiB the phone does not read: far more than the system's buffers take waits on the PC.
    phone->pauseReading();
    QVERIFY(rig.server.sendScreenshot(QString(16 * 1024 * 1024, QLatin1Char('A')), QStringLiteral("r1"), QStringLiteral("screenshot")));
    phone->sendText(command(QStringLiteral("screenshot"), QStringLiteral("r2")));
    QTRY_COMPARE(commands.count(), 2);
    QVERIFY(rig.server.sendScreenshot(QStringLiteral("QUJD"), QStringLiteral("r2"), QStringLiteral("screenshot")));
    phone->resumeReading();
    QVERIFY(phone->waitForTexts(5, 30000));
    QCOMPARE(field(phone->texts().at(2), "request_id"), QStringLiteral("r1"));
    QCOMPARE(field(phone->texts().at(4), "request_id"), QStringLiteral("r2"));
    QCOMPARE(field(phone->texts().at(4), "type"), QStringLiteral("screenshot"));
}

void TestPcRelayServer::aPairedPhoneIsToldWhatIsNoObjectAndStays()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(41), PcRelayWirePurpose::writtenTest);
    auto phone = pairedPhone(endpoint);
    QVERIFY(phone);
    phone->sendText("[1,2]");
    phone->sendBinary(command(QStringLiteral("screenshot"), QStringLiteral("r1")));
    QVERIFY(phone->waitForTexts(3));
    const QByteArray noObject(R"({"type":"error","code":"invalid_message","message":"Message must be a JSON object"})");
    QCOMPARE(phone->texts().at(1), noObject);
    QCOMPARE(phone->texts().at(2), noObject);
    phone->sendText(command(QStringLiteral("screenshot"), QStringLiteral("r2")));
    QVERIFY(phone->waitForTexts(4));
    QCOMPARE(phone->texts().at(3), QByteArray(R"({"type":"ack","action":"screenshot","request_id":"r2"})"));
    QVERIFY(!phone->disconnected());
}

void TestPcRelayServer::aPhoneThatSpeaksNeedsNoPongs()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(42), PcRelayWirePurpose::writtenTest);
    auto phone = pairedPhone(endpoint);
    QVERIFY(phone);
    phone->autoPong = false;
    const auto tick = [&](int pings) {
        rig.clock.advance(5s);
        return phone->waitForTexts(0) && QTest::qWaitFor([&] { return phone->pingsSeen() >= pings; }, 5000);
    };
    for (int i = 1; i <= 5; ++i) {
        QVERIFY(tick(i));
    }
    // At 25 s the phone asks for something: the relay has heard it.
    phone->sendText(R"({"action":"dance"})");
    QVERIFY(phone->waitForTexts(2));
    for (int i = 6; i <= 10; ++i) {
        QVERIFY(tick(i)); // 50 s: 25 s after it last spoke, still pinged
    }
    rig.clock.advance(5s); // 30 s of silence
    QVERIFY(phone->waitForClose());
    QCOMPARE(phone->pingsSeen(), 10);
}

void TestPcRelayServer::stopClosesPhonesStillWaiting()
{
    Rig rig;
    const PcRelayServerEndpoint endpoint = rig.start(loopback(43), PcRelayWirePurpose::writtenTest);
    const int timers = rig.clock.activeTimerCount();
    auto waiting = phoneOn(endpoint);
    QVERIFY(waiting);
    // Its 5 s for the request and its 5 s for the hello: the relay holds it as waiting.
    QTRY_COMPARE(rig.clock.activeTimerCount(), timers + 2);
    finish(rig.server.stop());
    QVERIFY(waiting->waitForClose());
    QCOMPARE(waiting->closeCode(), std::optional<int>(1000));
    QVERIFY(waiting->texts().isEmpty());
}

VQ_TEST_GUILESS_MAIN(TestPcRelayServer)
#include "tst_pc_relay_server.moc"
