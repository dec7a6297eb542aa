#include "interview_audio_source.h"

namespace vq {

QString interviewAudioSourceFailureCodeName(InterviewAudioSourceFailureCode code)
{
    switch (code) {
    case InterviewAudioSourceFailureCode::unsupportedPlatform:
        return QStringLiteral("unsupportedPlatform");
    case InterviewAudioSourceFailureCode::captureFailed:
        return QStringLiteral("captureFailed");
    }
    return {};
}

InterviewAudioSourceException::InterviewAudioSourceException(InterviewAudioSourceFailureCode code, QString message)
    : Exception(std::move(message))
    , m_code(code)
{
}

QString InterviewAudioSourceException::toString() const
{
    return QStringLiteral("InterviewAudioSourceException(InterviewAudioSourceFailureCode.")
        + interviewAudioSourceFailureCodeName(m_code) + QStringLiteral("): ") + message();
}

InterviewAudioSource::~InterviewAudioSource() = default;

QCoro::Task<void> UnsupportedInterviewAudioSource::start()
{
    throw InterviewAudioSourceException(InterviewAudioSourceFailureCode::unsupportedPlatform,
                                        QStringLiteral("当前平台暂未接入本机音频采集。"));
    co_return;
}

QCoro::Task<void> UnsupportedInterviewAudioSource::stop(bool /*flush*/)
{
    co_return;
}

} // namespace vq
