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

// The relay purpose that /copilot/pc-relay may open with: none when the platform does not offer
// the relay or the extra is not a purpose; the written-test purpose only when it is allowed.
std::optional<PcRelayPurpose> guardedPcRelayPurposeFromRouteExtra(const QVariant &extra, bool relayOffered,
                                                                  bool writtenTestAllowed);

} // namespace vq

Q_DECLARE_METATYPE(vq::InterviewJdPickerRouteExtra)
