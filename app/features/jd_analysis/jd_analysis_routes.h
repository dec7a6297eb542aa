#pragma once

#include "navigation/route_definition.h"

namespace vq {

// "/jd-analysis" (the analyses: the page of the narrow layout from `view` or the route argument,
// the analysis and topic from `attempt_id` and `topic`, and with a picking argument the
// use-for-interview and close actions that close the route) and "/copilot/interview/jd-picker"
// (the create page whose use-for-interview closes the route with the chosen job description;
// only with an InterviewJdPickerRouteExtra, else "/"). Each visit makes a new view model.
RouteDefinitions jdAnalysisRoutes(RouteContext &context);

} // namespace vq
