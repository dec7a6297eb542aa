#pragma once

#include "mock_interview/screens/mock_interview_live_screen_state.h"

#include "navigation/route_definition.h"
#include "platform/app_platform.h"

#include <memory>

namespace vq {

class MockInterviewWorkbenchViewModel;
class ServiceRegistry;

// A new workbench view model over the registry's plan, analysis and pending-record services; the
// caller owns it.
std::unique_ptr<MockInterviewWorkbenchViewModel> createMockInterviewWorkbenchViewModel(ServiceRegistry &registry);

// What the live screen of `state` ("/mock-interview/live?session_id=…") is given: the route
// argument counts only when it is a MockInterviewLiveRouteExtra of that session; otherwise the
// session's default socket path, no title, no trial, no ended callback.
MockInterviewLiveScreenState::Parameters mockInterviewLiveParameters(const RouteState &state);

// Whether a live mock interview can be held on `platform`: where the application runs as a desktop
// program beside the host's mock-interview audio engine. Elsewhere the live route leads home.
bool mockInterviewLiveOffered(AppPlatform platform);

// "/mock-interview" (in the shell: the workbench and its route owner, `jd_attempt` preselecting a
// job-description analysis), "/mock-interview/create" (the create page over the workbench's view
// model, only with a MockInterviewCreateRouteExtra) and "/mock-interview/live" (the live session of
// `session_id`, at least 1; "/" where the platform offers no live mock interview).
RouteDefinitions mockInterviewRoutes(RouteContext &context);

} // namespace vq
