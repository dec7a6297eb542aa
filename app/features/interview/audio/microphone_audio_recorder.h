#pragma once

#include <QByteArray>
#include <QObject>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>

namespace vq {

enum class MicrophoneAudioCodec {
    pcm16bits, // signed 16-bit little-endian PCM
};

// Where a recorder writes what it records: chunks, then at most one error or the end. Delivery is
// synchronous, on the thread that writes. After `close` (or once the reader detached) nothing more
// is delivered.
class MicrophoneByteSink : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void add(const QByteArray &chunk);
    void addError(std::exception_ptr error);
    // The end of the recording.
    void close();
    [[nodiscard]] bool isClosed() const { return m_closed; }

Q_SIGNALS:
    void chunkReceived(const QByteArray &chunk);
    void errorReceived(std::exception_ptr error);
    void closed();

private:
    bool m_closed = false;
};

// A recorder of the phone's microphone. Every operation is asynchronous and may hang; its caller
// bounds it.
class MicrophoneAudioRecorder
{
public:
    virtual ~MicrophoneAudioRecorder();

    virtual QCoro::Task<void> open() = 0;
    // Starts recording into `sink`, which stays alive for as long as the recorder holds it.
    virtual QCoro::Task<void> start(
        MicrophoneAudioCodec codec, int channelCount, int sampleRate, std::shared_ptr<MicrophoneByteSink> sink) = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<void> close() = 0;
};

using MicrophoneAudioRecorderFactory = std::function<std::unique_ptr<MicrophoneAudioRecorder>()>;

// The phone platform's own recorder, the one thing below PcmStreamMicrophoneRecorder that differs
// per platform. Opening one where no phone recorder exists fails.
class PlatformPcmRecorder
{
public:
    virtual ~PlatformPcmRecorder();
    virtual QCoro::Task<void> open() = 0;
    // Records 16-bit PCM at `sampleRate`, mono, into `sink`.
    virtual QCoro::Task<void> startRecording(int sampleRate, std::shared_ptr<MicrophoneByteSink> sink) = 0;
    virtual QCoro::Task<void> stopRecording() = 0;
    virtual QCoro::Task<void> close() = 0;
};

using PlatformPcmRecorderFactory = std::function<std::unique_ptr<PlatformPcmRecorder>()>;

// The recorder over the platform's: `open` makes and opens a platform recorder, `stop` and `close`
// act only on an open one, `close` forgets it.
class PcmStreamMicrophoneRecorder final : public MicrophoneAudioRecorder
{
public:
    // Without a factory, the platform has no phone recorder and `open` fails.
    explicit PcmStreamMicrophoneRecorder(PlatformPcmRecorderFactory platformFactory = {});
    ~PcmStreamMicrophoneRecorder() override;

    QCoro::Task<void> open() override;
    QCoro::Task<void> start(
        MicrophoneAudioCodec codec, int channelCount, int sampleRate, std::shared_ptr<MicrophoneByteSink> sink) override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> close() override;

private:
    PlatformPcmRecorderFactory m_platformFactory;
    std::shared_ptr<PlatformPcmRecorder> m_platform;
    // Stands for the recorder in its waits (guarded.h): it goes with the recorder.
    QObject m_life;
};

} // namespace vq
