#pragma once

namespace vq {

class ServiceRegistry;

// Declares the onboarding services: the server's onboarding state (OnboardingApi), the per-account
// progress record (OnboardingProgressStore) and the entry decision Home asks after its first frame
// (OnboardingEntry). All are app-lifetime entries, made on first use.
void registerOnboardingServices(ServiceRegistry &registry);

} // namespace vq
