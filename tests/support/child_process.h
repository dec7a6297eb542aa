#pragma once

// The processes a test starts end with it, however it ends: passed, failed, crashed or killed by
// the test runner at its time-out. Header only, on Qt Core alone: the host's suites, which link
// none of the application, use it too.

#include <QProcess>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace vq::test {

// Has `process` (not yet started) killed once the test program is gone: the kernel sends the
// child SIGKILL when the thread that started it ends, so start it from the main thread. A
// destructor that stops the process still runs first when the program ends in order.
inline void endWithTheTest(QProcess &process)
{
#ifdef Q_OS_LINUX
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        // The parent may have gone between the fork and this call: then the child goes at once.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) {
            ::_exit(127);
        }
    });
#else
    Q_UNUSED(process)
#endif
}

} // namespace vq::test
