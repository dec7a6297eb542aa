#include "update/installer_launcher.h"
#include "update/installer_path.h"

#include <cerrno>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <vector>

// POSIX asks the program to declare it; glibc also does with _GNU_SOURCE.
extern char **environ; // NOLINT(readability-redundant-declaration)

namespace vq::host {

namespace {

// File systems that live on another machine: the stand-in's counterpart of a network path.
bool isNetworkFileSystem(long type)
{
    switch (static_cast<unsigned long>(type)) {
    case 0x6969UL: // NFS
    case 0x517BUL: // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
        return true;
    default:
        return false;
    }
}

bool isExistingLocalFile(const std::string &path)
{
    struct stat info {
    };
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    struct statfs fs {
    };
    return ::statfs(path.c_str(), &fs) == 0 && !isNetworkFileSystem(long(fs.f_type));
}

std::vector<std::string> splitParameters()
{
    std::vector<std::string> parts;
    std::string current;
    for (const char *p = installerParameters; *p; ++p) {
        if (*p == ' ') {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(*p);
        }
    }
    parts.push_back(current);
    return parts;
}

} // namespace

InstallerLaunch PosixInstallerLauncher::launch(const std::string &utf8Path)
{
    const auto path = utf8ToUtf16(utf8Path);
    if (!path || !isLocalAbsoluteExePath(*path, PathStyle::Posix) || !isExistingLocalFile(utf8Path)) {
        return { InstallerLaunch::Outcome::InvalidPath, 0 };
    }

    std::vector<std::string> arguments = splitParameters();
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(utf8Path.c_str()));
    for (auto &argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own, so that the installer outlives the host.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, utf8Path.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        return { InstallerLaunch::Outcome::Failed, static_cast<unsigned long>(error) };
    }
    return { InstallerLaunch::Outcome::Started, 0 };
}

std::unique_ptr<InstallerLauncher> createInstallerLauncher(void *)
{
    return std::make_unique<PosixInstallerLauncher>();
}

} // namespace vq::host
