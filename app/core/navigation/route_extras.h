#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace vq {

// What the desktop relay page is opened for; handed to /copilot/pc-relay as the route argument.
enum class PcRelayPurpose {
    interview,
    writtenTest,
};

// The route argument with which Home opens the job-description picker; it carries nothing.
struct InterviewJdPickerRouteExtra {
    friend bool operator==(const InterviewJdPickerRouteExtra &, const InterviewJdPickerRouteExtra &) = default;
};

// "/mock-interview/live?session_id=<id>".
QString mockInterviewLiveLocation(qint64 sessionId);

// "/mock-interview", with `jd_attempt` when a job-description analysis is given.
QString mockInterviewLocation(std::optional<qint64> jdAttemptId);

// The page that the narrow layout of the job-description analysis screen shows.
enum class JdAnalysisCompactMode { dashboard, create, detail };

// The job-description analysis screen at `mode`, on one analysis and one topic of its report:
// "/jd-analysis" with `view` (unless the dashboard), `attempt_id` and `topic` (only with an attempt),
// in that order; the bare path without any.
QString jdAnalysisLocation(JdAnalysisCompactMode mode, std::optional<qint64> attemptId = std::nullopt,
                           std::optional<int> topicIndex = std::nullopt);

// The relay purpose that /copilot/pc-relay may open with: none when the platform does not offer
// the relay or the extra is not a purpose; the written-test purpose only when it is allowed.
std::optional<PcRelayPurpose> guardedPcRelayPurposeFromRouteExtra(const QVariant &extra, bool relayOffered,
                                                                  bool writtenTestAllowed);

} // namespace vq

Q_DECLARE_METATYPE(vq::InterviewJdPickerRouteExtra)
