#pragma once

namespace vq {

// Registers the QML types of every module of the application (the core, each feature, the shell).
// Once per process, before any QML file of the application is loaded.
void registerQmlModules();

} // namespace vq
