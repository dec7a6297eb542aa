#pragma once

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
    // The running instance's main window, found by its class (empty: any class) and title (UTF-8).
    std::string windowClass;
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
    // Second instance: shows the running instance's main window (restored when minimised) and
    // brings it to the front. False when no window was reached.
    virtual bool activateRunning() = 0;
    // First instance: a descriptor that becomes readable when another start asks to be shown, or
    // -1 when the platform needs none (on Windows the second start shows the window itself).
    [[nodiscard]] virtual int activationHandle() const = 0;
    // Takes one pending request to be shown; false when there was none.
    virtual bool takeActivation() = 0;
};

} // namespace vq::host
