// Desktop capture of real sound on Linux: a PulseAudio daemon of the test's own plays a known
// signal (a 1 kHz tone, silence, then speech) into its null sink, and the capture channel must
// hand back exactly that as 16 kHz mono frames, also when the daemon stalls; unloading the sink
// must reconnect or end with the reconnect error.
#include "audio_capture/audio_capture_controller.h"
#include "audio_capture/capture_backend_linux.h"
#include "audio_capture_fakes.h"
#include "audio_capture_pulse_server.h"
#include "audio_capture_signal_check.h"
#include "child_process.h"
#include "suite_main.h"

#include <channels/event_channel.h>
#include <channels/in_process_messenger.h>
#include <channels/method_channel.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace vq::host;
using namespace vq::host::test;
using namespace vq::channels;

namespace {

constexpr double toneSeconds = 0.6;
constexpr double silenceSeconds = 0.6;

std::string textOf(const EncodableMap &event, const std::string &key)
{
    const auto it = event.find(key);
    const auto *value = it == event.end() ? nullptr : it->second.getIf<std::string>();
    return value ? *value : std::string("<absent>");
}

struct Capture {
    explicit Capture(const QString &server, CaptureTiming timing = {})
        : backend(server.toStdString(), [this](const std::string &line) { log.push_back(line); })
        , controller(messenger.hostSide(), backend, emitter, std::move(timing))
    {
        emitter->setWakeup(taskRunnerEmitterWakeup(runner, emitter));
        EventChannel(messenger.appSide(), "com.tesvard.vasterquill/desktop_audio_capture/events").listen({}, [this](const StreamEvent &event) {
            if (const auto *success = std::get_if<MethodSuccess>(&event)) {
                const EncodableMap &map = *success->value.getIf<EncodableMap>();
                events.push_back(map);
                if (textOf(map, "type") == "audio_frame") {
                    const std::string source = textOf(map, "source");
                    (source == "system" ? systemSequences : microphoneSequences).push_back(*map.at("sequence").getIf<std::int64_t>());
                    appendPcm16Samples(*map.at("bytes").getIf<ByteArray>(), source == "system" ? system : microphone);
                }
            }
        });
        runner->runUntilIdle();
    }

    std::shared_ptr<ManualTaskRunner> runner = std::make_shared<ManualTaskRunner>();
    InProcessMessenger messenger { runner };
    std::vector<std::string> log;
    PulseCaptureBackend backend;
    std::shared_ptr<DesktopAudioEmitter> emitter = std::make_shared<DesktopAudioEmitter>();
    AudioCaptureController controller;
    std::vector<EncodableMap> events;
    std::vector<float> system;
    std::vector<float> microphone;
    std::vector<std::int64_t> systemSequences;
    std::vector<std::int64_t> microphoneSequences;

    MethodReply call(const std::string &method, const EncodableValue &arguments = {})
    {
        std::optional<MethodReply> reply;
        MethodChannel(messenger.appSide(), "com.tesvard.vasterquill/desktop_audio_capture").invokeMethod(method, arguments, [&](const MethodReply &r) {
            reply = r;
        });
        runner->runUntilIdle();
        return reply.value_or(MethodReply(MethodNotImplemented {}));
    }

    bool pump()
    {
        runner->runUntilIdle();
        return true;
    }

    [[nodiscard]] bool hasStatus(const std::string &source, const std::string &state, const std::string &message) const
    {
        return std::any_of(events.begin(), events.end(), [&](const EncodableMap &e) {
            return textOf(e, "type") == "status" && textOf(e, "source") == source && textOf(e, "state") == state
                && textOf(e, "message") == message;
        });
    }

    [[nodiscard]] std::vector<EncodableMap> ofType(const std::string &type, const std::string &source) const
    {
        std::vector<EncodableMap> found;
        std::copy_if(events.begin(), events.end(), std::back_inserter(found),
            [&](const EncodableMap &e) { return textOf(e, "type") == type && textOf(e, "source") == source; });
        return found;
    }
};

EncodableValue sources(std::initializer_list<const char *> names)
{
    EncodableList list;
    for (const char *name : names) {
        list.emplace_back(name);
    }
    return EncodableMap { { "sources", list } };
}

bool isPulseNullSuccess(const MethodReply &reply)
{
    const auto *success = std::get_if<MethodSuccess>(&reply);
    return success && success->value.isNull();
}

std::vector<float> readPcm16File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    std::vector<float> samples;
    appendPcm16Samples(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), samples);
    return samples;
}

// sox's own measure of a stretch of 16 kHz audio: its "RMS amplitude" and "Rough frequency".
struct SoxStat {
    double rms = -1;
    double frequency = -1;
};

SoxStat soxStat(const std::vector<float> &samples, std::size_t begin, std::size_t end, const QString &folder)
{
    const QString path = folder + "/stretch.raw";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    for (std::size_t i = begin; i < std::min(end, samples.size()); ++i) {
        const auto value = std::int16_t(std::clamp(samples[i] * 32768.0F, -32768.0F, 32767.0F));
        file.write(reinterpret_cast<const char *>(&value), 2);
    }
    file.close();
    QProcess sox;
    sox.start("sox", { "-t", "raw", "-r", "16000", "-e", "signed", "-b", "16", "-c", "1", path, "-n", "stat" });
    if (!sox.waitForFinished(20000)) {
        return {};
    }
    SoxStat stat;
    // sox writes its statistics to standard error.
    for (const QString &line : QString::fromUtf8(sox.readAllStandardError()).split('\n')) {
        const QString value = line.section(':', 1).trimmed();
        if (line.startsWith("RMS     amplitude")) {
            stat.rms = value.toDouble();
        } else if (line.startsWith("Rough   frequency")) {
            stat.frequency = value.toDouble();
        }
    }
    return stat;
}

// A process stopped (SIGSTOP) for the life of the object, as a loaded machine can leave one
// without a turn, and then let go on.
struct StoppedProcess {
    explicit StoppedProcess(qint64 pid)
        : pid(pid_t(pid))
        , stopped(pid > 0 && ::kill(pid_t(pid), SIGSTOP) == 0)
    { }
    ~StoppedProcess()
    {
        if (stopped) {
            ::kill(pid, SIGCONT);
        }
    }
    StoppedProcess(const StoppedProcess &) = delete;
    StoppedProcess &operator=(const StoppedProcess &) = delete;

    pid_t pid;
    bool stopped;
};

// What the program theDaemonGoesWithAKilledTest starts does: a test that starts its daemon, tells
// the daemon's process id, and waits until it is killed.
constexpr const char *daemonOwnerVariable = "VQ_PULSE_DAEMON_OWNER";

[[noreturn]] void ownADaemonUntilKilled()
{
    CapturePulseServer pulse;
    if (!pulse.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(pulse.error()));
        std::_Exit(1);
    }
    std::fprintf(stdout, "pulse-daemon %lld\n", pulse.daemonPid());
    std::fflush(stdout);
    // Nothing comes: the test that started this program kills it meanwhile.
    (void)std::getchar();
    std::_Exit(1);
}

} // namespace

class TestAudioCapturePulse : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;
    QString m_signal;
    QString m_tone;
    std::vector<float> m_speechReference;

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet(daemonOwnerVariable)) {
            ownADaemonUntilKilled();
        }
        QVERIFY(m_files.isValid());
        const QString dir = m_files.path();
        // The signal: a 1 kHz tone at half scale, silence, then a spoken sentence, all as a
        // 48 kHz stereo device would play them.
        QVERIFY(!runTool("sox",
            { "-n", "-r", "48000", "-c", "2", "-b", "16", dir + "/tone.wav", "synth", QString::number(toneSeconds), "sine", "1000", "vol",
                "0.5" })
                     .isNull());
        QVERIFY(!runTool(
            "sox", { "-n", "-r", "48000", "-c", "2", "-b", "16", dir + "/silence.wav", "trim", "0", QString::number(silenceSeconds) })
                     .isNull());
        QVERIFY(!runTool("espeak-ng", { "-w", dir + "/speech_voice.wav", "Tell me about a project you are proud of." }).isNull());
        QVERIFY(!runTool("sox", { dir + "/speech_voice.wav", "-r", "48000", "-c", "2", "-b", "16", dir + "/speech.wav" }).isNull());
        QVERIFY(!runTool("sox", { dir + "/tone.wav", dir + "/silence.wav", dir + "/speech.wav", dir + "/signal.wav" }).isNull());
        // What the speech should sound like at 16 kHz mono.
        QVERIFY(!runTool(
            "sox", { dir + "/speech_voice.wav", "-r", "16000", "-c", "1", "-e", "signed", "-b", "16", "-t", "raw", dir + "/speech16k.raw" })
                     .isNull());
        m_speechReference = readPcm16File(dir + "/speech16k.raw");
        QVERIFY(m_speechReference.size() > 8000);
        m_signal = dir + "/signal.wav";
        m_tone = dir + "/tone.wav";
    }

    // A test killed at its time-out, or one that crashed, ends without its destructors: the daemon
    // it started goes with it all the same.
    void theDaemonGoesWithAKilledTest()
    {
        // Whatever the killed program leaves behind is made in this folder.
        QTemporaryDir leftovers;
        QVERIFY(leftovers.isValid());
        QProcess owner;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(daemonOwnerVariable), QStringLiteral("1"));
        environment.insert(QStringLiteral("TMPDIR"), leftovers.path());
        owner.setProcessEnvironment(environment);
        owner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        vq::test::endWithTheTest(owner);
        QStringList arguments { QStringLiteral("theDaemonGoesWithAKilledTest") };
#ifdef VQ_GROUPED_TESTS
        arguments.prepend(QStringLiteral("tst_audio_capture_pulse"));
#endif
        owner.start(QCoreApplication::applicationFilePath(), arguments);
        // Its first lines are Qt Test's; then the daemon's process id.
        QStringList told;
        while (told.size() != 2 && (owner.canReadLine() || owner.waitForReadyRead(30000))) {
            const QString line = QString::fromUtf8(owner.readLine()).trimmed();
            if (line.startsWith(QLatin1String("pulse-daemon "))) {
                told = line.split(u' ');
            }
        }
        if (told.size() != 2 || told.at(1).toLongLong() <= 0) {
            owner.kill();
            owner.waitForFinished(10000);
            QFAIL("the program started for the test told no daemon");
        }
        const qint64 daemon = told.at(1).toLongLong();
        const int pidfd = int(::syscall(SYS_pidfd_open, daemon, 0));
        QVERIFY(pidfd >= 0);

        ::kill(pid_t(owner.processId()), SIGKILL);
        QVERIFY(owner.waitForFinished(10000));
        pollfd ended { pidfd, POLLIN, 0 };
        const bool gone = ::poll(&ended, 1, 10000) == 1;
        ::close(pidfd);
        if (!gone) {
            ::kill(pid_t(daemon), SIGKILL);
        }
        QVERIFY2(gone, "the daemon outlived the test that started it");
    }

    void capturesTheSignalPlayedIntoTheSink_data()
    {
        QTest::addColumn<bool>("stall");
        QTest::newRow("as played") << false;
        // A loaded machine can stop the sound server for a while: the sink's monitor then
        // delivers late, all at once when the server runs again. Nothing was silent meanwhile, so
        // nothing may be filled in: the capture still hands back the signal as it was played.
        QTest::newRow("server stalled in the tone") << true;
    }

    void capturesTheSignalPlayedIntoTheSink()
    {
        QFETCH(bool, stall);
        CapturePulseServer pulse;
        QVERIFY2(pulse.start(), qPrintable(pulse.error()));
        const auto trace = std::make_shared<CaptureTrace>();
        CaptureTiming timing;
        if (stall) {
            timing.pauses = TracedCapturePauses::maker(trace);
        }
        Capture capture(pulse.server(), timing);

        const MethodReply permissions = capture.call("checkPermissions");
        const EncodableValue granted
            = EncodableMap { { "screen_capture_granted", true }, { "microphone_granted", true }, { "microphone_device_present", true } };
        QVERIFY(std::get<MethodSuccess>(permissions).value == granted);

        // The sink's monitor is both the system sound and (as the only source) the microphone.
        QVERIFY(isPulseNullSuccess(capture.call("start")));
        QTRY_VERIFY_WITH_TIMEOUT(capture.pump() && capture.system.size() >= 1600 && capture.microphone.size() >= 1600, 10000);
        // Everything before this is the sink playing nothing.
        const std::size_t systemStart = capture.system.size();
        const std::size_t microphoneStart = capture.microphone.size();
        pulse.play(m_signal);
        if (stall) {
            QTRY_VERIFY_WITH_TIMEOUT(capture.pump() && findOnset(capture.system, systemStart, 0.05), 10000);
            // Stopped for 200 polls of the system session, each at least a millisecond long: longer
            // than the 100 ms after which a loopback that delivers nothing is filled with silence.
            const auto polls = [&trace] {
                const auto lines = trace->lines();
                return std::count(lines.begin(), lines.end(), "system pause 5");
            };
            const auto before = polls();
            const StoppedProcess stopped(pulse.daemonPid());
            QVERIFY(stopped.stopped);
            QTRY_VERIFY_WITH_TIMEOUT(polls() >= before + 200, 10000);
        }
        std::optional<std::size_t> onset;
        const auto signalSamples = std::size_t((toneSeconds + silenceSeconds) * 16000) + m_speechReference.size();
        const auto signalCaptured = [&](const std::vector<float> &samples, std::size_t from) {
            return (onset = findOnset(samples, from, 0.05)) && samples.size() >= *onset + signalSamples + 3200;
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            capture.pump() && signalCaptured(capture.system, systemStart) && signalCaptured(capture.microphone, microphoneStart), 15000);
        QVERIFY(isPulseNullSuccess(capture.call("stop")));

        for (const auto &[source, from] :
            { std::pair { &capture.system, systemStart }, std::pair { &capture.microphone, microphoneStart } }) {
            const std::vector<float> &samples = *source;
            QVERIFY(rmsOf(samples, 0, from) == 0.0);
            const std::size_t toneAt = *findOnset(samples, from, 0.05);
            // The tone, measured by sox: 1 kHz, and the RMS of a half-scale sine.
            const SoxStat tone = soxStat(samples, toneAt + 800, toneAt + 8800, m_files.path());
            QVERIFY2(std::abs(tone.frequency - 1000) <= 15, qPrintable(QString::number(tone.frequency)));
            QVERIFY2(std::abs(tone.rms - 0.5 / std::sqrt(2.0)) <= 0.02, qPrintable(QString::number(tone.rms)));
            QVERIFY(std::abs(toneFrequency(samples, toneAt + 800, toneAt + 8800) - 1000) <= 2);
            // The silence between: nothing a sound check would call heard.
            const std::size_t silenceAt = toneAt + std::size_t(toneSeconds * 16000);
            QVERIFY(rmsOf(samples, silenceAt + 1600, silenceAt + 8000) < heardRms);
            QVERIFY(std::all_of(samples.begin() + std::ptrdiff_t(silenceAt + 1600), samples.begin() + std::ptrdiff_t(silenceAt + 8000),
                [](float v) { return std::abs(v) < heardPeak; }));
            // The speech: the same sentence, sample by sample, as sox makes it.
            const std::size_t speechAt = *findOnset(samples, silenceAt + 1600, 0.02);
            const std::size_t referenceAt = *findOnset(m_speechReference, 0, 0.02);
            const double match = bestCorrelation(samples, speechAt, m_speechReference, referenceAt, 400);
            QVERIFY2(match > 0.9, qPrintable(QString::number(match)));
        }

        // Levels: heard during the tone and the speech, not in the silence.
        for (const char *source : { "system", "microphone" }) {
            const auto levels = capture.ofType("level", source);
            QVERIFY(levels.size() > 20);
            const bool heard = std::any_of(levels.begin(), levels.end(),
                [](const EncodableMap &l) { return *l.at("rms").getIf<double>() > heardRms || *l.at("peak").getIf<double>() > heardPeak; });
            QVERIFY(heard);
            // Before the signal the sink plays nothing.
            QCOMPARE(*levels.front().at("peak").getIf<double>(), 0.0);
        }

        // Frames of 160 samples or more, numbered from 0 without a gap.
        for (const auto *sequences : { &capture.systemSequences, &capture.microphoneSequences }) {
            for (std::size_t i = 0; i < sequences->size(); ++i) {
                QCOMPARE((*sequences)[i], std::int64_t(i));
            }
        }
        // Every frame but a session's last holds at least 160 samples.
        for (const char *source : { "system", "microphone" }) {
            const auto frames = capture.ofType("audio_frame", source);
            for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
                QVERIFY(frames[i].at("bytes").getIf<ByteArray>()->size() >= 2 * 160);
            }
        }
        QVERIFY(capture.ofType("error", "system").empty());
        QVERIFY(capture.ofType("error", "microphone").empty());
    }

    void reloadedSinkReconnects()
    {
        CapturePulseServer pulse;
        QVERIFY2(pulse.start(), qPrintable(pulse.error()));
        Capture capture(pulse.server());
        QVERIFY(isPulseNullSuccess(capture.call("start", sources({ "system" }))));
        QTRY_VERIFY_WITH_TIMEOUT(capture.pump() && capture.system.size() >= 1600, 10000);

        QVERIFY(pulse.unloadSink());
        QTRY_VERIFY_WITH_TIMEOUT(capture.pump() && capture.hasStatus("system", "restarting", "声音输出设备变化，正在重新连接。"), 5000);
        // No sink: no microphone either.
        const MethodReply permissions = capture.call("checkPermissions");
        const EncodableValue absent
            = EncodableMap { { "screen_capture_granted", true }, { "microphone_granted", false }, { "microphone_device_present", false } };
        QVERIFY(std::get<MethodSuccess>(permissions).value == absent);

        QVERIFY(pulse.loadSink());
        QTRY_VERIFY_WITH_TIMEOUT(capture.pump() && capture.hasStatus("system", "recording", "系统声音已重新连接。"), 5000);
        const std::size_t before = capture.system.size();
        pulse.play(m_tone);
        std::optional<std::size_t> onset;
        QTRY_VERIFY_WITH_TIMEOUT(
            capture.pump() && (onset = findOnset(capture.system, before, 0.05)) && capture.system.size() > *onset + 8800, 10000);
        // The new sink is the one heard.
        QVERIFY(std::abs(toneFrequency(capture.system, *onset + 800, *onset + 8800) - 1000) <= 2);
        QVERIFY(capture.ofType("error", "system").empty());
        for (std::size_t i = 0; i < capture.systemSequences.size(); ++i) {
            QCOMPARE(capture.systemSequences[i], std::int64_t(i));
        }
        QVERIFY(isPulseNullSuccess(capture.call("stop")));
    }

    void newDefaultSinkIsFollowed()
    {
        CapturePulseServer pulse;
        QVERIFY2(pulse.start(), qPrintable(pulse.error()));
        Capture capture(pulse.server());
        QVERIFY(isPulseNullSuccess(capture.call("start", sources({ "system" }))));
        QTRY_VERIFY_WITH_TIMEOUT(capture.pump() && capture.system.size() >= 1600, 10000);

        // A second output becomes the default: the system sound follows it, the old one stays.
        QVERIFY(!pulse.pactl({ "load-module", "module-null-sink", "sink_name=vq_capture_other", "rate=44100", "channels=1" }).isNull());
        QVERIFY(!pulse.pactl({ "set-default-sink", "vq_capture_other" }).isNull());
        QTRY_VERIFY_WITH_TIMEOUT(capture.pump() && capture.hasStatus("system", "restarting", "声音输出设备变化，正在重新连接。"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(capture.pump() && capture.hasStatus("system", "recording", "系统声音已重新连接。"), 5000);

        // The tone played into the new default (a 44.1 kHz mono device) is heard; the same tone
        // into the old sink is not.
        std::size_t before = capture.system.size();
        QVERIFY(!runTool("paplay", { "--server=" + pulse.server(), QString("--device=") + CapturePulseServer::sinkName, m_tone }).isNull());
        capture.pump();
        QVERIFY(!findOnset(capture.system, before, 0.05));
        before = capture.system.size();
        QProcess player;
        player.start("paplay", { "--server=" + pulse.server(), "--device=vq_capture_other", m_tone });
        std::optional<std::size_t> onset;
        QTRY_VERIFY_WITH_TIMEOUT(
            capture.pump() && (onset = findOnset(capture.system, before, 0.05)) && capture.system.size() > *onset + 8800, 10000);
        QVERIFY(std::abs(toneFrequency(capture.system, *onset + 800, *onset + 8800) - 1000) <= 2);
        // 44.1 kHz: a box of two inputs.
        QVERIFY(std::abs(rmsOf(capture.system, *onset + 800, *onset + 8800) - 0.5 / std::sqrt(2.0)) <= 0.02);
        for (std::size_t i = 0; i < capture.systemSequences.size(); ++i) {
            QCOMPARE(capture.systemSequences[i], std::int64_t(i));
        }
        QVERIFY(player.waitForFinished(10000));
        QVERIFY(isPulseNullSuccess(capture.call("stop")));
    }

    void sinkThatStaysAwayEndsWithTheReconnectError()
    {
        CapturePulseServer pulse;
        QVERIFY2(pulse.start(), qPrintable(pulse.error()));
        Capture capture(pulse.server());
        QVERIFY(isPulseNullSuccess(capture.call("start")));
        QTRY_VERIFY_WITH_TIMEOUT(capture.pump() && capture.system.size() >= 1600 && capture.microphone.size() >= 1600, 10000);

        QVERIFY(pulse.unloadSink());
        // Eight attempts 350 ms apart, then each source's own error.
        QTRY_VERIFY_WITH_TIMEOUT(
            capture.pump() && !capture.ofType("error", "system").empty() && !capture.ofType("error", "microphone").empty(), 10000);
        const EncodableMap systemError = capture.ofType("error", "system").front();
        QCOMPARE(textOf(systemError, "code"), std::string("desktop_audio_stream_stopped"));
        QCOMPARE(textOf(systemError, "message"), std::string("声音输出设备变化后重新连接失败。"));
        const EncodableMap microphoneError = capture.ofType("error", "microphone").front();
        QCOMPARE(textOf(microphoneError, "code"), std::string("microphone_reconnect_failed"));
        QCOMPARE(textOf(microphoneError, "message"), std::string("麦克风设备变化后重新连接失败。"));
        QVERIFY(!capture.hasStatus("system", "recording", "系统声音已重新连接。"));

        // Nothing records silently afterwards: no frame follows the sessions' final ones.
        const std::size_t frames = capture.ofType("audio_frame", "system").size() + capture.ofType("audio_frame", "microphone").size();
        QVERIFY(isPulseNullSuccess(capture.call("stop")));
        capture.pump();
        QCOMPARE(capture.ofType("audio_frame", "system").size() + capture.ofType("audio_frame", "microphone").size(), frames);
    }
};

VQ_TEST_GUILESS_MAIN(TestAudioCapturePulse)
#include "tst_audio_capture_pulse.moc"
