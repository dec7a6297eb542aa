#pragma once

namespace vq {

class ServiceRegistry;

// The resume-analysis API, the one repository every reader shares and the store of pending
// orders, each created once on first use.
void registerResumeAnalysisServices(ServiceRegistry &registry);

} // namespace vq
