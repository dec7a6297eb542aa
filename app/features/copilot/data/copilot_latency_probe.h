#pragma once

#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vq {

class Clock;
class InterviewEdgeLatencyProbe;

// The copilot's reach into the latency probe: the view model sees whole milliseconds and never the
// probe's own types.

// The HTTP probe with its defaults (1 warm-up, 3 samples, 3 s per request).
std::shared_ptr<InterviewEdgeLatencyProbe> createHttpInterviewEdgeLatencyProbe(Clock &clock);
// The probe's best sample in whole milliseconds; none when every sample failed. Failures of the
// probe are thrown.
QCoro::Task<std::optional<qint64>> measureLatencyMilliseconds(std::shared_ptr<InterviewEdgeLatencyProbe> probe, QUrl url);
void closeLatencyProbe(InterviewEdgeLatencyProbe &probe);

} // namespace vq
