#include "permission_guide_fixture.h"

#include <QTimer>
#include <QGuiApplication>

namespace vq::test {

PermissionGuideFixture::PermissionGuideFixture(QObject *parent)
    : QObject(parent)
{ }

PermissionGuideFixture::~PermissionGuideFixture()
{
    // A dialog over the guide may still read it in this turn of the event loop.
    if (m_rig) {
        QTimer::singleShot(0, [rig = std::shared_ptr<CopilotRig>(std::move(m_rig)),
                               guide = std::shared_ptr<PermissionGuide>(std::move(m_guide))]() mutable { guide.reset(); });
    }
}

void PermissionGuideFixture::build(bool advanced, bool macos, bool screenCapture, bool microphone, bool microphonePresent)
{
    m_rig = std::make_unique<CopilotRig>();
    m_rig->capture->checked = {screenCapture, microphone, microphonePresent};
    m_rig->capture->requested = {true, true, true};
    CopilotViewModel &vm = m_rig->loaded();
    vm.setDoubleStream(advanced);
    (void)complete(vm.checkNativeAudioPermissions());
    m_guide = std::make_unique<PermissionGuide>(vm, macos ? AppPlatform::macos : AppPlatform::windows);
    m_guide->show();
    Q_EMIT built();
}

void PermissionGuideFixture::report(bool screenCapture, bool microphone)
{
    if (m_rig) {
        m_rig->capture->checked.screenCaptureGranted = screenCapture;
        m_rig->capture->checked.microphoneGranted = microphone;
    }
}

void PermissionGuideFixture::advance(int milliseconds)
{
    if (m_rig) {
        m_rig->clock.advance(std::chrono::milliseconds(milliseconds));
    }
}

void PermissionGuideFixture::returnToForeground()
{
    // The offscreen platform reports no state changes of its own; the application's notification is
    // what the guide listens to.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
}

} // namespace vq::test
