#pragma once

namespace vq::host {

// Windows: attaches to the parent process's console; without one, and with a debugger attached,
// opens a console and points standard output and error at it. Elsewhere nothing to do.
void attachConsole();

} // namespace vq::host
