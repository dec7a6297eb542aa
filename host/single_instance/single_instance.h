#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vq::host {

enum class InstanceRole {
    // This is the one running instance.
    First,
    // Another instance runs; this one shall bring it to the front and exit with code 0.
    Second,
    // The instance lock could not be created; the program runs without the single-instance rule.
    Unguarded,
};

struct SingleInstanceOptions {
    // On Windows the named mutex "Local\" + name; on Linux the lock file and socket of that name.
    std::string name = "VelmotinDesktopSingleInstance";
    // Windows: the running instance's own window that later starts ask to be shown, found by its
    // class and title (UTF-8). The first instance makes it; it is never visible.
    std::string windowClass = "HOST_RUNNER_WIN32_WINDOW";
    std::string windowTitle = "砺言";
    // Linux: where the lock file and the socket live. Empty: $XDG_RUNTIME_DIR, else a private
    // folder "velmotin-<uid>" in /tmp.
    std::string runtimeDirectory;
};

// The rule that one instance runs per user session. The lock is held from `claim` until the object
// is destroyed.
class SingleInstance
{
public:
    virtual ~SingleInstance() = default;

    [[nodiscard]] static std::unique_ptr<SingleInstance> claim(const SingleInstanceOptions &options = {});

    [[nodiscard]] virtual InstanceRole role() const = 0;
    // Second instance: asks the running instance to show its main window (restored when minimised)
    // and lets it come to the front. The running instance shows the window itself, through its
    // toolkit, which therefore always knows whether it is visible. False when no running
    // instance was reached.
    virtual bool activateRunning() = 0;
    // First instance: what the event loop watches for such requests, or -1 when none can come:
    // a descriptor that becomes readable (Linux), or an event object that becomes signalled
    // (Windows, a HANDLE). Each request is then taken with takeActivation().
    [[nodiscard]] virtual std::intptr_t activationHandle() const = 0;
    // Takes one pending request to be shown; false when there was none.
    virtual bool takeActivation() = 0;
};

} // namespace vq::host
