#pragma once

class QObject;

namespace vq {

class ServiceRegistry;

// Drives the app-lifetime resume-import coordinator from the root view: the sign-in state now and
// at every change of it, and each return of the application to the foreground (a recovery while
// signed in, forgetting the imports while signed out). Connections live as long as `context`.
void bindResumeImportsToAppState(ServiceRegistry &registry, QObject *context);

} // namespace vq
