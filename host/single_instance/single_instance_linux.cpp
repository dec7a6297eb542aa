#include "single_instance/single_instance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vq::host {

namespace {

// A folder only this user can reach: $XDG_RUNTIME_DIR, else /tmp/velmotin-<uid> (created private,
// and refused when someone else owns it or others may write to it).
std::string runtimeDirectory(const SingleInstanceOptions &options)
{
    if (!options.runtimeDirectory.empty()) {
        return options.runtimeDirectory;
    }
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        return runtime;
    }
    std::string folder = "/tmp/velmotin-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    struct stat info {
    };
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        return {};
    }
    return folder;
}

bool socketAddress(const std::string &path, sockaddr_un *address)
{
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof(address->sun_path)) {
        return false;
    }
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The lock file decides who runs; the socket beside it carries "show yourself" from a second start
// to the running one.
class LockFileSingleInstance final : public SingleInstance
{
public:
    explicit LockFileSingleInstance(const SingleInstanceOptions &options)
    {
        const std::string folder = runtimeDirectory(options);
        if (folder.empty()) {
            return;
        }
        m_socketPath = folder + "/" + options.name + ".socket";
        const std::string lockPath = folder + "/" + options.name + ".lock";
        m_lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_lock < 0) {
            return;
        }
        if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
            m_role = errno == EWOULDBLOCK ? InstanceRole::Second : InstanceRole::Unguarded;
            ::close(m_lock);
            m_lock = -1;
            return;
        }
        m_role = InstanceRole::First;
        listen();
    }

    ~LockFileSingleInstance() override
    {
        if (m_listener >= 0) {
            ::close(m_listener);
            // Removed while the lock is still held, so no newer instance's socket is touched.
            ::unlink(m_socketPath.c_str());
        }
        if (m_lock >= 0) {
            ::close(m_lock);
        }
    }

    [[nodiscard]] InstanceRole role() const override { return m_role; }

    bool activateRunning() override
    {
        sockaddr_un address;
        if (!socketAddress(m_socketPath, &address)) {
            return false;
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return false;
        }
        const bool reached = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
        ::close(fd);
        return reached;
    }

    [[nodiscard]] std::intptr_t activationHandle() const override { return m_listener; }

    bool takeActivation() override
    {
        if (m_listener < 0) {
            return false;
        }
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            return false;
        }
        // The connection itself is the request; nothing is read from it.
        ::close(fd);
        return true;
    }

private:
    void listen()
    {
        sockaddr_un address;
        if (!socketAddress(m_socketPath, &address)) {
            return;
        }
        // A socket left by an instance that crashed; ours now, since we hold the lock.
        ::unlink(m_socketPath.c_str());
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_listener < 0) {
            return;
        }
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 || ::listen(m_listener, 8) != 0) {
            ::close(m_listener);
            m_listener = -1;
        }
    }

    std::string m_socketPath;
    int m_lock = -1;
    int m_listener = -1;
    InstanceRole m_role = InstanceRole::Unguarded;
};

} // namespace

std::unique_ptr<SingleInstance> SingleInstance::claim(const SingleInstanceOptions &options)
{
    return std::make_unique<LockFileSingleInstance>(options);
}

} // namespace vq::host
