#pragma once

#include "utils/type_name.h"

#include <QString>

#include <optional>

namespace vq {

// A node closer to the user that can carry a session. Identified by the pair (id, region).
struct InterviewEdgeNode {
    QString id;
    QString region;
    QString pingUrl;
    bool healthy = false;
    bool alive = false;
    bool ready = false;
    bool readinessChecked = false;
};

enum class InterviewEdgeLatencyPhase {
    idle,
    measuring,
    measured,
};

QString toText(InterviewEdgeLatencyPhase phase);

// The measured round trip to a node.
struct InterviewEdgeLatency {
    InterviewEdgeLatencyPhase phase = InterviewEdgeLatencyPhase::idle;
    std::optional<qint64> latencyMs; // whole milliseconds

    // Measured, and no answer came.
    [[nodiscard]] bool isUnreachable() const
    {
        return phase == InterviewEdgeLatencyPhase::measured && !latencyMs.has_value();
    }
};

template<> struct TypeName<InterviewEdgeNode> {
    static QString name() { return QStringLiteral("InterviewEdgeNode"); }
};

} // namespace vq
