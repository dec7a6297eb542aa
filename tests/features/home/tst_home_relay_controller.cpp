// Home's relay controller over a relay view model on loopback with a scripted network: what the
// copilot's relay guards read and how stopRelay waits for a start or stop to settle.
#include "relay_rig.h"
#include "suite_main.h"

#include "await_task.h"

#include "raw_relay_phone.h"

#include "copilot/home/home_relay_guard.h"
#include "home/view_models/home_relay_controller.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

class TestHomeRelayController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutAViewModelNothingRelays();
    void stopRelayDuringAStart_data();
    void stopRelayDuringAStart();
    void disposesOnce();
    void guardsAskThenStopARunningRelay_data();
    void guardsAskThenStopARunningRelay();
};

namespace {

// A controller whose factory hands over the rig's view model (the rig keeps the service's parts).
struct ControllerRig {
    explicit ControllerRig(int host, bool supported = true)
        : controller([this]() -> std::unique_ptr<PcRelayViewModel> { ++made; return rig.takeViewModel(); }, supported)
    {
        rig.parts->server.candidates = {relayCandidate(QStringLiteral("Wi-Fi"), QStringLiteral("127.0.0.%1").arg(host))};
    }
    RelayViewModelRig rig{PcRelayPurpose::interview, true};
    int made = 0;
    HomeRelayControllerImpl controller;
};

} // namespace

void TestHomeRelayController::withoutAViewModelNothingRelays()
{
    ControllerRig unsupported(111, false);
    QCOMPARE(unsupported.controller.viewModel(), nullptr);
    QCOMPARE(unsupported.made, 0);

    ControllerRig rig(112);
    QVERIFY(!rig.controller.isRelaying());
    QVERIFY(!rig.controller.phoneConnected());
    completed(rig.controller.stopRelay()); // no view model made yet: at once
    QCOMPARE(rig.made, 0);
    PcRelayViewModel *viewModel = rig.controller.viewModel();
    QVERIFY(viewModel);
    QCOMPARE(rig.controller.viewModel(), viewModel); // made once, then kept
    QCOMPARE(rig.made, 1);
}

void TestHomeRelayController::stopRelayDuringAStart_data()
{
    QTest::addColumn<bool>("startFails");
    QTest::addColumn<int>("host");
    QTest::newRow("the start ends running") << false << 113;
    QTest::newRow("the start fails") << true << 114;
}

void TestHomeRelayController::stopRelayDuringAStart()
{
    QFETCH(bool, startFails);
    QFETCH(int, host);
    ControllerRig rig(host);
    PcRelayViewModel *viewModel = rig.controller.viewModel();
    rig.rig.parts->server.startGate = std::make_shared<OneShotCompletion>();
    if (startFails) {
        rig.rig.parts->server.bindOsError = 98;
    }
    auto start = launch(viewModel->start());
    QTRY_COMPARE(rig.rig.parts->server.starts, 1);
    QVERIFY(rig.controller.isRelaying());

    auto stop = launch(rig.controller.stopRelay());
    QTest::qWait(0);
    QVERIFY(!stop->done); // it waits for the start to settle
    QCOMPARE(viewModel->state(), PcRelayViewModel::ViewState::Starting);
    rig.rig.parts->server.startGate->settle();
    QTRY_VERIFY(stop->done && start->done);
    QCOMPARE(viewModel->state(), startFails ? PcRelayViewModel::ViewState::Failed : PcRelayViewModel::ViewState::Idle);
    QVERIFY(!rig.rig.parts->server.hasBoundServer());
    QVERIFY(!rig.controller.isRelaying());
}

void TestHomeRelayController::disposesOnce()
{
    ControllerRig rig(115);
    PcRelayViewModel *viewModel = rig.controller.viewModel();
    completed(viewModel->start());
    QVERIFY(rig.controller.isRelaying());
    QVERIFY(rig.rig.parts->server.hasBoundServer());
    rig.controller.dispose();
    QCOMPARE(rig.controller.viewModel(), nullptr);
    QVERIFY(!rig.controller.isRelaying());
    QTRY_VERIFY(!rig.rig.parts->server.hasBoundServer());
    rig.controller.dispose();
    QCOMPARE(rig.made, 1);
}

void TestHomeRelayController::guardsAskThenStopARunningRelay_data()
{
    QTest::addColumn<bool>("beforeRelay");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("host");
    QTest::newRow("local interview, stop and go on") << false << true
        << QStringLiteral("正在转发到手机。在这台电脑上开始面试会先停止转发，手机上正在进行的面试会断开。") << 116;
    QTest::newRow("written-test relay, stop and go on") << true << true
        << QStringLiteral("笔试截图转发和面试转发不能同时进行。继续会先停止面试转发，手机上正在进行的面试会断开。") << 118;
    QTest::newRow("local interview, declined") << false << false
        << QStringLiteral("正在转发到手机。在这台电脑上开始面试会先停止转发，手机上正在进行的面试会断开。") << 120;
}

void TestHomeRelayController::guardsAskThenStopARunningRelay()
{
    QFETCH(bool, beforeRelay);
    QFETCH(bool, answer);
    QFETCH(QString, message);
    QFETCH(int, host);
    ControllerRig rig(host);
    PcRelayViewModel *viewModel = rig.controller.viewModel();
    completed(viewModel->start());
    RawRelayPhone phone;
    QVERIFY(phone.open(QHostAddress(viewModel->endpoint()->host), quint16(viewModel->endpoint()->port),
                       QHostAddress(QStringLiteral("127.0.0.%1").arg(host + 1))));
    QCOMPARE(phone.waitForStatus(), 101);
    QTRY_VERIFY(rig.controller.phoneConnected());

    QStringList asked;
    HomeRelayConfirm confirm = [&asked, answer](QString text) -> QCoro::Task<bool> {
        asked.append(text);
        co_return answer;
    };
    const bool goOn = beforeRelay ? completed(ensureHomeRelayStoppedBeforeRelay(&rig.controller, confirm))
                                  : completed(ensureHomeRelayStoppedBeforeLocalInterview(&rig.controller, confirm));
    QCOMPARE(goOn, answer);
    QCOMPARE(asked, QStringList{message});
    QCOMPARE(viewModel->state(), answer ? PcRelayViewModel::ViewState::Idle : PcRelayViewModel::ViewState::Running);
    QCOMPARE(rig.rig.parts->server.hasBoundServer(), !answer);
    if (!answer) {
        completed(viewModel->stop());
    }
}

VQ_TEST_GUILESS_MAIN(TestHomeRelayController)
#include "tst_home_relay_controller.moc"
