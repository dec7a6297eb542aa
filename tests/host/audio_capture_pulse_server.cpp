#include "audio_capture_pulse_server.h"

#include "child_process.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cstring>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace vq::host::test {

namespace {

QString sinkArguments()
{
    return QStringLiteral("sink_name=%1 rate=48000 channels=2").arg(QLatin1String(CapturePulseServer::sinkName));
}

// A datagram socket at `path` on which the daemon tells that it is ready, as it tells a service
// manager ("READY=1" to the socket NOTIFY_SOCKET names). -1 when it cannot be made.
int readinessSocket(const QString &path)
{
    const QByteArray name = path.toLocal8Bit();
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof(address.sun_path))) {
        return -1;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket >= 0 && ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Waits until the daemon `pid` says "READY=1" on `socket`; false when it ends first or is not
// ready by `deadline`.
bool awaitReadiness(int socket, qint64 pid, const QDeadlineTimer &deadline)
{
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    bool ready = false;
    while (!ready) {
        pollfd events[2] { { socket, POLLIN, 0 }, { pidfd, POLLIN, 0 } };
        const qint64 remaining = deadline.remainingTime();
        if (remaining == 0 || ::poll(events, pidfd >= 0 ? 2 : 1, int(remaining)) <= 0 || (events[1].revents & POLLIN) != 0) {
            break;
        }
        char message[256];
        const ssize_t size = ::recv(socket, message, sizeof(message), 0);
        if (size > 0) {
            ready = QByteArray(message, qsizetype(size)).split('\n').contains("READY=1");
        }
    }
    if (pidfd >= 0) {
        ::close(pidfd);
    }
    return ready;
}

} // namespace

QString runTool(const QString &program, const QStringList &arguments, int timeoutMs, const QProcessEnvironment &environment)
{
    QProcess process;
    vq::test::endWithTheTest(process);
    if (!environment.isEmpty()) {
        process.setProcessEnvironment(environment);
    }
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    return output.isNull() ? QString("") : output;
}

CapturePulseServer::CapturePulseServer() = default;

CapturePulseServer::~CapturePulseServer()
{
    // A daemon gone before its test ends explains the test's failures (the host then finds no
    // microphone, or no server at all).
    if (m_daemon && m_daemon->state() == QProcess::NotRunning && m_daemon->error() != QProcess::FailedToStart) {
        qWarning("The test's PulseAudio daemon had ended before the test: %s, exit code %d",
            m_daemon->exitStatus() == QProcess::CrashExit ? "crashed" : "exited", m_daemon->exitCode());
    }
    for (QProcess *process : { m_player.get(), m_daemon.get() }) {
        if (!process || process->state() == QProcess::NotRunning) {
            continue;
        }
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

QString CapturePulseServer::server() const
{
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native"));
}

bool CapturePulseServer::start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QFile script(m_dir.filePath(QStringLiteral("daemon.pa")));
    if (!script.open(QIODevice::WriteOnly)) {
        m_error = script.errorString();
        return false;
    }
    script.write(QStringLiteral("load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                                "load-module module-null-sink %2\n")
                     .arg(m_dir.filePath(QStringLiteral("native")), sinkArguments())
                     .toUtf8());
    script.close();

    // Everything the daemon keeps goes into the folder, so nothing of a user's server is touched.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.remove(QStringLiteral("PULSE_SERVER"));
    const QString readinessPath = m_dir.filePath(QStringLiteral("ready"));
    const int readiness = readinessSocket(readinessPath);
    if (readiness < 0) {
        m_error = QStringLiteral("no socket for the daemon's readiness");
        return false;
    }
    environment.insert(QStringLiteral("NOTIFY_SOCKET"), readinessPath);
    // In the foreground, as this test's child: it goes when the test goes, even one that crashed.
    // Without shared memory, blocks cross the socket: PulseAudio 16's import of a client's memfd
    // blocks aborts the daemon now and then ("n_imported > 0" asserted in the null sink's thread).
    m_daemon = std::make_unique<QProcess>();
    m_daemon->setProcessEnvironment(environment);
    m_daemon->setProcessChannelMode(QProcess::ForwardedChannels);
    vq::test::endWithTheTest(*m_daemon);
    m_daemon->start(QStringLiteral("pulseaudio"),
        { QStringLiteral("-n"), QStringLiteral("-F"), script.fileName(), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
            QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=true"), QStringLiteral("--log-level=error"),
            QStringLiteral("--log-target=stderr") });
    const QDeadlineTimer deadline(20000);
    const bool ready = m_daemon->waitForStarted(int(deadline.remainingTime())) && awaitReadiness(readiness, m_daemon->processId(), deadline);
    ::close(readiness);
    if (!ready) {
        m_error = QStringLiteral("pulseaudio did not start: ") + (m_daemon->state() == QProcess::NotRunning ? m_daemon->errorString() : QStringLiteral("not ready in 20 s"));
        return false;
    }
    const QString modules = pactl({ QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules") });
    for (const QString &line : modules.split('\n')) {
        if (line.contains(QStringLiteral("module-null-sink"))) {
            m_sinkModule = line.section('\t', 0, 0);
        }
    }
    if (m_sinkModule.isEmpty()) {
        m_error = QStringLiteral("pulseaudio does not answer");
        return false;
    }
    // Without shared memory every client's audio passes through the daemon's main thread, which
    // PulseAudio leaves at an ordinary (if raised) priority; a system's sound server moves it on
    // real-time threads. Beside a build that thread is late by hundreds of milliseconds, the
    // sink plays silence meanwhile, and the played sound falls behind what the client rendered.
    // The daemon's main thread gets its sink thread's real-time priority where that is allowed.
    sched_param realTime {};
    realTime.sched_priority = 5;
    sched_setscheduler(pid_t(m_daemon->processId()), SCHED_RR, &realTime);
    return true;
}

QString CapturePulseServer::pactl(const QStringList &arguments)
{
    return runTool(QStringLiteral("pactl"), QStringList { QStringLiteral("--server=") + server() } + arguments);
}

bool CapturePulseServer::unloadSink()
{
    return !m_sinkModule.isEmpty() && !pactl({ QStringLiteral("unload-module"), m_sinkModule }).isNull();
}

bool CapturePulseServer::loadSink()
{
    const QString index = pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"), sinkArguments() }).trimmed();
    if (index.isEmpty()) {
        return false;
    }
    m_sinkModule = index;
    return true;
}

void CapturePulseServer::play(const QString &file)
{
    if (m_player) {
        m_player->kill();
        m_player->waitForFinished(2000);
    }
    m_player = std::make_unique<QProcess>();
    m_player->setProcessChannelMode(QProcess::ForwardedChannels);
    vq::test::endWithTheTest(*m_player);
    m_player->start(QStringLiteral("paplay"), { QStringLiteral("--server=") + server(), QStringLiteral("--device=") + sinkName, file });
}

} // namespace vq::host::test
