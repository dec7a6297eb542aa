#include "interview_edge_node.h"

namespace vq {

QString toText(InterviewEdgeLatencyPhase phase)
{
    switch (phase) {
    case InterviewEdgeLatencyPhase::idle:
        return QStringLiteral("InterviewEdgeLatencyPhase.idle");
    case InterviewEdgeLatencyPhase::measuring:
        return QStringLiteral("InterviewEdgeLatencyPhase.measuring");
    case InterviewEdgeLatencyPhase::measured:
        return QStringLiteral("InterviewEdgeLatencyPhase.measured");
    }
    return {};
}

} // namespace vq
