#pragma once

// The desktop capture tests' PulseAudio daemon for the mock-interview audio tests: its null sink the
// default output and the sink's monitor the default input; the process's PULSE_SERVER points at it
// while it lives.

#include "audio_capture_pulse_server.h"
#include "synthesized_speech.h"

#include <cstdint>
#include <vector>

namespace vq::host::test {

using vq::test::synthesizeSpeech;

class MockAudioPulseDaemon
{
public:
    MockAudioPulseDaemon();
    ~MockAudioPulseDaemon();
    MockAudioPulseDaemon(const MockAudioPulseDaemon &) = delete;
    MockAudioPulseDaemon &operator=(const MockAudioPulseDaemon &) = delete;

    // Starts the daemon and points PULSE_SERVER at it. False, with the reason, when it could not start.
    bool start(QString *why);
    // Runs pactl against this daemon; true when it succeeded.
    bool pactl(const QStringList &arguments) { return !m_server.pactl(arguments).isNull(); }

private:
    CapturePulseServer m_server;
    QByteArray m_previousServer;
    bool m_hadPreviousServer = false;
};

} // namespace vq::host::test
