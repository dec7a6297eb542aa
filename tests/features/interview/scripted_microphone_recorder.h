#pragma once

#include "interview/audio/microphone_audio_recorder.h"

#include "utils/exceptions.h"
#include "utils/signal_wait.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

namespace vq::test {

// How one operation of a scripted recorder answers.
enum class RecorderStep {
    ok,   // completes at once
    fail, // fails at once with "<op> failed"
    hang, // never completes (until releaseHeld() or the farm goes)
};

struct RecorderScript {
    RecorderStep open = RecorderStep::ok;
    RecorderStep start = RecorderStep::ok;
    RecorderStep stop = RecorderStep::ok;
    RecorderStep close = RecorderStep::ok;
};

// Makes the scripted recorders of one test and keeps what they were asked, in order, as
// "<recorder number>:<operation>" (recorders numbered from 1). A hanging operation ends when the
// farm is destroyed, so nothing stays suspended after the test.
class RecorderFarm : public QObject
{
    Q_OBJECT

public:
    class Recorder final : public MicrophoneAudioRecorder
    {
    public:
        Recorder(RecorderFarm *farm, int number, RecorderScript script)
            : m_farm(farm)
            , m_number(number)
            , m_script(script)
        {
        }

        QCoro::Task<void> open() override { return run(QStringLiteral("open"), m_script.open); }
        QCoro::Task<void> start(MicrophoneAudioCodec, int channels, int rate, std::shared_ptr<MicrophoneByteSink> sink) override
        {
            m_farm->sinks[m_number] = sink;
            m_farm->formats.append(QStringLiteral("%1:%2ch@%3").arg(m_number).arg(channels).arg(rate));
            return run(QStringLiteral("start"), m_script.start);
        }
        QCoro::Task<void> stop() override { return run(QStringLiteral("stop"), m_script.stop); }
        QCoro::Task<void> close() override { return run(QStringLiteral("close"), m_script.close); }

    private:
        QCoro::Task<void> run(QString op, RecorderStep step)
        {
            m_farm->log.append(QStringLiteral("%1:%2").arg(m_number).arg(op));
            return act(QPointer<RecorderFarm>(m_farm), std::move(op), step);
        }
        static QCoro::Task<void> act(QPointer<RecorderFarm> farm, QString op, RecorderStep step)
        {
            if (step == RecorderStep::fail) {
                throw StateException(op + QStringLiteral(" failed"));
            }
            if (step == RecorderStep::hang && farm) {
                co_await waitForSignalOrDestroyed(farm.data(), &RecorderFarm::released);
            }
        }

        RecorderFarm *m_farm;
        int m_number;
        RecorderScript m_script;
    };

    // Scripts for the next recorders made, in order; later ones behave.
    std::deque<RecorderScript> plan;
    QStringList log;
    QStringList formats;
    std::map<int, std::shared_ptr<MicrophoneByteSink>> sinks;
    int made = 0;

    MicrophoneAudioRecorderFactory factory()
    {
        return [this]() -> std::unique_ptr<MicrophoneAudioRecorder> {
            RecorderScript script;
            if (!plan.empty()) {
                script = plan.front();
                plan.pop_front();
            }
            return std::make_unique<Recorder>(this, ++made, script);
        };
    }

    // Writes into the sink of recorder `number`.
    void feed(int number, const QByteArray &chunk) { sinks.at(number)->add(chunk); }
    void end(int number) { sinks.at(number)->close(); }
    void error(int number) { sinks.at(number)->addError(std::make_exception_ptr(StateException(QStringLiteral("recorder broke")))); }
    // Lets every hanging operation complete, as if the platform answered at last.
    void releaseHeld() { Q_EMIT released(); }

Q_SIGNALS:
    void released();
};

} // namespace vq::test
