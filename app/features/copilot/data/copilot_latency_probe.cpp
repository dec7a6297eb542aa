#include "copilot_latency_probe.h"

#include "interview/data/interview_edge_latency_probe.h"

namespace vq {

std::shared_ptr<InterviewEdgeLatencyProbe> createHttpInterviewEdgeLatencyProbe(Clock &clock)
{
    return std::make_shared<HttpInterviewEdgeLatencyProbe>(clock);
}

QCoro::Task<std::optional<qint64>> measureLatencyMilliseconds(std::shared_ptr<InterviewEdgeLatencyProbe> probe, QUrl url)
{
    // no object to guard: the task holds the probe, and only its answer is read after it
    const std::optional<std::chrono::milliseconds> duration = co_await probe->measure(std::move(url));
    if (!duration) {
        co_return std::nullopt;
    }
    co_return static_cast<qint64>(duration->count());
}

void closeLatencyProbe(InterviewEdgeLatencyProbe &probe)
{
    probe.close();
}

} // namespace vq
