#include "sound_check_fixture.h"

#include <QTimer>

namespace vq::test {

SoundCheckFixture::SoundCheckFixture(QObject *parent)
    : QObject(parent)
{ }

SoundCheckFixture::~SoundCheckFixture()
{
    // A dialog over the view model may still read it in this turn of the event loop.
    if (m_rig) {
        QTimer::singleShot(0, [rig = std::shared_ptr<CopilotRig>(std::move(m_rig))] {});
    }
}

bool SoundCheckFixture::build(bool advanced)
{
    m_rig = std::make_unique<CopilotRig>();
    CopilotViewModel &vm = m_rig->loaded();
    vm.setDoubleStream(advanced);
    const Completion<Result<void>> started = complete(vm.startNativeAudioCheck());
    Q_EMIT built();
    return started.returned() && started.value->isOk() && vm.nativeAudioCheckRunning();
}

void SoundCheckFixture::level(const QString &source, double rms, double peak)
{
    const std::optional<DesktopAudioCaptureSource> from = desktopAudioCaptureSourceFrom(source);
    if (m_rig && from) {
        m_rig->capture->emitEvent(DesktopAudioLevelEvent{*from, rms, peak});
    }
}

void SoundCheckFixture::fail(const QString &message)
{
    if (m_rig) {
        m_rig->capture->emitEvent(DesktopAudioCaptureErrorEvent{QStringLiteral("capture_failed"), message, std::nullopt});
    }
}

} // namespace vq::test
