#pragma once

namespace vq {

class ServiceRegistry;

// Declares the mock-interview plan services: the API (MockInterviewApi), the repository every user
// of plans and sessions is given (MockInterviewRepository) and the store of the plan creation in
// flight (MockInterviewPrepPendingStore). App-lifetime, made on first use.
void registerMockInterviewServices(ServiceRegistry &registry);

} // namespace vq
