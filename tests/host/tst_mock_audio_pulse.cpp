// The mock-interview engine on real PulseAudio streams, over a null sink of the test's own daemon:
// the interviewer's speech is played and comes back through the sink's monitor as the microphone,
// mixed with the user's speech played by the test; the captured frames must keep the user and lose
// the interviewer.
#include "mock_audio/audio_engine.h"
#include "mock_audio/engine_streams_linux.h"
#include "mock_audio_pulse_fixture.h"
#include "shell/qt_host_timer.h"
#include "shell/qt_task_runner.h"
#include "suite_main.h"

#include <pulse/simple.h>

#include <QTest>

#include <cmath>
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

// Plays 16 kHz mono speech into the default sink on a thread of its own, paced by the server.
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
    }
    void start()
    {
        m_thread = std::thread([this] {
            const pa_sample_spec sampleFormat { PA_SAMPLE_S16LE, 16000, 1 };
            int error = 0;
            pa_simple *stream = pa_simple_new(nullptr, "mock audio test", PA_STREAM_PLAYBACK, nullptr, "user", &sampleFormat, nullptr, nullptr, &error);
            if (!stream) {
                return;
            }
            pa_simple_write(stream, m_samples.data(), m_samples.size() * 2, &error);
            pa_simple_drain(stream, &error);
            pa_simple_free(stream);
            m_done = true;
        });
    }
    [[nodiscard]] bool done() const { return m_done; }

private:
    std::vector<std::int16_t> m_samples;
    std::thread m_thread;
    std::atomic<bool> m_done { false };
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

        bool start(QString *why)
        {
            if (!daemon.start(why)) {
                return false;
            }
            AudioEngineDependencies deps;
            deps.dispatcher = std::make_shared<TaskRunnerDispatcher>(std::make_shared<QtTaskRunner>(), [] { return std::make_unique<QtHostTimer>(); });
            deps.backend = createPulseStreamBackend();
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

        channels::EncodableMap reply;
        EngineError error;
        QVERIFY2(rig.engine->start(reply, error), error.message.c_str());
        const std::int64_t g = *reply["generation"].getIf<std::int64_t>();
        // Phase one: the interviewer alone. Phase two: the interviewer again while the user talks.
        rig.enqueueSpeech(g, "q1", firstPart);
        rig.enqueueSpeech(g, "q2", secondPart);
        QTRY_VERIFY_WITH_TIMEOUT(rig.has("playbackStarted", "q2"), 10000);
        const std::size_t phaseTwo = rig.captured.size();
        UserVoice voice(std::vector<std::int16_t>(user.begin(), user.begin() + 16000 * 2));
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
        // Measured here: 46-47 dB of echo return loss enhancement, correlation 0.54-0.61 with the user
        // and 0.05 with the interviewer. The bounds leave room for a loaded machine.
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

    void anotherDefaultSpeakerEndsTheRun()
    {
        Rig rig;
        QString why;
        QVERIFY2(rig.start(&why), qPrintable(why));
        channels::EncodableMap reply;
        EngineError error;
        QVERIFY2(rig.engine->start(reply, error), error.message.c_str());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.captured.empty(), 10000);
        QVERIFY(rig.daemon.pactl({ "load-module", "module-null-sink", "sink_name=other_sink" }));
        QVERIFY(rig.daemon.pactl({ "set-default-sink", "other_sink" }));
        QTRY_COMPARE_WITH_TIMEOUT(rig.routeAndStatus(),
            (std::vector<std::string> { "status:running", "routeChanged:default_output_device_changed", "status:needsRestart" }), 10000);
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
