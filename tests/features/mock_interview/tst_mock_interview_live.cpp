// The live mock-interview screen's decisions over the real coordinator, the fake cloud's session
// socket, the scripted engine and the host's window channel: the preflight, the reference-answer
// choice, leaving with "结束面试？", the window's close and quit, the end report, the trial's
// automatic close and the diagnostics.
#include "mock_live_screen_rig.h"
#include "suite_main.h"

#include "fake_clock.h"
#include "fake_cloud_mock_session.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;
using State = MockInterviewLiveScreenState;
using Phase = MockInterviewConnectionPhase;

namespace {

bool waitForPreflight(const MockLiveScreenRig &rig, State::Preflight preflight)
{
    return QTest::qWaitFor([&] { return rig.state()->preflight() == preflight; }, 5000);
}

// Opens the screen, starts the interview and waits for the session socket.
FakeMockSessionPeer *startSession(MockLiveScreenRig &rig, bool showAnswers = false)
{
    rig.state()->open();
    if (!waitForPreflight(rig, State::Preflight::Ready)) {
        return nullptr;
    }
    if (showAnswers) {
        rig.state()->chooseAnswers(true);
    }
    rig.state()->startInterview();
    return rig.waitForPeer();
}

Phase phaseOf(const MockLiveScreenRig &rig)
{
    return rig.state()->coordinator() ? rig.state()->coordinator()->phase() : Phase::idle;
}

} // namespace

class TestMockInterviewLive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void preflightStates_data()
    {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("voiceProcessing");
        QTest::addColumn<QString>("permission");
        QTest::addColumn<State::Preflight>("preflight");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("granted") << true << true << "granted" << State::Preflight::Ready << "已授权" << "开始模拟面试" << "" << "";
        QTest::newRow("denied on the desktop") << true << true << "denied" << State::Preflight::PermissionBlocked << "需要在系统设置里开启"
                                               << "去设置开启麦克风" << "需要麦克风权限"
                                               << "请前往 Windows 设置打开麦克风访问，并允许桌面应用使用麦克风，然后重新检查。";
        QTest::newRow("undetermined") << true << true << "undetermined" << State::Preflight::PermissionRequired << "需要授权" << "允许麦克风" << ""
                                      << "";
        QTest::newRow("no voice processing") << true << false << "granted" << State::Preflight::Unsupported << "等待切换音频设备" << "重新检查"
                                             << "音频设备准备失败" << "请切换音频设备后重试。";
        QTest::newRow("not supported") << false << true << "granted" << State::Preflight::Unsupported << "等待切换音频设备" << "重新检查"
                                       << "音频设备准备失败" << "请切换音频设备后重试。";
        // The host answers a status the app does not know: the check failed.
        QTest::newRow("unreadable permission") << true << true << "restricted" << State::Preflight::Error << "请重新检查" << "重新检查"
                                               << "音频设备准备失败" << "请切换音频设备后重试。";
    }
    void preflightStates()
    {
        QFETCH(bool, supported);
        QFETCH(bool, voiceProcessing);
        QFETCH(QString, permission);
        QFETCH(State::Preflight, preflight);
        QFETCH(QString, status);
        QFETCH(QString, primary);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        MockLiveScreenRig::Options options;
        options.supported = supported;
        options.voiceProcessing = voiceProcessing;
        options.permission = permission;
        MockLiveScreenRig rig(options);
        QCOMPARE(rig.state()->preflight(), State::Preflight::Checking);
        QCOMPARE(rig.state()->microphoneStatusText(), QStringLiteral("正在检测"));
        QCOMPARE(rig.state()->primaryLabel(), QString());
        rig.state()->open();
        QVERIFY(waitForPreflight(rig, preflight));
        QCOMPARE(rig.state()->microphoneStatusText(), status);
        QCOMPARE(rig.state()->primaryLabel(), primary);
        QCOMPARE(rig.state()->preflightFailureTitle(), failure);
        QCOMPARE(rig.state()->preflightFailureMessage(), message);
        // Only a ready preflight starts.
        rig.state()->startInterview();
        QCOMPARE(rig.state()->coordinator() != nullptr, preflight == State::Preflight::Ready);
    }

    // Granted in the system settings, then back in the app: ready without a click; the trial
    // then starts by itself.
    void permissionGrantedInTheSettingsIsSeenOnReturn_data()
    {
        QTest::addColumn<bool>("trial");
        QTest::newRow("plan") << false;
        QTest::newRow("onboarding trial") << true;
    }
    void permissionGrantedInTheSettingsIsSeenOnReturn()
    {
        QFETCH(bool, trial);
        MockLiveScreenRig::Options options;
        options.permission = QStringLiteral("denied");
        options.onboardingTrial = trial;
        MockLiveScreenRig rig(options);
        rig.state()->open();
        QVERIFY(waitForPreflight(rig, State::Preflight::PermissionBlocked));
        QCOMPARE(rig.state()->preflightFailureMessage(), QStringLiteral("请前往 Windows 设置打开麦克风访问，并允许桌面应用使用麦克风，然后重新检查。"));
        rig.state()->runPrimaryAction();
        QCOMPARE(rig.openedSettings(), 1);
        // Still denied on return: nothing changes.
        rig.state()->applicationResumed();
        QVERIFY(rig.hostCaughtUp());
        QCOMPARE(rig.state()->preflight(), State::Preflight::PermissionBlocked);
        rig.setPermission(QStringLiteral("granted"));
        rig.state()->applicationResumed();
        QVERIFY(waitForPreflight(rig, State::Preflight::Ready));
        QCOMPARE(rig.state()->preflightFailureTitle(), QString());
        QCOMPARE(rig.state()->coordinator() != nullptr, trial);
        if (trial) {
            FakeMockSessionPeer *peer = rig.waitForPeer();
            QVERIFY(peer);
            QCOMPARE(peer->request().queryValue(QStringLiteral("suggested_answers")), QStringLiteral("1"));
        }
    }

    void aRefusedRequestLeadsToTheSettings()
    {
        MockLiveScreenRig::Options options;
        options.permission = QStringLiteral("undetermined");
        options.permissionAfterRequest = QStringLiteral("denied");
        MockLiveScreenRig rig(options);
        rig.state()->open();
        QVERIFY(waitForPreflight(rig, State::Preflight::PermissionRequired));
        rig.state()->runPrimaryAction();
        QVERIFY(waitForPreflight(rig, State::Preflight::PermissionBlocked));
        QCOMPARE(rig.state()->primaryLabel(), QStringLiteral("去设置开启麦克风"));
        QVERIFY(rig.engineCalls().contains(QStringLiteral("requestPermission")));
    }

    // The host answers the request with a status the app does not know: the request failed, the
    // preflight says so, and a later request can still be made.
    void aFailedRequestShowsTheErrorAndCanBeMadeAgain()
    {
        MockLiveScreenRig::Options options;
        options.permission = QStringLiteral("undetermined");
        options.permissionAfterRequest = QStringLiteral("restricted");
        MockLiveScreenRig rig(options);
        rig.state()->open();
        QVERIFY(waitForPreflight(rig, State::Preflight::PermissionRequired));
        rig.state()->runPrimaryAction();
        QVERIFY(waitForPreflight(rig, State::Preflight::Error));
        QCOMPARE(rig.state()->primaryLabel(), QStringLiteral("重新检查"));
        QCOMPARE(rig.state()->preflightFailureTitle(), QStringLiteral("音频设备准备失败"));

        rig.setPermission(QStringLiteral("undetermined"));
        rig.state()->runPrimaryAction();
        QVERIFY(waitForPreflight(rig, State::Preflight::PermissionRequired));
        rig.state()->requestPermission();
        QTRY_COMPARE(rig.engineCalls().count(QStringLiteral("requestPermission")), 2);
    }

    void closingInThePreflightReleasesTheEngineLease()
    {
        MockLiveScreenRig rig({});
        rig.state()->open();
        QVERIFY(waitForPreflight(rig, State::Preflight::Ready));
        const QString lease = rig.engineLease();
        QVERIFY(!lease.isEmpty());
        rig.closeScreen();
        QTRY_VERIFY(rig.engineCalls().contains(QStringLiteral("dispose ") + lease));
    }

    // The screen goes while its session is starting: what the start took is given back all the
    // same. The engine it started is stopped and its lease disposed; a socket that opens only
    // afterwards is closed at once, with nothing sent on it.
    void leavingWhileTheSessionStartsGivesBackWhatItTook_data()
    {
        QTest::addColumn<bool>("socketOpening");
        QTest::newRow("the engine's start on its way") << false;
        QTest::newRow("the socket's handshake on its way") << true;
    }
    void leavingWhileTheSessionStartsGivesBackWhatItTook()
    {
        QFETCH(bool, socketOpening);
        MockLiveScreenRig::Options options;
        options.holdSocket = socketOpening;
        MockLiveScreenRig rig(options);
        rig.state()->open();
        QVERIFY(waitForPreflight(rig, State::Preflight::Ready));
        const QString lease = rig.engineLease();
        rig.state()->startInterview();
        if (socketOpening) {
            QTRY_COMPARE(rig.socketsAsked(), 1);
            QVERIFY(rig.engineRunning());
        } else {
            QCOMPARE(rig.socketsAsked(), 0);
        }
        rig.closeScreen();
        rig.releaseSocket();

        QTRY_VERIFY(rig.engineCalls().contains(QStringLiteral("dispose ") + lease));
        QCOMPARE(rig.engineCalls().count(QStringLiteral("start ") + lease), 1);
        QCOMPARE(rig.engineCalls().count(QStringLiteral("stop ") + lease), 1);
        QVERIFY(!rig.engineRunning());
        if (socketOpening) {
            QTRY_COMPARE(rig.cloud().peers().size(), 1);
            FakeMockSessionPeer *late = rig.cloud().lastPeer();
            QTRY_COMPARE(late->clientCloseCode(), std::optional(1000));
            QCOMPARE(late->clientCloseReason(), QStringLiteral("stale_connect"));
            QVERIFY(late->frames().isEmpty());
        } else {
            // The stop went after the start's answer: by now the start has resumed, and asked for no socket.
            QCOMPARE(rig.socketsAsked(), 0);
            QVERIFY(rig.cloud().peers().isEmpty());
        }
    }

    void storedChoice_data()
    {
        QTest::addColumn<std::optional<bool>>("stored");
        QTest::addColumn<int>("userChoice"); // -1 none, 0 off, 1 on, before the stored value arrives
        QTest::addColumn<bool>("shown");
        QTest::newRow("nothing stored: off") << std::optional<bool>() << -1 << false;
        QTest::newRow("stored on") << std::optional(true) << -1 << true;
        QTest::newRow("stored off") << std::optional(false) << -1 << false;
        QTest::newRow("user chose off before stored on arrived") << std::optional(true) << 0 << false;
        QTest::newRow("user chose on before stored off arrived") << std::optional(false) << 1 << true;
    }
    void storedChoice()
    {
        QFETCH(std::optional<bool>, stored);
        QFETCH(int, userChoice);
        QFETCH(bool, shown);
        MockLiveScreenRig::Options options;
        options.storedChoice = stored;
        options.holdStoredChoice = true;
        MockLiveScreenRig rig(options);
        rig.state()->open();
        QVERIFY(waitForPreflight(rig, State::Preflight::Ready));
        if (userChoice >= 0) {
            rig.state()->chooseAnswers(userChoice == 1);
        }
        rig.releaseStoredChoice();
        QCOMPARE(rig.state()->showsAnswers(), shown);
        // Starting stores the choice in force.
        rig.state()->startInterview();
        QTRY_COMPARE(rig.storedChoice(), std::optional(shown));
        FakeMockSessionPeer *peer = rig.waitForPeer();
        QVERIFY(peer);
        QCOMPARE(peer->request().hasQuery(QStringLiteral("suggested_answers")), shown);
    }

    void theTrialAsksForAnswersAndLeavesTheChoiceAlone()
    {
        MockLiveScreenRig::Options options;
        options.onboardingTrial = true;
        options.storedChoice = false;
        MockLiveScreenRig rig(options);
        rig.state()->open();
        FakeMockSessionPeer *peer = rig.waitForPeer();
        QVERIFY(peer);
        QCOMPARE(peer->request().queryValue(QStringLiteral("suggested_answers")), QStringLiteral("1"));
        QCOMPARE(rig.state()->failureDoneLabel(), QStringLiteral("完成"));
        peer->sendReady();
        QTRY_COMPARE(phaseOf(rig), Phase::live);
        peer->sendEnded();
        // Ended: the trial closes itself instead of showing the end panel.
        QTRY_COMPARE(rig.closeRequests(), 1);
        QCOMPARE(rig.state()->layout(), State::Layout::Session);
        QCOMPARE(rig.endReasons(), QStringList { QStringLiteral("completed") });
        QCOMPARE(rig.storedChoice(), std::optional(false));
    }

    void theServerCanTurnTheAnswersOff_data()
    {
        QTest::addColumn<std::optional<bool>>("serverAnswers");
        QTest::addColumn<bool>("answersLayout");
        QTest::newRow("server says nothing") << std::optional<bool>() << true;
        QTest::newRow("server agrees") << std::optional(true) << true;
        QTest::newRow("server turns them off") << std::optional(false) << false;
    }
    void theServerCanTurnTheAnswersOff()
    {
        QFETCH(std::optional<bool>, serverAnswers);
        QFETCH(bool, answersLayout);
        MockLiveScreenRig rig({});
        FakeMockSessionPeer *peer = startSession(rig, true);
        QVERIFY(peer);
        QCOMPARE(rig.state()->layout(), State::Layout::Session);
        QVERIFY(rig.state()->answersLayout());
        peer->sendReady(serverAnswers);
        QTRY_COMPARE(phaseOf(rig), Phase::live);
        QCOMPARE(rig.state()->answersLayout(), answersLayout);
    }

    void leavingAsksWhileTheSessionRuns()
    {
        MockLiveScreenRig rig({});
        FakeMockSessionPeer *peer = startSession(rig);
        QVERIFY(peer);
        QCOMPARE(phaseOf(rig), Phase::connecting);
        QVERIFY(!rig.state()->backClosesScreen());

        rig.state()->handleLeave();
        QTRY_VERIFY(rig.state()->endDialogOpen());
        rig.state()->answerEndDialog(false);
        QVERIFY(!rig.state()->endDialogOpen());
        // No stop went out: the client answers a ping after anything it sent.
        QVERIFY(peer->roundTrip());
        QVERIFY(peer->messagesOfType(QStringLiteral("stop")).isEmpty());
        QCOMPARE(phaseOf(rig), Phase::connecting);
        QCOMPARE(rig.closeRequests(), 0);

        rig.state()->handleLeave();
        QTRY_VERIFY(rig.state()->endDialogOpen());
        rig.state()->answerEndDialog(true);
        QTRY_COMPARE(phaseOf(rig), Phase::stopping);
        // Back while stopping does nothing.
        rig.state()->handleLeave();
        QVERIFY(rig.hostCaughtUp());
        QVERIFY(!rig.state()->endDialogOpen());
        QCOMPARE(rig.closeRequests(), 0);

        QTRY_VERIFY(!peer->messagesOfType(QStringLiteral("stop")).isEmpty());
        peer->sendEnded();
        QTRY_COMPARE(rig.state()->layout(), State::Layout::Ended);
        QCOMPARE(rig.endReasons(), QStringList { QStringLiteral("completed") });
        QVERIFY(rig.state()->backClosesScreen());
        rig.state()->handleLeave();
        QCOMPARE(rig.closeRequests(), 1);
    }

    void aFailureWhileAskingRemovesTheDialog()
    {
        MockLiveScreenRig rig({});
        FakeMockSessionPeer *peer = startSession(rig);
        QVERIFY(peer);
        peer->sendReady();
        QTRY_COMPARE(phaseOf(rig), Phase::live);
        rig.state()->handleLeave();
        QTRY_VERIFY(rig.state()->endDialogOpen());
        peer->sendError();
        QTRY_COMPARE(rig.state()->layout(), State::Layout::Failure);
        QVERIFY(!rig.state()->endDialogOpen());
        QVERIFY(!rig.state()->failureTitle().isEmpty());
        QCOMPARE(rig.state()->failureDoneLabel(), QStringLiteral("返回面试计划"));
        // The failure reaches the collector with the screen's properties.
        QTRY_VERIFY(!rig.analyticsEvents().isEmpty());
        const QJsonObject event = rig.analyticsEvents().last();
        QCOMPARE(event.value(QStringLiteral("name")).toString(), QStringLiteral("interview_action"));
        const QJsonObject data = event.value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("action")).toString(), QStringLiteral("mock_session_failed"));
        QCOMPARE(data.value(QStringLiteral("interview_mode")).toString(), QStringLiteral("mock"));
        QCOMPARE(data.value(QStringLiteral("screen")).toString(), QStringLiteral("mock_interview_live"));
        QCOMPARE(data.value(QStringLiteral("mock_session_id")).toInteger(), 42);
        QCOMPARE(data.value(QStringLiteral("phase")).toString(), QStringLiteral("live"));
        // No end report for a failure; the done button closes.
        QVERIFY(rig.endReasons().isEmpty());
        rig.state()->closeScreen();
        QCOMPARE(rig.closeRequests(), 1);
    }

    // The cloud refuses the session's socket with 401, but for a login already replaced: the socket
    // was asked for with the login before it (its token replaced meanwhile, without a sign-out). No
    // sign-out follows, so no sign-in page replaces the screen: the session ends as an ended one
    // does, the end panel shown ("本场面试已结束"), not "正在结束面试" until 返回; the close guard is
    // taken back and back closes the screen. The trial closes itself, as it does when it ends. The
    // interview itself did not end: no end is reported.
    void aRefusalForAReplacedLoginEndsTheSession_data()
    {
        QTest::addColumn<bool>("trial");
        QTest::addColumn<bool>("reconnecting");
        QTest::newRow("the first socket") << false << false;
        QTest::newRow("a reconnect's socket") << false << true;
        QTest::newRow("the trial's first socket") << true << false;
    }
    void aRefusalForAReplacedLoginEndsTheSession()
    {
        QFETCH(bool, trial);
        QFETCH(bool, reconnecting);
        MockLiveScreenRig::Options options;
        options.onboardingTrial = trial;
        MockLiveScreenRig rig(options);
        const auto upgrades = [](const RecordedRequest &request) { return request.path == QLatin1String(FakeMockSessionCloud::sessionPath); };
        if (reconnecting) {
            FakeMockSessionPeer *peer = startSession(rig);
            QVERIFY(peer);
            peer->sendReady();
            QTRY_COMPARE(phaseOf(rig), Phase::live);
            rig.wholeCloud().holdWhere(upgrades);
            peer->drop();
            QTRY_COMPARE(phaseOf(rig), Phase::reconnecting);
            rig.clock().advance(2000ms);
        } else {
            rig.wholeCloud().holdWhere(upgrades);
            rig.state()->open();
            if (!trial) {
                QVERIFY(waitForPreflight(rig, State::Preflight::Ready));
                rig.state()->startInterview();
            }
        }
        QTRY_COMPARE(rig.wholeCloud().held().size(), 1);
        rig.wholeCloud().holdWhere({});
        rig.replaceLogin(QStringLiteral("tok-2"));
        rig.cloud().refuseNextUpgrades(1, 401);
        QCOMPARE(rig.wholeCloud().releaseHeld(), 1);
        QTRY_COMPARE(phaseOf(rig), Phase::detached);
        QCOMPARE(rig.signOuts(), 0);
        if (trial) {
            QTRY_COMPARE(rig.closeRequests(), 1);
        } else {
            QTRY_COMPARE(rig.state()->layout(), State::Layout::Ended);
            QTRY_VERIFY(rig.windowCalls().contains(QStringLiteral("setCloseGuard false")));
            QVERIFY(rig.state()->backClosesScreen());
            QCOMPARE(rig.closeRequests(), 0);
            rig.state()->handleLeave();
            QCOMPARE(rig.closeRequests(), 1);
        }
        QVERIFY(rig.endReasons().isEmpty());
        QTRY_VERIFY(!rig.engineRunning());
    }

    // The close guard is on exactly while the session runs, each change sent once.
    void theWindowsCloseDuringASessionEndsItAndStays()
    {
        MockLiveScreenRig rig({});
        FakeMockSessionPeer *peer = startSession(rig);
        QVERIFY(peer);
        QTRY_COMPARE(rig.windowCalls(), QStringList { QStringLiteral("setCloseGuard true") });
        peer->sendReady();
        QTRY_COMPARE(phaseOf(rig), Phase::live);

        // Cancelled: nothing changes.
        QCOMPARE(rig.windowRequest(QStringLiteral("closeRequested")), std::optional(true));
        QTRY_VERIFY(rig.state()->endDialogOpen());
        rig.state()->answerEndDialog(false);
        QVERIFY(peer->roundTrip());
        QVERIFY(peer->messagesOfType(QStringLiteral("stop")).isEmpty());
        QCOMPARE(phaseOf(rig), Phase::live);

        QCOMPARE(rig.windowRequest(QStringLiteral("closeRequested")), std::optional(true));
        QTRY_VERIFY(rig.state()->endDialogOpen());
        rig.state()->answerEndDialog(true);
        QTRY_VERIFY(!peer->messagesOfType(QStringLiteral("stop")).isEmpty());
        peer->sendEnded();
        QTRY_COMPARE(rig.state()->layout(), State::Layout::Ended);
        QTRY_COMPARE(rig.windowCalls(), (QStringList { QStringLiteral("setCloseGuard true"), QStringLiteral("setCloseGuard false") }));
        QCOMPARE(rig.closeRequests(), 0);

        // No session runs any more: a close hides, a quit quits.
        QCOMPARE(rig.windowRequest(QStringLiteral("closeRequested")), std::optional(true));
        QTRY_VERIFY(rig.windowCalls().contains(QStringLiteral("hideWindow")));
        QCOMPARE(rig.windowRequest(QStringLiteral("quitRequested")), std::optional(true));
        QTRY_VERIFY(rig.windowCalls().contains(QStringLiteral("quit")));
    }

    // The tray's quit stops the session, waits for its end at most 10 s, then quits.
    void theTraysQuitStopsThenQuitsWithinTenSeconds()
    {
        MockLiveScreenRig rig({});
        FakeMockSessionPeer *peer = startSession(rig);
        QVERIFY(peer);
        peer->sendReady();
        QTRY_COMPARE(phaseOf(rig), Phase::live);
        // Offline: the stop waits for a connection that does not come back in time.
        peer->drop();
        QTRY_COMPARE(phaseOf(rig), Phase::reconnecting);
        QCOMPARE(rig.windowRequest(QStringLiteral("quitRequested")), std::optional(true));
        QTRY_VERIFY(rig.state()->endDialogOpen());
        rig.state()->answerEndDialog(true);
        QTRY_COMPARE(phaseOf(rig), Phase::stopping);
        rig.clock().advance(9999ms);
        QVERIFY(rig.hostCaughtUp());
        QVERIFY(!rig.windowCalls().contains(QStringLiteral("quit")));
        rig.clock().advance(1ms);
        QTRY_VERIFY(rig.windowCalls().contains(QStringLiteral("quit")));
        QVERIFY(!rig.windowCalls().contains(QStringLiteral("hideWindow")));
    }

    void screenDisposalReleasesTheWindow()
    {
        MockLiveScreenRig rig({});
        FakeMockSessionPeer *peer = startSession(rig);
        QVERIFY(peer);
        QTRY_COMPARE(rig.windowCalls(), QStringList { QStringLiteral("setCloseGuard true") });
        rig.closeScreen();
        QTRY_COMPARE(rig.windowCalls(), (QStringList { QStringLiteral("setCloseGuard true"), QStringLiteral("setCloseGuard false") }));
        // The handler is gone: the client declines the host's request.
        QCOMPARE(rig.windowRequest(QStringLiteral("closeRequested")), std::optional(false));
    }

    void titleFallsBackToTheSessionNumber()
    {
        MockLiveScreenRig::Options options;
        options.sessionId = 7;
        MockLiveScreenRig plain(options);
        QCOMPARE(plain.state()->title(), QStringLiteral("模拟面试 · #7"));
        options.jobTitle = QStringLiteral("  后端工程师 List<String> ");
        MockLiveScreenRig titled(options);
        QCOMPARE(titled.state()->title(), QStringLiteral("后端工程师 List<String>"));
    }
};

VQ_TEST_MAIN(TestMockInterviewLive)
#include "tst_mock_interview_live.moc"
