// The desktop capture channels over a scripted audio system: the methods' replies, the order of
// the events, the sessions' reconnects and failures, and the emitter's bound.
#include "audio_capture/audio_capture_controller.h"
#include "audio_capture_fakes.h"
#include "suite_main.h"

#include <channels/event_channel.h>
#include <channels/in_process_messenger.h>
#include <channels/method_channel.h>

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <thread>

#include <cmath>

using namespace vq::host;
using namespace vq::host::test;
using namespace vq::channels;

namespace {

const CaptureFailure deniedFailure { CaptureFailure::Kind::AccessDenied, "HRESULT 0x80070005" };
const CaptureFailure noDeviceFailure { CaptureFailure::Kind::NoDevice, "HRESULT 0x80070490" };
const CaptureFailure otherFailure { CaptureFailure::Kind::Other, "HRESULT 0x88890008" };

struct CaptureChannelFixture {
    explicit CaptureChannelFixture(CaptureTiming timing = {}, bool listen = true)
        : controller(messenger.hostSide(), backend, emitter, timing)
    {
        emitter->setWakeup(taskRunnerEmitterWakeup(runner, emitter));
        if (listen) {
            EventChannel(messenger.appSide(), "com.tesvard.vasterquill/desktop_audio_capture/events").listen({}, [this](const StreamEvent &event) {
                if (const auto *success = std::get_if<MethodSuccess>(&event)) {
                    events.push_back(*success->value.getIf<EncodableMap>());
                }
            });
            runner->runUntilIdle();
        }
    }

    std::shared_ptr<ManualTaskRunner> runner = std::make_shared<ManualTaskRunner>();
    InProcessMessenger messenger { runner };
    FakeCaptureBackend backend;
    std::vector<std::string> logLines;
    std::shared_ptr<DesktopAudioEmitter> emitter
        = std::make_shared<DesktopAudioEmitter>([this](const std::string &line) { logLines.push_back(line); });
    AudioCaptureController controller;
    std::vector<EncodableMap> events;

    MethodReply call(const std::string &method, const EncodableValue &arguments = {})
    {
        std::optional<MethodReply> reply;
        MethodChannel(messenger.appSide(), "com.tesvard.vasterquill/desktop_audio_capture").invokeMethod(method, arguments, [&](const MethodReply &r) {
            reply = r;
        });
        runner->runUntilIdle();
        return reply.value_or(MethodReply(MethodNotImplemented {}));
    }

    // Delivers what the capture threads emitted so far; for QTRY_ conditions.
    bool pump()
    {
        runner->runUntilIdle();
        return true;
    }

    [[nodiscard]] std::vector<EncodableMap> ofType(const std::string &type, const std::string &source = {}) const
    {
        std::vector<EncodableMap> found;
        for (const auto &event : events) {
            if (text(event, "type") == type && (source.empty() || text(event, "source") == source)) {
                found.push_back(event);
            }
        }
        return found;
    }

    static std::string text(const EncodableMap &event, const std::string &key)
    {
        const auto it = event.find(key);
        const auto *value = it == event.end() ? nullptr : it->second.getIf<std::string>();
        return value ? *value : std::string("<absent>");
    }

    // "status:source:state:message" lines, in order; the controller's own statuses have no source.
    [[nodiscard]] QStringList statuses() const
    {
        QStringList lines;
        for (const auto &event : ofType("status")) {
            lines << QString::fromStdString(text(event, "source") + ":" + text(event, "state") + ":" + text(event, "message"));
        }
        return lines;
    }
};

EncodableValue sourcesArgument(std::initializer_list<const char *> names)
{
    EncodableList list;
    for (const char *name : names) {
        list.emplace_back(name);
    }
    return EncodableMap { { "sources", list } };
}

// The "sources" arguments the tables name.
EncodableValue argumentsNamed(const QString &name)
{
    if (name == "none") {
        return {};
    }
    if (name == "empty list") {
        return sourcesArgument({});
    }
    if (name == "nothing valid") {
        return sourcesArgument({ "camera", "System" });
    }
    if (name == "not a list") {
        return EncodableMap { { "sources", "system" } };
    }
    if (name == "not a map") {
        return EncodableList { "system" };
    }
    if (name == "system") {
        return sourcesArgument({ "system", "camera" });
    }
    if (name == "microphone") {
        return sourcesArgument({ "microphone" });
    }
    if (name == "microphone twice") {
        return sourcesArgument({ "microphone", "microphone" });
    }
    return {};
}

const MethodError *asError(const MethodReply &reply)
{
    return std::get_if<MethodError>(&reply);
}

bool isNullSuccess(const MethodReply &reply)
{
    const auto *success = std::get_if<MethodSuccess>(&reply);
    return success && success->value.isNull();
}

// 10 ms of a 48 kHz stereo float tone.
// The 16 kHz samples the frames hold.
std::size_t capturedSamples(const std::vector<EncodableMap> &frames)
{
    std::size_t samples = 0;
    for (const auto &frame : frames) {
        samples += frame.at("bytes").getIf<ByteArray>()->size() / 2;
    }
    return samples;
}

std::vector<float> stereoTone(int frames, double frequency, double amplitude, int offset)
{
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        const auto v = float(amplitude * std::sin(2 * M_PI * frequency * (offset + i) / 48000.0));
        samples.push_back(v);
        samples.push_back(v);
    }
    return samples;
}

std::int64_t integer(const EncodableMap &event, const std::string &key)
{
    return *event.at(key).getIf<std::int64_t>();
}

} // namespace

class TestAudioCaptureChannel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void permissions_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("present");
        QTest::newRow("microphone opens") << -1 << true << true;
        QTest::newRow("no microphone") << int(CaptureFailure::Kind::NoDevice) << false << false;
        QTest::newRow("access denied") << int(CaptureFailure::Kind::AccessDenied) << false << true;
        QTest::newRow("other failure") << int(CaptureFailure::Kind::Other) << false << true;
    }

    void permissions()
    {
        QFETCH(int, failure);
        QFETCH(bool, granted);
        QFETCH(bool, present);
        CaptureChannelFixture f;
        if (failure >= 0) {
            f.backend.setOpenFailure(false, CaptureFailure { CaptureFailure::Kind(failure), "HRESULT 0x80004005" });
        }
        const MethodReply answer = f.call("checkPermissions");
        const auto *reply = std::get_if<MethodSuccess>(&answer);
        QVERIFY(reply);
        const EncodableValue expected = EncodableMap { { "screen_capture_granted", true }, { "microphone_granted", granted },
            { "microphone_device_present", present } };
        QVERIFY(reply->value == expected);
        // The probe opens the microphone and lets it go without starting it.
        QCOMPARE(f.backend.opens(false), 1);
        QCOMPARE(f.backend.aliveStreams(), 0);
        QVERIFY(!f.backend.feed(false) || !f.backend.feed(false)->started);
        QCOMPARE(f.backend.opens(true), 0);
    }

    void requestPermissionsOpensTheMatchingSettingsPage_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<int>("probes");
        const QString both = "none";
        QTest::newRow("both, microphone opens") << both << -1 << QStringList {} << 2;
        QTest::newRow("both, no microphone") << both << int(CaptureFailure::Kind::NoDevice) << QStringList { "ms-settings:sound" } << 2;
        QTest::newRow("both, other failure") << both << int(CaptureFailure::Kind::Other) << QStringList { "ms-settings:sound" } << 2;
        QTest::newRow("microphone, denied") << QString("microphone") << int(CaptureFailure::Kind::AccessDenied)
                                            << QStringList { "ms-settings:privacy-microphone" } << 2;
        QTest::newRow("system only, denied") << QString("system") << int(CaptureFailure::Kind::AccessDenied) << QStringList {} << 1;
    }

    void requestPermissionsOpensTheMatchingSettingsPage()
    {
        QFETCH(QString, arguments);
        QFETCH(int, failure);
        QFETCH(QStringList, pages);
        QFETCH(int, probes);
        CaptureChannelFixture f;
        if (failure >= 0) {
            f.backend.setOpenFailure(false, CaptureFailure { CaptureFailure::Kind(failure), "HRESULT 0x80004005" });
        }
        const MethodReply reply = f.call("requestPermissions", argumentsNamed(arguments));
        QVERIFY(std::holds_alternative<MethodSuccess>(reply));
        QStringList opened;
        for (const auto &page : f.backend.pages) {
            opened << QString::fromStdString(page);
        }
        QCOMPARE(opened, pages);
        QCOMPARE(f.backend.opens(false), probes);
    }

    void sourcesArgumentChoosesTheSessions_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<bool>("system");
        QTest::addColumn<bool>("microphone");
        for (const char *name : { "none", "empty list", "nothing valid", "not a list", "not a map" }) {
            QTest::newRow(name) << QString(name) << true << true;
        }
        QTest::newRow("system") << QString("system") << true << false;
        QTest::newRow("microphone twice") << QString("microphone twice") << false << true;
    }

    void sourcesArgumentChoosesTheSessions()
    {
        QFETCH(QString, arguments);
        QFETCH(bool, system);
        QFETCH(bool, microphone);
        CaptureChannelFixture f;
        QVERIFY(isNullSuccess(f.call("start", argumentsNamed(arguments))));
        QCOMPARE(f.backend.opens(true), system ? 1 : 0);
        QCOMPARE(f.backend.opens(false), microphone ? 1 : 0);
        QVERIFY(isNullSuccess(f.call("stop")));
        QCOMPARE(f.backend.aliveStreams(), 0);
    }

    void startFailures_data()
    {
        QTest::addColumn<bool>("systemFails");
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("microphoneOpens");
        using K = CaptureFailure::Kind;
        QTest::newRow("system denied") << true << false << int(K::AccessDenied) << "系统拒绝了声音采集请求。" << 0;
        QTest::newRow("system not found") << true << false << int(K::NoDevice) << "未找到可用的声音输出设备，无法采集电脑系统声音。" << 0;
        QTest::newRow("system start fails") << true << true << int(K::Other) << "系统声音采集启动失败：HRESULT 0x88890008" << 0;
        QTest::newRow("microphone denied") << false << false << int(K::AccessDenied) << "未获得麦克风权限，请在系统设置中允许后重试。" << 1;
        QTest::newRow("microphone not found") << false << false << int(K::NoDevice) << "未检测到麦克风设备，请连接麦克风后重试。" << 1;
        QTest::newRow("microphone start fails") << false << true << int(K::Other) << "麦克风采集启动失败：HRESULT 0x88890008" << 1;
    }

    void startFailures()
    {
        QFETCH(bool, systemFails);
        QFETCH(bool, atStart);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(int, microphoneOpens);
        CaptureChannelFixture f;
        const CaptureFailure failure { CaptureFailure::Kind(kind), "HRESULT 0x88890008" };
        auto &device = systemFails ? f.backend.system : f.backend.microphone;
        (atStart ? device.startFailure : device.openFailure) = failure;

        const MethodReply reply = f.call("start");
        const MethodError *error = asError(reply);
        QVERIFY(error);
        QCOMPARE(error->code, std::string("desktop_audio_start_failed"));
        QCOMPARE(QString::fromStdString(error->message.value_or("")), message);
        QVERIFY(error->details.isNull());
        QCOMPARE(f.backend.opens(false), microphoneOpens);
        // Nothing of the failed start keeps running: the system session that had started is gone too.
        QCOMPARE(f.backend.aliveStreams(), 0);
        f.pump();
        QCOMPARE(f.statuses(), QStringList { "<absent>:stopped:" });
    }

    void microphoneOnlyStartsInOrderAndDeliversItsFrames()
    {
        CaptureChannelFixture f;
        f.backend.microphone.format = { 48000, 1, CaptureSampleType::Int16 };
        QVERIFY(isNullSuccess(f.call("start", sourcesArgument({ "microphone" }))));
        QCOMPARE(f.statuses(), (QStringList { "<absent>:stopped:", "microphone:recording:", "<absent>:recording:" }));
        std::vector<std::int16_t> samples(480, 16384);
        f.backend.feed(false)->pushSamples(samples, 1);
        QTRY_VERIFY_WITH_TIMEOUT(f.pump() && !f.ofType("audio_frame").empty(), 5000);
        const EncodableMap frame = f.ofType("audio_frame").front();
        QCOMPARE(CaptureChannelFixture::text(frame, "source"), std::string("microphone"));
        QCOMPARE(CaptureChannelFixture::text(frame, "format"), std::string("pcm_s16le_16k_mono"));
        QCOMPARE(integer(frame, "sequence"), std::int64_t(0));
        QVERIFY(std::abs(integer(frame, "timestamp_ms") - captureWallClockMs()) < 5000);
        const auto &bytes = *frame.at("bytes").getIf<ByteArray>();
        // 480 inputs at 48 kHz are 160 outputs.
        QCOMPARE(bytes.size(), std::size_t(2 * 160));
        // 0.5 × 32,767 truncated.
        QCOMPARE(std::int16_t(bytes[20] | (bytes[21] << 8)), std::int16_t(16383));
        // The level of the cut precedes its frame.
        QVERIFY(!f.ofType("level", "microphone").empty());
        QVERIFY(f.ofType("system").empty() && f.ofType("audio_frame", "system").empty());
        const EncodableMap level = f.ofType("level").front();
        QVERIFY(std::abs(*level.at("peak").getIf<double>() - 0.5) < 1e-6);
    }

    void startWhileCapturingEndsTheOldSessionsFirst()
    {
        CaptureChannelFixture f;
        QVERIFY(isNullSuccess(f.call("start", sourcesArgument({ "microphone" }))));
        // Less than a frame: only the stop sends it, as the old session's final frame.
        f.backend.feed(false)->pushSamples(stereoTone(96, 1000, 0.5, 0), 2);
        QTRY_VERIFY_WITH_TIMEOUT(f.backend.feed(false)->pendingPackets() == 0, 5000);
        QVERIFY(isNullSuccess(f.call("start", sourcesArgument({ "system" }))));
        f.pump();
        QCOMPARE(f.statuses(),
            (QStringList {
                "<absent>:stopped:", "microphone:recording:", "<absent>:recording:", "<absent>:stopped:", "<absent>:recording:" }));
        std::vector<std::string> order;
        for (const auto &event : f.events) {
            order.push_back(CaptureChannelFixture::text(event, "type") + "/" + CaptureChannelFixture::text(event, "state"));
        }
        const auto frame = std::find(order.begin(), order.end(), "audio_frame/<absent>");
        const auto secondStop = std::find(order.begin() + 3, order.end(), "status/stopped");
        QVERIFY(frame != order.end());
        QVERIFY(frame < secondStop);
        QCOMPARE(f.ofType("audio_frame", "microphone").size(), std::size_t(1));
        // 96 frames at 48 kHz: 32 outputs.
        QCOMPARE(f.ofType("audio_frame").front().at("bytes").getIf<ByteArray>()->size(), std::size_t(2 * 32));
    }

    void stopTwiceAndUnknownMethods()
    {
        CaptureChannelFixture f;
        QVERIFY(isNullSuccess(f.call("stop")));
        QVERIFY(isNullSuccess(f.call("stop", EncodableMap { { "sources", EncodableList {} } })));
        QCOMPARE(f.statuses(), (QStringList { "<absent>:stopped:", "<absent>:stopped:" }));
        QVERIFY(std::holds_alternative<MethodNotImplemented>(f.call("pause")));
        QVERIFY(std::holds_alternative<MethodNotImplemented>(f.call("Start")));
        QCOMPARE(f.backend.opens(true) + f.backend.opens(false), 0);
    }

    void withoutAListenerEventsAreDroppedAtDelivery()
    {
        CaptureChannelFixture f({}, false);
        QVERIFY(isNullSuccess(f.call("start")));
        QCOMPARE(f.emitter->queuedCount(), std::size_t(0));
        QVERIFY(isNullSuccess(f.call("stop")));
        QCOMPARE(f.emitter->queuedCount(), std::size_t(0));
        // A listener that comes later sees only what is emitted after it listened.
        EventChannel(f.messenger.appSide(), "com.tesvard.vasterquill/desktop_audio_capture/events").listen({}, [&](const StreamEvent &event) {
            f.events.push_back(*std::get<MethodSuccess>(event).value.getIf<EncodableMap>());
        });
        f.pump();
        QVERIFY(isNullSuccess(f.call("stop")));
        QCOMPARE(f.statuses(), QStringList { "<absent>:stopped:" });
    }

    void quietSystemIsFilledWithSilence()
    {
        CaptureChannelFixture f;
        QVERIFY(isNullSuccess(f.call("start", sourcesArgument({ "system" }))));
        QTRY_VERIFY_WITH_TIMEOUT(f.pump() && f.ofType("audio_frame").size() >= 5, 5000);
        std::size_t samples = 0;
        for (const auto &frame : f.ofType("audio_frame")) {
            const auto &bytes = *frame.at("bytes").getIf<ByteArray>();
            QVERIFY(bytes.size() >= 2 * 320);
            QVERIFY(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }));
            samples += bytes.size() / 2;
        }
        const auto frames = f.ofType("audio_frame");
        const std::int64_t spanMs = integer(frames.back(), "timestamp_ms") - integer(frames.front(), "timestamp_ms");
        // About 16 samples per millisecond (the first frame's time is not counted in the span).
        const std::size_t afterFirst = samples - frames.front().at("bytes").getIf<ByteArray>()->size() / 2;
        QVERIFY2(std::abs(double(afterFirst) - 16.0 * double(spanMs)) <= 16.0 * 30, qPrintable(QString::number(afterFirst)));
        for (const auto &level : f.ofType("level")) {
            QCOMPARE(*level.at("rms").getIf<double>(), 0.0);
            QCOMPARE(*level.at("peak").getIf<double>(), 0.0);
        }
    }

    // A system device that hands over its silence as packets (a PulseAudio monitor) is late, not
    // quiet, when its packets pause: what it delivers afterwards is the sound of that time, and no
    // silence goes in between.
    void systemDeviceThatDeliversItsSilenceIsNeverFilled()
    {
        const auto trace = std::make_shared<CaptureTrace>();
        CaptureTiming timing;
        timing.pauses = TracedCapturePauses::maker(trace);
        CaptureChannelFixture f(timing);
        f.backend.system.deliversItsSilence = true;
        QVERIFY(isNullSuccess(f.call("start", sourcesArgument({ "system" }))));
        const auto feed = f.backend.feed(true);
        feed->pushSamples(stereoTone(480, 1000, 0.5, 0), 2);
        QTRY_VERIFY_WITH_TIMEOUT(f.pump() && !f.ofType("audio_frame").empty(), 5000);
        // 200 polls without a packet, each at least a millisecond long: longer than the 100 ms
        // after which a device that delivers nothing is filled.
        const auto polls = [&trace] {
            const auto lines = trace->lines();
            return std::count(lines.begin(), lines.end(), "system pause 5");
        };
        const auto before = polls();
        QTRY_VERIFY_WITH_TIMEOUT(polls() >= before + 200, 10000);
        feed->pushSamples(stereoTone(480, 1000, 0.5, 480), 2);
        std::size_t samples = 0;
        QTRY_VERIFY_WITH_TIMEOUT(f.pump() && (samples = capturedSamples(f.ofType("audio_frame"))) >= 320, 5000);
        // The two packets alone: 480 frames at 48 kHz are 160 samples each.
        QCOMPARE(samples, std::size_t(320));
        for (const auto &level : f.ofType("level")) {
            QVERIFY(*level.at("peak").getIf<double>() > 0.0);
        }
    }

    void deviceChangesReconnect_data()
    {
        QTest::addColumn<bool>("system");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("restarting");
        QTest::addColumn<QString>("recording");
        // 0: the default device changed; 1: polls say the device is lost; 2: the device still
        // announces packets but they cannot be read.
        QTest::newRow("system, default changed") << true << 0 << "声音输出设备变化，正在重新连接。"
                                                 << "系统声音已重新连接。";
        QTest::newRow("system, lost") << true << 1 << "声音输出设备变化，正在重新连接。"
                                      << "系统声音已重新连接。";
        QTest::newRow("microphone, default changed") << false << 0 << "麦克风设备变化，正在重新连接。"
                                                     << "麦克风已重新连接。";
        QTest::newRow("microphone, unreadable") << false << 2 << "麦克风设备变化，正在重新连接。"
                                                << "麦克风已重新连接。";
    }

    void deviceChangesReconnect()
    {
        QFETCH(bool, system);
        QFETCH(int, how);
        QFETCH(QString, restarting);
        QFETCH(QString, recording);
        CaptureChannelFixture f({ std::chrono::milliseconds(5), std::chrono::milliseconds(20), 3 });
        const std::string source = system ? "system" : "microphone";
        QVERIFY(isNullSuccess(f.call("start", sourcesArgument({ source.c_str() }))));
        const auto first = f.backend.feed(system);
        for (int i = 0; i < 3; ++i) {
            first->pushSamples(stereoTone(480, 1000, 0.5, 480 * i), 2);
        }
        QTRY_VERIFY_WITH_TIMEOUT(f.pump() && !f.ofType("audio_frame", source).empty(), 5000);
        if (how == 0) {
            (system ? f.backend.generations().render : f.backend.generations().capture).fetch_add(1);
        } else {
            first->setLost(how == 2);
        }
        QTRY_VERIFY_WITH_TIMEOUT(f.backend.feed(system) != first && f.backend.feed(system)->started, 5000);
        QVERIFY(!first->alive);
        const std::size_t framesBefore = f.pump() ? f.ofType("audio_frame", source).size() : 0;
        f.backend.feed(system)->pushSamples(stereoTone(480, 1000, 0.5, 0), 2);
        QTRY_VERIFY_WITH_TIMEOUT(f.pump() && f.ofType("audio_frame", source).size() > framesBefore, 5000);
        const QString prefix = QString::fromStdString(source) + ":";
        QVERIFY(f.statuses().contains(prefix + "restarting:" + restarting));
        QVERIFY(f.statuses().contains(prefix + "recording:" + recording));
        QVERIFY(f.ofType("error").empty());
        // The sequence runs on across the reconnect.
        std::int64_t expected = 0;
        for (const auto &frame : f.ofType("audio_frame", source)) {
            QCOMPARE(integer(frame, "sequence"), expected++);
        }
    }

    void deviceThatDoesNotComeBackEndsWithTheReconnectError_data()
    {
        QTest::addColumn<bool>("system");
        QTest::addColumn<bool>("onRead");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("system") << true << false << "desktop_audio_stream_stopped"
                                << "声音输出设备变化后重新连接失败。";
        QTest::newRow("microphone") << false << false << "microphone_reconnect_failed"
                                    << "麦克风设备变化后重新连接失败。";
        QTest::newRow("microphone, unreadable") << false << true << "microphone_reconnect_failed"
                                                << "麦克风设备变化后重新连接失败。";
    }

    void deviceThatDoesNotComeBackEndsWithTheReconnectError()
    {
        QFETCH(bool, system);
        QFETCH(bool, onRead);
        QFETCH(QString, code);
        QFETCH(QString, message);
        CaptureChannelFixture f({ std::chrono::milliseconds(5), std::chrono::milliseconds(10), 3 });
        QVERIFY(isNullSuccess(f.call("start")));
        f.backend.setOpenFailure(system, noDeviceFailure);
        f.backend.feed(system)->setLost(onRead);
        const std::string source = system ? "system" : "microphone";
        QTRY_VERIFY_WITH_TIMEOUT(f.pump() && !f.ofType("error").empty(), 5000);
        const EncodableMap error = f.ofType("error").front();
        QCOMPARE(CaptureChannelFixture::text(error, "source"), source);
        QCOMPARE(QString::fromStdString(CaptureChannelFixture::text(error, "code")), code);
        QCOMPARE(QString::fromStdString(CaptureChannelFixture::text(error, "message")), message);
        // Three attempts after the first open.
        QCOMPARE(f.backend.opens(system), 4);
        // The other session runs on.
        const auto other = f.backend.feed(!system);
        const std::size_t before = f.ofType("audio_frame", system ? "microphone" : "system").size();
        other->pushSamples(stereoTone(960, 1000, 0.5, 0), 2);
        QTRY_VERIFY_WITH_TIMEOUT(f.pump() && f.ofType("audio_frame", system ? "microphone" : "system").size() > before, 5000);
        // The ended session is cleared by the next stop, without a second error.
        QVERIFY(isNullSuccess(f.call("stop")));
        QCOMPARE(f.ofType("error").size(), std::size_t(1));
        QCOMPARE(f.backend.aliveStreams(), 0);
    }

    // With the program's own timings: a running stream is polled every 5 ms, and a lost device is
    // reopened up to 8 times, each attempt after a pause of 350 ms, before the session gives up.
    void lostDeviceIsTriedEightTimes350MsApart_data()
    {
        QTest::addColumn<bool>("system");
        QTest::newRow("system") << true;
        QTest::newRow("microphone") << false;
    }

    void lostDeviceIsTriedEightTimes350MsApart()
    {
        QFETCH(bool, system);
        const auto trace = std::make_shared<CaptureTrace>();
        CaptureTiming timing;
        timing.pauses = TracedCapturePauses::maker(trace);
        CaptureChannelFixture f(timing);
        f.backend.trace = trace;
        const std::string source = system ? "system" : "microphone";
        QVERIFY(isNullSuccess(f.call("start", sourcesArgument({ source.c_str() }))));
        const std::string poll = source + " pause 5";
        const auto polls = [&trace, &poll] {
            const auto lines = trace->lines();
            return std::count(lines.begin(), lines.end(), poll);
        };
        QTRY_VERIFY_WITH_TIMEOUT(polls() >= 3, 5000);
        f.backend.setOpenFailure(system, noDeviceFailure);
        f.backend.feed(system)->setLost();
        QTRY_VERIFY_WITH_TIMEOUT(f.pump() && !f.ofType("error").empty(), 5000);

        // Every pause of the running stream was a poll's; then the reconnect's.
        QStringList besidesPolls;
        for (const std::string &line : trace->lines()) {
            if (line != poll) {
                besidesPolls << QString::fromStdString(line);
            }
        }
        const QString open = QString::fromStdString("open " + source);
        QStringList expected { open };
        for (int attempt = 0; attempt < 8; ++attempt) {
            expected << QString::fromStdString(source + " pause 350") << open;
        }
        QCOMPARE(besidesPolls, expected);
        QCOMPARE(f.ofType("error").size(), std::size_t(1));
    }

    void stopWhileReconnectingEndsQuietly()
    {
        CaptureChannelFixture f({ std::chrono::milliseconds(5), std::chrono::milliseconds(60000), 8 });
        QVERIFY(isNullSuccess(f.call("start", sourcesArgument({ "microphone" }))));
        f.backend.feed(false)->setLost();
        QTRY_VERIFY_WITH_TIMEOUT(f.pump() && f.statuses().size() == 4, 5000);
        // The pause before the next attempt is a minute; stop must not wait for it.
        QElapsedTimer timer;
        timer.start();
        QVERIFY(isNullSuccess(f.call("stop")));
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(f.statuses().back(), QString("<absent>:stopped:"));
        QVERIFY(f.ofType("error").empty());
        QCOMPARE(f.backend.opens(false), 1);
    }

    void streamFailureEndsTheSessionWithItsCode()
    {
        CaptureChannelFixture f;
        QVERIFY(isNullSuccess(f.call("start")));
        f.backend.feed(true)->setPollFailure(otherFailure);
        QTRY_VERIFY_WITH_TIMEOUT(f.pump() && !f.ofType("error").empty(), 5000);
        const EncodableMap error = f.ofType("error").front();
        QCOMPARE(CaptureChannelFixture::text(error, "source"), std::string("system"));
        QCOMPARE(CaptureChannelFixture::text(error, "code"), std::string("desktop_audio_stream_stopped"));
        QCOMPARE(CaptureChannelFixture::text(error, "message"), std::string("系统声音采集中断：HRESULT 0x88890008"));
        QCOMPARE(f.backend.opens(true), 1);
    }

    void emitterDropsTheOldestFramesWhenNotDrained()
    {
        std::vector<std::string> log;
        auto emitter = std::make_shared<DesktopAudioEmitter>([&](const std::string &line) { log.push_back(line); }, 100);
        auto runner = std::make_shared<ManualTaskRunner>();
        emitter->setWakeup(taskRunnerEmitterWakeup(runner, emitter));
        InProcessMessenger messenger(runner);
        std::vector<EncodableMap> received;
        EventChannel channel(messenger.hostSide(), "events");
        channel.setStreamHandler({ [&](const EncodableValue &, EventSink sink) -> std::optional<MethodError> {
                                      emitter->setSink(sink);
                                      return std::nullopt;
                                  },
            {} });
        EventChannel(messenger.appSide(), "events").listen({}, [&](const StreamEvent &e) {
            received.push_back(*std::get<MethodSuccess>(e).value.getIf<EncodableMap>());
        });
        runner->runUntilIdle();

        // A capture thread emits ten seconds' worth while the main thread takes nothing.
        std::thread capture([&] {
            emitter->emitEvent(EncodableMap { { "type", "status" }, { "state", "stopped" }, { "message", "" } });
            for (std::int64_t i = 0; i < 1000; ++i) {
                emitter->emitEvent(EncodableMap { { "type", "audio_frame" }, { "sequence", i }, { "bytes", ByteArray(320) } });
                if (i % 10 == 0) {
                    emitter->emitEvent(EncodableMap { { "type", "level" }, { "timestamp_ms", i } });
                }
            }
            emitter->emitEvent(EncodableMap { { "type", "error" }, { "code", "x" } });
        });
        capture.join();
        QCOMPARE(emitter->queuedCount(), std::size_t(102));
        QCOMPARE(emitter->droppedAudioEvents(), std::uint64_t(1000));
        // One wake-up for the whole burst.
        QCOMPARE(runner->pendingCount(), std::size_t(1));
        runner->runUntilIdle();

        QCOMPARE(received.size(), std::size_t(102));
        QCOMPARE(CaptureChannelFixture::text(received.front(), "type"), std::string("status"));
        QCOMPARE(CaptureChannelFixture::text(received.back(), "type"), std::string("error"));
        // The newest frames, still in order.
        std::vector<std::int64_t> sequences;
        for (const auto &event : received) {
            if (CaptureChannelFixture::text(event, "type") == "audio_frame") {
                sequences.push_back(integer(event, "sequence"));
            }
        }
        QCOMPARE(sequences.size(), std::size_t(91));
        QCOMPARE(sequences.front(), std::int64_t(909));
        QCOMPARE(sequences.back(), std::int64_t(999));
        QVERIFY(std::is_sorted(sequences.begin(), sequences.end()));
        QCOMPARE(log.size(), std::size_t(1));
        QVERIFY2(log.front().find("909 audio frames and 91 levels") != std::string::npos, log.front().c_str());
        // Drained again: no further log line.
        emitter->emitEvent(EncodableMap { { "type", "audio_frame" }, { "sequence", 1000 } });
        runner->runUntilIdle();
        QCOMPARE(log.size(), std::size_t(1));
        emitter->setSink(std::nullopt);
    }

    void emitterWithoutAWayToTheMainThreadDropsItsEvents()
    {
        std::vector<std::string> log;
        DesktopAudioEmitter emitter([&](const std::string &line) { log.push_back(line); });
        emitter.setWakeup([] { return false; });
        for (int i = 0; i < 5; ++i) {
            emitter.emitEvent(EncodableMap { { "type", "audio_frame" } });
        }
        QCOMPARE(emitter.queuedCount(), std::size_t(0));
        QCOMPARE(emitter.droppedAudioEvents(), std::uint64_t(5));
        QCOMPARE(log.size(), std::size_t(1));
    }
};

VQ_TEST_GUILESS_MAIN(TestAudioCaptureChannel)
#include "tst_audio_capture_channel.moc"
