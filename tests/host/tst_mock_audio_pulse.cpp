// The mock-interview engine on real PulseAudio streams, over a null sink of the test's own daemon:
// the interviewer's speech is played and comes back through the sink's monitor as the microphone,
// mixed with the user's speech played by the test; the captured frames must keep the user and lose
// the interviewer.
#include "mock_audio/audio_engine.h"
#include "mock_audio/engine_streams_linux.h"
#include "mock_audio/mock_audio_platform.h"
#include "mock_audio_fakes.h"
#include "mock_audio_pulse_fixture.h"
#include "shell/qt_host_timer.h"
#include "shell/qt_task_runner.h"
#include "suite_main.h"

#include <pulse/simple.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <pthread.h>
#include <sched.h>

#include <cmath>
#include <mutex>
#include <system_error>
#include <thread>

using namespace vq::host;
using namespace vq::host::mock_interview;
using namespace vq::host::test;
namespace channels = vq::channels;

namespace {

std::vector<float> toFloat(const std::vector<std::int16_t> &samples)
{
    std::vector<float> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        out[i] = float(samples[i]) / 32768.0F;
    }
    return out;
}

double power(const std::vector<float> &x, std::size_t from, std::size_t to)
{
    to = std::min(to, x.size());
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += double(x[i]) * x[i];
    }
    return to > from ? sum / double(to - from) : 0.0;
}

// The largest normalised correlation of `y` with `x` delayed by 0 … maxLag samples, over
// y[from, to).
double bestCorrelation(const std::vector<float> &y, const std::vector<float> &x, std::size_t from, std::size_t to, std::size_t maxLag)
{
    to = std::min(to, y.size());
    double best = 0;
    for (std::size_t lag = 0; lag <= maxLag; lag += 2) {
        double xy = 0;
        double xx = 0;
        double yy = 0;
        for (std::size_t i = from; i < to; ++i) {
            const double a = i >= lag && i - lag < x.size() ? x[i - lag] : 0.0;
            xy += a * y[i];
            xx += a * a;
            yy += double(y[i]) * y[i];
        }
        if (xx > 0 && yy > 0) {
            best = std::max(best, std::abs(xy) / std::sqrt(xx * yy));
        }
    }
    return best;
}

channels::ByteArray toBytes(const std::int16_t *samples, std::size_t count)
{
    channels::ByteArray bytes(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[2 * i] = std::uint8_t(std::uint16_t(samples[i]) & 0xFF);
        bytes[2 * i + 1] = std::uint8_t(std::uint16_t(samples[i]) >> 8);
    }
    return bytes;
}

// Raises the calling thread to the real-time priority the engine's stream threads take, and the
// threads it starts meanwhile with it, where that is allowed.
class RealTimeScope
{
public:
    RealTimeScope()
    {
        sched_param realTime {};
        realTime.sched_priority = 4;
        m_raised = pthread_getschedparam(pthread_self(), &m_policy, &m_param) == 0
            && pthread_setschedparam(pthread_self(), SCHED_FIFO, &realTime) == 0;
    }
    ~RealTimeScope()
    {
        if (m_raised) {
            pthread_setschedparam(pthread_self(), m_policy, &m_param);
        }
    }
    RealTimeScope(const RealTimeScope &) = delete;
    RealTimeScope &operator=(const RealTimeScope &) = delete;

private:
    int m_policy = SCHED_OTHER;
    sched_param m_param {};
    bool m_raised = false;
};

// Plays 16 kHz mono speech into the default sink on a thread of its own, paced by the server. The
// user speaks when `start` is called: the stream is connected before, since connecting takes
// hundreds of milliseconds beside a build, and the stream's threads run at the engine's real-time
// priority, so that ordinary work cannot hold the speech back by more than the analysis allows for.
class UserVoice
{
public:
    explicit UserVoice(std::vector<std::int16_t> samples)
        : m_samples(std::move(samples))
    { }
    ~UserVoice()
    {
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_stream) {
            pa_simple_free(m_stream);
        }
    }
    bool connect()
    {
        const pa_sample_spec sampleFormat { PA_SAMPLE_S16LE, 16000, 1 };
        int error = 0;
        const RealTimeScope inherited;
        m_stream = pa_simple_new(nullptr, "mock audio test", PA_STREAM_PLAYBACK, nullptr, "user", &sampleFormat, nullptr, nullptr, &error);
        return m_stream != nullptr;
    }
    void start()
    {
        m_thread = std::thread([this] {
            const RealTimeScope priority;
            int error = 0;
            pa_simple_write(m_stream, m_samples.data(), m_samples.size() * 2, &error);
            pa_simple_drain(m_stream, &error);
            m_done = true;
        });
    }
    [[nodiscard]] bool done() const { return m_done; }

private:
    std::vector<std::int16_t> m_samples;
    pa_simple *m_stream = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_done { false };
};

// Passes the microphone on at 16 kHz and notes the echo delay each capture frame came with (on
// the capture thread).
class DelayRecordingProcessor final : public VoiceProcessor
{
public:
    struct Seen {
        std::mutex mutex;
        std::vector<int> delays;
    };

    explicit DelayRecordingProcessor(std::shared_ptr<Seen> seen)
        : m_seen(std::move(seen))
    { }
    bool processReverse(const float *) override { return true; }
    bool processCapture(const float *frame, int delayMs, float *output) override
    {
        const std::lock_guard lock(m_seen->mutex);
        m_seen->delays.push_back(delayMs);
        for (std::size_t i = 0; i < 160; ++i) {
            output[i] = frame[i * 3];
        }
        return true;
    }
    [[nodiscard]] std::size_t captureFrameSize() const override { return 480; }
    [[nodiscard]] std::size_t reverseFrameSize() const override { return 240; }
    [[nodiscard]] std::size_t outputFrameSize() const override { return 160; }

private:
    std::shared_ptr<Seen> m_seen;
};

} // namespace

class TestMockAudioPulse : public QObject
{
    Q_OBJECT

private:
    struct Rig {
        MockAudioPulseDaemon daemon;
        std::unique_ptr<WindowsAudioEngine> engine;
        std::vector<channels::EncodableMap> events;
        std::vector<std::int16_t> captured; // 16 kHz output of the voice processor

        bool start(QString *why, StreamThreadStarter startThread = {})
        {
            if (!daemon.start(why)) {
                return false;
            }
            AudioEngineDependencies deps;
            deps.dispatcher = std::make_shared<TaskRunnerDispatcher>(std::make_shared<QtTaskRunner>(), [] { return std::make_unique<QtHostTimer>(); });
            deps.backend = createPulseStreamBackend(std::move(startThread));
            deps.voiceProcessors = createVoiceProcessor;
            deps.monitors = &createPulseSystemEventMonitor;
            engine = std::make_unique<WindowsAudioEngine>(true, std::move(deps));
            engine->setEventSink([this](const channels::EncodableMap &event) {
                events.push_back(event);
                if (*event.at("type").getIf<std::string>() == "inputFrame") {
                    const auto &pcm = *event.at("pcm").getIf<channels::ByteArray>();
                    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
                        captured.push_back(std::int16_t(std::uint16_t(pcm[i] | (pcm[i + 1] << 8))));
                    }
                }
            });
            return true;
        }
        ~Rig() { engine.reset(); }

        [[nodiscard]] std::vector<std::string> routeAndStatus() const
        {
            std::vector<std::string> out;
            for (const auto &e : events) {
                const std::string type = *e.at("type").getIf<std::string>();
                if (type == "routeChanged") {
                    out.push_back(type + ":" + *e.at("reason").getIf<std::string>());
                } else if (type == "status" || type == "error") {
                    out.push_back(type + ":" + (type == "status" ? *e.at("state").getIf<std::string>() : std::string()));
                }
            }
            return out;
        }

        [[nodiscard]] bool has(const std::string &type, const std::string &responseId = {}) const
        {
            return std::any_of(events.begin(), events.end(), [&](const channels::EncodableMap &e) {
                if (*e.at("type").getIf<std::string>() != type) {
                    return false;
                }
                return responseId.empty() || *e.at("responseId").getIf<std::string>() == responseId;
            });
        }

        void enqueueSpeech(std::int64_t generation, const std::string &id, const std::vector<std::int16_t> &speech)
        {
            // 100 ms chunks, as the application sends them.
            for (std::size_t at = 0; at < speech.size(); at += 2400) {
                const std::size_t n = std::min<std::size_t>(2400, speech.size() - at);
                channels::EncodableMap reply;
                EngineError error;
                QVERIFY2(engine->enqueue(generation, id, toBytes(speech.data() + at, n), at + n == speech.size(), reply, error),
                    error.message.c_str());
            }
        }
    };

private Q_SLOTS:
    void echoOfThePlaybackIsCancelledAndTheUserKept()
    {
        Rig rig;
        QString why;
        QVERIFY2(rig.start(&why), qPrintable(why));
        const auto interviewer = synthesizeSpeech(QStringLiteral("en-us"),
            QStringLiteral("Tell me about a project you are proud of, and what you would do differently today."), 24000);
        const auto user = synthesizeSpeech(
            QStringLiteral("en-gb+f3"), QStringLiteral("I rebuilt our billing service in three months with a small team."), 16000);
        QVERIFY(interviewer.size() > 24000 * 3 && user.size() > 16000 * 2);
        const std::vector<std::int16_t> firstPart(interviewer.begin(), interviewer.begin() + 24000 * 2);
        const std::vector<std::int16_t> secondPart(interviewer.begin() + 24000, interviewer.begin() + 24000 * 3);

        UserVoice voice(std::vector<std::int16_t>(user.begin(), user.begin() + 16000 * 2));
        QVERIFY(voice.connect());
        channels::EncodableMap reply;
        EngineError error;
        QVERIFY2(rig.engine->start(reply, error), error.message.c_str());
        const std::int64_t g = *reply["generation"].getIf<std::int64_t>();
        // Phase one: the interviewer alone. Phase two: the interviewer again while the user talks.
        rig.enqueueSpeech(g, "q1", firstPart);
        rig.enqueueSpeech(g, "q2", secondPart);
        QTRY_VERIFY_WITH_TIMEOUT(rig.has("playbackStarted", "q2"), 10000);
        const std::size_t phaseTwo = rig.captured.size();
        voice.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.has("playbackCompleted", "q2") && voice.done(), 15000);
        const std::size_t end = rig.captured.size();
        rig.engine->stop();
        QVERIFY(!rig.has("error"));

        // Echo return loss enhancement after the canceller has settled (the second half of phase
        // one): the monitor carries the played signal at unit gain, so its power is the played
        // signal's power over the same stretch.
        const std::vector<float> out = toFloat(rig.captured);
        const std::vector<float> played = toFloat(firstPart);
        const double echoIn = power(played, 24000, 24000 * 2);
        const double echoOut = power(out, 16000, phaseTwo);
        const double erle = 10 * std::log10(echoIn / std::max(echoOut, 1e-12));

        // Phase two: the output follows the user's speech, not the interviewer's.
        std::vector<float> interviewer16(std::size_t(secondPart.size() * 2 / 3));
        for (std::size_t i = 0; i < interviewer16.size(); ++i) {
            interviewer16[i] = float(secondPart[i * 3 / 2]) / 32768.0F;
        }
        const std::vector<float> userFloat = toFloat(std::vector<std::int16_t>(user.begin(), user.begin() + 16000 * 2));
        const std::vector<float> phaseTwoOut(out.begin() + std::ptrdiff_t(phaseTwo), out.begin() + std::ptrdiff_t(end));
        const double withUser = bestCorrelation(phaseTwoOut, userFloat, 0, phaseTwoOut.size(), 4000);
        const double withInterviewer = bestCorrelation(phaseTwoOut, interviewer16, 0, phaseTwoOut.size(), 4000);
        qInfo("ERLE %.1f dB; phase two: correlation with the user %.2f, with the interviewer %.2f; user power %.1f dB, output power %.1f dB",
            erle, withUser, withInterviewer, 10 * std::log10(power(userFloat, 0, userFloat.size())),
            10 * std::log10(power(phaseTwoOut, 0, phaseTwoOut.size())));
        // Measured here: 46-47 dB of echo return loss enhancement, correlation 0.54-0.72 with the user
        // and 0.05 with the interviewer, also with 48 busy processes on 8 cores beside a build. Echo
        // cancelling off gives about 1 dB, a stream delay 100 ms too long about 17 dB.
        QVERIFY2(erle >= 25, qPrintable(QString::number(erle)));
        QVERIFY2(withInterviewer <= 0.15, qPrintable(QString::number(withInterviewer)));
        QVERIFY2(withUser >= 0.35, qPrintable(QString::number(withUser)));

        // The render clock drove the playback events: both responses played whole, in order.
        std::vector<std::string> playback;
        for (const auto &event : rig.events) {
            const std::string type = *event.at("type").getIf<std::string>();
            if (type.rfind("playback", 0) == 0) {
                playback.push_back(type + ":" + *event.at("responseId").getIf<std::string>());
            }
        }
        const auto at = [&](const std::string &name) { return std::find(playback.begin(), playback.end(), name) - playback.begin(); };
        QCOMPARE(playback.size(), std::size_t(4));
        QVERIFY(at("playbackStarted:q1") < at("playbackCompleted:q1"));
        QVERIFY(at("playbackStarted:q2") < at("playbackCompleted:q2"));
        QVERIFY(at("playbackCompleted:q1") < at("playbackCompleted:q2"));
        QVERIFY(rig.has("inputLevel"));
    }

    // The engine the program makes for its channel: echo cancelling and noise suppression on, the
    // formats of the channel's start reply.
    void theProgramsEngineProcessesTheVoice()
    {
        MockAudioPulseDaemon daemon;
        QString why;
        QVERIFY2(daemon.start(&why), qPrintable(why));
        std::vector<std::string> states;
        const std::unique_ptr<AudioEngineInterface> engine = createPlatformAudioEngine(std::make_shared<QtTaskRunner>());
        engine->setEventSink([&states](const channels::EncodableMap &event) {
            if (*event.at("type").getIf<std::string>() == "status") {
                states.push_back(*event.at("state").getIf<std::string>());
            }
        });
        QCOMPARE(engine->checkSupport(),
            (channels::EncodableMap { { "supported", true }, { "platform", "windows" }, { "voiceProcessingAvailable", true } }));
        channels::EncodableMap reply;
        EngineError error;
        QVERIFY2(engine->start(reply, error), error.message.c_str());
        const channels::EncodableMap input { { "sampleRate", 16000 }, { "channels", 1 }, { "encoding", "pcmS16le" } };
        const channels::EncodableMap output { { "sampleRate", 24000 }, { "channels", 1 }, { "encoding", "pcmS16le" } };
        QCOMPARE(reply, (channels::EncodableMap { { "generation", std::int64_t(1) }, { "voiceProcessingEnabled", true }, { "input", input }, { "output", output } }));
        engine->stop();
        engine->dispose();
        QCOMPARE(states, (std::vector<std::string> { "running", "stopped", "disposed" }));
    }

    // The capture stream reads the render side's buffer fill and latency for every packet and
    // hands the sum with its own latency (10 ms) to the echo canceller.
    void theEchoDelayReachesTheCanceller()
    {
        MockAudioPulseDaemon daemon;
        QString why;
        QVERIFY2(daemon.start(&why), qPrintable(why));
        FakeStreams device;
        device.renderPaddingFrames = 2400;
        device.renderLatencyMs = 30;
        PlaybackSource source;
        ReferenceRing ring;
        AudioDiagnostics diagnostics;
        FakeStreams::Render render(device, source);
        const auto backend = createPulseStreamBackend();
        const std::unique_ptr<CaptureStream> capture = backend->createCaptureStream(ring, render, diagnostics);
        const EndpointLookup microphone = backend->defaultEndpoint(DataFlow::capture);
        QCOMPARE(microphone.hr, hrOk);
        QCOMPARE(capture->open(*microphone.device), hrOk);
        QCOMPARE(capture->sampleRate(), 48000);
        auto seen = std::make_shared<DelayRecordingProcessor::Seen>();
        QCOMPARE(capture->start(std::make_unique<DelayRecordingProcessor>(seen), [](CaptureOutput &&) { }, [](HResult) { }), hrOk);
        const auto delays = [&seen] {
            const std::lock_guard lock(seen->mutex);
            return seen->delays;
        };
        QTRY_VERIFY_WITH_TIMEOUT(delays().size() >= 20, 10000);
        capture->stop();
        const std::vector<int> all = delays();
        // 2,400 frames at 24 kHz are 100 ms.
        QCOMPARE(std::count(all.begin(), all.end(), 140), std::ptrdiff_t(all.size()));
    }

    // The streams' threads, and the threads the sound library runs for them, take real-time
    // priority (just below the sound server's), as the Windows streams join "Pro Audio": beside a
    // build, ordinary threads wait long enough for the server to play silence, and the echo
    // canceller then loses the alignment of the played sound with its reference.
    void theStreamThreadsRunAtRealTimePriority()
    {
        bool allowed = false;
        std::thread([&allowed] {
            sched_param probe {};
            probe.sched_priority = 4;
            allowed = pthread_setschedparam(pthread_self(), SCHED_FIFO, &probe) == 0;
        }).join();
        if (!allowed) {
            QSKIP("real-time scheduling is not allowed here");
        }
        const auto realTimeThreads = [] {
            int count = 0;
            const QDir tasks(QStringLiteral("/proc/self/task"));
            for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
                if (!stat.open(QIODevice::ReadOnly)) {
                    continue;
                }
                const QByteArray line = stat.readAll();
                // After the name: the fields from the third on; the 40th is the real-time priority,
                // the 41st the policy.
                const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
                if (fields.size() > 38 && fields[38].toInt() == SCHED_FIFO && fields[37].toInt() == 4) {
                    ++count;
                }
            }
            return count;
        };
        QCOMPARE(realTimeThreads(), 0);
        Rig rig;
        QString why;
        QVERIFY2(rig.start(&why), qPrintable(why));
        channels::EncodableMap reply;
        EngineError error;
        QVERIFY2(rig.engine->start(reply, error), error.message.c_str());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.captured.empty(), 10000);
        QCOMPARE(realTimeThreads(), 4);
        rig.engine->stop();
        QCOMPARE(realTimeThreads(), 0);
    }

    // The system refuses a stream's thread (too many threads, no memory): the start fails as any
    // other start of a stream does, the program goes on, and the next start works.
    void aThreadThatCannotStartFailsTheStart_data()
    {
        QTest::addColumn<int>("refusedThread");
        QTest::newRow("render thread") << 1;
        QTest::newRow("capture thread") << 2;
    }
    void aThreadThatCannotStartFailsTheStart()
    {
        QFETCH(int, refusedThread);
        int threadsAsked = 0;
        Rig rig;
        QString why;
        QVERIFY2(rig.start(&why,
                     [&threadsAsked, refusedThread](std::function<void()> body) {
                         if (++threadsAsked == refusedThread) {
                             throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
                         }
                         return std::thread(std::move(body));
                     }),
            qPrintable(why));
        channels::EncodableMap reply;
        EngineError error;
        QVERIFY(!rig.engine->start(reply, error));
        QCOMPARE(threadsAsked, refusedThread);
        QCOMPARE(error.code, std::string("start_failed"));
        QCOMPARE(error.message, std::string("音频引擎启动失败：HRESULT 0x8007000E"));
        QVERIFY(!rig.engine->running());
        QVERIFY(rig.events.empty());
        // The failed start used up generation 1.
        QVERIFY2(rig.engine->start(reply, error), error.message.c_str());
        QCOMPARE(*reply["generation"].getIf<std::int64_t>(), std::int64_t(2));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.captured.empty(), 10000);
    }

    // The user picks another default speaker or microphone while the interview runs.
    void anotherDefaultDeviceEndsTheRun_data()
    {
        QTest::addColumn<QStringList>("change");
        QTest::addColumn<QString>("reason");
        QTest::newRow("speaker") << QStringList { "set-default-sink", "other_sink" } << "routeChanged:default_output_device_changed";
        QTest::newRow("microphone") << QStringList { "set-default-source", "other_sink.monitor" } << "routeChanged:default_input_device_changed";
    }
    void anotherDefaultDeviceEndsTheRun()
    {
        QFETCH(QStringList, change);
        QFETCH(QString, reason);
        Rig rig;
        QString why;
        QVERIFY2(rig.start(&why), qPrintable(why));
        channels::EncodableMap reply;
        EngineError error;
        QVERIFY2(rig.engine->start(reply, error), error.message.c_str());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.captured.empty(), 10000);
        QVERIFY(rig.daemon.pactl({ "load-module", "module-null-sink", "sink_name=other_sink" }));
        QVERIFY(rig.daemon.pactl(change));
        QTRY_COMPARE_WITH_TIMEOUT(
            rig.routeAndStatus(), (std::vector<std::string> { "status:running", reason.toStdString(), "status:needsRestart" }), 10000);
        // The application starts again, on the new default.
        QVERIFY2(rig.engine->start(reply, error), error.message.c_str());
        QCOMPARE(*reply["generation"].getIf<std::int64_t>(), std::int64_t(2));
    }

    void aVanishingDeviceEndsTheRunWithoutError()
    {
        Rig rig;
        QString why;
        QVERIFY2(rig.start(&why), qPrintable(why));
        QVERIFY(rig.daemon.pactl({ "load-module", "module-null-sink", "sink_name=usb_sink" }));
        QVERIFY(rig.daemon.pactl({ "set-default-sink", "usb_sink" }));
        QVERIFY(rig.daemon.pactl({ "set-default-source", "usb_sink.monitor" }));
        channels::EncodableMap reply;
        EngineError error;
        QVERIFY2(rig.engine->start(reply, error), error.message.c_str());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.captured.empty(), 10000);
        QVERIFY(rig.daemon.pactl({ "unload-module", "module-null-sink" }));
        QTRY_VERIFY_WITH_TIMEOUT(rig.has("status") && rig.routeAndStatus().back() == "status:needsRestart", 10000);
        const auto seen = rig.routeAndStatus();
        QVERIFY2(!rig.has("error"), seen.back().c_str());
        QCOMPARE(seen.size(), std::size_t(3));
        // Whichever cause came last names the change: the device's removal, the failing stream, or
        // the default that moved away with it.
        const std::vector<std::string> reasons { "routeChanged:audio_device_disconnected", "routeChanged:audio_device_invalidated",
            "routeChanged:default_output_device_changed", "routeChanged:default_input_device_changed" };
        QVERIFY2(std::find(reasons.begin(), reasons.end(), seen[1]) != reasons.end(), seen[1].c_str());
    }
};

VQ_TEST_GUILESS_MAIN(TestMockAudioPulse)
#include "tst_mock_audio_pulse.moc"
