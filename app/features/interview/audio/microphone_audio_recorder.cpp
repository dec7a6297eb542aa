#include "microphone_audio_recorder.h"

#include "interview_audio_source.h"
#include "utils/detached_task.h"
#include "utils/exceptions.h"
#include "utils/guarded.h"

namespace vq {

void MicrophoneByteSink::add(const QByteArray &chunk)
{
    if (!m_closed) {
        Q_EMIT chunkReceived(chunk);
    }
}

void MicrophoneByteSink::addError(std::exception_ptr error)
{
    if (!m_closed) {
        Q_EMIT errorReceived(std::move(error));
    }
}

void MicrophoneByteSink::close()
{
    if (!m_closed) {
        m_closed = true;
        Q_EMIT closed();
    }
}

MicrophoneAudioRecorder::~MicrophoneAudioRecorder() = default;
PlatformPcmRecorder::~PlatformPcmRecorder() = default;

PcmStreamMicrophoneRecorder::PcmStreamMicrophoneRecorder(PlatformPcmRecorderFactory platformFactory)
    : m_platformFactory(std::move(platformFactory))
{ }

PcmStreamMicrophoneRecorder::~PcmStreamMicrophoneRecorder() = default;

namespace {
// Built outside the coroutines: GCC 12 cannot compile QStringLiteral inside one.
InterviewAudioSourceException noPlatformRecorder()
{
    return InterviewAudioSourceException(InterviewAudioSourceFailureCode::unsupportedPlatform, QStringLiteral("当前平台暂未接入本机音频采集。"));
}
StateException notOpen()
{
    return StateException(QStringLiteral("Microphone recorder is not open"));
}
} // namespace

namespace {
// Opens `platform` and hands it back once open: the value a gone recorder must give back.
QCoro::Task<std::shared_ptr<PlatformPcmRecorder>> opened(std::shared_ptr<PlatformPcmRecorder> platform)
{
    co_await platform->open(); // no object to guard: the task holds the platform recorder it opens
    co_return platform;
}

QCoro::Task<void> closeUnowned(std::shared_ptr<PlatformPcmRecorder> platform)
{
    co_return co_await platform->close();
}
} // namespace

QCoro::Task<void> PcmStreamMicrophoneRecorder::open()
{
    if (!m_platformFactory) {
        throw noPlatformRecorder();
    }
    std::shared_ptr<PlatformPcmRecorder> platform = m_platformFactory();
    if (!platform) {
        throw noPlatformRecorder();
    }
    // A recorder disposed while its stream opened leaves nobody to close that stream: it is closed
    // here. (Named, not a temporary of the co_await expression: g++ 12 may destroy one twice.)
    const auto closeForNobody = [](std::shared_ptr<PlatformPcmRecorder> unowned) {
        startDetached(closeUnowned(std::move(unowned)), "microphone stream of a disposed recorder");
    };
    std::shared_ptr<PlatformPcmRecorder> open = co_await guarded(&m_life, opened(std::move(platform)), closeForNobody);
    m_platform = std::move(open);
}

QCoro::Task<void> PcmStreamMicrophoneRecorder::start(
    MicrophoneAudioCodec /*codec*/, int /*channelCount*/, int sampleRate, std::shared_ptr<MicrophoneByteSink> sink)
{
    // The platform recorder records mono 16-bit PCM: the only codec and channel count asked for.
    std::shared_ptr<PlatformPcmRecorder> platform = m_platform;
    if (!platform) {
        throw notOpen();
    }
    co_return co_await platform->startRecording(sampleRate, std::move(sink));
}

QCoro::Task<void> PcmStreamMicrophoneRecorder::stop()
{
    if (std::shared_ptr<PlatformPcmRecorder> platform = m_platform) {
        co_return co_await platform->stopRecording();
    }
}

QCoro::Task<void> PcmStreamMicrophoneRecorder::close()
{
    if (std::shared_ptr<PlatformPcmRecorder> platform = std::exchange(m_platform, nullptr)) {
        co_return co_await platform->close();
    }
}

} // namespace vq
