#pragma once

#include "mock_interview/domain/mock_interview_plan_records.h"

#include <QJsonValue>

// The readers of the plan and session replies: each takes the reply's decoded `data` member and
// returns its record, or throws FormatException whose message names the first refused key (keys
// are read in a fixed order) followed by what was expected, e.g. "attempt_id must be a positive
// integer.". Keys they do not name are ignored.
namespace vq::mock_interview_wire {

[[nodiscard]] MockInterviewPrepConfig readPrepConfig(const QJsonValue &data);
[[nodiscard]] MockInterviewPrepEnsureResult readEnsureResult(const QJsonValue &data);
[[nodiscard]] MockInterviewFitStatus readFitStatus(const QJsonValue &data);
// The `plan` member never fails the reply: a plan that cannot be read has no topics.
[[nodiscard]] MockInterviewProtocolStatus readProtocolStatus(const QJsonValue &data);
[[nodiscard]] MockInterviewPlanPage readPlanPage(const QJsonValue &data);
// `label` names the reply in the object message: "prepare result" or "continue result".
[[nodiscard]] MockInterviewPrepareResult readPrepareResult(const QJsonValue &data, const QString &label);
[[nodiscard]] MockInterviewSessionDetail readSessionDetail(const QJsonValue &data);

} // namespace vq::mock_interview_wire
