#pragma once

#include <functional>

class QQuickView;

namespace vq::channels {
class BinaryMessenger;
}

namespace vq::host {

// How the program brings the app into its main window.
struct HostProgramOptions {
    // Loads the app's root view into `view` with the app's end of the channels; false when the app
    // cannot start. Empty: the app library from the folder `data` beside the executable.
    std::function<bool(QQuickView *view, channels::BinaryMessenger *appMessenger)> attachApp;
};

// The program from start to exit: the single-instance rule (a second start brings the running
// window to the front and exits with 0), the main window running the app, the tray, the native
// services behind the channels, and the main loop. Returns the exit code: 0, or 1 when the app
// cannot start.
int runHostProgram(int argc, char **argv, HostProgramOptions options = {});

} // namespace vq::host
