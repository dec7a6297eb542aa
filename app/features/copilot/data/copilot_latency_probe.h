#pragma once

#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vq {

class Clock;
class InterviewEdgeLatencyProbe;

// The copilot's reach into the latency probe. Kept in its own unit: the probe's duration type and
// the edge node's latency record share a name and cannot meet in one translation unit.

// The HTTP probe with its defaults (1 warm-up, 3 samples, 3 s per request).
std::shared_ptr<InterviewEdgeLatencyProbe> createHttpInterviewEdgeLatencyProbe(Clock &clock);
// The probe's best sample in whole milliseconds; none when every sample failed. Failures of the
// probe are thrown.
QCoro::Task<std::optional<qint64>> measureLatencyMilliseconds(std::shared_ptr<InterviewEdgeLatencyProbe> probe, QUrl url);
void closeLatencyProbe(InterviewEdgeLatencyProbe &probe);

} // namespace vq
