#pragma once

namespace vq::host {

// The program from start to exit: the single-instance rule (a second start brings the running
// window to the front and exits with 0), the main window running the app from the folder `data`
// beside the executable, the tray, the native services behind the channels, and the main loop.
// Returns the exit code: 0, or 1 when the app cannot start.
int runHostProgram(int argc, char **argv);

} // namespace vq::host
