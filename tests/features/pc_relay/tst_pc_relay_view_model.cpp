// The relay view model over the real relay server on loopback (each case on its own 127.0.0.N),
// scripted network candidates, the desktop audio source over a scripted host capture and a
// scripted screenshot permission; phones written from the socket up.
#include "raw_relay_phone.h"
#include "log_capture.h"
#include "relay_rig.h"
#include "suite_main.h"

#include "await_task.h"


#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

QHostAddress host(int n)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
}

PcRelayBindCandidate candidate(const QString &name, const QString &address)
{
    return relayCandidate(name, address);
}

struct VmRig : RelayViewModelRig {
    using RelayViewModelRig::RelayViewModelRig;

    void load() { completed(vm->refreshNetworkCandidates()); }
    // Started on one candidate at 127.0.0.n.
    void startOn(int n)
    {
        parts->server.candidates = {candidate(QStringLiteral("Wi-Fi"), host(n).toString())};
        completed(vm->start());
    }
};

QByteArray helloFrame(const QString &token)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("action"), QStringLiteral("hello")},
                                     {QStringLiteral("protocol_version"), 2},
                                     {QStringLiteral("purpose"), QStringLiteral("written_test")},
                                     {QStringLiteral("token"), token}})
        .toJson(QJsonDocument::Compact);
}

QString tokenOf(const QString &pairingAddress)
{
    return QUrlQuery(QUrl(pairingAddress)).queryItemValue(QStringLiteral("token"));
}

} // namespace

class TestPcRelayViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choosesTheNetwork();
    void noNetworkEndsTheStartWithoutErrorText_data();
    void noNetworkEndsTheStartWithoutErrorText();
    void severalNetworksWaitForAChoice();
    void selectionIsIgnoredWhileBusy();
    void aLateListingOfAnOvertakenRefreshChangesNothing();
    void startsAndStopsAnInterviewRelay();
    void showsTheConnectedPhonesAddress();
    void takesAnotherPortWhen1212IsHeld();
    void describesABindFailure();
    void liveLevelsStayFresh400Ms();
    void liveLevelsBySourceAndSilenceIsNotHeard();
    void visualLevel_data();
    void visualLevel();
    void stopIsIgnoredWhileStartingAndClearsAFailure();
    void disposeDuringAStartStopsTheService();
    void disposeStopsARunningRelayOnce();
    void writtenTestNeedsTheScreenPermission();
    void writtenTestPairingAfterAPhoneLeft();
    void aPairingRefreshEndsWithItsPage_data();
    void aPairingRefreshEndsWithItsPage();
    void showsAFailedScreenshotUntilOneIsSent();
    void thePairingTokenStaysOutOfLogs();
    void audioPermissionTexts_data();
    void audioPermissionTexts();
    void soundCheckHearsBothSources();
    void aRefusedCaptureSaysWhy_data();
    void aRefusedCaptureSaysWhy();
    void aSoundCheckStopOnDisposeOverAClosedChannelIsNoFailure_data();
    void aSoundCheckStopOnDisposeOverAClosedChannelIsNoFailure();
    void aSoundCheckCaptureStartedAfterItsPageWentIsStopped_data();
    void aSoundCheckCaptureStartedAfterItsPageWentIsStopped();
    void redactsThePairingAddress_data();
    void redactsThePairingAddress();
    void remainingLabel_data();
    void remainingLabel();
    void networkDisplayNames_data();
    void networkDisplayNames();
};

void TestPcRelayViewModel::choosesTheNetwork()
{
    {
        VmRig rig;
        rig.parts->server.candidates = {candidate(QStringLiteral("Ethernet"), QStringLiteral("10.0.0.5"))};
        QVERIFY(!rig.vm->canStartRelay()); // never loaded yet
        rig.load();
        QCOMPARE(rig.vm->selectedIndex(), 0);
        QVERIFY(rig.vm->canStartRelay());
        // A reload that still lists the same interface and address keeps it.
        rig.parts->server.candidates = {candidate(QStringLiteral("Ethernet"), QStringLiteral("10.0.0.5"))};
        rig.load();
        QCOMPARE(rig.vm->selectedCandidate()->interfaceName, QStringLiteral("Ethernet"));
    }
    {
        VmRig rig(PcRelayPurpose::interview, true);
        rig.parts->server.candidates = {candidate(QStringLiteral("Ethernet"), QStringLiteral("10.0.0.5")),
                                        candidate(QStringLiteral("Wi-Fi"), QStringLiteral("192.168.1.20")),
                                        candidate(QStringLiteral("vEthernet (Default Switch)"), QStringLiteral("172.20.0.1"))};
        rig.load();
        QCOMPARE(rig.vm->selectedIndex(), 1);
        QCOMPARE(rig.vm->candidateDisplayNames(),
                 (QStringList{QStringLiteral("有线网络"), QStringLiteral("Wi-Fi"), QStringLiteral("vEthernet (Default Switch)")}));
        // A choice made by the user survives a reload that still offers it.
        rig.vm->selectNetworkAt(0);
        rig.load();
        QCOMPARE(rig.vm->selectedIndex(), 0);
    }
}

void TestPcRelayViewModel::noNetworkEndsTheStartWithoutErrorText_data()
{
    QTest::addColumn<bool>("failListing");
    QTest::addColumn<QString>("networkText");
    QTest::newRow("none") << false << QStringLiteral("未找到可用的 IPv4 地址，请连接 Wi-Fi 或有线网络后刷新。");
    QTest::newRow("listing failed") << true << QStringLiteral("读取电脑网络接口失败，请检查网络后刷新。");
}

void TestPcRelayViewModel::noNetworkEndsTheStartWithoutErrorText()
{
    QFETCH(bool, failListing);
    QFETCH(QString, networkText);
    VmRig rig;
    rig.parts->server.failListing = failListing;
    completed(rig.vm->start());
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Failed);
    QCOMPARE(rig.vm->errorText(), QString());
    QCOMPARE(rig.vm->networkErrorText(), networkText);
    QVERIFY(rig.vm->candidatesLoaded());
    QVERIFY(!rig.vm->canStartRelay());
    QCOMPARE(rig.parts->server.starts, 0);
}

void TestPcRelayViewModel::severalNetworksWaitForAChoice()
{
    VmRig rig;
    rig.parts->server.candidates = {candidate(QStringLiteral("Wi-Fi"), QStringLiteral("127.0.0.51")),
                                    candidate(QStringLiteral("Ethernet"), QStringLiteral("127.0.0.52"))};
    completed(rig.vm->start());
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Failed);
    QCOMPARE(rig.vm->errorText(), QStringLiteral("检测到多个网络接口，请选择与手机在同一局域网的网卡。"));
    QVERIFY(!rig.vm->canStartRelay());

    QSignalSpy changes(rig.vm.get(), &PcRelayViewModel::changed);
    rig.vm->selectNetworkCandidate(candidate(QStringLiteral("Ethernet"), QStringLiteral("127.0.0.52")));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(rig.vm->errorText(), QString());
    QVERIFY(rig.vm->canStartRelay());
    // One that is not listed changes nothing.
    rig.vm->selectNetworkCandidate(candidate(QStringLiteral("Ethernet"), QStringLiteral("127.0.0.53")));
    QCOMPARE(rig.vm->selectedIndex(), 1);

    completed(rig.vm->start());
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Running);
    QCOMPARE(rig.vm->endpoint()->host, QStringLiteral("127.0.0.52"));
    completed(rig.vm->stop());
}

void TestPcRelayViewModel::selectionIsIgnoredWhileBusy()
{
    VmRig rig;
    rig.parts->server.candidates = {candidate(QStringLiteral("Wi-Fi"), QStringLiteral("127.0.0.54")),
                                    candidate(QStringLiteral("Ethernet"), QStringLiteral("127.0.0.55"))};
    rig.load();
    rig.vm->selectNetworkAt(0);
    completed(rig.vm->start());
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Running);
    rig.vm->selectNetworkAt(1);
    QCOMPARE(rig.vm->selectedIndex(), 0);
    QVERIFY(!rig.vm->canStartRelay());
    completed(rig.vm->refreshNetworkCandidates()); // ignored while running
    QVERIFY(!rig.vm->networkCheckRunning());
    completed(rig.vm->stop());
}

// A network refresh overtaken by a newer one: the newer list stays, and the late answer of the
// first changes nothing.
void TestPcRelayViewModel::aLateListingOfAnOvertakenRefreshChangesNothing()
{
    VmRig rig;
    rig.parts->server.candidates = {candidate(QStringLiteral("Ethernet"), QStringLiteral("10.0.0.5"))};
    const auto gate = std::make_shared<OneShotCompletion>();
    rig.parts->server.listGate = gate;
    const auto first = launch(rig.vm->refreshNetworkCandidates());
    QVERIFY(rig.vm->networkCheckRunning());
    rig.parts->server.candidates = {candidate(QStringLiteral("Wi-Fi"), QStringLiteral("192.168.1.20"))};
    rig.load();
    QCOMPARE(rig.vm->candidateInterfaceNames(), QStringList{QStringLiteral("Wi-Fi")});
    gate->settle();
    QTRY_VERIFY(first->done);
    QCOMPARE(rig.vm->candidateInterfaceNames(), QStringList{QStringLiteral("Wi-Fi")});
    QCOMPARE(rig.vm->selectedCandidate()->interfaceName, QStringLiteral("Wi-Fi"));
    QVERIFY(!rig.vm->networkCheckRunning());
}

void TestPcRelayViewModel::startsAndStopsAnInterviewRelay()
{
    VmRig rig;
    QSignalSpy changes(rig.vm.get(), &PcRelayViewModel::changed);
    rig.startOn(56);
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Running);
    QVERIFY(rig.vm->hasEndpoint());
    QCOMPARE(rig.vm->address(), rig.vm->endpoint()->host + QLatin1Char(':') + QString::number(rig.vm->endpoint()->port));
    QCOMPARE(rig.capture().calls("start"), 1); // the relay captures the desktop's sound
    QVERIFY(changes.count() > 0);
    QVERIFY(!rig.vm->canPreflightAudio());

    completed(rig.vm->stop());
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Idle);
    QVERIFY(rig.vm->canPreflightAudio()); // the sound check is offered again
    QVERIFY(!rig.vm->hasEndpoint());
    QCOMPARE(rig.capture().calls("stop"), 1);
    QVERIFY(!rig.parts->server.hasBoundServer());
}

void TestPcRelayViewModel::showsTheConnectedPhonesAddress()
{
    VmRig rig;
    rig.startOn(57);
    RawRelayPhone phone;
    QVERIFY(phone.open(host(57), quint16(rig.vm->endpoint()->port), host(58)));
    QCOMPARE(phone.waitForStatus(), 101);
    QTRY_VERIFY(rig.vm->phoneConnected());
    QCOMPARE(rig.vm->phoneAddress(), QStringLiteral("127.0.0.58"));
    completed(rig.vm->stop());
    QVERIFY(!rig.vm->phoneConnected());
    QCOMPARE(rig.vm->phoneAddress(), QString());
}

void TestPcRelayViewModel::takesAnotherPortWhen1212IsHeld()
{
    QTcpServer holder;
    QVERIFY(holder.listen(host(59), 1212));
    VmRig rig;
    rig.startOn(59);
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Running);
    QVERIFY(rig.vm->endpoint()->port != 1212);
    QVERIFY(rig.vm->endpoint()->port > 0);
    completed(rig.vm->stop());
}

void TestPcRelayViewModel::describesABindFailure()
{
    VmRig rig;
    rig.parts->server.bindOsError = 10048;
    rig.parts->server.candidates = {candidate(QStringLiteral("Wi-Fi"), QStringLiteral("192.168.1.5"))};
    completed(rig.vm->start());
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Failed);
    QCOMPARE(rig.vm->errorText(), QStringLiteral("无法在 192.168.1.5 上启动转发服务（系统错误 10048）。请刷新网络接口或选择其他网卡后重试。"));
    QVERIFY(!rig.vm->hasEndpoint());
    QVERIFY(rig.vm->canStartRelay()); // "重试启动"
    QVERIFY(rig.vm->canPreflightAudio()); // a sound check may find what is wrong before the retry
}

void TestPcRelayViewModel::liveLevelsStayFresh400Ms()
{
    VmRig rig;
    rig.startOn(60);
    QSignalSpy changes(rig.vm.get(), &PcRelayViewModel::changed);
    QVERIFY(rig.capture().sendLevel(DesktopAudioCaptureSource::microphone, 0.001, 0.02));
    const PcRelayLiveLevel fresh = rig.vm->liveAudioLevel(DesktopAudioCaptureSource::microphone);
    QVERIFY(fresh.signal);
    QVERIFY(qAbs(fresh.level - 0.2493) < 0.0005);
    QVERIFY(rig.vm->microphoneHeard());
    QVERIFY(!rig.vm->systemHeard());
    QCOMPARE(changes.count(), 1); // the first signal of the source, nothing else
    rig.clock.advance(100ms);
    QVERIFY(rig.capture().sendLevel(DesktopAudioCaptureSource::microphone, 0.3, 0.5));
    QCOMPARE(changes.count(), 1); // levels themselves never notify
    rig.clock.advance(400ms);
    QVERIFY(rig.vm->liveAudioLevel(DesktopAudioCaptureSource::microphone).signal);
    rig.clock.advance(1ms);
    QCOMPARE(rig.vm->liveAudioLevel(DesktopAudioCaptureSource::microphone), PcRelayLiveLevel{});
    QCOMPARE(rig.vm->liveAudioLevel(DesktopAudioCaptureSource::system), PcRelayLiveLevel{});
    completed(rig.vm->stop());
    QVERIFY(!rig.vm->microphoneHeard());
}

void TestPcRelayViewModel::liveLevelsBySourceAndSilenceIsNotHeard()
{
    VmRig rig;
    rig.startOn(72);
    QSignalSpy changes(rig.vm.get(), &PcRelayViewModel::changed);
    // Silence reaches the meters but does not count as heard.
    QVERIFY(rig.capture().sendLevel(DesktopAudioCaptureSource::system, 0.0, 0.0));
    QVERIFY(rig.capture().sendLevel(DesktopAudioCaptureSource::microphone, 0.002, 0.01));
    QVERIFY(!rig.vm->systemHeard());
    QVERIFY(!rig.vm->microphoneHeard());
    QCOMPARE(changes.count(), 0);

    // The meters ask by number: 0 is the system audio, 1 the microphone.
    rig.clock.advance(100ms);
    QVERIFY(rig.capture().sendLevel(DesktopAudioCaptureSource::microphone, 0.1, 0.0));
    QVERIFY(rig.vm->microphoneHeard());
    QVERIFY(!rig.vm->systemHeard());
    QCOMPARE(rig.vm->liveLevel(1), 1.0);
    QVERIFY(rig.vm->liveSignal(1));
    QCOMPARE(rig.vm->liveLevel(0), 0.0);
    QVERIFY(!rig.vm->liveSignal(0));
    rig.clock.advance(100ms);
    QVERIFY(rig.capture().sendLevel(DesktopAudioCaptureSource::system, 0.1, 0.0));
    QVERIFY(rig.capture().sendLevel(DesktopAudioCaptureSource::microphone, 0.0, 0.0));
    QVERIFY(rig.vm->liveSignal(0));
    QVERIFY(!rig.vm->liveSignal(1));
    completed(rig.vm->stop());
}

void TestPcRelayViewModel::visualLevel_data()
{
    QTest::addColumn<double>("rms");
    QTest::addColumn<double>("peak");
    QTest::addColumn<double>("level");
    QTest::addColumn<bool>("signal");
    QTest::newRow("quiet but a peak") << 0.001 << 0.02 << 0.2493 << true;
    QTest::newRow("loud") << 0.1 << 0.0 << 1.0 << true;
    QTest::newRow("silence") << 0.0 << 0.0 << 0.0 << false;
    QTest::newRow("just under both thresholds") << 0.002 << 0.01 << 0.1702 << false;
    QTest::newRow("out of range") << 3.0 << -1.0 << 1.0 << true;
}

void TestPcRelayViewModel::visualLevel()
{
    QFETCH(double, rms);
    QFETCH(double, peak);
    QFETCH(double, level);
    QFETCH(bool, signal);
    const PcRelayLiveLevel visual = relayVisualLevel(rms, peak);
    QVERIFY2(qAbs(visual.level - level) < 0.0005, qPrintable(QString::number(visual.level)));
    QCOMPARE(visual.signal, signal);
}

void TestPcRelayViewModel::stopIsIgnoredWhileStartingAndClearsAFailure()
{
    VmRig rig;
    rig.parts->server.candidates = {candidate(QStringLiteral("Wi-Fi"), host(61).toString())};
    rig.parts->server.startGate = std::make_shared<OneShotCompletion>();
    auto start = launch(rig.vm->start());
    QTRY_COMPARE(rig.parts->server.starts, 1);
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Starting);
    completed(rig.vm->stop());
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Starting);
    rig.parts->server.bindOsError = 98;
    rig.parts->server.startGate->settle();
    QTRY_VERIFY(start->done);
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Failed);
    QVERIFY(!rig.vm->errorText().isEmpty());
    completed(rig.vm->stop());
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Idle);
    QCOMPARE(rig.vm->errorText(), QString());
}

void TestPcRelayViewModel::disposeDuringAStartStopsTheService()
{
    VmRig rig;
    rig.parts->server.candidates = {candidate(QStringLiteral("Wi-Fi"), host(62).toString())};
    rig.parts->server.startGate = std::make_shared<OneShotCompletion>();
    QSignalSpy changes(rig.vm.get(), &PcRelayViewModel::changed);
    auto start = launch(rig.vm->start());
    QTRY_COMPARE(rig.parts->server.starts, 1);
    const int before = changes.count();
    rig.vm->dispose();
    rig.parts->server.startGate->settle();
    QTRY_VERIFY(start->done);
    QTRY_VERIFY(!rig.parts->server.hasBoundServer());
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Starting);
    QCOMPARE(changes.count(), before);
}

void TestPcRelayViewModel::disposeStopsARunningRelayOnce()
{
    VmRig rig;
    rig.startOn(63);
    QVERIFY(rig.parts->server.hasBoundServer());
    QSignalSpy changes(rig.vm.get(), &PcRelayViewModel::changed);
    rig.vm->dispose();
    QTRY_VERIFY(!rig.parts->server.hasBoundServer());
    QTRY_COMPARE(rig.capture().calls("stop"), 1);
    rig.vm->dispose();
    QCOMPARE(rig.capture().calls("stop"), 1);
    QCOMPARE(changes.count(), 0);
    // A disposed service starts nothing again.
    const auto again = complete(rig.parts->service.start(host(63), true));
    QVERIFY(!again.value);
}

void TestPcRelayViewModel::writtenTestNeedsTheScreenPermission()
{
    VmRig rig(PcRelayPurpose::writtenTest);
    QVERIFY(rig.vm->canPreflightScreenshot()); // a written test checks the screen, not the sound
    QVERIFY(!rig.vm->canPreflightAudio());
    rig.parts->screenshots.granted = false;
    rig.startOn(64);
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Failed);
    QVERIFY(rig.vm->canPreflightScreenshot()); // the screen check stays offered after the refusal
    QCOMPARE(rig.vm->errorText(), QStringLiteral("需要允许屏幕录制权限，电脑才能把笔试截图发送到手机。"));
    QCOMPARE(rig.parts->screenshots.requests, 1);
    QCOMPARE(rig.parts->server.starts, 0);
    QVERIFY(rig.vm->screenshotPermissionChecked());
    QVERIFY(!rig.vm->screenshotPermissionGranted());
    QCOMPARE(rig.capture().calls("start"), 0); // a written test captures no sound
}

void TestPcRelayViewModel::writtenTestPairingAfterAPhoneLeft()
{
    VmRig rig(PcRelayPurpose::writtenTest);
    rig.startOn(65);
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Running);
    const QString firstToken = tokenOf(rig.vm->pairingAddress());
    QVERIFY(!firstToken.isEmpty());
    QVERIFY(!rig.vm->redactedPairingAddress().contains(firstToken));
    QCOMPARE(rig.vm->redactedPairingAddress(), QStringLiteral("ws://127.0.0.65:%1/…").arg(rig.vm->endpoint()->port));
    QCOMPARE(qint64(rig.vm->expiresAtMs()), rig.clock.now().addSecs(300).toMSecsSinceEpoch());
    {
        RawRelayPhone phone;
        QVERIFY(phone.open(host(65), quint16(rig.vm->endpoint()->port)));
        QCOMPARE(phone.waitForStatus(), 101);
        phone.sendText(helloFrame(firstToken));
        QTRY_VERIFY(rig.vm->phoneConnected());
        QVERIFY(!rig.vm->requiresSecurePairingRefresh());
    }
    QTRY_VERIFY(!rig.vm->phoneConnected());
    QVERIFY(rig.vm->requiresSecurePairingRefresh());

    completed(rig.vm->refreshSecurePairing());
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Running);
    QVERIFY(!rig.vm->requiresSecurePairingRefresh());
    const QString secondToken = tokenOf(rig.vm->pairingAddress());
    QVERIFY(!secondToken.isEmpty());
    QVERIFY(secondToken != firstToken);
    completed(rig.vm->stop());
    // Nothing to refresh unless running.
    completed(rig.vm->refreshSecurePairing());
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Idle);
}

void TestPcRelayViewModel::aPairingRefreshEndsWithItsPage_data()
{
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("disposed") << false;
    QTest::newRow("destroyed") << true;
}

// The page goes (its view model disposed, or destroyed with it) while a pairing refresh waits for
// the relay to stop: the refresh ends there, no relay starts again, and nothing reads the gone
// view model.
void TestPcRelayViewModel::aPairingRefreshEndsWithItsPage()
{
    QFETCH(bool, destroyed);
    VmRig rig(PcRelayPurpose::writtenTest);
    rig.startOn(85);
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Running);
    rig.parts->server.stopGate = std::make_shared<OneShotCompletion>();
    auto refreshing = launch(rig.vm->refreshSecurePairing());
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Stopping);
    if (destroyed) {
        rig.vm.reset();
    } else {
        rig.vm->dispose();
    }
    rig.parts->server.stopGate->settle();
    QTRY_VERIFY(refreshing->done);
    QTRY_VERIFY(!rig.parts->server.hasBoundServer());
    QCOMPARE(rig.parts->server.starts, 1);
}

void TestPcRelayViewModel::showsAFailedScreenshotUntilOneIsSent()
{
    VmRig rig(PcRelayPurpose::writtenTest);
    rig.startOn(69);
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Running);
    RawRelayPhone phone;
    QVERIFY(phone.open(host(69), quint16(rig.vm->endpoint()->port)));
    QCOMPARE(phone.waitForStatus(), 101);
    phone.sendText(helloFrame(tokenOf(rig.vm->pairingAddress())));
    QTRY_VERIFY(rig.vm->phoneConnected());

    // The host made no image: the phone hears why, and so does the PC's screen.
    phone.sendText(R"({"action":"screenshot","request_id":"r1"})");
    QTRY_COMPARE(rig.vm->errorText(), QStringLiteral("电脑没有生成有效截图，请确认屏幕可用后重试。"));
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Running);
    QVERIFY(phone.waitForTexts(3));
    QCOMPARE(QJsonDocument::fromJson(phone.texts().at(2)).object().value(QStringLiteral("code")).toString(),
             QStringLiteral("desktop_screenshot_empty"));

    // The next screenshot goes out and the text goes away.
    rig.parts->screenshots.image = QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
    phone.sendText(R"({"action":"screenshot","request_id":"r2"})");
    QTRY_COMPARE(rig.vm->errorText(), QString());
    QVERIFY(phone.waitForTexts(5));
    QCOMPARE(QJsonDocument::fromJson(phone.texts().at(4)).object().value(QStringLiteral("type")).toString(),
             QStringLiteral("screenshot"));
    QCOMPARE(rig.vm->state(), PcRelayViewModel::ViewState::Running);
    completed(rig.vm->stop());
}

namespace {
QStringList *relayLogLines = nullptr;
void recordRelayLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (relayLogLines) {
        relayLogLines->append(message);
    }
}
} // namespace

void TestPcRelayViewModel::thePairingTokenStaysOutOfLogs()
{
    QStringList lines;
    relayLogLines = &lines;
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(recordRelayLog);
    QString token;
    {
        VmRig rig(PcRelayPurpose::writtenTest);
        rig.startOn(68);
        token = tokenOf(rig.vm->pairingAddress());
        RawRelayPhone phone;
        QVERIFY(phone.open(host(68), quint16(rig.vm->endpoint()->port)));
        QCOMPARE(phone.waitForStatus(), 101);
        phone.sendText(helloFrame(token));
        QTRY_VERIFY(rig.vm->phoneConnected());
        // A phone that tries the used token again is refused.
        RawRelayPhone second;
        QVERIFY(second.open(host(68), quint16(rig.vm->endpoint()->port)));
        QCOMPARE(second.waitForStatus(), 101);
        second.sendText(helloFrame(token));
        QVERIFY(second.waitForClose());
        completed(rig.vm->stop());
        QVERIFY(!rig.vm->errorText().contains(token));
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    relayLogLines = nullptr;
    QVERIFY(!token.isEmpty());
    QVERIFY(!lines.isEmpty()); // the relay does log its endpoint
    for (const QString &line : std::as_const(lines)) {
        QVERIFY2(!line.contains(token), qPrintable(line));
    }
}

void TestPcRelayViewModel::audioPermissionTexts_data()
{
    QTest::addColumn<bool>("system");
    QTest::addColumn<bool>("microphone");
    QTest::addColumn<bool>("device");
    QTest::addColumn<QString>("requestText");
    QTest::addColumn<QString>("checkText");
    QTest::newRow("no system sound") << false << true << true << QStringLiteral("需要允许屏幕与系统音频权限后才能转发系统声音。")
                                     << QStringLiteral("需要允许屏幕与系统音频权限后才能检测系统声音。");
    QTest::newRow("no microphone permission") << true << false << true << QStringLiteral("需要允许麦克风权限后才能转发麦克风声音。")
                                              << QStringLiteral("需要允许麦克风权限后才能检测麦克风声音。");
    QTest::newRow("no microphone device") << true << false << false << QStringLiteral("未检测到麦克风设备，请连接麦克风后重新检测。")
                                          << QStringLiteral("未检测到麦克风设备，请连接麦克风后重新检测。");
}

void TestPcRelayViewModel::audioPermissionTexts()
{
    QFETCH(bool, system);
    QFETCH(bool, microphone);
    QFETCH(bool, device);
    QFETCH(QString, requestText);
    QFETCH(QString, checkText);
    VmRig rig;
    rig.capture().host.grant(system, microphone, device);
    QCOMPARE(completed(rig.vm->requestAudioPermissions()), std::optional<QString>(requestText));
    QCOMPARE(rig.vm->audioErrorText(), requestText);
    QCOMPARE(rig.capture().calls("start"), 0);
    QCOMPARE(completed(rig.vm->startAudioCheck()), std::optional<QString>(checkText));
    QCOMPARE(rig.capture().calls("start"), 0);
    QVERIFY(!rig.vm->audioCheckRunning());
    QCOMPARE(rig.vm->microphoneDevicePresent(), device);
}

void TestPcRelayViewModel::soundCheckHearsBothSources()
{
    VmRig rig;
    QCOMPARE(completed(rig.vm->requestAudioPermissions()), std::optional<QString>());
    QVERIFY(rig.vm->audioCheckRunning());
    QCOMPARE(rig.capture().calls("start"), 1);
    QCOMPARE(rig.capture().host.sourcesOf("start"), (std::vector<std::string>{"system", "microphone"}));
    QVERIFY(rig.capture().sendLevel(DesktopAudioCaptureSource::system, 0.1, 0.2));
    QVERIFY(rig.vm->systemHeard());
    QCOMPARE(rig.vm->systemLevel(), 1.0);
    QVERIFY(rig.capture().sendLevel(DesktopAudioCaptureSource::system, 0.0, 0.0));
    QVERIFY(rig.vm->systemHeard()); // never falls back within a check
    QCOMPARE(rig.vm->systemLevel(), 0.0);
    QVERIFY(!rig.vm->microphoneHeard());
    QVERIFY(rig.capture().send(vq::channels::EncodableMap{{"type", "error"}, {"code", "desktop_audio_stream_stopped"},
                                                      {"source", "microphone"}, {"message", "麦克风采集中断：HRESULT 0x88890004"}}));
    QVERIFY(!rig.vm->audioCheckRunning());
    QCOMPARE(rig.vm->audioErrorText(), QStringLiteral("麦克风采集中断：HRESULT 0x88890004"));

    // A relay start ends a running check first.
    QCOMPARE(completed(rig.vm->startAudioCheck()), std::optional<QString>());
    QVERIFY(rig.vm->audioCheckRunning());
    rig.startOn(66);
    QVERIFY(!rig.vm->audioCheckRunning());
    QCOMPARE(rig.capture().calls("stop"), 1);
    completed(rig.vm->stop());
}

// The host refuses the check's capture with an error answer written for the user: the check says
// that, and nothing runs. A refusal without a message shows what the channel reported.
void TestPcRelayViewModel::aRefusedCaptureSaysWhy_data()
{
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<QString>("shown");
    QTest::newRow("microphone denied") << QStringLiteral("未获得麦克风权限，请在系统设置中允许后重试。")
                                       << QStringLiteral("未获得麦克风权限，请在系统设置中允许后重试。");
    QTest::newRow("no output device") << QStringLiteral("未找到可用的声音输出设备，无法采集电脑系统声音。")
                                      << QStringLiteral("未找到可用的声音输出设备，无法采集电脑系统声音。");
    QTest::newRow("no message") << QString() << QStringLiteral("PlatformException(desktop_audio_start_failed, null, null)");
}

void TestPcRelayViewModel::aRefusedCaptureSaysWhy()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    VmRig rig;
    rig.capture().host.replies["start"] = vq::channels::MethodError{
        "desktop_audio_start_failed", message.isEmpty() ? std::nullopt : std::optional<std::string>(message.toStdString()), {}};
    const std::optional<QString> answer = completed(rig.vm->startAudioCheck());
    QCOMPARE(rig.vm->audioErrorText(), shown);
    QCOMPARE(answer, std::optional<QString>(shown));
    QVERIFY(!rig.vm->audioCheckRunning());
    QCOMPARE(rig.capture().calls("start"), 1);
    // The check's own listener is gone: a level from the host moves no meter.
    QVERIFY(rig.capture().sendLevel(DesktopAudioCaptureSource::microphone, 0.1, 0.2));
    QVERIFY(!rig.vm->microphoneHeard());
    QCOMPARE(rig.vm->microphoneLevel(), 0.0);
    // The next press tries again, and a host that now captures runs the check.
    rig.capture().host.replies.erase("start");
    QCOMPARE(completed(rig.vm->startAudioCheck()), std::optional<QString>());
    QVERIFY(rig.vm->audioCheckRunning());
    QVERIFY(rig.vm->audioErrorText().isEmpty());
    QCOMPARE(rig.capture().calls("start"), 2);
}

// The program's channels close after the view models are disposed: a stop that finds the channel
// closed has nothing left to stop; any other failed stop is still logged.
void TestPcRelayViewModel::aSoundCheckStopOnDisposeOverAClosedChannelIsNoFailure_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("logged");
    QTest::newRow("channel closed") << QStringLiteral("channel_closed") << QStringList();
    QTest::newRow("host failure")
        << QStringLiteral("capture_failed")
        << QStringList{QStringLiteral("Task relay sound check stop on dispose failed: PlatformException(capture_failed, stop failed, null)")};
}

void TestPcRelayViewModel::aSoundCheckStopOnDisposeOverAClosedChannelIsNoFailure()
{
    QFETCH(QString, code);
    QFETCH(QStringList, logged);
    VmRig rig;
    QCOMPARE(completed(rig.vm->startAudioCheck()), std::optional<QString>());
    QVERIFY(rig.vm->audioCheckRunning());
    rig.capture().host.replies["stop"] = vq::channels::MethodError{code.toStdString(), std::string("stop failed"), {}};
    LogCapture log;
    rig.vm->dispose();
    QTRY_COMPARE(rig.capture().calls("stop"), 1);
    QStringList lines;
    for (const LogLine &line : log.linesOf(QStringLiteral("vq.DetachedTask"))) {
        lines.append(line.message);
    }
    QCOMPARE(lines, logged);
}

void TestPcRelayViewModel::aSoundCheckCaptureStartedAfterItsPageWentIsStopped_data()
{
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("disposed") << false;
    QTest::newRow("destroyed") << true;
}

// The page goes (its view model disposed, or destroyed with it) while the host starts the sound
// check's capture: the disposal found no capture to stop, so the one that then starts is stopped
// once, and nothing is logged.
void TestPcRelayViewModel::aSoundCheckCaptureStartedAfterItsPageWentIsStopped()
{
    QFETCH(bool, destroyed);
    VmRig rig;
    LogCapture log;
    rig.capture().host.hold("start");
    const auto checking = launch(rig.vm->startAudioCheck());
    QTRY_COMPARE(rig.capture().calls("start"), 1);
    QVERIFY(!checking->done);
    if (destroyed) {
        rig.vm.reset();
    } else {
        rig.vm->dispose();
    }
    QCOMPARE(rig.capture().calls("stop"), 0);
    rig.capture().host.release("start");
    QTRY_VERIFY(checking->done);
    QTRY_COMPARE(rig.capture().calls("stop"), 1);
    for (int i = 0; i < 8; ++i) {
        QCoreApplication::processEvents();
    }
    QCOMPARE(rig.capture().calls("stop"), 1);
    QCOMPARE(log.linesOf(QStringLiteral("vq.DetachedTask")).size(), 0);
}

void TestPcRelayViewModel::redactsThePairingAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("written-test URI") << QStringLiteral("ws://192.168.1.5:1212/?v=2&purpose=written_test&token=SECRET")
                                      << QStringLiteral("ws://192.168.1.5:1212/…");
    QTest::newRow("no port") << QStringLiteral("ws://192.168.1.5/?token=SECRET") << QStringLiteral("ws://192.168.1.5/…");
    QTest::newRow("not a URI") << QStringLiteral("192.168.1.5:1212") << QStringLiteral("配对地址已隐藏");
    QTest::newRow("empty") << QString() << QStringLiteral("配对地址已隐藏");
}

void TestPcRelayViewModel::redactsThePairingAddress()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(redactedPairingEndpoint(text), shown);
}

void TestPcRelayViewModel::remainingLabel_data()
{
    QTest::addColumn<qint64>("remainingMs"); // -1: no expiry
    QTest::addColumn<QString>("label");
    QTest::newRow("fresh pairing") << qint64(300'000) << QStringLiteral("05:00");
    QTest::newRow("one millisecond") << qint64(1) << QStringLiteral("00:01");
    QTest::newRow("rounded up") << qint64(61'001) << QStringLiteral("01:02");
    QTest::newRow("reached") << qint64(0) << QStringLiteral("已过期");
    QTest::newRow("passed") << qint64(-5) << QStringLiteral("已过期");
    QTest::newRow("no expiry") << qint64(-1) << QStringLiteral("短期有效");
}

void TestPcRelayViewModel::remainingLabel()
{
    QFETCH(qint64, remainingMs);
    QFETCH(QString, label);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC);
    const std::optional<QDateTime> expiry =
        remainingMs == -1 && label == QStringLiteral("短期有效") ? std::nullopt : std::optional<QDateTime>(now.addMSecs(remainingMs));
    QCOMPARE(pairingRemainingLabel(expiry, now), label);
}

void TestPcRelayViewModel::networkDisplayNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("wifi") << QStringLiteral("WLAN") << QStringLiteral("Wi-Fi");
    QTest::newRow("wired") << QStringLiteral("以太网") << QStringLiteral("有线网络");
    QTest::newRow("en0") << QStringLiteral(" EN0 ") << QStringLiteral("Wi-Fi");
    QTest::newRow("en1") << QStringLiteral("en1") << QStringLiteral("局域网");
    QTest::newRow("virtual") << QStringLiteral("Tailscale") << QStringLiteral("Tailscale");
    QTest::newRow("other") << QStringLiteral("Bluetooth Network") << QStringLiteral("Bluetooth Network");
}

void TestPcRelayViewModel::networkDisplayNames()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(relayNetworkDisplayName(candidate(name, QStringLiteral("192.168.1.2"))), shown);
}

VQ_TEST_GUILESS_MAIN(TestPcRelayViewModel)
#include "tst_pc_relay_view_model.moc"
