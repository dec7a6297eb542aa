#include "mock_audio_pulse_fixture.h"


namespace vq::host::test {

MockAudioPulseDaemon::MockAudioPulseDaemon()
{
    m_hadPreviousServer = qEnvironmentVariableIsSet("PULSE_SERVER");
    m_previousServer = qgetenv("PULSE_SERVER");
}

MockAudioPulseDaemon::~MockAudioPulseDaemon()
{
    if (m_hadPreviousServer) {
        qputenv("PULSE_SERVER", m_previousServer);
    } else {
        qunsetenv("PULSE_SERVER");
    }
}

bool MockAudioPulseDaemon::start(QString *why)
{
    if (!m_server.start()) {
        *why = m_server.error();
        return false;
    }
    // Chosen, not merely the only ones: a device added later then becomes the default only when a
    // test says so.
    const QString sink = QLatin1String(CapturePulseServer::sinkName);
    if (!pactl({ QStringLiteral("set-default-sink"), sink }) || !pactl({ QStringLiteral("set-default-source"), sink + QStringLiteral(".monitor") })) {
        *why = QStringLiteral("the daemon's default devices could not be set");
        return false;
    }
    qputenv("PULSE_SERVER", m_server.server().toUtf8());
    return true;
}

} // namespace vq::host::test
