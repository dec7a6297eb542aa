#pragma once

#include "copilot_gate.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vq {
class InterviewEdgeLatencyProbe;
}

namespace vq::test {

// What the fake probe answers, by the URL's host, fixed when a call is made. A host with a gate
// (read when the call is made) waits for it.
struct FakeLatencyProbeControl {
    QHash<QString, std::optional<qint64>> latencyMsByHost; // none: every sample failed
    QHash<QString, Gate *> gateByHost;
    QStringList failingHosts; // measure throws
    QStringList measuredUrls;
    int created = 0;
    bool closed = false;
};

// Kept apart from the view model's headers: the probe's duration type and the edge node's latency
// record share a name.
std::shared_ptr<InterviewEdgeLatencyProbe> makeFakeLatencyProbe(std::shared_ptr<FakeLatencyProbeControl> control);

} // namespace vq::test
