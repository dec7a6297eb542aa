// Home's controller and start flow over fakes: the balance checks, the permission guide and the
// first sound check per mode, the session route and the return from it, and what is remembered.
#include "../copilot/gated_home_relay.h"
#include "home_cloud_rig.h"
#include "home_test_rig.h"
#include "suite_main.h"

#include "home/view_models/permission_guide.h"

#include "await_task.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

Q_DECLARE_METATYPE(vq::AppPlatform)
Q_DECLARE_METATYPE(vq::InterviewSessionStartOutcome)
Q_DECLARE_METATYPE(vq::HomeInterviewMode)
Q_DECLARE_METATYPE(vq::DesktopAnswerSurface)

namespace {

// Where Home keeps the chosen processing region.
const QString kEdgeKey = QStringLiteral("INTERVIEW_HOME_EDGE_V1");

InterviewSessionStartOperationResult insufficientPoints(const InterviewSessionStartRequest &)
{
    return InterviewSessionStartOperationResult{InterviewSessionStartOutcome::failed,
                                                Result<void>::error(ApiError(200, 407002, QStringLiteral("{\"code\":407002}")))};
}

// Waits until a pending start has settled (the state's starting flag clears).
void settle(HomeScreenState &state)
{
    QTRY_VERIFY(!state.starting());
}

} // namespace

class TestHomeStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Points ----

    void requiredPoints_data()
    {
        QTest::addColumn<bool>("edge");
        QTest::addColumn<bool>("translation");
        QTest::addColumn<int>("required");
        QTest::newRow("neither") << false << false << 10;
        QTest::newRow("edge node") << true << false << 10;
        QTest::newRow("translation") << false << true << 15;
        QTest::newRow("both") << true << true << 20;
    }
    void requiredPoints()
    {
        QFETCH(bool, edge);
        QFETCH(bool, translation);
        QFETCH(int, required);
        HomeRig rig;
        rig.copilot.repository.edgeNodes = [] {
            return Result<QList<InterviewEdgeNode>>::ok({InterviewEdgeNode{QStringLiteral("e1"), QStringLiteral("sh"), QStringLiteral("https://e1/ping"), true, true, true, true}});
        };
        HomeScreenState &state = rig.ready();
        CopilotViewModel &copilot = state.controller().copilot();
        if (edge) {
            QTRY_VERIFY(!copilot.isLoadingInterviewEdgeNodes() && !copilot.interviewEdgeNodes().isEmpty());
            QVERIFY(copilot.selectInterviewEdgeNode(std::pair(QStringLiteral("e1"), QStringLiteral("sh"))));
        }
        if (translation) {
            copilot.setTranslateToCode(QStringLiteral("en-US"));
        }
        QCOMPARE(state.controller().requiredStartPoints(), required);
    }

    void aBalanceOnePointShortBlocksTheStart()
    {
        HomeRig rig;
        rig.users.balance = 9;
        HomeScreenState &state = rig.ready();
        QVERIFY(!state.controller().hasEnoughPoints());
        QCOMPARE(state.lowPointsText(), QStringLiteral("点数不足：开始一场至少需要 10 点，现在有 9 点。"));
        startDetached(state.startInterview(), "test start");
        settle(state);
        QCOMPARE(rig.blockedReason(), QStringLiteral("low_points"));
        QVERIFY(rig.copilot.coordinator == nullptr || rig.copilot.coordinator->starts.isEmpty());
        QVERIFY(rig.navigator.pushes.isEmpty());
        QCOMPARE(state.startError(), QString()); // the card shows the low balance itself

        // Exactly enough shows the start again.
        rig.users.balance = 10;
        QSignalSpy changed(&state.controller(), &HomeInterviewController::changed);
        startDetached(state.controller().refreshPoints(), "test refresh");
        QTRY_VERIFY(state.controller().balanceValue() == 10);
        QVERIFY(!changed.isEmpty()); // the card hears of the new balance
        QVERIFY(state.controller().hasEnoughPoints());
        QCOMPARE(state.lowPointsText(), QString());
    }

    void anUnknownBalanceLetsTheStartThrough()
    {
        HomeRig rig;
        rig.users.balance = std::nullopt;
        rig.markSoundChecked();
        HomeScreenState &state = rig.ready();
        QVERIFY(!state.controller().balanceKnown());
        QVERIFY(state.controller().hasEnoughPoints());
        startDetached(state.startInterview(), "test start");
        QTRY_COMPARE(rig.navigator.pushes.size(), 1);
        QCOMPARE(rig.navigator.pushes.first().location, QStringLiteral("/copilot/interview/session"));
    }

    // While Home relays to a phone, a start on this computer asks first: "no" starts nothing and
    // leaves the relay running; "yes" stops the relay, then opens the session.
    void aLocalStartAsksToStopThePhoneRelay_data()
    {
        QTest::addColumn<bool>("stopAndContinue");
        QTest::newRow("declined") << false;
        QTest::newRow("accepted") << true;
    }
    void aLocalStartAsksToStopThePhoneRelay()
    {
        QFETCH(bool, stopAndContinue);
        test::GatedHomeRelay relay;
        HomeRig rig;
        rig.relay = &relay;
        rig.markSoundChecked();
        HomeScreenState &state = rig.ready();
        QSignalSpy asked(state.relayGuard(), &HomeRelayGuard::confirmationNeeded);
        state.startOnThisDevice();
        QTRY_COMPARE(asked.count(), 1);
        QVERIFY(state.relayGuard()->message().contains(QStringLiteral("在这台电脑上开始面试会先停止转发")));
        QCOMPARE(relay.stops, 0);
        state.relayGuard()->answer(stopAndContinue);
        if (stopAndContinue) {
            QTRY_COMPARE(rig.navigator.pushes.size(), 1);
            QCOMPARE(relay.stops, 1);
        } else {
            settle(state);
            QVERIFY(rig.navigator.pushes.isEmpty());
            QCOMPARE(relay.stops, 0);
            QVERIFY(relay.relaying);
        }
    }

    // The server refuses for points: its text only when the fresh balance still looks enough. The
    // balance is read again; Home shows the cloud's new one and tells the rest of the app it changed.
    void theServersRefusalForPoints_data()
    {
        QTest::addColumn<qint64>("balanceAfter");
        QTest::addColumn<QString>("error");
        QTest::newRow("balance still looks enough") << qint64(50) << QStringLiteral("点数不够，没能开始面试。请购买点数后再试。");
        QTest::newRow("balance now too low") << qint64(3) << QString();
    }
    void theServersRefusalForPoints()
    {
        QFETCH(qint64, balanceAfter);
        QFETCH(QString, error);
        HomeRig rig;
        rig.markSoundChecked();
        HomeScreenState &state = rig.ready();
        QCOMPARE(state.controller().balanceValue(), qint64(100));
        QTRY_VERIFY(rig.copilot.coordinator != nullptr);
        rig.copilot.coordinator->startReply = insufficientPoints;
        rig.copilot.coordinator->startGate.close();
        startDetached(state.startInterview(), "test start");
        QTRY_COMPARE(rig.copilot.coordinator->starts.size(), 1);
        QSignalSpy told(&rig.pointsChanged, &PointsChangedSignal::changed);
        rig.users.balance = balanceAfter;
        rig.copilot.coordinator->startGate.open();
        settle(state);
        QCOMPARE(state.controller().balanceValue(), balanceAfter);
        QCOMPARE(told.size(), 1);
        QCOMPARE(state.startError(), error);
        QCOMPARE(rig.homeActions(QStringLiteral("start_failed")), 1);
        QVERIFY(rig.navigator.pushes.isEmpty());
    }

    // ---- Permission guide and sound check ----

    // Lines that name a platform's settings (screen recording, reopening the app after granting it)
    // appear only on that platform; elsewhere the guide says what screen recording is for.
    void thePermissionGuideFitsItsPlatform_data()
    {
        QTest::addColumn<AppPlatform>("platform");
        QTest::addColumn<QString>("screenCaptureLine");
        QTest::addColumn<bool>("reopenNote");
        QTest::newRow("macOS") << AppPlatform::macos << QStringLiteral("macOS 要求打开它，才能收到电脑里面试官的声音") << true;
        QTest::newRow("Windows") << AppPlatform::windows << QStringLiteral("用来收到电脑里面试官的声音") << false;
    }
    void thePermissionGuideFitsItsPlatform()
    {
        QFETCH(AppPlatform, platform);
        QFETCH(QString, screenCaptureLine);
        QFETCH(bool, reopenNote);
        CopilotRig rig;
        rig.capture->checked = {false, true, true};
        CopilotViewModel &copilot = rig.loaded();
        QVERIFY(complete(copilot.checkNativeAudioPermissions()).returned());
        PermissionGuide guide(copilot, platform);
        QVERIFY(guide.advanced());
        QCOMPARE(guide.screenCaptureLine(), screenCaptureLine);
        QCOMPARE(guide.note().contains(QStringLiteral("重新打开砺言")), reopenNote);
        if (platform != AppPlatform::macos) {
            for (const QString &text : {guide.title(), guide.screenCaptureLine(), guide.microphoneLine(), guide.note()}) {
                QVERIFY2(!text.contains(QStringLiteral("macOS")) && !text.contains(QStringLiteral("系统设置")), qPrintable(text));
            }
        }
        // Once screen recording is granted the note goes, on every platform.
        rig.capture->checked = {true, true, true};
        QVERIFY(complete(copilot.checkNativeAudioPermissions()).returned());
        QCOMPARE(guide.note(), QString());
    }

    void theFirstStartOfAModeChecksPermissionsThenTheSound()
    {
        HomeRig rig;
        rig.copilot.capture->checked.microphoneGranted = false;
        HomeScreenState &state = rig.ready();
        QSignalSpy guide(&state, &HomeScreenState::permissionGuideRequested);
        QSignalSpy soundCheck(&state, &HomeScreenState::soundCheckRequested);
        startDetached(state.startInterview(), "test start");
        QTRY_COMPARE(guide.count(), 1);
        QVERIFY(state.permissionGuide()->shown());
        QCOMPARE(rig.homeActions(QStringLiteral("permission_guide_shown")), 1);
        QVERIFY(!state.permissionGuide()->canContinue());
        // Granted in the system's settings: the guide's next re-check sees it.
        rig.copilot.capture->checked.microphoneGranted = true;
        rig.copilot.clock.advance(std::chrono::milliseconds(1500));
        QTRY_VERIFY(state.permissionGuide()->canContinue());
        state.permissionGuide()->answer(true);
        QTRY_COMPARE(soundCheck.count(), 1);
        QVERIFY(soundCheck.first().at(0).toBool());
        QVERIFY(rig.navigator.pushes.isEmpty());
        state.answerSoundCheck(static_cast<int>(SoundCheckOutcome::skipped));
        QTRY_COMPARE(rig.navigator.pushes.size(), 1);

        // Back on Home: the next start in this mode goes straight to the session.
        rig.navigator.pop({});
        settle(state);
        startDetached(state.startInterview(), "test start again");
        QTRY_COMPARE(rig.navigator.pushes.size(), 2);
        QCOMPARE(soundCheck.count(), 1);
        QCOMPARE(guide.count(), 1);
        QCOMPARE(rig.homeActions(QStringLiteral("permission_guide_shown")), 1);
    }

    // Ready at the first check: no guide.
    void readyPermissionsShowNoGuide()
    {
        HomeRig rig;
        HomeScreenState &state = rig.ready();
        QSignalSpy guide(&state, &HomeScreenState::permissionGuideRequested);
        QSignalSpy soundCheck(&state, &HomeScreenState::soundCheckRequested);
        startDetached(state.startInterview(), "test start");
        QTRY_COMPARE(soundCheck.count(), 1);
        QCOMPARE(guide.count(), 0);
        QCOMPARE(rig.homeActions(QStringLiteral("permission_guide_shown")), 0);
        state.answerSoundCheck(static_cast<int>(SoundCheckOutcome::dismissed));
        settle(state);
    }

    // "继续" answers the copilot's readiness at that moment: a microphone taken back since the last
    // re-check ends the start like "取消"; "取消" ends it however the permissions stand.
    void theGuidesAnswerDecidesTheStart_data()
    {
        QTest::addColumn<bool>("proceed");
        QTest::addColumn<bool>("readyWhenAnswered");
        QTest::addColumn<bool>("started");
        QTest::newRow("继续, ready") << true << true << true;
        QTest::newRow("继续, not ready") << true << false << false;
        QTest::newRow("取消, ready") << false << true << false;
        QTest::newRow("取消, not ready") << false << false << false;
    }
    void theGuidesAnswerDecidesTheStart()
    {
        QFETCH(bool, proceed);
        QFETCH(bool, readyWhenAnswered);
        QFETCH(bool, started);
        HomeRig rig;
        rig.markSoundChecked();
        rig.copilot.capture->checked.microphoneGranted = false;
        HomeScreenState &state = rig.ready();
        QSignalSpy guide(&state, &HomeScreenState::permissionGuideRequested);
        startDetached(state.startInterview(), "test start");
        QTRY_COMPARE(guide.count(), 1);
        if (readyWhenAnswered) {
            rig.copilot.capture->checked.microphoneGranted = true;
            rig.copilot.clock.advance(std::chrono::milliseconds(1500));
            QTRY_VERIFY(state.controller().copilot().nativeAudioPermissionsReady());
        }
        state.permissionGuide()->answer(proceed);
        QVERIFY(!state.permissionGuide()->shown());
        if (started) {
            QTRY_COMPARE(rig.navigator.pushes.size(), 1);
            return;
        }
        settle(state);
        QVERIFY(rig.navigator.pushes.isEmpty());
        QCOMPARE(state.startError(), QString());
    }

    // The guide checks again every 1500 ms while shown, and not at all once answered.
    void theGuideRechecksOnlyWhileShown()
    {
        HomeRig rig;
        rig.copilot.capture->checked = {false, false, true};
        HomeScreenState &state = rig.ready();
        PermissionGuide &guide = *state.permissionGuide();
        QSignalSpy shown(&state, &HomeScreenState::permissionGuideRequested);
        startDetached(state.startInterview(), "test start");
        QTRY_COMPARE(shown.count(), 1);
        rig.copilot.capture->checked = {true, false, true};
        rig.copilot.clock.advance(std::chrono::milliseconds(1499));
        QCoreApplication::processEvents();
        QVERIFY(!guide.screenCaptureGranted());
        rig.copilot.clock.advance(std::chrono::milliseconds(1));
        QTRY_VERIFY(guide.screenCaptureGranted());
        QVERIFY(!guide.microphoneGranted());
        rig.copilot.capture->checked = {true, true, true};
        rig.copilot.clock.advance(std::chrono::milliseconds(1500));
        QTRY_VERIFY(guide.microphoneGranted());

        guide.answer(false);
        settle(state);
        rig.copilot.capture->checked = {false, false, true};
        rig.copilot.clock.advance(std::chrono::milliseconds(15000));
        QCoreApplication::processEvents();
        QVERIFY(guide.microphoneGranted());
        QVERIFY(guide.screenCaptureGranted());
    }

    // The cards' "去打开" ask the host: the microphone alone, screen recording with the mode's
    // sources (which, once granted, starts the capture for the sound check). "取消" afterwards stops
    // that capture: nothing is left listening on Home.
    void theCardsAskTheHost()
    {
        HomeRig rig;
        rig.copilot.capture->checked = {false, false, true};
        HomeScreenState &state = rig.ready();
        PermissionGuide &guide = *state.permissionGuide();
        QSignalSpy shown(&state, &HomeScreenState::permissionGuideRequested);
        startDetached(state.startInterview(), "test start");
        QTRY_COMPARE(shown.count(), 1);
        guide.requestMicrophone();
        QTRY_COMPARE(rig.copilot.capture->requests.size(), 1);
        QCOMPARE(rig.copilot.capture->requests.first(), DesktopAudioCaptureSources{DesktopAudioCaptureSource::microphone});
        QTRY_VERIFY(guide.microphoneGranted());
        // The host reports what the user granted from now on.
        rig.copilot.capture->checked = {true, true, true};
        guide.requestScreenCapture();
        QTRY_COMPARE(rig.copilot.capture->requests.size(), 2);
        QVERIFY(rig.copilot.capture->requests.last().contains(DesktopAudioCaptureSource::system));
        QTRY_VERIFY(guide.screenCaptureGranted());
        QTRY_VERIFY(state.controller().copilot().nativeAudioCheckRunning());
        const int stops = rig.copilot.capture->stops;
        guide.answer(false);
        settle(state);
        QVERIFY(!state.controller().copilot().nativeAudioCheckRunning());
        QVERIFY(rig.copilot.capture->stops > stops);
        QVERIFY(rig.navigator.pushes.isEmpty());
    }

    void closingTheSoundCheckLeavesHomeIdle()
    {
        HomeRig rig;
        HomeScreenState &state = rig.ready();
        QSignalSpy soundCheck(&state, &HomeScreenState::soundCheckRequested);
        startDetached(state.startInterview(), "test start");
        QTRY_COMPARE(soundCheck.count(), 1);
        state.answerSoundCheck(static_cast<int>(SoundCheckOutcome::dismissed));
        settle(state);
        QCOMPARE(state.startError(), QString());
        QVERIFY(rig.navigator.pushes.isEmpty());
        // Not passed: offered again next time.
        startDetached(state.startInterview(), "test start again");
        QTRY_COMPARE(soundCheck.count(), 2);
        state.answerSoundCheck(static_cast<int>(SoundCheckOutcome::dismissed));
        settle(state);
    }

    // From the session settings the desktop check counts as done however it ends ("完成" or the
    // close button), so the next start in that mode goes straight to the session.
    void theCheckFromTheSettingsCountsHoweverItEnds_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("outcomeName");
        QTest::newRow("done") << int(SoundCheckOutcome::skipped) << QStringLiteral("skipped");
        QTest::newRow("closed") << int(SoundCheckOutcome::dismissed) << QStringLiteral("dismissed");
    }
    void theCheckFromTheSettingsCountsHoweverItEnds()
    {
        QFETCH(int, outcome);
        QFETCH(QString, outcomeName);
        HomeRig rig;
        HomeScreenState &state = rig.ready();
        QSignalSpy soundCheck(&state, &HomeScreenState::soundCheckRequested);
        state.openSoundCheckFromSettings();
        QTRY_COMPARE(soundCheck.count(), 1);
        QVERIFY(!soundCheck.first().at(0).toBool());
        QCOMPARE(rig.lastHomeAction(QStringLiteral("sound_check_shown")).value(QStringLiteral("for_start")), QVariant(false));
        state.answerSoundCheck(outcome);
        QTRY_VERIFY(!rig.lastHomeAction(QStringLiteral("sound_check_finished")).isEmpty());
        const QVariantMap finished = rig.lastHomeAction(QStringLiteral("sound_check_finished"));
        QCOMPARE(finished.value(QStringLiteral("for_start")), QVariant(false));
        QCOMPARE(finished.value(QStringLiteral("outcome")).toString(), outcomeName);
        settle(state);

        startDetached(state.startInterview(), "test start");
        QTRY_COMPARE(rig.navigator.pushes.size(), 1);
        QCOMPARE(soundCheck.count(), 1);
    }

    // ---- The sound check over the host's capture channels ----

    // A second press while the sound check is still starting (the host has not yet answered its
    // capture) starts no second capture; one stop ends the one that runs.
    void aSecondPressWhileTheCheckStartsAddsNoCapture()
    {
        HomeOnCloud rig;
        HomeScreenState &state = rig.open();
        QTRY_VERIFY(rig.settled());
        CopilotViewModel &copilot = state.controller().copilot();
        rig.capture.hold("start");
        const auto first = launch(copilot.startNativeAudioCheck());
        QTRY_COMPARE(rig.hostCalls("start"), 1);
        const auto second = launch(copilot.startNativeAudioCheck());
        QTRY_VERIFY(second->done);
        QVERIFY(second->value && second->value->isOk());
        rig.capture.release("start");
        QTRY_VERIFY(first->done);
        QVERIFY(first->value && first->value->isOk());
        QVERIFY(copilot.nativeAudioCheckRunning());
        QCOMPARE(rig.hostCalls("start"), 1);
        QVERIFY(awaitTask(copilot.stopNativeAudioCheck()));
        QCOMPARE(rig.hostCalls("stop"), 1);
        QVERIFY(!copilot.nativeAudioCheckRunning());
    }

    // A check that cannot start is not left running, says why, and the next press starts it once
    // the host can capture: permissions the host cannot read, a microphone not allowed, a capture
    // the host refuses.
    void aCheckThatCannotStartIsNotLeftRunning_data()
    {
        QTest::addColumn<QString>("failing"); // the method that fails, "microphone": none, but no microphone granted
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("starts");
        QTest::newRow("permissions unreadable") << QStringLiteral("checkPermissions") << QStringLiteral("读取系统权限失败。") << 0;
        QTest::newRow("microphone not allowed") << QStringLiteral("microphone") << QStringLiteral("请先允许麦克风权限。") << 0;
        QTest::newRow("capture refused") << QStringLiteral("start") << QStringLiteral("未获得麦克风权限，请在系统设置中允许后重试。") << 1;
    }
    void aCheckThatCannotStartIsNotLeftRunning()
    {
        QFETCH(QString, failing);
        QFETCH(QString, shown);
        QFETCH(int, starts);
        HomeOnCloud rig;
        HomeScreenState &state = rig.open();
        QTRY_VERIFY(rig.settled());
        CopilotViewModel &copilot = state.controller().copilot();
        if (failing == QLatin1String("microphone")) {
            rig.capture.grant(true, false);
        } else {
            rig.capture.replies[failing.toStdString()] = vq::channels::MethodError{"desktop_audio_start_failed", shown.toStdString(), {}};
        }
        const auto refused = awaitTask(copilot.startNativeAudioCheck());
        QVERIFY(refused->isError());
        QCOMPARE(copilot.nativeAudioCheckError().value_or(QString()), shown);
        QVERIFY(!copilot.nativeAudioCheckRunning());
        QCOMPARE(rig.hostCalls("start"), starts);

        rig.capture.replies.erase(failing.toStdString());
        rig.capture.grant(true, true);
        QVERIFY(awaitTask(copilot.startNativeAudioCheck())->isOk());
        QVERIFY(copilot.nativeAudioCheckRunning());
        QCOMPARE(rig.hostCalls("start"), starts + 1);
        QVERIFY(!copilot.nativeAudioCheckError().has_value());
    }

    // What the screens hear of a check: its start (with what an earlier check heard cleared), a
    // failure of the host's event stream (the check ends and says so), its stop, and a stop the
    // host refuses.
    void theScreensHearTheChecksCourse()
    {
        HomeOnCloud rig;
        HomeScreenState &state = rig.open();
        QTRY_VERIFY(rig.settled());
        CopilotViewModel &copilot = state.controller().copilot();
        struct Heard {
            bool running = false;
            bool microphone = false;
        };
        QList<Heard> heard;
        QObject::connect(&copilot, &CopilotViewModel::changed, &copilot, [&heard, &copilot] {
            heard.append({copilot.nativeAudioCheckRunning(), copilot.nativeMicrophoneAudioDetected()});
        });
        QVERIFY(awaitTask(copilot.startNativeAudioCheck())->isOk());
        QTRY_VERIFY(rig.capture.listening());
        QVERIFY(rig.capture.send(ScriptedCaptureHost::level("microphone", 0.1, 0.2)));
        QTRY_VERIFY(copilot.nativeMicrophoneAudioDetected());

        // The event stream fails: the check is over.
        QVERIFY(rig.capture.sendError("capture_thread_died", "boom"));
        QTRY_VERIFY(!copilot.nativeAudioCheckRunning());
        QCOMPARE(copilot.nativeAudioCheckError().value_or(QString()), QStringLiteral("PlatformException(capture_thread_died, boom, null)"));
        QVERIFY(!heard.last().running);

        // Started again: the screens see it running with nothing heard yet.
        QVERIFY(awaitTask(copilot.startNativeAudioCheck())->isOk());
        QVERIFY(heard.last().running);
        QVERIFY(!heard.last().microphone);

        // Stopped: the screens see it stopped.
        QVERIFY(awaitTask(copilot.stopNativeAudioCheck()));
        QVERIFY(!heard.last().running);

        // A stop the host refuses says why.
        QVERIFY(awaitTask(copilot.startNativeAudioCheck())->isOk());
        rig.capture.replies["stop"] = vq::channels::MethodError{"desktop_audio_stop_failed", std::string("停止采集失败。"), {}};
        QVERIFY(awaitTask(copilot.stopNativeAudioCheck()));
        QCOMPARE(copilot.nativeAudioCheckError().value_or(QString()), QStringLiteral("停止采集失败。"));
        QVERIFY(!heard.last().running);
    }

    // A ready node that the cloud lists with a blank id is the main service for the language
    // catalog as for the session: choosing it loads the main node's languages, and a start opens
    // the session on the cloud path, without an edge preparation.
    void aReadyNodeWithABlankIdRunsOnTheMainService_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("  ");
    }
    void aReadyNodeWithABlankIdRunsOnTheMainService()
    {
        QFETCH(QString, id);
        HomeOnCloud rig;
        const QString region = QStringLiteral("eu-frankfurt-1");
        rig.interview().setEdgeNodes(QJsonArray{QJsonObject{
            {QStringLiteral("id"), id}, {QStringLiteral("region"), region},
            {QStringLiteral("ping_url"), rig.home.cloud.url(QStringLiteral("/edge/blank/ping"))},
            {QStringLiteral("healthy"), true}, {QStringLiteral("alive"), true}, {QStringLiteral("ready"), true},
            {QStringLiteral("readiness_checked"), true}}});
        HomeScreenState &state = rig.open();
        QTRY_VERIFY(rig.settled());
        CopilotViewModel &copilot = state.controller().copilot();
        QTRY_COMPARE(copilot.interviewEdgeNodes().size(), 1);
        QVERIFY(copilot.selectInterviewEdgeNode(std::make_pair(id, region)));
        QTRY_VERIFY(!copilot.isLoadingInterviewLanguages());
        QVERIFY2(copilot.interviewLanguageCatalog().has_value(),
                 qPrintable(copilot.interviewLanguageCatalogError() ? exceptionText(copilot.interviewLanguageCatalogError())
                                                                    : QStringLiteral("no catalog")));
        QCOMPARE(copilot.interviewLanguageCatalog()->nodeId, QStringLiteral("main"));

        QSignalSpy soundCheck(&state, &HomeScreenState::soundCheckRequested);
        startDetached(state.startInterview(), "test start");
        QTRY_COMPARE(soundCheck.count(), 1);
        state.answerSoundCheck(static_cast<int>(SoundCheckOutcome::skipped));
        QTRY_VERIFY2(rig.navigator.pushes.size() == 1 || !state.starting(), qPrintable(state.startError()));
        QVERIFY2(rig.navigator.pushes.size() == 1, qPrintable(QStringLiteral("not started: ") + state.startError()));
        QCOMPARE(rig.navigator.pushes.first().location, QStringLiteral("/copilot/interview/session"));
        QVERIFY(copilot.isConnected());
        QCOMPARE(rig.interview().sessionPeers().size(), 1);
        QVERIFY(rig.interview().edgeSessions().isEmpty());
        awaitTask(copilot.closeConnection());
        rig.navigator.pageOpen.open();
        settle(state);
    }

    // The first start in a mode opens the sound check, and "跳过检测" comes before the host has even
    // answered the check's capture: the check is stopped before the session's own capture starts,
    // its late answer changes nothing, and a change of mode later leaves the session's capture
    // running.
    void skippingACheckStillStartingLeavesTheSessionsCaptureAlone()
    {
        HomeOnCloud rig;
        HomeScreenState &state = rig.open();
        QTRY_VERIFY(rig.settled());
        QSignalSpy soundCheck(&state, &HomeScreenState::soundCheckRequested);
        rig.capture.hold("start");
        startDetached(state.startInterview(), "test start");
        QTRY_COMPARE(soundCheck.count(), 1);
        QTRY_COMPARE(rig.hostCalls("start"), 1);
        state.answerSoundCheck(static_cast<int>(SoundCheckOutcome::skipped));
        QTRY_COMPARE(rig.navigator.pushes.size(), 1);
        QCOMPARE(rig.navigator.pushes.first().location, QStringLiteral("/copilot/interview/session"));
        QCOMPARE(rig.hostCalls("start"), 2);
        const std::vector<std::string> untilTheSession = rig.capture.methods();
        QCOMPARE(untilTheSession.back(), std::string("start"));

        rig.capture.release("start");
        QVERIFY(homePostedEventsRan());
        state.controller().selectMode(HomeInterviewMode::automatic);
        QVERIFY(homePostedEventsRan());
        const std::vector<std::string> all = rig.capture.methods();
        const QStringList since = [&] {
            QStringList names;
            for (std::size_t i = untilTheSession.size(); i < all.size(); ++i) {
                names.append(QString::fromStdString(all[i]));
            }
            return names;
        }();
        QVERIFY2(!since.contains(QStringLiteral("stop")), qPrintable(QStringLiteral("the host had since the session's start: ") + since.join(u' ')));
        QVERIFY(!state.controller().copilot().nativeAudioCheckRunning());
        QVERIFY(state.controller().copilot().isConnected());

        awaitTask(state.controller().copilot().closeConnection());
        rig.navigator.pageOpen.open();
        QTRY_VERIFY(!state.starting());
    }

    // ---- The session ----

    void startingOpensTheSessionWithTheChosenSettingsAndComesBack()
    {
        HomeRig rig;
        rig.markSoundChecked(QStringLiteral("automatic"));
        HomeScreenState &state = rig.ready();
        state.controller().selectMode(HomeInterviewMode::automatic);
        rig.copilot.coordinator->startGate.close();
        startDetached(state.startInterview(), "test start");
        QTRY_COMPARE(rig.copilot.coordinator->starts.size(), 1);
        startDetached(state.startInterview(), "test second press"); // ignored while starting
        rig.copilot.coordinator->startGate.open();
        QTRY_COMPARE(rig.navigator.pushes.size(), 1);
        QCOMPARE(rig.copilot.coordinator->starts.size(), 1);
        QCOMPARE(rig.navigator.pushes.first().extra.value<QObject *>(), &state.controller().copilot());
        QCOMPARE(rig.copilot.coordinator->starts.first()->settings.mode, InterviewCopilotSessionMode::singleStream);
        QVERIFY(!state.starting());
        QCOMPARE(rig.homeActions(QStringLiteral("session_opened")), 1);

        // The live screen closes: the connection is closed and the balance read again.
        const int loads = rig.users.loads;
        rig.navigator.pop({});
        QTRY_COMPARE(rig.copilot.coordinator->closes.size(), 1);
        QTRY_VERIFY(rig.users.loads > loads);
    }

    // A missing answer model blocks the start with its text, and the copilot's failed load is run
    // again (one more read of the tiers) so that a later start can go.
    void aModelTierThatDidNotLoadBlocksWithItsText()
    {
        HomeRig rig;
        int tierReads = 0;
        rig.copilot.repository.modelTiers = [&tierReads] {
            ++tierReads;
            return Result<InterviewModelTierCatalog>::error(StateException(QStringLiteral("offline")));
        };
        HomeScreenState &state = rig.ready();
        CopilotViewModel &copilot = state.controller().copilot();
        QVERIFY(!copilot.interviewSettings().modelTier);
        QVERIFY(copilot.load().error());
        QCOMPARE(tierReads, 1);
        startDetached(state.startInterview(), "test start");
        settle(state);
        QCOMPARE(state.startError(), QStringLiteral("回答模型没读到，请稍后再试"));
        QCOMPARE(rig.blockedReason(), QStringLiteral("model_tier"));
        QTRY_VERIFY(!copilot.load().running());
        QCOMPARE(tierReads, 2);
    }

    // The card's line under the mode: a computer (automatic, or advanced with the answers on this
    // computer or on a phone) and a phone (automatic or not; the answer surface plays no part).
    void theModeDescription_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<HomeInterviewMode>("mode");
        QTest::addColumn<DesktopAnswerSurface>("surface");
        QTest::addColumn<QString>("text");
        QTest::newRow("computer, automatic")
            << true << HomeInterviewMode::automatic << DesktopAnswerSurface::thisComputer
            << QStringLiteral("面试在其他设备上进行。这台电脑只用麦克风听，自动从对话里找出问题。");
        QTest::newRow("computer, automatic, answers on a phone")
            << true << HomeInterviewMode::automatic << DesktopAnswerSurface::phone
            << QStringLiteral("面试在其他设备上进行。这台电脑只用麦克风听，自动从对话里找出问题。");
        QTest::newRow("computer, answers here")
            << true << HomeInterviewMode::advanced << DesktopAnswerSurface::thisComputer
            << QStringLiteral("面试在这台电脑上开（腾讯会议、飞书、Zoom）。分开听面试官和你，答案在这台电脑上看；建议戴耳机。");
        QTest::newRow("computer, answers on a phone")
            << true << HomeInterviewMode::advanced << DesktopAnswerSurface::phone
            << QStringLiteral("面试在这台电脑上开（腾讯会议、飞书、Zoom）。电脑分开收面试官和你的声音，转发到手机，答案在手机上看。");
        QTest::newRow("phone, automatic")
            << false << HomeInterviewMode::automatic << DesktopAnswerSurface::thisComputer
            << QStringLiteral("面试在其他设备上进行。这台手机放在旁边，用麦克风听，自动找出问题；那台设备要外放、别戴耳机。");
        QTest::newRow("phone, automatic, phone surface")
            << false << HomeInterviewMode::automatic << DesktopAnswerSurface::phone
            << QStringLiteral("面试在其他设备上进行。这台手机放在旁边，用麦克风听，自动找出问题；那台设备要外放、别戴耳机。");
        QTest::newRow("phone, advanced")
            << false << HomeInterviewMode::advanced << DesktopAnswerSurface::thisComputer
            << QStringLiteral("面试在电脑上开。电脑上的砺言分开收面试官和你的声音，转发到这台手机，答案在手机上看。");
        QTest::newRow("phone, advanced, phone surface")
            << false << HomeInterviewMode::advanced << DesktopAnswerSurface::phone
            << QStringLiteral("面试在电脑上开。电脑上的砺言分开收面试官和你的声音，转发到这台手机，答案在手机上看。");
    }
    void theModeDescription()
    {
        QFETCH(bool, desktop);
        QFETCH(HomeInterviewMode, mode);
        QFETCH(DesktopAnswerSurface, surface);
        QFETCH(QString, text);
        HomeRig rig;
        rig.desktop = desktop;
        rig.copilot.phone = !desktop;
        HomeScreenState &state = rig.ready();
        state.controller().selectMode(mode);
        state.controller().selectAnswerSurface(surface);
        QCOMPARE(state.modeDescription(), text);
    }

    // Each press sends "start_clicked" as a home event before anything is checked.
    void aStartIsTrackedFirst()
    {
        HomeRig rig;
        rig.users.balance = 0;
        HomeScreenState &state = rig.ready();
        startDetached(state.startInterview(), "test start");
        settle(state);
        QCOMPARE(rig.homeActions(QStringLiteral("start_clicked")), 1);
        const QVariantMap clicked = rig.lastHomeAction(QStringLiteral("start_clicked"));
        QCOMPARE(clicked.value(QStringLiteral("screen")).toString(), QStringLiteral("home"));
        QCOMPARE(clicked.value(QStringLiteral("mode")).toString(), QStringLiteral("advanced"));
        QCOMPARE(clicked.value(QStringLiteral("answer_surface")).toString(), QStringLiteral("thisComputer"));
        QVERIFY(!clicked.contains(QStringLiteral("via")));
        int first = -1;
        int blocked = -1;
        for (int i = 0; i < rig.copilot.analytics.events.size(); ++i) {
            const QString action = rig.copilot.analytics.events.at(i).action();
            if (action == QLatin1String("start_clicked") && first < 0) {
                first = i;
            } else if (action == QLatin1String("start_blocked")) {
                blocked = i;
            }
        }
        QVERIFY(first >= 0 && first < blocked);
    }

    // The texts under the start button when the start command fails or the language cannot start.
    void startErrorsHaveTheirTexts_data()
    {
        QTest::addColumn<bool>("languageFails");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reason");
        QTest::newRow("command failed") << false << QStringLiteral("没能开始面试，请检查网络后再试") << QStringLiteral("start_failed")
                                        << QStringLiteral("command");
        QTest::newRow("language") << true << QStringLiteral("面试语言暂不可用，请在「调整」里重新选择语言") << QStringLiteral("start_blocked")
                                  << QStringLiteral("language");
    }
    void startErrorsHaveTheirTexts()
    {
        QFETCH(bool, languageFails);
        QFETCH(QString, error);
        QFETCH(QString, action);
        QFETCH(QString, reason);
        HomeRig rig;
        rig.markSoundChecked();
        if (languageFails) {
            rig.copilot.repository.languages = [](const std::optional<QString> &) {
                return Result<InterviewLanguageCatalogLoad>::error(StateException(QStringLiteral("offline")));
            };
        }
        HomeScreenState &state = rig.ready();
        QTRY_VERIFY(rig.copilot.coordinator != nullptr);
        rig.copilot.coordinator->startReply = [](const InterviewSessionStartRequest &) {
            return InterviewSessionStartOperationResult{InterviewSessionStartOutcome::failed,
                                                        Result<void>::error(StateException(QStringLiteral("offline")))};
        };
        startDetached(state.startInterview(), "test start");
        settle(state);
        QCOMPARE(state.startError(), error);
        QCOMPARE(rig.lastHomeAction(action).value(QStringLiteral("reason")).toString(), reason);
        QVERIFY(rig.navigator.pushes.isEmpty());
    }

    // A start the coordinator answers with `joined` (or another outcome but `started`) opens no
    // session screen.
    void anOutcomeOtherThanStartedOpensNothing_data()
    {
        QTest::addColumn<InterviewSessionStartOutcome>("outcome");
        QTest::addColumn<QString>("reason");
        QTest::newRow("joined") << InterviewSessionStartOutcome::joined << QStringLiteral("joined");
        QTest::newRow("superseded") << InterviewSessionStartOutcome::superseded << QStringLiteral("superseded");
    }
    void anOutcomeOtherThanStartedOpensNothing()
    {
        QFETCH(InterviewSessionStartOutcome, outcome);
        QFETCH(QString, reason);
        HomeRig rig;
        rig.markSoundChecked();
        HomeScreenState &state = rig.ready();
        QTRY_VERIFY(rig.copilot.coordinator != nullptr);
        rig.copilot.coordinator->startReply = [outcome](const InterviewSessionStartRequest &) {
            return InterviewSessionStartOperationResult{outcome, Result<void>::ok()};
        };
        startDetached(state.startInterview(), "test start");
        settle(state);
        QVERIFY(rig.navigator.pushes.isEmpty());
        QCOMPARE(rig.homeActions(QStringLiteral("session_opened")), 0);
        QCOMPARE(rig.lastHomeAction(QStringLiteral("start_failed")).value(QStringLiteral("reason")).toString(), reason);
        QCOMPARE(state.startError(), QString());
    }

    // Back from a session the languages are read again for the selected node (the session may
    // have ended on a language the server no longer takes).
    void afterASessionTheLanguagesAreReadAgain()
    {
        HomeRig rig;
        rig.markSoundChecked();
        HomeScreenState &state = rig.ready();
        QTRY_VERIFY(!state.controller().copilot().isLoadingInterviewLanguages());
        startDetached(state.startInterview(), "test start");
        QTRY_COMPARE(rig.navigator.pushes.size(), 1);
        const auto reads = rig.copilot.repository.languageCalls.size();
        QSignalSpy pickers(&state, &HomeScreenState::pickerRequested);
        rig.navigator.pop({});
        QTRY_COMPARE(rig.copilot.repository.languageCalls.size(), reads + 1);
        QVERIFY(pickers.isEmpty());
    }

    // A session the server ended over its language: back on Home the speech-language picker opens,
    // and Home neither closes the connection again nor reloads the languages (the copilot did).
    void aRejectedLanguageOpensTheLanguagePicker()
    {
        HomeRig rig;
        rig.markSoundChecked();
        HomeScreenState &state = rig.ready();
        CopilotViewModel &copilot = state.controller().copilot();
        startDetached(state.startInterview(), "test start");
        QTRY_COMPARE(rig.navigator.pushes.size(), 1);
        Q_EMIT rig.copilot.coordinator->onLanguageRejected(QStringLiteral("unsupported_source_language"));
        QTRY_VERIFY(copilot.languageRejected());
        QTRY_VERIFY(!copilot.isLoadingInterviewLanguages());
        const auto reads = rig.copilot.repository.languageCalls.size();
        const auto closes = rig.copilot.coordinator->closes.size();
        QSignalSpy pickers(&state, &HomeScreenState::pickerRequested);
        rig.navigator.pop({});
        QTRY_COMPARE(pickers.size(), 1);
        QCOMPARE(pickers.front().front().toString(), QStringLiteral("language"));
        QCoreApplication::processEvents();
        QCOMPARE(rig.copilot.repository.languageCalls.size(), reads);
        QCOMPARE(rig.copilot.coordinator->closes.size(), closes);
    }

    // ---- The paywall ----

    // A purchase from Home: tracked with its source, and the balance read again and told to the
    // rest of the app by Home itself (the paywall leaves that to its caller).
    void aPurchaseFromHomeIsAnnouncedByHome()
    {
        HomeRig rig;
        HomeScreenState &state = rig.ready();
        QSignalSpy told(&rig.pointsChanged, &PointsChangedSignal::changed);
        rig.paywall.buys = true;
        rig.users.balance = 3100;
        state.openPurchase(QStringLiteral("home_balance"));
        QTRY_COMPARE(state.controller().balanceValue(), qint64(3100));
        QCOMPARE(rig.paywall.sources, QStringList{QStringLiteral("home_balance")});
        QCOMPARE(rig.lastHomeAction(QStringLiteral("buy_points_opened")).value(QStringLiteral("source")).toString(), QStringLiteral("home_balance"));
        QCOMPARE(rig.lastHomeAction(QStringLiteral("points_purchased")).value(QStringLiteral("source")).toString(), QStringLiteral("home_balance"));
        QCOMPARE(told.size(), 1);
    }

    // What the pickers call: a loaded resume by id, a job or none; each is then remembered.
    void thePickersChoicesReachTheInterview()
    {
        HomeRig rig;
        rig.copilot.repository.resumes = [](int) {
            return Result<ListThreads>::ok(ListThreads{1, {Thread{QStringLiteral("7"), QStringLiteral("后端"), {}, {}, {}}}});
        };
        HomeScreenState &state = rig.ready();
        HomeInterviewController &controller = state.controller();
        QVERIFY(!controller.selectResumeById(QStringLiteral("99")));
        QVERIFY(controller.selectResumeById(QStringLiteral("7")));
        QCOMPARE(controller.copilot().interviewSettings().resume->id, QStringLiteral("7"));
        controller.selectJobAttachment(0, QStringLiteral("无效"));
        QVERIFY(!controller.copilot().interviewSettings().jdAttachment);
        controller.selectJobAttachment(31, QStringLiteral("后端工程师"));
        QCOMPARE(state.jobTitle(), QStringLiteral("后端工程师"));
        controller.clearJob();
        QCOMPARE(state.jobTitle(), QString());
        QCOMPARE(rig.homeActions(QStringLiteral("job_changed")), 2);
        QCOMPARE(rig.homeActions(QStringLiteral("resume_changed")), 1);
    }

    // ---- What is remembered ----

    void modeSurfaceRegionAndResumeSurviveARestart()
    {
        InMemoryPreferencesStore kept;
        {
            HomeRig rig;
            rig.copilot.repository.resumes = [](int) {
                return Result<ListThreads>::ok(ListThreads{1, {Thread{QStringLiteral("7"), QStringLiteral("后端"), {}, {}, {}},
                                                               Thread{QStringLiteral("8"), QStringLiteral("前端"), {}, {}, {}}}});
            };
            HomeScreenState &state = rig.ready();
            state.controller().selectMode(HomeInterviewMode::automatic);
            state.controller().selectAnswerSurface(DesktopAnswerSurface::phone);
            state.controller().selectResume(Thread{QStringLiteral("8"), QStringLiteral("前端"), {}, {}, {}});
            QTRY_COMPARE(rig.copilot.store.getString(kResumeKey),
                         std::optional<QString>(QStringLiteral("8")));
            for (const QString &key : rig.copilot.store.keys()) {
                if (auto text = rig.copilot.store.getString(key)) {
                    kept.setString(key, *text);
                }
            }
        }
        HomeRig again;
        for (const QString &key : kept.keys()) {
            again.copilot.store.setString(key, *kept.getString(key));
        }
        again.copilot.repository.resumes = [](int) {
            return Result<ListThreads>::ok(ListThreads{1, {Thread{QStringLiteral("7"), QStringLiteral("后端"), {}, {}, {}},
                                                           Thread{QStringLiteral("8"), QStringLiteral("前端"), {}, {}, {}}}});
        };
        HomeScreenState &state = again.ready();
        QCOMPARE(state.controller().mode(), HomeInterviewMode::automatic);
        QCOMPARE(state.controller().answerSurface(), DesktopAnswerSurface::phone);
        QTRY_COMPARE(state.controller().copilot().interviewSettings().resume->id, QStringLiteral("8"));
        QCOMPARE(again.homeActions(QStringLiteral("mode_selected")), 0); // restored, not chosen
    }

    void pickingTheMainRegionForgetsTheSavedNode()
    {
        HomeRig rig;
        rig.copilot.store.setString(kEdgeKey, QStringLiteral("{\"node_id\":\"e1\",\"region\":\"sh\"}"));
        rig.copilot.repository.edgeNodes = [] {
            return Result<QList<InterviewEdgeNode>>::ok({InterviewEdgeNode{QStringLiteral("e1"), QStringLiteral("sh"), QStringLiteral("https://e1/ping"), true, true, true, true}});
        };
        HomeScreenState &state = rig.ready();
        CopilotViewModel &copilot = state.controller().copilot();
        QTRY_COMPARE(copilot.interviewSettings().selectedEdgeNodeId, std::optional<QString>(QStringLiteral("e1")));
        QVERIFY(rig.copilot.store.containsKey(kEdgeKey));
        QVERIFY(copilot.selectInterviewEdgeNode(std::nullopt));
        QTRY_VERIFY(!rig.copilot.store.containsKey(kEdgeKey));
    }

    // Two choices of the resume in a row: the account look-up of the first finishes last, and the
    // newer choice still stands.
    void theNewerResumeChoiceWinsOverASlowerEarlierWrite()
    {
        InMemoryPreferencesStore store;
        GatedAccountScope scope;
        Gate first;
        Gate second;
        first.close();
        second.close();
        scope.gates = {&first, &second};
        SharedPreferencesInterviewHomePrefsStore prefs(store, scope);
        startDetached(prefs.writeResumeId(QStringLiteral("old")), "first write");
        startDetached(prefs.writeResumeId(QStringLiteral("new")), "second write");
        second.open();
        first.open();
        QTRY_COMPARE(store.getString(kResumeKey), std::optional<QString>(QStringLiteral("new")));
        QTest::qWait(0);
        QCOMPARE(store.getString(kResumeKey), std::optional<QString>(QStringLiteral("new")));
    }

    void storedValuesThatDoNotReadAsChoices_data()
    {
        QTest::addColumn<QString>("edge");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("region");
        QTest::newRow("empty node id") << QStringLiteral("{\"node_id\":\"\",\"region\":\"sh\"}") << false << QString();
        QTest::newRow("array") << QStringLiteral("[1,2]") << false << QString();
        QTest::newRow("not json") << QStringLiteral("e1|sh") << false << QString();
        QTest::newRow("number region") << QStringLiteral("{\"node_id\":\"e1\",\"region\":3}") << true << QString();
        QTest::newRow("valid") << QStringLiteral("{\"node_id\":\"e1\",\"region\":\"sh\"}") << true << QStringLiteral("sh");
    }
    void storedValuesThatDoNotReadAsChoices()
    {
        QFETCH(QString, edge);
        QFETCH(bool, kept);
        QFETCH(QString, region);
        InMemoryPreferencesStore store;
        GatedAccountScope scope;
        SharedPreferencesInterviewHomePrefsStore prefs(store, scope);
        store.setString(kEdgeKey, edge);
        store.setString(QStringLiteral("INTERVIEW_HOME_MODE_V1"), QStringLiteral("Advanced"));
        const std::optional<InterviewEdgeChoice> choice = *awaitTask(prefs.readEdgeChoice());
        QCOMPARE(choice.has_value(), kept);
        QCOMPARE(store.containsKey(kEdgeKey), kept);
        if (choice) {
            QCOMPARE(choice->region.value_or(QString()), region);
        }
        QVERIFY(!*awaitTask(prefs.readMode())); // another letter case is no mode
        // Per mode, not shared.
        QVERIFY(awaitTask(prefs.writeSoundChecked(HomeInterviewMode::advanced)));
        QVERIFY(!*awaitTask(prefs.readSoundChecked(HomeInterviewMode::automatic)));
        // Signed out: the resume is neither read nor written.
        scope.scope = std::nullopt;
        QVERIFY(awaitTask(prefs.writeResumeId(QStringLiteral("9"))));
        QVERIFY(!*awaitTask(prefs.readResumeId()));
        for (const QString &key : store.keys()) {
            QVERIFY(!key.startsWith(QStringLiteral("INTERVIEW_HOME_RESUME_V1_")));
        }
    }
};

VQ_TEST_MAIN(TestHomeStart)
#include "tst_home_start.moc"
