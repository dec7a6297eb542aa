// Desktop capture permissions and the sound check of the copilot view model.
#include "copilot_view_model.h"

#include "platform/platform_channel.h"
#include "platform/platform_exception.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

namespace vq {

namespace {
const QString screenCapturePermissionText = QStringLiteral("请在系统设置里允许屏幕与系统音频权限，重启 App 后再检测。");

QString errorText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Exception *>(&error)) {
        return own->message();
    }
    return QString::fromUtf8(error.what());
}
} // namespace

bool CopilotViewModel::nativeAudioPermissionsReady() const
{
    return m_nativeMicrophoneGranted && (m_captureMode != InterviewCaptureMode::advanced || m_nativeScreenCaptureGranted);
}

bool CopilotViewModel::nativeAudioDetectionComplete() const
{
    return m_nativeMicrophoneAudioDetected && (m_captureMode != InterviewCaptureMode::advanced || m_nativeSystemAudioDetected);
}

void CopilotViewModel::copyPermissionStatus(const DesktopAudioCapturePermissionStatus &status)
{
    m_nativeScreenCaptureGranted = status.screenCaptureGranted;
    m_nativeMicrophoneGranted = status.microphoneGranted;
    m_nativeMicrophoneDevicePresent = status.microphoneDevicePresent;
}

QString CopilotViewModel::microphonePermissionText() const
{
    return m_nativeMicrophoneDevicePresent ? QStringLiteral("请先允许麦克风权限。")
                                           : QStringLiteral("未检测到麦克风设备，请连接麦克风后重新检测。");
}

std::optional<QString> CopilotViewModel::missingNativePermissionText() const
{
    if (m_captureMode == InterviewCaptureMode::advanced && !m_nativeScreenCaptureGranted) {
        return screenCapturePermissionText;
    }
    if (!m_nativeMicrophoneGranted) {
        return microphonePermissionText();
    }
    return std::nullopt;
}

Result<void> CopilotViewModel::failNativeAudioCheck(const QString &text)
{
    m_nativeAudioCheckError = text;
    notify();
    return Result<void>::error(Exception(text));
}

void CopilotViewModel::resetNativeAudioDetection()
{
    m_nativeSystemAudioDetected = false;
    m_nativeMicrophoneAudioDetected = false;
    m_nativeSystemAudioLevel = 0;
    m_nativeMicrophoneAudioLevel = 0;
    m_nativeAudioCheckError.reset();
}

QCoro::Task<Result<void>> CopilotViewModel::checkNativeAudioPermissions()
{
    if (!m_usesNativeAudioCapture || !m_captureClient) {
        co_return Result<void>::error(StateException(nativeCaptureUnavailableText));
    }
    const std::shared_ptr<DesktopAudioCaptureClient> client = m_captureClient;
    try {
        const DesktopAudioCapturePermissionStatus status = co_await guarded(this, client->checkPermissions());
        copyPermissionStatus(status);
        m_nativeAudioCheckError.reset();
        notify();
        co_return Result<void>::ok();
    } catch (const std::exception &error) {
        co_return failNativeAudioCheck(errorText(error));
    }
}

QCoro::Task<Result<void>> CopilotViewModel::requestNativeMicrophonePermission()
{
    if (!m_usesNativeAudioCapture || !m_captureClient) {
        co_return Result<void>::error(StateException(nativeCaptureUnavailableText));
    }
    const std::shared_ptr<DesktopAudioCaptureClient> client = m_captureClient;
    try {
        DesktopAudioCaptureSources microphoneOnly{DesktopAudioCaptureSource::microphone};
        const DesktopAudioCapturePermissionStatus status = co_await guarded(this, client->requestPermissions(std::move(microphoneOnly)));
        copyPermissionStatus(status);
        notify();
        if (status.microphoneGranted) {
            co_return Result<void>::ok();
        }
        co_return Result<void>::error(Exception(microphonePermissionText()));
    } catch (const std::exception &error) {
        co_return Result<void>::error(Exception(errorText(error)));
    }
}

QCoro::Task<Result<void>> CopilotViewModel::requestNativeAudioPermissions()
{
    if (!m_usesNativeAudioCapture || !m_captureClient) {
        co_return Result<void>::error(StateException(nativeCaptureUnavailableText));
    }
    const std::shared_ptr<DesktopAudioCaptureClient> client = m_captureClient;
    try {
        const DesktopAudioCapturePermissionStatus checked = co_await guarded(this, client->checkPermissions());
        copyPermissionStatus(checked);
        if (m_captureMode == InterviewCaptureMode::advanced && !m_nativeScreenCaptureGranted) {
            m_nativeAudioCheckError = screenCapturePermissionText;
            notify();
        }
        const DesktopAudioCapturePermissionStatus requested
            = co_await guarded(this, client->requestPermissions(nativeAudioCaptureSources(m_captureMode)));
        copyPermissionStatus(requested);
        if (const std::optional<QString> missing = missingNativePermissionText()) {
            co_return failNativeAudioCheck(*missing);
        }
        m_nativeAudioCheckError.reset();
        notify();
        co_return co_await startNativeAudioCheck();
    } catch (const std::exception &error) {
        co_return failNativeAudioCheck(errorText(error));
    }
}

QCoro::Task<Result<void>> CopilotViewModel::startNativeAudioCheck()
{
    if (!m_usesNativeAudioCapture || !m_captureClient) {
        co_return Result<void>::error(StateException(nativeCaptureUnavailableText));
    }
    // A check still starting counts as running: a second press starts no second capture, and a
    // stop (a session's start, a mode change) reaches the host before anything else captures.
    if (m_nativeAudioCheckRunning) {
        co_return Result<void>::ok();
    }
    const std::shared_ptr<DesktopAudioCaptureClient> client = m_captureClient;
    const int generation = ++m_nativeAudioCheckGeneration;
    m_nativeAudioCheckRunning = true;
    notify();
    const Result<void> permissions = co_await guarded(this, checkNativeAudioPermissions());
    // Stopped meanwhile: the stop has the say, and no capture is asked for.
    if (generation != m_nativeAudioCheckGeneration) {
        co_return permissions;
    }
    if (permissions.isError()) {
        m_nativeAudioCheckRunning = false;
        notify();
        co_return permissions;
    }
    if (const std::optional<QString> missing = missingNativePermissionText()) {
        m_nativeAudioCheckRunning = false;
        co_return failNativeAudioCheck(*missing);
    }
    co_await guarded(this, cancelNativeAudioSubscription());
    if (generation != m_nativeAudioCheckGeneration) {
        co_return Result<void>::ok();
    }
    resetNativeAudioDetection();
    m_nativeAudioSubscription = client->subscribe();
    connect(m_nativeAudioSubscription.get(), &DesktopAudioCaptureSubscription::eventReceived, this,
        [this](const DesktopAudioCaptureEvent &event) { handleNativeAudioCheckEvent(event); });
    connect(m_nativeAudioSubscription.get(), &DesktopAudioCaptureSubscription::streamError, this, [this](const QString &text) {
        m_nativeAudioCheckRunning = false;
        m_nativeAudioCheckError = text;
        notify();
    });
    // A view model that goes meanwhile has sent the host its stop as it was disposed (the check was
    // running), after this start.
    try {
        co_await guarded(this, client->start(nativeAudioCaptureSources(m_captureMode)));
    } catch (const std::exception &error) {
        const QString text = errorText(error);
        if (generation == m_nativeAudioCheckGeneration) {
            startDetached(cancelNativeAudioSubscription(), "copilot sound check subscription");
            m_nativeAudioCheckRunning = false;
            m_nativeAudioCheckError = text;
            notify();
        }
        co_return Result<void>::error(Exception(text));
    }
    // A stop that came meanwhile was sent after this start, so the host has ended this capture.
    if (generation == m_nativeAudioCheckGeneration) {
        notify();
    }
    co_return Result<void>::ok();
}

QCoro::Task<void> CopilotViewModel::stopNativeAudioCheck()
{
    const std::shared_ptr<DesktopAudioCaptureClient> client = m_captureClient;
    // A check still starting is stopped too: its start, when it resumes, asks for nothing more.
    const bool wasRunning = m_nativeAudioCheckRunning;
    ++m_nativeAudioCheckGeneration;
    m_nativeAudioCheckRunning = false;
    try {
        co_await guarded(this, cancelNativeAudioSubscription());
    } catch (const OwnerGone &) {
        // Gone meanwhile, after this stop took the check's running state: its disposal did not
        // stop the host's capture, so the stop still goes out, by what is held here.
        if (wasRunning && client) {
            startDetached(stopHostCapture(client), "copilot sound check stop");
        }
        throw;
    }
    if (wasRunning && client) {
        try {
            co_await guarded(this, client->stop());
        } catch (const std::exception &error) {
            m_nativeAudioCheckError = errorText(error);
        }
    }
    notify();
}

QCoro::Task<void> CopilotViewModel::stopHostCapture(std::shared_ptr<DesktopAudioCaptureClient> client)
{
    // The program's channels close after its view models are disposed: a channel already closed
    // has taken the host's end with it, so nothing is left running to stop.
    try {
        // no object to guard: the stop reaches the host whether or not the view model is still there
        co_await client->stop();
    } catch (const PlatformException &error) {
        if (error.code() != QLatin1String(channelClosedCode)) {
            throw;
        }
    }
}

QCoro::Task<void> CopilotViewModel::cancelNativeAudioSubscription()
{
    // Dropped from the view model at once; the cancellation itself may take a moment.
    std::unique_ptr<DesktopAudioCaptureSubscription> subscription = std::move(m_nativeAudioSubscription);
    if (subscription) {
        disconnect(subscription.get(), nullptr, this, nullptr);
        co_await guarded(this, subscription->cancel());
    }
}

void CopilotViewModel::handleNativeAudioCheckEvent(const DesktopAudioCaptureEvent &event)
{
    if (const auto *level = std::get_if<DesktopAudioLevelEvent>(&event)) {
        const bool heard = isAudioLevelHeard(level->rms, level->peak);
        const double visual = nativeAudioVisualLevel(level->rms, level->peak);
        if (level->source == DesktopAudioCaptureSource::microphone) {
            m_nativeMicrophoneAudioDetected = m_nativeMicrophoneAudioDetected || heard;
            m_nativeMicrophoneAudioLevel = visual;
        } else {
            m_nativeSystemAudioDetected = m_nativeSystemAudioDetected || heard;
            m_nativeSystemAudioLevel = visual;
        }
        notify();
    } else if (const auto *error = std::get_if<DesktopAudioCaptureErrorEvent>(&event)) {
        m_nativeAudioCheckRunning = false;
        m_nativeAudioCheckError = error->message;
        notify();
    } else if (const auto *status = std::get_if<DesktopAudioStatusEvent>(&event)) {
        if (status->source == DesktopAudioCaptureSource::microphone && status->state == QLatin1String("restarting")) {
            m_nativeMicrophoneAudioDetected = false;
            m_nativeMicrophoneAudioLevel = 0;
            m_nativeAudioCheckError.reset();
            notify();
        }
    }
}

} // namespace vq
