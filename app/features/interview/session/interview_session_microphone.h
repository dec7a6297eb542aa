#pragma once

#include "interview/audio/mobile_microphone_capture_health.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

class MobileMicrophoneAudioSource;

// What a live session reads and drives of the phone microphone beyond its audio (which it takes
// from the microphone's InterviewAudioSource): its health, its counters for the diagnostics, the
// application's foreground state, and its end. The phone microphone source provides it; a session
// built without one treats the microphone as healthy while it records.
class InterviewSessionMicrophone : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~InterviewSessionMicrophone() override;

    [[nodiscard]] virtual MobileMicrophoneCaptureHealthPhase phase() const = 0;
    // Capturing: the recorder's start succeeded and no stop has come since.
    [[nodiscard]] virtual bool isRecording() const = 0;
    // The 200 ms send timer runs.
    [[nodiscard]] virtual bool sendTimerActive() const = 0;
    [[nodiscard]] virtual bool recorderOpen() const = 0;
    [[nodiscard]] virtual bool recorderSubscriptionActive() const = 0;
    [[nodiscard]] virtual int rebuildAttemptCount() const = 0;

    // Counters since the last resetDiagnostics().
    [[nodiscard]] virtual qint64 chunkCount() const = 0;
    [[nodiscard]] virtual qint64 chunkBytesTotal() const = 0;
    [[nodiscard]] virtual std::optional<QDateTime> lastChunkAt() const = 0;
    [[nodiscard]] virtual std::optional<QDateTime> lastPacketAt() const = 0;
    [[nodiscard]] virtual qint64 droppedAudioBytesTotal() const = 0;
    virtual void resetDiagnostics() = 0;

    virtual void updateEnvironment(MobileMicrophoneCaptureEnvironmentState state) = 0;
    // Stops capturing and releases the recorder.
    virtual QCoro::Task<void> close() = 0;
    // Ends the microphone for good.
    virtual QCoro::Task<void> dispose() = 0;

Q_SIGNALS:
    void healthChanged(const vq::MobileMicrophoneCaptureHealthEvent &event);
};

// The phone microphone source as the session sees it: its phase, counters and health events,
// read straight from the source. The source must outlive this view of it; once it is gone the
// microphone reads as idle and silent.
class MobileMicrophoneSessionMicrophone final : public InterviewSessionMicrophone
{
    Q_OBJECT

public:
    explicit MobileMicrophoneSessionMicrophone(MobileMicrophoneAudioSource &source, QObject *parent = nullptr);
    ~MobileMicrophoneSessionMicrophone() override;

    [[nodiscard]] MobileMicrophoneCaptureHealthPhase phase() const override;
    [[nodiscard]] bool isRecording() const override;
    [[nodiscard]] bool sendTimerActive() const override;
    [[nodiscard]] bool recorderOpen() const override;
    [[nodiscard]] bool recorderSubscriptionActive() const override;
    [[nodiscard]] int rebuildAttemptCount() const override;
    [[nodiscard]] qint64 chunkCount() const override;
    [[nodiscard]] qint64 chunkBytesTotal() const override;
    [[nodiscard]] std::optional<QDateTime> lastChunkAt() const override;
    [[nodiscard]] std::optional<QDateTime> lastPacketAt() const override;
    [[nodiscard]] qint64 droppedAudioBytesTotal() const override;
    void resetDiagnostics() override;
    void updateEnvironment(MobileMicrophoneCaptureEnvironmentState state) override;
    QCoro::Task<void> close() override;
    QCoro::Task<void> dispose() override;

private:
    QPointer<MobileMicrophoneAudioSource> m_source;
};

} // namespace vq
