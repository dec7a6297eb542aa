#include "phone_sound_check_fixture.h"

#include <QtEndian>

#include <cmath>
#include <numbers>

namespace vq::test {

PhoneSoundCheckFixture::PhoneSoundCheckFixture(QObject *parent)
    : QObject(parent)
{ }

PhoneSoundCheckFixture::~PhoneSoundCheckFixture()
{
    if (m_state) {
        // The probe lets its recorder go while the recorders' farm still exists; the state itself
        // goes after the page that may still read it in this turn of the event loop.
        m_state->close();
        m_state->setParent(nullptr);
        m_state->deleteLater();
    }
    release();
}

void PhoneSoundCheckFixture::build(bool forStart, bool failOpen, bool holdStop)
{
    if (m_state) {
        m_state->close();
        m_state->deleteLater();
    }
    RecorderScript script;
    script.open = failOpen ? RecorderStep::fail : RecorderStep::ok;
    script.stop = holdStop ? RecorderStep::hang : RecorderStep::ok;
    m_farm.plan.push_back(script);
    m_state = new PhoneSoundCheckState(std::make_unique<MicLevelProbe>(m_farm.factory()), forStart, this);
    Q_EMIT built();
}

void PhoneSoundCheckFixture::speak(double amplitude)
{
    if (m_farm.sinks.empty()) {
        return;
    }
    constexpr int samples = 320;
    QByteArray chunk(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const double v = amplitude * std::sin(2 * std::numbers::pi * 440 * i / 16000.0);
        qToLittleEndian<qint16>(static_cast<qint16>(std::lround(v * 32767)), chunk.data() + 2 * i);
    }
    m_farm.sinks.rbegin()->second->add(chunk);
}

void PhoneSoundCheckFixture::release()
{
    Q_EMIT m_farm.released();
}

int PhoneSoundCheckFixture::count(const QString &operation) const
{
    int n = 0;
    for (const QString &entry : m_farm.log) {
        if (entry.section(QLatin1Char(':'), 1) == operation) {
            ++n;
        }
    }
    return n;
}

} // namespace vq::test
