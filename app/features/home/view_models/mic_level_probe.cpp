#include "mic_level_probe.h"

#include "utils/detached_task.h"
#include "utils/exceptions.h"
#include "utils/guarded.h"
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace vq {

double micVisualLevel(double peak, double rms)
{
    const double x = std::clamp(std::max(14.0 * std::clamp(rms, 0.0, 1.0), 4.0 * std::clamp(peak, 0.0, 1.0)), 0.0, 1.0);
    return std::pow(x, 0.55);
}

namespace {

std::unique_ptr<MicrophoneAudioRecorder> platformRecorder()
{
    return std::make_unique<PcmStreamMicrophoneRecorder>();
}

// Built outside the coroutine: GCC 12 cannot compile QStringLiteral inside one.
StateException noRecorder()
{
    return StateException(QStringLiteral("No microphone recorder"));
}

} // namespace

MicLevelProbe::MicLevelProbe(MicrophoneAudioRecorderFactory recorderFactory, QObject *parent)
    : QObject(parent)
    , m_recorderFactory(recorderFactory ? std::move(recorderFactory) : MicrophoneAudioRecorderFactory(platformRecorder))
{ }

MicLevelProbe::~MicLevelProbe()
{
    markGone(this);
    dispose();
}

void MicLevelProbe::notify()
{
    if (!m_disposed) {
        Q_EMIT changed();
    }
}

QCoro::Task<void> MicLevelProbe::start()
{
    if (m_disposed || m_running || m_starting) {
        co_return;
    }
    m_starting = true;
    m_error = nullptr;
    const quint64 generation = ++m_generation;
    auto sink = std::make_shared<MicrophoneByteSink>();
    connect(sink.get(), &MicrophoneByteSink::chunkReceived, this, &MicLevelProbe::onPcm);
    std::shared_ptr<MicrophoneAudioRecorder> recorder;
    std::exception_ptr failure;
    try {
        recorder = m_recorderFactory();
        if (!recorder) {
            throw noRecorder();
        }
        co_await guarded(this, recorder->open());
        if (m_generation == generation) {
            co_await guarded(this, recorder->start(MicrophoneAudioCodec::pcm16bits, channelCount, sampleRate, sink));
        }
    } catch (const OwnerGone &) {
        // The probe went while its recorder opened or started: that recorder goes too, so that the
        // microphone is not left on for nobody.
        sink->disconnect();
        startDetached(tearDown(std::move(recorder), std::move(sink)), "microphone probe start undone");
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    const bool current = !m_disposed && m_generation == generation;
    if (!current || failure) {
        // Overtaken by a stop or dispose, or failed: this start's own recorder goes.
        sink->disconnect();
        startDetached(tearDown(std::move(recorder), std::move(sink)), "microphone probe start undone");
        if (current) {
            m_starting = false;
            m_error = failure;
            notify();
        }
        co_return;
    }
    m_recorder = std::move(recorder);
    m_sink = std::move(sink);
    m_starting = false;
    m_running = true;
    notify();
}

void MicLevelProbe::abandonStart()
{
    if (m_starting) {
        m_starting = false;
        ++m_generation;
    }
}

QCoro::Task<void> MicLevelProbe::stop()
{
    const bool wasStarting = m_starting;
    abandonStart();
    if (!m_recorder) {
        if (wasStarting && !m_disposed) {
            m_level = 0;
            notify();
        }
        co_return;
    }
    ++m_generation;
    std::shared_ptr<MicrophoneAudioRecorder> recorder = std::exchange(m_recorder, nullptr);
    std::shared_ptr<MicrophoneByteSink> sink = std::exchange(m_sink, nullptr);
    m_running = false;
    if (sink) {
        sink->disconnect(this);
    }
    co_await guarded(this, tearDown(std::move(recorder), std::move(sink)));
    if (!m_disposed) {
        m_level = 0;
        notify();
    }
}

void MicLevelProbe::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    abandonStart();
    ++m_generation;
    m_running = false;
    std::shared_ptr<MicrophoneByteSink> sink = std::exchange(m_sink, nullptr);
    if (sink) {
        sink->disconnect(this);
    }
    if (std::shared_ptr<MicrophoneAudioRecorder> recorder = std::exchange(m_recorder, nullptr)) {
        startDetached(tearDown(std::move(recorder), std::move(sink)), "microphone probe dispose");
    } else if (sink) {
        sink->close();
    }
}

QCoro::Task<void> MicLevelProbe::tearDown(std::shared_ptr<MicrophoneAudioRecorder> recorder, std::shared_ptr<MicrophoneByteSink> sink)
{
    // Stopping or closing never fails the caller: the probe is only a check. What is torn down is
    // held here and nothing else is read, so each step runs however the one before it ended (also
    // when the recorder's own wait ended with OwnerGone).
    if (recorder) {
        try {
            // no object to guard: the recorder and sink are held here
            co_await recorder->stop();
        } catch (const OwnerGone &) {
        } catch (...) {
        }
        try {
            // no object to guard: the recorder and sink are held here
            co_await recorder->close();
        } catch (const OwnerGone &) {
        } catch (...) {
        }
    }
    if (sink) {
        sink->disconnect();
        sink->close();
    }
}

void MicLevelProbe::onPcm(const QByteArray &chunk)
{
    if (m_disposed) {
        return;
    }
    const qsizetype samples = chunk.size() / 2;
    if (samples == 0) {
        return;
    }
    const auto *bytes = reinterpret_cast<const uchar *>(chunk.constData());
    double peak = 0;
    double sumOfSquares = 0;
    for (qsizetype i = 0; i < samples; ++i) {
        const double v = qFromLittleEndian<qint16>(bytes + 2 * i) / 32768.0;
        peak = std::max(peak, std::abs(v));
        sumOfSquares += v * v;
    }
    const double rms = std::sqrt(sumOfSquares / static_cast<double>(samples));
    m_level = micVisualLevel(peak, rms);
    if (rms > heardRms || peak > heardPeak) {
        m_heard = true;
    }
    notify();
}

} // namespace vq
