// The phone sound check's microphone probe over scripted recorders: its start, stop and dispose
// (double starts, failures on open and on start, a stop or dispose while the recorder is still
// opening), the level of a chunk and the heard rule; and the scrolling level meter it feeds.
#include "../interview/scripted_microphone_recorder.h"
#include "suite_main.h"

#include "home/view_models/mic_level_probe.h"
#include "home/view_models/scrolling_level_meter.h"

#include "utils/detached_task.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <cmath>

Q_DECLARE_METATYPE(vq::test::RecorderScript)

using namespace vq;
using namespace vq::test;

namespace {

// 16-bit little-endian PCM of the given sample values (-1..1).
QByteArray pcm(const QList<double> &values)
{
    QByteArray bytes(values.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const auto sample = static_cast<qint16>(std::clamp(std::lround(values.at(i) * 32768.0), -32768L, 32767L));
        qToLittleEndian<qint16>(sample, bytes.data() + 2 * i);
    }
    return bytes;
}

// `n` samples whose peak is `peak` and whose RMS is `rms`: one sample at the peak, the others level.
QByteArray chunkWith(double peak, double rms, int n)
{
    const double rest = std::sqrt(std::max(0.0, (n * rms * rms - peak * peak) / (n - 1)));
    QList<double> values(n, rest);
    values[0] = peak;
    for (int i = 1; i < n; i += 2) {
        values[i] = -rest; // a wave, not a constant offset
    }
    return pcm(values);
}

struct ProbeRig {
    RecorderFarm farm;
    std::unique_ptr<MicLevelProbe> probe = std::make_unique<MicLevelProbe>(farm.factory());

    // Starts and waits until the start has settled.
    void start()
    {
        startDetached(probe->start(), "test probe start");
        QTRY_VERIFY(!probe->starting());
    }
};

} // namespace

class TestMicLevelProbe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Start, stop and dispose ----

    void startRecordsMonoSixteenKilohertzPcm()
    {
        ProbeRig rig;
        QSignalSpy changed(rig.probe.get(), &MicLevelProbe::changed);
        rig.start();
        QVERIFY(rig.probe->running());
        QVERIFY(!rig.probe->failed());
        QCOMPARE(rig.farm.log, QStringList({QStringLiteral("1:open"), QStringLiteral("1:start")}));
        QCOMPARE(rig.farm.formats, QStringList{QStringLiteral("1:1ch@16000")});
        QCOMPARE(changed.count(), 1);
    }

    // A second start while the first is opening or running makes no second recorder.
    void aSecondStartDoesNothing()
    {
        ProbeRig rig;
        rig.farm.plan.push_back({.open = RecorderStep::hang});
        startDetached(rig.probe->start(), "test first start");
        startDetached(rig.probe->start(), "test start while opening");
        QCOMPARE(rig.farm.made, 1);
        Q_EMIT rig.farm.released();
        QTRY_VERIFY(rig.probe->running());
        rig.start();
        QCOMPARE(rig.farm.made, 1);
        QCOMPARE(rig.farm.log, QStringList({QStringLiteral("1:open"), QStringLiteral("1:start")}));
    }

    void aFailedOpenOrStartIsKeptAndTornDown_data()
    {
        QTest::addColumn<RecorderScript>("script");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("open fails") << RecorderScript{.open = RecorderStep::fail}
                                    << QStringList{QStringLiteral("1:open"), QStringLiteral("1:stop"), QStringLiteral("1:close")};
        QTest::newRow("start fails") << RecorderScript{.start = RecorderStep::fail}
                                     << QStringList{QStringLiteral("1:open"), QStringLiteral("1:start"), QStringLiteral("1:stop"),
                                                    QStringLiteral("1:close")};
        QTest::newRow("start fails and so does its clean-up")
            << RecorderScript{.start = RecorderStep::fail, .stop = RecorderStep::fail, .close = RecorderStep::fail}
            << QStringList{QStringLiteral("1:open"), QStringLiteral("1:start"), QStringLiteral("1:stop"), QStringLiteral("1:close")};
    }
    void aFailedOpenOrStartIsKeptAndTornDown()
    {
        QFETCH(RecorderScript, script);
        QFETCH(QStringList, log);
        ProbeRig rig;
        rig.farm.plan.push_back(script);
        QSignalSpy changed(rig.probe.get(), &MicLevelProbe::changed);
        rig.start();
        QVERIFY(rig.probe->failed());
        QVERIFY(!rig.probe->running());
        QCOMPARE(changed.count(), 1);
        QTRY_COMPARE(rig.farm.log, log);
        // Its sink is closed: a late chunk of the failed recorder moves nothing.
        QVERIFY(rig.farm.sinks.empty() || rig.farm.sinks.at(1)->isClosed());

        // A new start clears the error with a recorder of its own.
        rig.start();
        QVERIFY(rig.probe->running());
        QVERIFY(!rig.probe->failed());
        QCOMPARE(rig.farm.made, 2);
    }

    void stopTearsDownAndDropsTheLevel()
    {
        ProbeRig rig;
        rig.farm.plan.push_back({.stop = RecorderStep::fail});
        rig.start();
        rig.farm.feed(1, chunkWith(0.5, 0.3, 64));
        QVERIFY(rig.probe->level() > 0.9);
        QSignalSpy changed(rig.probe.get(), &MicLevelProbe::changed);
        bool stopped = false;
        startDetached(
            [](MicLevelProbe &probe, bool &done) -> QCoro::Task<void> {
                co_await probe.stop(); // a failing recorder stop is not the caller's failure
                done = true;
            }(*rig.probe, stopped),
            "test stop");
        QTRY_VERIFY(stopped);
        QCOMPARE(rig.farm.log,
                 QStringList({QStringLiteral("1:open"), QStringLiteral("1:start"), QStringLiteral("1:stop"), QStringLiteral("1:close")}));
        QVERIFY(!rig.probe->running());
        QCOMPARE(rig.probe->level(), 0.0);
        QVERIFY(rig.probe->heard()); // what was heard stays heard
        QCOMPARE(changed.count(), 1);
        QVERIFY(rig.farm.sinks.at(1)->isClosed());

        // Stopping an idle probe does nothing.
        startDetached(rig.probe->stop(), "test stop again");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.farm.log.size(), 4);
    }

    // A stop or dispose while the recorder is still opening: once the open returns, that recorder
    // is stopped and closed and never started, so the microphone is not left on.
    void endingWhileOpeningLeavesNoRecorderRunning_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("stop") << QStringLiteral("stop");
        QTest::newRow("dispose") << QStringLiteral("dispose");
        QTest::newRow("destroyed") << QStringLiteral("destroyed");
    }
    void endingWhileOpeningLeavesNoRecorderRunning()
    {
        QFETCH(QString, ending);
        ProbeRig rig;
        rig.farm.plan.push_back({.open = RecorderStep::hang});
        startDetached(rig.probe->start(), "test start");
        QCOMPARE(rig.farm.log, QStringList{QStringLiteral("1:open")});
        QSignalSpy changed(rig.probe.get(), &MicLevelProbe::changed);
        if (ending == QLatin1String("stop")) {
            startDetached(rig.probe->stop(), "test stop while opening");
        } else if (ending == QLatin1String("dispose")) {
            rig.probe->dispose();
        } else {
            rig.probe.reset();
        }
        Q_EMIT rig.farm.released();
        QTRY_COMPARE(rig.farm.log, QStringList({QStringLiteral("1:open"), QStringLiteral("1:stop"), QStringLiteral("1:close")}));
        if (rig.probe) {
            QVERIFY(!rig.probe->running());
            QVERIFY(!rig.probe->failed());
            QCOMPARE(changed.count(), ending == QLatin1String("stop") ? 1 : 0);
        }
    }

    void aDisposedProbeNeverNotifiesOrStarts()
    {
        ProbeRig rig;
        rig.farm.plan.push_back({.stop = RecorderStep::hang});
        rig.start();
        const std::shared_ptr<MicrophoneByteSink> sink = rig.farm.sinks.at(1);
        QSignalSpy changed(rig.probe.get(), &MicLevelProbe::changed);
        rig.probe->dispose();
        // The recorder is still stopping: what it delivers meanwhile moves nothing.
        sink->add(chunkWith(0.5, 0.3, 64));
        Q_EMIT rig.farm.released();
        QTRY_COMPARE(rig.farm.log.size(), 4); // open, start, stop, close
        startDetached(rig.probe->start(), "test start after dispose");
        startDetached(rig.probe->stop(), "test stop after dispose");
        QCOMPARE(rig.farm.made, 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(rig.probe->level(), 0.0);
        QVERIFY(!rig.probe->heard());
    }

    // ---- Chunks ----

    void aChunkSetsTheLevelAndTheHeardRule_data()
    {
        QTest::addColumn<double>("peak");
        QTest::addColumn<double>("rms");
        QTest::addColumn<int>("samples");
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("heard");
        QTest::newRow("speech: rms 0.02, peak 0.05") << 0.05 << 0.02 << 100 << std::pow(0.28, 0.55) << true;
        QTest::newRow("a click: peak 0.06, rms 0.005") << 0.06 << 0.005 << 400 << std::pow(0.24, 0.55) << true;
        QTest::newRow("below both: rms 0.009, peak 0.04") << 0.04 << 0.009 << 100 << std::pow(0.16, 0.55) << false;
        QTest::newRow("loud fills the bar") << 0.9 << 0.5 << 64 << 1.0 << true;
        QTest::newRow("silence") << 0.0 << 0.0 << 320 << 0.0 << false;
    }
    void aChunkSetsTheLevelAndTheHeardRule()
    {
        QFETCH(double, peak);
        QFETCH(double, rms);
        QFETCH(int, samples);
        QFETCH(double, level);
        QFETCH(bool, heard);
        ProbeRig rig;
        rig.start();
        QSignalSpy changed(rig.probe.get(), &MicLevelProbe::changed);
        rig.farm.feed(1, chunkWith(peak, rms, samples));
        QCOMPARE(changed.count(), 1);
        QVERIFY2(std::abs(rig.probe->level() - level) < 0.01, qPrintable(QString::number(rig.probe->level())));
        QCOMPARE(rig.probe->heard(), heard);
    }

    void whatWasHeardStaysHeard()
    {
        ProbeRig rig;
        rig.start();
        rig.farm.feed(1, chunkWith(0.3, 0.1, 64));
        QVERIFY(rig.probe->heard());
        rig.farm.feed(1, pcm(QList<double>(64, 0.0)));
        QCOMPARE(rig.probe->level(), 0.0);
        QVERIFY(rig.probe->heard());
    }

    // Whole samples only: a lone byte is no sample, and the odd byte of a longer chunk is dropped.
    void partialSamples()
    {
        ProbeRig rig;
        rig.start();
        QSignalSpy changed(rig.probe.get(), &MicLevelProbe::changed);
        rig.farm.feed(1, QByteArray(1, '\x7f'));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(rig.probe->level(), 0.0);
        // One sample of 0.5 and a stray byte that would be loud as the low half of a sample.
        rig.farm.feed(1, pcm({0.5}) + QByteArray(1, '\x7f'));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.probe->level(), 1.0);
        QVERIFY(rig.probe->heard());
    }

    void visualLevel_data()
    {
        QTest::addColumn<double>("peak");
        QTest::addColumn<double>("rms");
        QTest::addColumn<double>("level");
        QTest::newRow("rms leads") << 0.05 << 0.02 << std::pow(0.28, 0.55);
        QTest::newRow("peak leads") << 0.06 << 0.005 << std::pow(0.24, 0.55);
        QTest::newRow("silence") << 0.0 << 0.0 << 0.0;
        QTest::newRow("over full scale") << 3.0 << 2.0 << 1.0;
        QTest::newRow("negative inputs") << -0.5 << -0.5 << 0.0;
    }
    void visualLevel()
    {
        QFETCH(double, peak);
        QFETCH(double, rms);
        QFETCH(double, level);
        QVERIFY(qFuzzyCompare(1.0 + micVisualLevel(peak, rms), 1.0 + level));
    }

    // ---- The scrolling meter ----

    void theMeterSamplesEvery110Milliseconds()
    {
        ScrollingLevelMeter meter;
        meter.setRunning(false);
        meter.setBarCount(4);
        meter.setLevel(0.7);
        meter.advance(16);
        meter.advance(109);
        QCOMPARE(meter.sample(3), 0.0); // flat until the first 110 ms have passed
        meter.advance(110);
        QCOMPARE(meter.sample(3), 0.7);
        meter.setLevel(1.5);
        meter.advance(200); // 90 ms later: not yet
        QCOMPARE(meter.sample(3), 0.7);
        meter.advance(220);
        QCOMPARE(meter.sample(3), 1.0); // clamped
        QCOMPARE(meter.sample(2), 0.7);
        for (qint64 t = 330; t <= 550; t += 110) {
            meter.advance(t);
        }
        // The oldest dropped off the left: 0.7 went, four samples of 1 remain.
        QCOMPARE(meter.sample(0), 1.0);
        QCOMPARE(meter.barCount(), 4);
    }

    void theMeterDrawsItsBars_data()
    {
        QTest::addColumn<bool>("centred");
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("active");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("height");
        // 100 × 50, 4 bars: slot 25, bar width 16.25; base height 0.36 × 50 (bottom) or 0.18 × 50 (centred).
        QTest::newRow("quiet stays grey at the base") << false << 0.05 << false << 32.0 << 18.0;
        QTest::newRow("full from the bottom") << false << 1.0 << true << 0.0 << 50.0;
        QTest::newRow("half from the bottom") << false << 0.5 << true << 16.0 << 34.0;
        QTest::newRow("quiet centred") << true << 0.0 << false << 20.5 << 9.0;
        QTest::newRow("full centred") << true << 1.0 << true << 0.0 << 50.0;
    }
    void theMeterDrawsItsBars()
    {
        QFETCH(bool, centred);
        QFETCH(double, level);
        QFETCH(bool, active);
        QFETCH(double, top);
        QFETCH(double, height);
        ScrollingLevelMeter meter;
        meter.setRunning(false);
        meter.setSize(QSizeF(100, 50));
        meter.setBarCount(4);
        meter.setCentred(centred);
        // Before any sample every bar is grey at the base.
        QVERIFY(!meter.barActive(0));
        QCOMPARE(meter.barRect(0).height(), (centred ? 0.18 : 0.36) * 50);
        meter.setLevel(level);
        meter.advance(110);
        const QRectF bar = meter.barRect(3);
        QCOMPARE(meter.barActive(3), active);
        QCOMPARE(bar.top(), top);
        QCOMPARE(bar.height(), height);
        QCOMPARE(bar.width(), 16.25);
        QCOMPARE(bar.left(), 75 + (25 - 16.25) / 2);
    }
};

VQ_TEST_MAIN(TestMicLevelProbe)

#include "tst_mic_level_probe.moc"
