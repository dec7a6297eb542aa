#include "audio_capture_pulse_server.h"

#include <QFile>

#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vq::host::test {

namespace {

QString sinkArguments()
{
    return QStringLiteral("sink_name=%1 rate=48000 channels=2").arg(QLatin1String(CapturePulseServer::sinkName));
}

} // namespace

QString runTool(const QString &program, const QStringList &arguments, int timeoutMs, const QProcessEnvironment &environment)
{
    QProcess process;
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
    if (m_player) {
        m_player->kill();
        m_player->waitForFinished(2000);
    }
    if (m_pid <= 0) {
        return;
    }
    // The daemon is not our child: wait for its end through a descriptor of the process.
    const int pidfd = int(::syscall(SYS_pidfd_open, m_pid, 0));
    ::kill(m_pid, SIGTERM);
    if (pidfd >= 0) {
        pollfd ended { pidfd, POLLIN, 0 };
        if (::poll(&ended, 1, 5000) <= 0) {
            ::kill(m_pid, SIGKILL);
        }
        ::close(pidfd);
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
    // Daemonised, the start returns once the daemon has loaded its modules and listens.
    const QString started = runTool(QStringLiteral("pulseaudio"),
        { QStringLiteral("-n"), QStringLiteral("-F"), script.fileName(), QStringLiteral("--daemonize=yes"),
            QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=yes"), QStringLiteral("--log-level=error"),
            QStringLiteral("--log-target=stderr") },
        20000, environment);
    QFile pidFile(m_dir.filePath(QStringLiteral("runtime/pid")));
    if (pidFile.open(QIODevice::ReadOnly)) {
        m_pid = pidFile.readAll().trimmed().toInt();
    }
    if (started.isNull() || m_pid <= 0) {
        m_error = QStringLiteral("pulseaudio did not start");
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
    m_player->start(QStringLiteral("paplay"), { QStringLiteral("--server=") + server(), QStringLiteral("--device=") + sinkName, file });
}

} // namespace vq::host::test
