#pragma once

namespace vq {

class ServiceRegistry;

// Declares the job-description analysis services: the API client (JdAnalysisApi) and the one
// repository every reader of analyses shares (JdAnalysisRepository). App-lifetime, made on first
// use.
void registerJdAnalysisServices(ServiceRegistry &registry);

} // namespace vq
