#include "await_task.h"
#include "channel_test_support.h"
#include "fake_clock.h"
#include "scripted_capture_host.h"
#include "suite_main.h"

#include "interview/audio/interview_audio_frame_codec.h"
#include "interview/audio/mac_desktop_audio_source.h"

#include "platform/platform_exception.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::channels;
using test::ScriptedCaptureHost;
using S = DesktopAudioCaptureSource;

namespace {

using Names = std::vector<std::string>;

// The source over the real client, both driven by a scripted host over the in-process messenger.
struct Rig {
    explicit Rig(DesktopAudioCaptureSources requested = {})
        : requested(std::move(requested))
    {
    }

    test::LoopMessenger m;
    test::FakeClock clock;
    ScriptedCaptureHost host { m.host() };
    MethodChannelDesktopAudioCaptureClient client { m.app(), clock };
    DesktopAudioCaptureSources requested;
    MacDesktopAudioSource source { client, clock, [this] { return requested; } };
    QSignalSpy packets { &source, &InterviewAudioSource::packetReady };
    QSignalSpy failures { &source, &InterviewAudioSource::failed };
    QSignalSpy levels { &source, &MacDesktopAudioSource::levelReceived };
    QSignalSpy notices { &source, &MacDesktopAudioSource::noticeReceived };

    void startGranted()
    {
        host.grant(true, true);
        test::completed(source.start());
        QVERIFY(source.isStarted());
        QTRY_VERIFY(host.listening());
    }

    InterviewAudioPacket packet(int i) const { return packets.at(i).at(0).value<InterviewAudioPacket>(); }
};

QString captureFailureOf(QCoro::Task<void> task)
{
    try {
        test::completed(std::move(task));
    } catch (const InterviewAudioSourceException &e) {
        if (e.code() != InterviewAudioSourceFailureCode::captureFailed) {
            return QStringLiteral("wrong code: ") + e.toString();
        }
        return e.message();
    }
    return QStringLiteral("no failure");
}

} // namespace

class TestMacDesktopAudioSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startCapturesTheRequestedSources_data()
    {
        QTest::addColumn<DesktopAudioCaptureSources>("requested");
        QTest::addColumn<bool>("screenGranted");
        QTest::addColumn<Names>("sent");
        QTest::newRow("advanced") << DesktopAudioCaptureSources { S::system, S::microphone } << true << Names { "system", "microphone" };
        QTest::newRow("automatic, without screen capture")
            << DesktopAudioCaptureSources { S::microphone } << false << Names { "microphone" };
        QTest::newRow("nothing asked means both") << DesktopAudioCaptureSources {} << true << Names { "system", "microphone" };
    }

    void startCapturesTheRequestedSources()
    {
        QFETCH(DesktopAudioCaptureSources, requested);
        QFETCH(bool, screenGranted);
        QFETCH(Names, sent);
        Rig rig(requested);
        rig.host.grant(screenGranted, true);
        test::completed(rig.source.start());
        QVERIFY(rig.source.isStarted());
        QCOMPARE(rig.host.methods(), (Names { "checkPermissions", "start" }));
        QCOMPARE(rig.host.sourcesOf("start"), sent);
        QTRY_VERIFY(rig.host.listening());
        QCOMPARE(rig.failures.size(), 0);
    }

    // The requested sources are asked again at every start: a mode change between sessions counts.
    void everyStartAsksForTheSourcesAgain()
    {
        Rig rig({ S::microphone });
        rig.startGranted();
        test::completed(rig.source.stop());
        rig.requested = { S::system, S::microphone };
        test::completed(rig.source.start());
        QCOMPARE(rig.host.sourcesOf("start"), (Names { "system", "microphone" }));
    }

    void missingPermissionsFailTheStart_data()
    {
        QTest::addColumn<DesktopAudioCaptureSources>("requested");
        QTest::addColumn<bool>("screen");
        QTest::addColumn<bool>("microphone");
        QTest::addColumn<std::optional<bool>>("present");
        QTest::addColumn<QString>("message");
        const QString screenText = QStringLiteral("请在系统设置里允许屏幕与系统音频权限，重启 App 后再试。");
        const QString microphoneText = QStringLiteral("请先允许麦克风权限。");
        const QString deviceText = QStringLiteral("未检测到麦克风设备，请连接麦克风后重试。");
        const DesktopAudioCaptureSources both { S::system, S::microphone };
        QTest::newRow("screen capture denied") << both << false << true << std::optional(true) << screenText;
        QTest::newRow("both denied: the screen is named first") << both << false << false << std::optional(true) << screenText;
        QTest::newRow("microphone denied, device present") << both << true << false << std::optional(true) << microphoneText;
        QTest::newRow("microphone denied, no device") << DesktopAudioCaptureSources { S::microphone } << false << false
                                                      << std::optional(false) << deviceText;
        QTest::newRow("microphone denied, presence unknown") << both << true << false << std::optional<bool>() << microphoneText;
    }

    void missingPermissionsFailTheStart()
    {
        QFETCH(DesktopAudioCaptureSources, requested);
        QFETCH(bool, screen);
        QFETCH(bool, microphone);
        QFETCH(std::optional<bool>, present);
        QFETCH(QString, message);
        Rig rig(requested);
        rig.host.grant(screen, microphone, present);
        QCOMPARE(captureFailureOf(rig.source.start()), message);
        QCOMPARE(rig.failures.size(), 1);
        QCOMPARE(rig.failures.at(0).at(0).toString(), message);
        QVERIFY(!rig.source.isStarted());
        QCOMPARE(rig.host.methods(), Names { "checkPermissions" });
        QCoreApplication::processEvents();
        QCOMPARE(rig.host.listens, 0);
    }

    void aFailedPermissionQueryPassesThrough()
    {
        Rig rig;
        rig.host.replies["checkPermissions"] = MethodError { "permission_probe_failed", std::string("探测失败"), {} };
        QVERIFY_THROWS_EXCEPTION(PlatformException, test::completed(rig.source.start()));
        QCOMPARE(rig.failures.size(), 0);
        QVERIFY(!rig.source.isStarted());
    }

    void aRefusedHostStartFails_data()
    {
        QTest::addColumn<QString>("hostMessage");
        QTest::addColumn<QString>("message");
        QTest::newRow("with the host's message") << QStringLiteral("无法打开麦克风。") << QStringLiteral("无法打开麦克风。");
        QTest::newRow("with an empty message") << QString()
                                               << QStringLiteral("PlatformException(desktop_audio_start_failed, , null)");
    }

    void aRefusedHostStartFails()
    {
        QFETCH(QString, hostMessage);
        QFETCH(QString, message);
        Rig rig;
        rig.host.grant(true, true);
        rig.host.replies["start"] = MethodError { "desktop_audio_start_failed", hostMessage.toStdString(), {} };
        QCOMPARE(captureFailureOf(rig.source.start()), message);
        QCOMPARE(rig.failures.size(), 1);
        QCOMPARE(rig.failures.at(0).at(0).toString(), message);
        QVERIFY(!rig.source.isStarted());
        // The subscription it made for the capture is gone again.
        QTRY_COMPARE(rig.host.cancels, 1);
        QVERIFY(!rig.host.listening());
    }

    void framesBecomePacketsReadyForFraming()
    {
        Rig rig;
        rig.startGranted();
        QVERIFY(rig.host.send(ScriptedCaptureHost::frame("system", 0, std::vector<std::uint8_t>(640, 7))));
        QVERIFY(rig.host.send(ScriptedCaptureHost::frame("microphone", 0, { 1, 2, 3, 4 })));
        QVERIFY(rig.host.send(ScriptedCaptureHost::frame("speaker", 1, { 9, 9 })));
        QVERIFY(rig.host.send(EncodableMap { { "type", "audio_frame" }, { "source", "system" }, { "bytes", EncodableList { 1, 2 } } }));
        QTRY_COMPARE(rig.packets.size(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(rig.packets.size(), 2);

        const InterviewAudioPacket system = rig.packet(0);
        QCOMPARE(system.source, InterviewAudioPacketSource::system);
        QCOMPARE(system.format, InterviewAudioPacketFormat::pcmS16le16kMono);
        QCOMPARE(system.bytes, QByteArray(640, 7));
        QCOMPARE(InterviewAudioFrameCodec::encodeFramedV1(system, 0).left(16).toHex(' '),
            QByteArray("49 41 46 31 01 10 01 02 00 00 00 00 00 00 02 80"));
        const InterviewAudioPacket microphone = rig.packet(1);
        QCOMPARE(microphone.source, InterviewAudioPacketSource::microphone);
        QCOMPARE(microphone.bytes, QByteArray("\x01\x02\x03\x04", 4));
    }

    // At most one level per source every 100 ms reaches the meters, however fast the host sends.
    void levelsPassAtMostEveryHundredMillisecondsPerSource()
    {
        Rig rig;
        rig.startGranted();
        for (int i = 0; i < 5; ++i) {
            QVERIFY(rig.host.send(ScriptedCaptureHost::level("system", 0.1 * (i + 1), 0.2)));
        }
        QVERIFY(rig.host.send(ScriptedCaptureHost::level("microphone", 0.05, 0.1)));
        QTRY_COMPARE(rig.levels.size(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(rig.levels.size(), 2);
        QCOMPARE(rig.levels.at(0).at(0).value<DesktopAudioLevelEvent>(), (DesktopAudioLevelEvent { S::system, 0.1, 0.2 }));
        QCOMPARE(rig.levels.at(1).at(0).value<DesktopAudioLevelEvent>(), (DesktopAudioLevelEvent { S::microphone, 0.05, 0.1 }));

        rig.clock.advance(std::chrono::milliseconds(99));
        QVERIFY(rig.host.send(ScriptedCaptureHost::level("system", 0.7, 0.2)));
        // A notice behind it tells when the host's events up to here have been handled.
        QVERIFY(rig.host.send(EncodableMap { { "type", "status" }, { "message", "marker" } }));
        QTRY_COMPARE(rig.notices.size(), 1);
        rig.clock.advance(std::chrono::milliseconds(1));
        QVERIFY(rig.host.send(ScriptedCaptureHost::level("system", 0.8, 0.2)));
        QTRY_COMPARE(rig.levels.size(), 3);
        QCoreApplication::processEvents();
        QCOMPARE(rig.levels.size(), 3);
        QCOMPARE(rig.levels.at(2).at(0).value<DesktopAudioLevelEvent>().rms, 0.8);
    }

    void statusMessagesBecomeNotices()
    {
        Rig rig;
        rig.startGranted();
        QVERIFY(rig.host.send(EncodableMap { { "type", "status" }, { "state", "recording" }, { "message", "" } }));
        QVERIFY(rig.host.send(EncodableMap { { "type", "status" }, { "source", "microphone" }, { "state", "restarting" } }));
        QVERIFY(rig.host.send(EncodableMap { { "type", "status" }, { "source", "microphone" }, { "state", "restarting" },
            { "message", "麦克风已断开，正在重新连接…" } }));
        QTRY_COMPARE(rig.notices.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(rig.notices.size(), 1);
        QCOMPARE(rig.notices.at(0).at(0).toString(), QStringLiteral("麦克风已断开，正在重新连接…"));
        QVERIFY(rig.source.isStarted());
    }

    void startOnAStartedSourceSendsNothing()
    {
        Rig rig;
        rig.startGranted();
        const auto calls = rig.host.calls.size();
        test::completed(rig.source.start());
        QCOMPARE(rig.host.calls.size(), calls);
    }

    // The host's capture error clears the started flag; its frames still count until stop, and the
    // next start runs the whole sequence again.
    void aCaptureErrorReportsAndAllowsANewStart()
    {
        Rig rig;
        rig.startGranted();
        QVERIFY(rig.host.send(EncodableMap { { "type", "error" }, { "source", "microphone" }, { "code", "microphone_reconnect_failed" },
            { "message", "麦克风重新连接失败。" } }));
        QTRY_COMPARE(rig.failures.size(), 1);
        QCOMPARE(rig.failures.at(0).at(0).toString(), QStringLiteral("麦克风重新连接失败。"));
        QVERIFY(!rig.source.isStarted());

        QVERIFY(rig.host.send(ScriptedCaptureHost::frame("system", 3, { 1, 2 })));
        QTRY_COMPARE(rig.packets.size(), 1);
        QCOMPARE(rig.host.cancels, 0);

        test::completed(rig.source.start());
        QVERIFY(rig.source.isStarted());
        QCOMPARE(rig.host.methods(), (Names { "checkPermissions", "start", "checkPermissions", "start" }));
        // The new start's subscription replaced the old one: each frame still arrives once.
        QTRY_VERIFY(rig.host.listening());
        QVERIFY(rig.host.send(ScriptedCaptureHost::frame("system", 4, { 3, 4 })));
        QTRY_COMPARE(rig.packets.size(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(rig.packets.size(), 2);
    }

    void anEventStreamErrorReports()
    {
        Rig rig;
        rig.startGranted();
        QVERIFY(rig.host.sendError("capture_thread_died", "boom"));
        QTRY_COMPARE(rig.failures.size(), 1);
        QCOMPARE(rig.failures.at(0).at(0).toString(), QStringLiteral("PlatformException(capture_thread_died, boom, null)"));
        QVERIFY(!rig.source.isStarted());
    }

    // A host that captures but refuses to send its events would leave a source that believes it
    // records while no audio can arrive: the start fails instead, and the capture is stopped.
    void aRefusedEventStreamFailsTheStart()
    {
        Rig rig;
        rig.host.grant(true, true);
        rig.host.refuseListen(MethodError { "no_events", std::string("not now"), {} });
        QCOMPARE(captureFailureOf(rig.source.start()), QStringLiteral("PlatformException(no_events, not now, null)"));
        QVERIFY(!rig.source.isStarted());
        QCOMPARE(rig.failures.size(), 1);
        QCOMPARE(rig.host.methods(), (Names { "checkPermissions", "start", "stop" }));
    }

    void stopReleasesEverything()
    {
        Rig rig;
        rig.startGranted();
        test::completed(rig.source.stop());
        QVERIFY(!rig.source.isStarted());
        QCOMPARE(rig.host.methods().back(), "stop");
        QTRY_COMPARE(rig.host.cancels, 1);
        QVERIFY(!rig.host.listening());
        QVERIFY(!rig.host.send(ScriptedCaptureHost::frame("system", 9, { 1 })));
    }

    void aFailedHostStopIsRaisedAfterTheCleanup()
    {
        Rig rig;
        rig.startGranted();
        rig.host.replies["stop"] = MethodError { "stop_failed", std::string("停不下来"), {} };
        QVERIFY_THROWS_EXCEPTION(PlatformException, test::completed(rig.source.stop()));
        QVERIFY(!rig.source.isStarted());
        QTRY_COMPARE(rig.host.cancels, 1);
    }

    // A stop while the start waits for the host must leave no capture running and no source that
    // believes it records.
    void aStopOvertakingAStartLeavesNothingRunning_data()
    {
        QTest::addColumn<QString>("heldMethod");
        QTest::newRow("during the permission check") << QStringLiteral("checkPermissions");
        QTest::newRow("during the host's start") << QStringLiteral("start");
    }

    void aStopOvertakingAStartLeavesNothingRunning()
    {
        QFETCH(QString, heldMethod);
        Rig rig;
        rig.host.grant(true, true);
        rig.host.hold(heldMethod.toStdString());
        const auto outcome = test::launch(rig.source.start());
        QTRY_VERIFY(rig.host.calls.size() == (heldMethod == QLatin1String("start") ? 2U : 1U));

        const auto stopped = test::launch(rig.source.stop());
        rig.host.release(heldMethod.toStdString(), heldMethod == QLatin1String("start")
                ? MethodReply { MethodSuccess {} }
                : MethodReply { MethodSuccess { EncodableMap { { "screen_capture_granted", true }, { "microphone_granted", true } } } });
        QTRY_VERIFY(outcome->done && stopped->done);

        QVERIFY(stopped->value.has_value());
        QVERIFY(outcome->raisedAs<InterviewAudioSourceException>().has_value());
        QVERIFY(!rig.source.isStarted());
        // Whatever the host saw, its last word was stop, and nobody listens to its events.
        QCOMPARE(rig.host.methods().back(), "stop");
        QCoreApplication::processEvents();
        QVERIFY(!rig.host.listening());
    }
};

VQ_TEST_GUILESS_MAIN(TestMacDesktopAudioSource)
#include "tst_mac_desktop_audio_source.moc"
