#pragma once

#include "interview_audio_packet.h"
#include "utils/exceptions.h"

#include <QObject>

#include <QCoro/QCoroTask>

namespace vq {

enum class InterviewAudioSourceFailureCode {
    unsupportedPlatform,
    captureFailed,
};

QString interviewAudioSourceFailureCodeName(InterviewAudioSourceFailureCode code);

// An audio source could not start or lost its capture.
class InterviewAudioSourceException : public Exception
{
public:
    InterviewAudioSourceException(InterviewAudioSourceFailureCode code, QString message);
    [[nodiscard]] InterviewAudioSourceFailureCode code() const { return m_code; }
    [[nodiscard]] QString toString() const override;

private:
    InterviewAudioSourceFailureCode m_code;
};

// A source of interview audio (desktop capture, phone microphone, PC relay). Packets are broadcast
// to every listener as they come. `failed` reports an error of the packet stream with its message
// for the user (whether packets still follow is the source's to say: the desktop source goes on
// forwarding what the host sends); `ended` closes the stream.
class InterviewAudioSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~InterviewAudioSource() override;

    // Begins capture; fails with an exception (typically InterviewAudioSourceException).
    virtual QCoro::Task<void> start() = 0;
    // Ends capture; with `flush` the source first delivers what it has buffered.
    virtual QCoro::Task<void> stop(bool flush = true) = 0;

Q_SIGNALS:
    void packetReady(const vq::InterviewAudioPacket &packet);
    void failed(const QString &message);
    void ended();
};

// The source of a platform without local capture: no packets, and start always fails.
class UnsupportedInterviewAudioSource final : public InterviewAudioSource
{
    Q_OBJECT

public:
    using InterviewAudioSource::InterviewAudioSource;

    QCoro::Task<void> start() override;
    QCoro::Task<void> stop(bool flush = true) override;
};

} // namespace vq
