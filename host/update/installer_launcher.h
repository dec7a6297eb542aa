#pragma once

#include <memory>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vq::host {

// The silent-install switches the installer is started with.
inline constexpr const char *installerParameters
    = "/VERYSILENT /SP- /NORESTART /NOCANCEL /CLOSEAPPLICATIONS /LOG /NORESTARTAPPLICATIONS /AUTUPDATE=1";

struct InstallerLaunch {
    enum class Outcome {
        Started,
        // The path is not an absolute path of an existing local file ending in ".exe".
        InvalidPath,
        // The system refused to start it; `systemError` holds its error number.
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    unsigned long systemError = 0;
};

// Checks an installer path and starts the installer hidden with `installerParameters`, without
// waiting for it. Nothing is started unless every check passed.
class InstallerLauncher
{
public:
    virtual ~InstallerLauncher() = default;
    // `utf8Path` as it came over the channel; text that is not valid UTF-8 is an invalid path.
    virtual InstallerLaunch launch(const std::string &utf8Path) = 0;
};

#ifdef _WIN32
// `owner` owns the launch's user interface (an elevation prompt). When `startedProcess` is given,
// a started installer's process handle is handed over there instead of being closed (tests wait on
// it); the caller closes it.
class WindowsInstallerLauncher final : public InstallerLauncher
{
public:
    explicit WindowsInstallerLauncher(HWND owner, HANDLE *startedProcess = nullptr);
    InstallerLaunch launch(const std::string &utf8Path) override;

private:
    HWND m_owner;
    HANDLE *m_startedProcess;
};
#else
// The Linux stand-in: the same path rules with POSIX paths, and the file started as a process of
// its own session with the same switches.
class PosixInstallerLauncher final : public InstallerLauncher
{
public:
    InstallerLaunch launch(const std::string &utf8Path) override;
};
#endif

// The launcher of this platform.
std::unique_ptr<InstallerLauncher> createInstallerLauncher(void *ownerWindow);

} // namespace vq::host
