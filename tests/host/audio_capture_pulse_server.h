#pragma once

// A PulseAudio daemon of the desktop capture tests' own: in a temporary runtime folder, with one
// null sink (48 kHz stereo) whose monitor is both the system sound and the default source, and no
// other device. It never touches the user's own sound server. It runs in the foreground as the
// test's child and ends with the test, however the test ends.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vq::host::test {

class CapturePulseServer
{
public:
    static constexpr const char *sinkName = "vq_capture_sink";

    CapturePulseServer();
    // Stops the daemon and removes its folder.
    ~CapturePulseServer();
    CapturePulseServer(const CapturePulseServer &) = delete;
    CapturePulseServer &operator=(const CapturePulseServer &) = delete;

    // Starts the daemon and waits until it has loaded its modules and listens (at most twenty
    // seconds). False, with `error()` telling why, when it does not.
    bool start();
    [[nodiscard]] QString error() const { return m_error; }
    // The address clients connect to ("unix:" and the socket's path).
    [[nodiscard]] QString server() const;
    [[nodiscard]] QString folder() const { return m_dir.path(); }
    // The daemon's process id; 0 before it started.
    [[nodiscard]] qint64 daemonPid() const { return m_daemon ? m_daemon->processId() : 0; }

    // Runs pactl against this daemon; its standard output, or a null string when it failed.
    QString pactl(const QStringList &arguments);
    bool unloadSink();
    bool loadSink();
    // Plays a sound file into the sink, in the background; the player ends with the file.
    void play(const QString &file);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_daemon;
    std::unique_ptr<QProcess> m_player;
    QString m_sinkModule;
    QString m_error;
};

// Runs a program to its end (at most `timeoutMs`); its standard output, or a null string when it
// could not run or failed.
QString runTool(const QString &program, const QStringList &arguments, int timeoutMs = 20000, const QProcessEnvironment &environment = {});

} // namespace vq::host::test
