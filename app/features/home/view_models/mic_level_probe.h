#pragma once

#include "interview/audio/microphone_audio_recorder.h"

#include <QByteArray>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>

namespace vq {

// The visual level 0..1 of a microphone chunk from its peak and RMS (each 0..1): quiet speech
// already moves the bar, and the curve lifts the low end.
double micVisualLevel(double peak, double rms);

// Listens to the phone's own microphone for the phone sound check: one recorder per start (16-bit
// PCM, mono, 16 kHz), the level of the last chunk and whether anything loud enough was heard.
//
// `changed` is its one notification. A start while starting or running, or after `dispose`, does
// nothing; a failed open or start is kept as `error` and its recorder torn down. A `stop` or
// `dispose` while the recorder is still opening ends that start too: its recorder is stopped and
// closed as soon as the open (or start) returns, so the microphone is never left recording for a
// probe that has gone. A disposed probe never notifies again.
class MicLevelProbe : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the phone sound check")
    Q_PROPERTY(double level READ level NOTIFY changed)
    Q_PROPERTY(bool heard READ heard NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)

public:
    static constexpr int sampleRate = 16000;
    static constexpr int channelCount = 1;
    // A chunk counts as heard above either of these (its RMS, its peak).
    static constexpr double heardRms = 0.01;
    static constexpr double heardPeak = 0.05;

    // Without a factory the platform's phone recorder is used.
    explicit MicLevelProbe(MicrophoneAudioRecorderFactory recorderFactory = {}, QObject *parent = nullptr);
    ~MicLevelProbe() override;

    [[nodiscard]] double level() const { return m_level; }
    // Set by the first loud chunk and never cleared.
    [[nodiscard]] bool heard() const { return m_heard; }
    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] bool starting() const { return m_starting; }
    // The failure of the last start (none after a start that succeeded or is under way).
    [[nodiscard]] std::exception_ptr error() const { return m_error; }
    [[nodiscard]] bool failed() const { return m_error != nullptr; }
    [[nodiscard]] bool isDisposed() const { return m_disposed; }

    QCoro::Task<void> start();
    // Stops and closes the recorder (their failures are ignored) and drops the level to 0.
    QCoro::Task<void> stop();
    // Ends the probe: the recorder is torn down without waiting, and nothing is notified again.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void onPcm(const QByteArray &chunk);
    void notify();
    // Ends a start under way: the start tears its recorder down itself once it resumes.
    void abandonStart();
    static QCoro::Task<void> tearDown(std::shared_ptr<MicrophoneAudioRecorder> recorder, std::shared_ptr<MicrophoneByteSink> sink);

    MicrophoneAudioRecorderFactory m_recorderFactory;
    std::shared_ptr<MicrophoneAudioRecorder> m_recorder;
    std::shared_ptr<MicrophoneByteSink> m_sink;
    // Raised by every start, stop and dispose; a start that finds it moved on was overtaken.
    quint64 m_generation = 0;
    bool m_disposed = false;
    bool m_starting = false;
    bool m_running = false;
    double m_level = 0;
    bool m_heard = false;
    std::exception_ptr m_error;
};

} // namespace vq
