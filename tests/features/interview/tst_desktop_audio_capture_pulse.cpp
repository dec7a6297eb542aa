// The desktop audio source end to end: the application's capture client and source talk to the
// host's real capture controller over the in-process channels, and the controller captures a
// PulseAudio daemon of the test's own, into whose null sink the test plays a 1 kHz tone.
#include "audio_capture/audio_capture_controller.h"
#include "audio_capture/capture_backend_linux.h"
#include "audio_capture_pulse_server.h"
#include "audio_capture_signal_check.h"
#include "channel_test_support.h"
#include "suite_main.h"

#include "interview/audio/mac_desktop_audio_source.h"

#include "utils/clock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vq;
using namespace vq::host;
using namespace vq::host::test;

namespace {

// Both sides of the capture, the host's delivering its events on the Qt loop as the program does.
struct EndToEnd {
    explicit EndToEnd(const QString &server, DesktopAudioCaptureSources requested = {})
        : backend(server.toStdString(), [](const std::string &) { })
        , controller(m.host(), backend, emitter)
        , source(client, clock, [requested] { return requested; })
    {
        emitter->setWakeup(taskRunnerEmitterWakeup(m.runner, emitter));
    }

    vq::test::LoopMessenger m;
    PulseCaptureBackend backend;
    std::shared_ptr<DesktopAudioEmitter> emitter = std::make_shared<DesktopAudioEmitter>();
    AudioCaptureController controller;
    SystemClock clock;
    MethodChannelDesktopAudioCaptureClient client { m.app(), clock };
    MacDesktopAudioSource source;
};

// The samples of every packet of one stream, in order.
std::vector<float> samplesOf(const QSignalSpy &packets, InterviewAudioPacketSource stream)
{
    std::vector<float> samples;
    for (const QList<QVariant> &args : packets) {
        const auto packet = args.at(0).value<InterviewAudioPacket>();
        if (packet.source == stream) {
            appendPcm16Samples(std::vector<std::uint8_t>(packet.bytes.begin(), packet.bytes.end()), samples);
        }
    }
    return samples;
}

} // namespace

class TestDesktopAudioCapturePulse : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;
    QString m_tone;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        m_tone = m_files.path() + "/tone.wav";
        QVERIFY(!runTool("sox", { "-n", "-r", "48000", "-c", "2", "-b", "16", m_tone, "synth", "0.6", "sine", "1000", "vol", "0.5" }).isNull());
    }

    // What the sink plays arrives as packets of both streams and its levels reach the meters; a
    // stopped source can start again.
    void theSinkIsHeardAsPackets()
    {
        CapturePulseServer pulse;
        QVERIFY2(pulse.start(), qPrintable(pulse.error()));
        EndToEnd e2e(pulse.server());
        QSignalSpy packets(&e2e.source, &InterviewAudioSource::packetReady);
        QSignalSpy levels(&e2e.source, &MacDesktopAudioSource::levelReceived);
        QSignalSpy failures(&e2e.source, &InterviewAudioSource::failed);

        QVERIFY(vq::test::succeeds(e2e.source.start(), 10000));
        QVERIFY(e2e.source.isStarted());
        // The sink's monitor is both the system sound and (the only source) the microphone.
        QTRY_VERIFY_WITH_TIMEOUT(samplesOf(packets, InterviewAudioPacketSource::system).size() >= 1600
                && samplesOf(packets, InterviewAudioPacketSource::microphone).size() >= 1600,
            10000);
        const std::size_t systemBefore = samplesOf(packets, InterviewAudioPacketSource::system).size();
        pulse.play(m_tone);
        std::optional<std::size_t> onset;
        QTRY_VERIFY_WITH_TIMEOUT((onset = findOnset(samplesOf(packets, InterviewAudioPacketSource::system), systemBefore, 0.05))
                && samplesOf(packets, InterviewAudioPacketSource::system).size() > *onset + 8800,
            10000);

        for (const QList<QVariant> &args : packets) {
            QCOMPARE(args.at(0).value<InterviewAudioPacket>().format, InterviewAudioPacketFormat::pcmS16le16kMono);
        }
        const std::vector<float> system = samplesOf(packets, InterviewAudioPacketSource::system);
        const double frequency = toneFrequency(system, *onset + 800, *onset + 8800);
        QVERIFY2(std::abs(frequency - 1000) <= 2, qPrintable(QStringLiteral("%1 Hz").arg(frequency)));
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(levels.begin(), levels.end(),
                                     [](const QList<QVariant> &args) { return args.at(0).value<DesktopAudioLevelEvent>().rms > heardRms; }),
            5000);
        QCOMPARE(failures.size(), 0);

        QVERIFY(vq::test::succeeds(e2e.source.stop(), 10000));
        QVERIFY(!e2e.source.isStarted());
        // A stopped source starts again: the whole sequence runs anew and audio flows again.
        QCoreApplication::processEvents();
        packets.clear();
        QVERIFY(vq::test::succeeds(e2e.source.start(), 10000));
        QTRY_VERIFY_WITH_TIMEOUT(samplesOf(packets, InterviewAudioPacketSource::microphone).size() >= 1600, 10000);
        QVERIFY(vq::test::succeeds(e2e.source.stop(), 10000));
        QCOMPARE(failures.size(), 0);
    }

    // Without any sound device the host reports no microphone, and the start says so.
    void aMissingMicrophoneFailsTheStart()
    {
        CapturePulseServer pulse;
        QVERIFY2(pulse.start(), qPrintable(pulse.error()));
        QVERIFY(pulse.unloadSink());
        EndToEnd e2e(pulse.server(), { DesktopAudioCaptureSource::microphone });
        try {
            vq::test::completed(e2e.source.start(), 10000);
            QFAIL("the start did not fail");
        } catch (const InterviewAudioSourceException &e) {
            QCOMPARE(e.message(), QStringLiteral("未检测到麦克风设备，请连接麦克风后重试。"));
        }
        QVERIFY(!e2e.source.isStarted());
    }
};

VQ_TEST_GUILESS_MAIN(TestDesktopAudioCapturePulse)
#include "tst_desktop_audio_capture_pulse.moc"
