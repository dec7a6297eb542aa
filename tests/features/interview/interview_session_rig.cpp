#include "interview_session_rig.h"

namespace vq::test {

QCoro::Task<void> ScriptedAudioSource::start()
{
    ++startCount;
    if (holdStart) {
        co_await waitForSignalOrDestroyed(m_startGate.get(), &detail::SignalRace::finished);
    }
    if (failStart) {
        throw InterviewAudioSourceException(InterviewAudioSourceFailureCode::captureFailed, failStartMessage);
    }
    running = true;
}

QCoro::Task<void> ScriptedAudioSource::stop(bool flush)
{
    ++stopCount;
    lastStopFlushed = flush;
    if (holdStop) {
        co_await waitForSignalOrDestroyed(m_stopGate.get(), &detail::SignalRace::finished);
    }
    running = false;
}

QCoro::Task<void> FakeSessionMicrophone::close()
{
    ++closes;
    recording = false;
    co_return;
}

QCoro::Task<void> FakeSessionMicrophone::dispose()
{
    ++disposals;
    co_return;
}

} // namespace vq::test
