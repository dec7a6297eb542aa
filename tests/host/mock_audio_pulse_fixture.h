#pragma once

// A PulseAudio daemon of the mock-interview audio tests' own: a null sink as the default output and
// its monitor as the default input, in a temporary runtime folder, reachable only through its own
// socket. The process's PULSE_SERVER points at it while the fixture lives.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

namespace vq::host::test {

class MockAudioPulseDaemon
{
public:
    MockAudioPulseDaemon();
    ~MockAudioPulseDaemon();
    MockAudioPulseDaemon(const MockAudioPulseDaemon &) = delete;
    MockAudioPulseDaemon &operator=(const MockAudioPulseDaemon &) = delete;

    // Starts the daemon and waits (at most 10 s) until it accepts clients. False, with the reason,
    // when it could not start.
    bool start(QString *why);
    [[nodiscard]] QString serverAddress() const;
    // Runs pactl against this daemon; true when it succeeded.
    bool pactl(const QStringList &arguments);

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QByteArray m_previousServer;
    bool m_hadPreviousServer = false;
};

// Speech made by espeak-ng with `voice`, as 16-bit mono samples at `rate` (resampled linearly from
// the synthesiser's own rate). Empty when the synthesiser is missing or fails.
std::vector<std::int16_t> synthesizeSpeech(const QString &voice, const QString &text, int rate);

} // namespace vq::host::test
