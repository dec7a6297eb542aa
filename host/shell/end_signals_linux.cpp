#include "shell/end_signals.h"
#include "shell/host_logging.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vq::host {

namespace {

constexpr int endSignals[] = { SIGTERM, SIGINT, SIGHUP };

// The pipe the handler writes to (a handler may only do async-signal-safe things); -1 without one.
int s_pipe[2] = { -1, -1 };

extern "C" void onEndSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request: nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

EndSignals::EndSignals(QObject *parent)
    : QObject(parent)
{
    if (s_pipe[0] >= 0 || ::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcHost) << "The end signals stay as they are: no pipe for them";
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(qintptr(s_pipe[0]), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &EndSignals::drain);
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls; the default action back once it has run, for a second signal.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : endSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

EndSignals::~EndSignals()
{
    if (!m_notifier) {
        return;
    }
    for (const int signal : endSignals) {
        ::signal(signal, SIG_DFL);
    }
    m_notifier.reset();
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

void EndSignals::drain()
{
    char bytes[16];
    bool any = false;
    while (::read(s_pipe[0], bytes, sizeof bytes) > 0) {
        any = true;
    }
    if (any) {
        qCInfo(lcHost) << "Asked to end by a signal";
        Q_EMIT received();
    }
}

} // namespace vq::host
