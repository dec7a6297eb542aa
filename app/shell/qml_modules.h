#pragma once

namespace vq {

// Makes the QML types of every module of the application (the core, each feature, the shell)
// available: the core's registered at once, each other module's when a QML file first imports it.
// Once per process, before any QML file of the application is loaded.
void registerQmlModules();

} // namespace vq
