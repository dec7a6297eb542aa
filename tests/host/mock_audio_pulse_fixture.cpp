#include "mock_audio_pulse_fixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>

#include <cmath>
#include <cstring>

namespace vq::host::test {

MockAudioPulseDaemon::MockAudioPulseDaemon()
{
    m_hadPreviousServer = qEnvironmentVariableIsSet("PULSE_SERVER");
    m_previousServer = qgetenv("PULSE_SERVER");
}

MockAudioPulseDaemon::~MockAudioPulseDaemon()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
    if (m_hadPreviousServer) {
        qputenv("PULSE_SERVER", m_previousServer);
    } else {
        qunsetenv("PULSE_SERVER");
    }
}

QString MockAudioPulseDaemon::serverAddress() const
{
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native"));
}

bool MockAudioPulseDaemon::start(QString *why)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty() || !m_dir.isValid()) {
        *why = QStringLiteral("pulseaudio is not installed");
        return false;
    }
    QFile script(m_dir.filePath(QStringLiteral("default.pa")));
    if (!script.open(QIODevice::WriteOnly)) {
        *why = QStringLiteral("cannot write the daemon's script");
        return false;
    }
    script.write(QStringLiteral("load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                                "load-module module-null-sink sink_name=mock_sink rate=48000\n"
                                "set-default-sink mock_sink\n"
                                "set-default-source mock_sink.monitor\n")
                     .arg(m_dir.filePath(QStringLiteral("native")))
                     .toUtf8());
    script.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.filePath(QStringLiteral("state")));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.start(program,
        { QStringLiteral("-n"), QStringLiteral("-F"), script.fileName(), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
            QStringLiteral("--disable-shm=true"), QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=info") });
    QByteArray log;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (m_daemon.state() == QProcess::NotRunning) {
            break;
        }
        m_daemon.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        log += m_daemon.readAll();
        if (log.contains("Daemon startup complete")) {
            qputenv("PULSE_SERVER", serverAddress().toUtf8());
            return true;
        }
    }
    *why = QStringLiteral("the daemon did not start: ") + QString::fromUtf8(log.right(2000));
    return false;
}

bool MockAudioPulseDaemon::pactl(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), serverAddress());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("pactl"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

std::vector<std::int16_t> synthesizeSpeech(const QString &voice, const QString &text, int rate)
{
    QProcess process;
    process.start(QStringLiteral("espeak-ng"), { QStringLiteral("-v"), voice, QStringLiteral("-s"), QStringLiteral("150"), QStringLiteral("--stdout"), text });
    if (!process.waitForFinished(20000) || process.exitCode() != 0) {
        return {};
    }
    const QByteArray wav = process.readAllStandardOutput();
    // A canonical RIFF file: the format chunk gives the rate, the data chunk the samples. espeak-ng
    // writes the data length as unknown when it streams, so the data runs to the end of the file.
    if (wav.size() < 44 || !wav.startsWith("RIFF")) {
        return {};
    }
    std::uint32_t sourceRate = 0;
    std::memcpy(&sourceRate, wav.constData() + 24, 4);
    const int dataAt = wav.indexOf("data");
    if (dataAt < 0 || sourceRate == 0) {
        return {};
    }
    const char *data = wav.constData() + dataAt + 8;
    const std::size_t count = std::size_t(wav.size() - dataAt - 8) / 2;
    std::vector<std::int16_t> source(count);
    std::memcpy(source.data(), data, count * 2);
    std::vector<std::int16_t> out(std::size_t(double(count) * rate / sourceRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double at = double(i) * sourceRate / rate;
        const auto k = std::size_t(at);
        const double frac = at - double(k);
        const double a = source[std::min(k, count - 1)];
        const double b = source[std::min(k + 1, count - 1)];
        out[i] = std::int16_t(std::lround(a + (b - a) * frac));
    }
    return out;
}

} // namespace vq::host::test
