#pragma once

namespace vq {

class ServiceRegistry;

// Declares the resume-import services: the job API, its repository, the per-account pending store
// and the app-lifetime ResumeImportCoordinator (observable, disposed with the root view). Declared
// last: the coordinator reads the account scope that a later feature (Home) provides.
void registerResumesServices(ServiceRegistry &registry);

} // namespace vq
