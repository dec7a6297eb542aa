#include "channel_test_support.h"
#include "fake_clock.h"
#include "scripted_capture_host.h"
#include "suite_main.h"

#include "platform/channel_values.h"
#include "platform/desktop_audio_capture_client.h"
#include "platform/platform_exception.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::channels;
using test::ScriptedCaptureHost;

namespace {

struct Value {
    EncodableValue value;
};
struct Expected {
    std::optional<DesktopAudioCaptureEvent> event;
};
struct Reply {
    MethodReply reply;
};

const QDateTime parseTime(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC);
const qint64 hostMs = 1767258000000; // 2026-01-01 09:00 UTC

QString sourceText(const std::optional<DesktopAudioCaptureSource> &source)
{
    return source ? desktopAudioCaptureSourceName(*source) : QStringLiteral("none");
}

QString describe(const std::optional<DesktopAudioCaptureEvent> &event)
{
    if (!event) {
        return QStringLiteral("nothing");
    }
    if (const auto *f = std::get_if<DesktopAudioFrameEvent>(&*event)) {
        return QStringLiteral("frame(%1, seq %2, %3 bytes, %4)")
            .arg(sourceText(f->source))
            .arg(f->sequence)
            .arg(f->bytes.size())
            .arg(f->timestamp.toMSecsSinceEpoch());
    }
    if (const auto *l = std::get_if<DesktopAudioLevelEvent>(&*event)) {
        return QStringLiteral("level(%1, %2, %3)").arg(sourceText(l->source)).arg(l->rms).arg(l->peak);
    }
    if (const auto *s = std::get_if<DesktopAudioStatusEvent>(&*event)) {
        return QStringLiteral("status(%1, '%2', '%3')").arg(sourceText(s->source), s->state, s->message);
    }
    const auto &e = std::get<DesktopAudioCaptureErrorEvent>(*event);
    return QStringLiteral("error(%1, '%2', '%3')").arg(sourceText(e.source), e.code, e.message);
}

EncodableMap frameMap()
{
    return EncodableMap { { "type", "audio_frame" }, { "source", "system" }, { "format", "pcm_s16le_16k_mono" },
        { "sequence", std::int64_t(7) }, { "timestamp_ms", std::int64_t(hostMs) }, { "bytes", ByteArray { 1, 2, 3, 4 } } };
}

EncodableMap with(EncodableMap map, const std::string &key, EncodableValue value)
{
    map.insert_or_assign(key, std::move(value));
    return map;
}

EncodableMap without(EncodableMap map, const std::string &key)
{
    map.erase(key);
    return map;
}

DesktopAudioFrameEvent frameEvent(qint64 sequence = 7, QDateTime at = QDateTime::fromMSecsSinceEpoch(hostMs, Qt::LocalTime))
{
    return DesktopAudioFrameEvent { DesktopAudioCaptureSource::system, sequence, QByteArray("\x01\x02\x03\x04", 4), std::move(at) };
}

EncodableMap levelMap()
{
    return EncodableMap { { "type", "level" }, { "source", "microphone" }, { "rms", 0.125 }, { "peak", 0.5 }, { "timestamp_ms", std::int64_t(hostMs) } };
}

DesktopAudioLevelEvent levelEvent(double rms = 0.125, double peak = 0.5)
{
    return DesktopAudioLevelEvent { DesktopAudioCaptureSource::microphone, rms, peak };
}

} // namespace

Q_DECLARE_METATYPE(Value)
Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(Reply)

class TestDesktopAudioCaptureClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesHostEvents_data()
    {
        using S = DesktopAudioCaptureSource;
        QTest::addColumn<Value>("input");
        QTest::addColumn<Expected>("expected");

        QTest::newRow("a list") << Value { EncodableList { "audio_frame" } } << Expected {};
        QTest::newRow("a text") << Value { "audio_frame" } << Expected {};
        QTest::newRow("null") << Value {} << Expected {};
        QTest::newRow("unknown type") << Value { with(frameMap(), "type", "volume") } << Expected {};
        QTest::newRow("type missing") << Value { without(frameMap(), "type") } << Expected {};
        QTest::newRow("type not text") << Value { with(frameMap(), "type", 1) } << Expected {};

        QTest::newRow("frame") << Value { frameMap() } << Expected { frameEvent() };
        QTest::newRow("frame of the microphone")
            << Value { with(frameMap(), "source", "microphone") }
            << Expected { DesktopAudioFrameEvent { S::microphone, 7, QByteArray("\x01\x02\x03\x04", 4), QDateTime::fromMSecsSinceEpoch(hostMs) } };
        QTest::newRow("frame of an unknown source") << Value { with(frameMap(), "source", "speaker") } << Expected {};
        QTest::newRow("frame of a source in capitals") << Value { with(frameMap(), "source", "System") } << Expected {};
        QTest::newRow("frame without source") << Value { without(frameMap(), "source") } << Expected {};
        QTest::newRow("frame bytes as a list of numbers")
            << Value { with(frameMap(), "bytes", EncodableList { 1, 2, 3, 4 }) } << Expected {};
        QTest::newRow("frame bytes as text") << Value { with(frameMap(), "bytes", "AQIDBA==") } << Expected {};
        QTest::newRow("frame without bytes") << Value { without(frameMap(), "bytes") } << Expected {};
        QTest::newRow("frame sequence as digits") << Value { with(frameMap(), "sequence", "42") } << Expected { frameEvent(42) };
        QTest::newRow("frame sequence as other text") << Value { with(frameMap(), "sequence", "4x") } << Expected { frameEvent(0) };
        QTest::newRow("frame sequence as a double") << Value { with(frameMap(), "sequence", 5.0) } << Expected { frameEvent(0) };
        QTest::newRow("frame sequence beyond 32 bits")
            << Value { with(frameMap(), "sequence", std::int64_t(1) << 40) } << Expected { frameEvent(qint64(1) << 40) };
        QTest::newRow("frame without sequence") << Value { without(frameMap(), "sequence") } << Expected { frameEvent(0) };
        QTest::newRow("frame without time") << Value { without(frameMap(), "timestamp_ms") } << Expected { frameEvent(7, parseTime) };
        QTest::newRow("frame at time 0") << Value { with(frameMap(), "timestamp_ms", 0) } << Expected { frameEvent(7, parseTime) };
        QTest::newRow("frame at a negative time") << Value { with(frameMap(), "timestamp_ms", -5) } << Expected { frameEvent(7, parseTime) };
        QTest::newRow("frame time as digits")
            << Value { with(frameMap(), "timestamp_ms", "1767258000000") } << Expected { frameEvent() };

        QTest::newRow("level") << Value { levelMap() } << Expected { levelEvent() };
        QTest::newRow("level rms as text") << Value { with(levelMap(), "rms", "0.25") } << Expected { levelEvent(0.25) };
        QTest::newRow("level rms as other text") << Value { with(levelMap(), "rms", "loud") } << Expected { levelEvent(0.0) };
        QTest::newRow("level without rms") << Value { without(levelMap(), "rms") } << Expected { levelEvent(0.0) };
        QTest::newRow("level peak as an integer") << Value { with(levelMap(), "peak", 1) } << Expected { levelEvent(0.125, 1.0) };
        QTest::newRow("level peak as a boolean") << Value { with(levelMap(), "peak", true) } << Expected { levelEvent(0.125, 0.0) };
        QTest::newRow("level without source") << Value { without(levelMap(), "source") } << Expected {};
        QTest::newRow("level of an unknown source") << Value { with(levelMap(), "source", 2) } << Expected {};

        QTest::newRow("status") << Value { EncodableMap { { "type", "status" }, { "source", "microphone" }, { "state", "restarting" },
                                       { "message", "麦克风已断开，正在重新连接…" } } }
                                << Expected { DesktopAudioStatusEvent { S::microphone, "restarting", QStringLiteral("麦克风已断开，正在重新连接…") } };
        QTest::newRow("status of the whole capture, empty")
            << Value { EncodableMap { { "type", "status" } } } << Expected { DesktopAudioStatusEvent { std::nullopt, "", "" } };
        QTest::newRow("status of an unknown source")
            << Value { EncodableMap { { "type", "status" }, { "source", "speaker" }, { "state", "recording" }, { "message", {} } } }
            << Expected { DesktopAudioStatusEvent { std::nullopt, "recording", "" } };
        QTest::newRow("status state as a number")
            << Value { EncodableMap { { "type", "status" }, { "state", 3 } } } << Expected { DesktopAudioStatusEvent { std::nullopt, "3", "" } };

        QTest::newRow("error") << Value { EncodableMap { { "type", "error" }, { "source", "system" }, { "code", "desktop_audio_stream_stopped" },
                                      { "message", "系统声音采集已停止。" } } }
                               << Expected { DesktopAudioCaptureErrorEvent { "desktop_audio_stream_stopped", QStringLiteral("系统声音采集已停止。"),
                                      S::system } };
        QTest::newRow("error without code or message")
            << Value { EncodableMap { { "type", "error" } } }
            << Expected { DesktopAudioCaptureErrorEvent { "desktop_audio_capture_failed", "Desktop audio failed", std::nullopt } };
        QTest::newRow("error with null code")
            << Value { EncodableMap { { "type", "error" }, { "code", {} }, { "message", "" } } }
            << Expected { DesktopAudioCaptureErrorEvent { "desktop_audio_capture_failed", "", std::nullopt } };
    }

    void parsesHostEvents()
    {
        QFETCH(Value, input);
        QFETCH(Expected, expected);
        const std::optional<DesktopAudioCaptureEvent> parsed = parseDesktopAudioCaptureEvent(toVariant(input.value), parseTime);
        QCOMPARE(describe(parsed), describe(expected.event));
        QVERIFY(parsed == expected.event);
    }

    void methodsSendTheirNamesAndSources()
    {
        test::LoopMessenger m;
        test::FakeClock clock;
        ScriptedCaptureHost host(m.host());
        host.grant(true, true);
        MethodChannelDesktopAudioCaptureClient client(m.app(), clock);
        using S = DesktopAudioCaptureSource;

        test::completed(client.checkPermissions());
        QVERIFY(std::holds_alternative<std::monostate>(host.calls.back().arguments));
        test::completed(client.requestPermissions({ S::microphone }));
        QCOMPARE(host.sourcesOf("requestPermissions"), std::vector<std::string> { "microphone" });
        test::completed(client.requestPermissions());
        QCOMPARE(host.sourcesOf("requestPermissions"), (std::vector<std::string> { "system", "microphone" }));
        test::completed(client.start());
        QCOMPARE(host.sourcesOf("start"), (std::vector<std::string> { "system", "microphone" }));
        test::completed(client.start({ S::microphone, S::system, S::microphone }));
        QCOMPARE(host.sourcesOf("start"), (std::vector<std::string> { "microphone", "system" }));
        test::completed(client.stop());
        QVERIFY(std::holds_alternative<std::monostate>(host.calls.back().arguments));
        QCOMPARE(host.methods(),
            (std::vector<std::string> { "checkPermissions", "requestPermissions", "requestPermissions", "start", "start", "stop" }));
    }

    void readsThePermissionReply_data()
    {
        QTest::addColumn<Reply>("hostReply");
        QTest::addColumn<bool>("screen");
        QTest::addColumn<bool>("microphone");
        QTest::addColumn<bool>("present");
        const auto reply = [](EncodableMap map) { return Reply { MethodSuccess { std::move(map) } }; };
        QTest::newRow("all granted") << reply({ { "screen_capture_granted", true }, { "microphone_granted", true },
            { "microphone_device_present", true } }) << true << true << true;
        QTest::newRow("no device") << reply({ { "screen_capture_granted", true }, { "microphone_granted", false },
            { "microphone_device_present", false } }) << true << false << false;
        QTest::newRow("presence absent") << reply({ { "microphone_granted", false } }) << false << false << true;
        QTest::newRow("presence as text false") << reply({ { "microphone_device_present", "false" } }) << false << false << true;
        QTest::newRow("grants as text true") << reply({ { "screen_capture_granted", "true" }, { "microphone_granted", "true" } }) << false
                                             << false << true;
        QTest::newRow("grants as 1") << reply({ { "screen_capture_granted", 1 }, { "microphone_granted", 1 } }) << false << false << true;
        QTest::newRow("null reply") << Reply { MethodSuccess {} } << false << false << true;
        QTest::newRow("a list reply") << Reply { MethodSuccess { EncodableList { true, true, false } } } << false << false << true;
    }

    void readsThePermissionReply()
    {
        QFETCH(Reply, hostReply);
        QFETCH(bool, screen);
        QFETCH(bool, microphone);
        QFETCH(bool, present);
        test::LoopMessenger m;
        test::FakeClock clock;
        ScriptedCaptureHost host(m.host());
        host.replies["checkPermissions"] = hostReply.reply;
        host.replies["requestPermissions"] = hostReply.reply;
        MethodChannelDesktopAudioCaptureClient client(m.app(), clock);
        const DesktopAudioCapturePermissionStatus expected { screen, microphone, present };
        QCOMPARE(test::completed(client.checkPermissions()), expected);
        QCOMPARE(test::completed(client.requestPermissions()), expected);
    }

    void hostFailuresPassThroughUntranslated()
    {
        test::LoopMessenger m;
        test::FakeClock clock;
        ScriptedCaptureHost host(m.host());
        host.replies["start"] = MethodError { "desktop_audio_start_failed", std::string("无法打开系统声音采集。"), {} };
        host.replies["checkPermissions"] = MethodNotImplemented {};
        MethodChannelDesktopAudioCaptureClient client(m.app(), clock);
        try {
            test::completed(client.start());
            QFAIL("start did not fail");
        } catch (const PlatformException &e) {
            QCOMPARE(e.code(), QStringLiteral("desktop_audio_start_failed"));
            QCOMPARE(e.message(), QStringLiteral("无法打开系统声音采集。"));
        }
        QVERIFY_THROWS_EXCEPTION(MissingPluginException, test::completed(client.checkPermissions()));

        test::LoopMessenger bare;
        MethodChannelDesktopAudioCaptureClient unserved(bare.app(), clock);
        QVERIFY_THROWS_EXCEPTION(MissingPluginException, test::completed(unserved.stop()));
    }

    // Both readers see every event; the host sees one listen, and one cancel when the last goes.
    void listenersShareOneSubscription()
    {
        test::LoopMessenger m;
        test::FakeClock clock;
        ScriptedCaptureHost host(m.host());
        MethodChannelDesktopAudioCaptureClient client(m.app(), clock);

        auto first = client.subscribe();
        auto second = client.subscribe();
        QSignalSpy firstEvents(first.get(), &DesktopAudioCaptureSubscription::eventReceived);
        QSignalSpy secondEvents(second.get(), &DesktopAudioCaptureSubscription::eventReceived);
        QTRY_VERIFY(host.listening());
        QCOMPARE(host.listens, 1);

        QVERIFY(host.send(EncodableMap { { "type", "volume" } }));
        QVERIFY(host.send(ScriptedCaptureHost::level("system", 0.1, 0.2)));
        QTRY_COMPARE(secondEvents.size(), 1);
        QCOMPARE(firstEvents.size(), 1);
        QCOMPARE(firstEvents.at(0).at(0).value<DesktopAudioCaptureEvent>(),
            DesktopAudioCaptureEvent(DesktopAudioLevelEvent { DesktopAudioCaptureSource::system, 0.1, 0.2 }));

        test::completed(first->cancel());
        QVERIFY(!first->isActive());
        QVERIFY(host.send(ScriptedCaptureHost::level("microphone", 0.1, 0.2)));
        QTRY_COMPARE(secondEvents.size(), 2);
        QCOMPARE(firstEvents.size(), 1);
        QCOMPARE(host.cancels, 0);

        second.reset(); // destroying the last listener cancels too
        QTRY_COMPARE(host.cancels, 1);
        QVERIFY(!host.listening());

        auto third = client.subscribe();
        QTRY_VERIFY(host.listening());
        QCOMPARE(host.listens, 2);
    }

    void streamFailuresReachEveryListener()
    {
        test::LoopMessenger m;
        test::FakeClock clock;
        ScriptedCaptureHost host(m.host());
        MethodChannelDesktopAudioCaptureClient client(m.app(), clock);

        auto listener = client.subscribe();
        QSignalSpy errors(listener.get(), &DesktopAudioCaptureSubscription::streamError);
        QTRY_VERIFY(host.listening());
        QVERIFY(host.sendError("capture_thread_died", "boom"));
        QTRY_COMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("PlatformException(capture_thread_died, boom, null)"));
        QVERIFY(listener->isActive());

        test::completed(listener->cancel());
        host.refuseListen(MethodError { "no_capture", std::string("not now"), {} });
        auto refused = client.subscribe();
        QSignalSpy refusal(refused.get(), &DesktopAudioCaptureSubscription::streamError);
        QTRY_COMPARE(refusal.size(), 1);
        QCOMPARE(refusal.at(0).at(0).toString(), QStringLiteral("PlatformException(no_capture, not now, null)"));
    }
};

VQ_TEST_GUILESS_MAIN(TestDesktopAudioCaptureClient)
#include "tst_desktop_audio_capture_client.moc"
