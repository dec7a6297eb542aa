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

// "JdAnalysisCompactMode." followed by the mode's name.
QString describe(JdAnalysisCompactMode mode);

// The route argument of /jd-analysis: whether the screen is opened to pick a job description for
// the current interview settings (it then offers "use for interview" and a close action, both
// closing the route), the compact page when the location names none, and whether the compact
// dashboard keeps a back action.
struct JdAnalysisRouteExtra {
    bool pickForCurrentInterviewSettings = false;
    JdAnalysisCompactMode compactMode = JdAnalysisCompactMode::dashboard;
    bool showsDashboardBack = false;
    friend bool operator==(const JdAnalysisRouteExtra &, const JdAnalysisRouteExtra &) = default;
};

// A mode is kept; the texts "create" and "new" give create, "detail" and "report" give detail
// (exactly, case-sensitive); anything else gives the dashboard.
JdAnalysisCompactMode jdAnalysisCompactModeFromObject(const QVariant &value);

// A JdAnalysisRouteExtra is kept; a map gives picking only for the boolean true under
// "pickForCurrentInterviewSettings" and its "compactMode" read as above, never the dashboard's
// back; anything else (none included) gives the default.
JdAnalysisRouteExtra jdAnalysisRouteExtraFromExtra(const QVariant &extra);

// The relay purpose that /copilot/pc-relay may open with: none when the platform does not offer
// the relay or the extra is not a purpose; the written-test purpose only when it is allowed.
std::optional<PcRelayPurpose> guardedPcRelayPurposeFromRouteExtra(const QVariant &extra, bool relayOffered,
                                                                  bool writtenTestAllowed);

} // namespace vq

Q_DECLARE_METATYPE(vq::InterviewJdPickerRouteExtra)
Q_DECLARE_METATYPE(vq::JdAnalysisCompactMode)
Q_DECLARE_METATYPE(vq::JdAnalysisRouteExtra)
