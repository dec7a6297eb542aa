#include "permission_guide.h"

#include "copilot/view_models/copilot_view_model.h"

#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QGuiApplication>

namespace vq {

PermissionGuide::PermissionGuide(CopilotViewModel &copilot, AppPlatform platform, QObject *parent)
    : QObject(parent)
    , m_copilot(copilot)
    , m_platform(platform)
    , m_timer(copilot.clock().createTimer())
{
    connect(&m_copilot, &CopilotViewModel::changed, this, &PermissionGuide::changed);
    connect(m_timer.get(), &AppTimer::timeout, this, &PermissionGuide::recheck);
}

PermissionGuide::~PermissionGuide()
{
    markGone(this);
}

bool PermissionGuide::advanced() const
{
    return m_copilot.interviewCaptureMode() == InterviewCaptureMode::advanced;
}

bool PermissionGuide::screenCaptureGranted() const
{
    return m_copilot.nativeScreenCapturePermissionGranted();
}

bool PermissionGuide::microphoneGranted() const
{
    return m_copilot.nativeMicrophonePermissionGranted();
}

bool PermissionGuide::canContinue() const
{
    return microphoneGranted() && (!advanced() || screenCaptureGranted());
}

QString PermissionGuide::title() const
{
    return advanced() ? QStringLiteral("开始前需要打开两个权限") : QStringLiteral("开始前需要打开麦克风权限");
}

QString PermissionGuide::screenCaptureLine() const
{
    // Only macOS gates the computer's own sound behind screen recording; elsewhere the line says what
    // the permission is for and names no settings.
    return m_platform == AppPlatform::macos ? QStringLiteral("macOS 要求打开它，才能收到电脑里面试官的声音")
                                            : QStringLiteral("用来收到电脑里面试官的声音");
}

QString PermissionGuide::microphoneLine() const
{
    if (!m_copilot.nativeMicrophoneDevicePresent()) {
        return QStringLiteral("没找到麦克风，插上耳机或外接麦克风后再试");
    }
    return advanced() ? QStringLiteral("用来听你的回答") : QStringLiteral("用来听面试官和你的对话");
}

QString PermissionGuide::note() const
{
    // Granting screen recording on macOS asks to reopen the app; no other platform does.
    if (m_platform != AppPlatform::macos || !advanced() || screenCaptureGranted()) {
        return {};
    }
    return QStringLiteral("打开屏幕录制后，系统会提示重新打开砺言；重新打开后，首页的选择都还在，再点一次开始面试即可。");
}

void PermissionGuide::show()
{
    if (m_shown) {
        return;
    }
    m_timer->start(recheckInterval);
    if (qGuiApp) {
        m_foreground = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) {
                recheck();
            }
        });
    }
    setShown(true);
}

void PermissionGuide::answer(bool proceed)
{
    if (!m_shown) {
        return;
    }
    m_timer->stop();
    disconnect(m_foreground);
    setShown(false);
    Q_EMIT answered(proceed);
}

void PermissionGuide::requestScreenCapture()
{
    // What the request answered shows through the copilot's own state.
    startDetached(m_copilot.requestNativeAudioPermissions(), "permission guide screen recording");
}

void PermissionGuide::requestMicrophone()
{
    startDetached(m_copilot.requestNativeMicrophonePermission(), "permission guide microphone");
}

void PermissionGuide::recheck()
{
    // One check at a time: a slow host answer is not overtaken by the next tick.
    if (!m_shown || m_checking) {
        return;
    }
    m_checking = true;
    startDetached(runRecheck(), "permission guide re-check");
}

QCoro::Task<void> PermissionGuide::runRecheck()
{
    co_await guarded(this, m_copilot.checkNativeAudioPermissions());
    m_checking = false;
}

void PermissionGuide::setShown(bool shown)
{
    if (m_shown != shown) {
        m_shown = shown;
        Q_EMIT shownChanged();
    }
}

} // namespace vq
