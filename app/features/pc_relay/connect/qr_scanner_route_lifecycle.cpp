#include "qr_scanner_route_lifecycle.h"

#include "qml/permissions.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace vq {

QRectF pcScannerWindowFor(QSizeF page, qreal topInset)
{
    const qreal side = std::clamp<qreal>(std::min<qreal>(page.width() - 136, 280), 200, 280);
    const qreal left = (page.width() - side) / 2;
    const qreal top = topInset + 56 + std::min<qreal>(0.08 * page.height(), 64);
    return {left, top, side, side};
}

namespace {

// Waits until `completion` settled (at once when it already has); its failure is ignored.
QCoro::Task<void> awaitIgnoringFailure(std::shared_ptr<OneShotCompletion> completion)
{
    if (completion && !completion->isDone()) {
        // no object to guard: a free wait on a completion its caller holds
        co_await waitForSignalOrDestroyed(completion.get(), &OneShotCompletion::finished);
    }
}

QCoro::Task<void> stopIgnoringErrors(WrittenTestQrScannerController *controller)
{
    if (!controller) {
        co_return;
    }
    try {
        co_await controller->stop(); // no object to guard: it reads only the controller its caller holds
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        // A camera that cannot stop is no reason to keep the page.
    }
}

} // namespace

QrScannerRouteLifecycle::QrScannerRouteLifecycle(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    if (!m_deps.afterFrame) {
        m_deps.afterFrame = [](QObject *context, std::function<void()> callback) {
            QTimer::singleShot(0, context, std::move(callback));
        };
    }
}

QrScannerRouteLifecycle::~QrScannerRouteLifecycle()
{
    markGone(this);
    dispose();
}

void QrScannerRouteLifecycle::initState()
{
    m_controller = createScannerController();
    m_appResumed = m_deps.appResumed.value_or(true);
    if (m_controller) {
        const QPointer<QrScannerRouteLifecycle> self(this);
        m_controller->buildPreview(
            [self](const QString &text) {
                // Detections count only while scanning, and not while the page is leaving or covered.
                if (self && self->shown() && self->m_phase == Phase::active && !self->m_completing && !self->m_cancelling
                    && !self->m_cameraPausedForAction) {
                    self->handleDetected(text);
                }
            },
            [self](WrittenTestScannerFailure failure) {
                if (self) {
                    self->handleScannerFailure(failure);
                }
            });
    }
    startDetached(checkPermission(true), "scanner permission check");
}

void QrScannerRouteLifecycle::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    ++m_permissionOperation;
    ++m_cameraOperation;
    // The controller goes with this task, which outlives the page: its waits belong to no page.
    startDetached(
        [](std::unique_ptr<WrittenTestQrScannerController> controller, std::shared_ptr<OneShotCompletion> pending) -> QCoro::Task<void> {
            co_await stopIgnoringErrors(controller.get()); // no object to guard: the task owns the controller
            if (pending) {
                co_await awaitIgnoringFailure(pending); // no object to guard: the task owns the controller
                co_await stopIgnoringErrors(controller.get()); // no object to guard: the task owns the controller
            }
            if (controller) {
                try {
                    co_await controller->dispose(); // no object to guard: the task owns the controller
                } catch (const OwnerGone &) {
                    throw;
                } catch (...) {
                    // Nothing left to do about it.
                }
            }
        }(std::move(m_controller), m_pendingCameraStart),
        "scanner disposal");
}

QString QrScannerRouteLifecycle::phaseName() const
{
    switch (m_phase) {
    case Phase::checkingPermission:
        return QStringLiteral("checkingPermission");
    case Phase::requestingPermission:
        return QStringLiteral("requestingPermission");
    case Phase::starting:
        return QStringLiteral("starting");
    case Phase::active:
        return QStringLiteral("active");
    case Phase::completing:
        return QStringLiteral("completing");
    case Phase::denied:
        return QStringLiteral("denied");
    case Phase::blocked:
        return QStringLiteral("blocked");
    case Phase::unavailable:
        break;
    }
    return QStringLiteral("unavailable");
}

bool QrScannerRouteLifecycle::showsCameraView(Phase phase)
{
    return phase == Phase::starting || phase == Phase::active || phase == Phase::completing;
}

void QrScannerRouteLifecycle::setPhase(Phase phase)
{
    m_phase = phase;
    // The black cover hides the camera view; a permission page in the foreground has nothing to
    // hide and would stay black under it.
    if (!showsCameraView(phase) && m_appResumed && !m_cancelling) {
        m_privacyShield = false;
    }
    Q_EMIT changed();
}

bool QrScannerRouteLifecycle::isCurrentPermissionOperation(int op) const
{
    return shown() && op == m_permissionOperation && !m_completing && !m_cancelling;
}

QCoro::Task<void> QrScannerRouteLifecycle::checkPermission(bool ask, bool afterCameraRefusal)
{
    const int op = ++m_permissionOperation;
    if (shown() && ask) {
        setPhase(Phase::checkingPermission);
    }
    try {
        WrittenTestCameraPermission status = co_await guarded(this, m_deps.gateway.status());
        if (!isCurrentPermissionOperation(op)) {
            co_return;
        }
        if (status == WrittenTestCameraPermission::denied && ask) {
            setPhase(Phase::requestingPermission);
            WrittenTestCameraPermissionGateway *gateway = &m_deps.gateway;
            const std::function<QCoro::Task<WrittenTestCameraPermission>()> request = [gateway] { return gateway->request(); };
            const std::function<bool(const WrittenTestCameraPermission &)> isGranted = [](const WrittenTestCameraPermission &p) {
                return p == WrittenTestCameraPermission::granted;
            };
            status = co_await guarded(this, requestPermissionWithRationale<WrittenTestCameraPermission>(
                                                WrittenTestCameraPermission::permanentlyDenied, isGranted, PermissionPurpose::camera, request));
            if (!isCurrentPermissionOperation(op)) {
                co_return;
            }
        }
        if (afterCameraRefusal && status == WrittenTestCameraPermission::granted) {
            // The camera has just refused for want of permission: the service's "granted" is not
            // fresher than that refusal, and starting again would only be refused again. The page
            // offers "重新授权", which checks and starts anew.
            status = WrittenTestCameraPermission::denied;
        }
        applyPermission(status);
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        if (isCurrentPermissionOperation(op)) {
            m_permission.reset();
            setPhase(Phase::unavailable);
        }
    }
}

void QrScannerRouteLifecycle::applyPermission(WrittenTestCameraPermission permission)
{
    m_permission = permission;
    switch (permission) {
    case WrittenTestCameraPermission::permanentlyDenied:
    case WrittenTestCameraPermission::restricted:
        setPhase(Phase::blocked);
        return;
    case WrittenTestCameraPermission::denied:
        setPhase(Phase::denied);
        return;
    case WrittenTestCameraPermission::granted:
        if (m_cameraRunning) {
            // A check that answered after the camera had started (a return to the foreground
            // during the first start): the camera is live and there is nothing to start.
            m_phase = Phase::active;
            m_privacyShield = false;
            Q_EMIT changed();
            return;
        }
        m_phase = Phase::starting;
        onCameraPermissionGranted();
        Q_EMIT changed();
        scheduleCameraStart();
        return;
    }
}

bool QrScannerRouteLifecycle::mayScheduleStart() const
{
    return m_appResumed && !m_cameraPausedForAction && !m_completing && !m_cancelling && !m_cameraStartScheduled && !m_cameraStarting
        && !m_cameraRunning && !m_pendingCameraStart;
}

void QrScannerRouteLifecycle::scheduleCameraStart()
{
    if (!mayScheduleStart()) {
        return;
    }
    m_cameraStartScheduled = true;
    const GuardedPointer<QrScannerRouteLifecycle> self(this);
    m_deps.afterFrame(this, [self] {
        if (!self) {
            return;
        }
        self->m_cameraStartScheduled = false;
        if (!self->shown() || !self->mayScheduleStart()) {
            return;
        }
        auto pending = std::make_shared<OneShotCompletion>();
        self->m_pendingCameraStart = pending;
        startDetached(
            [](GuardedPointer<QrScannerRouteLifecycle> self, std::shared_ptr<OneShotCompletion> pending) -> QCoro::Task<void> {
                bool abandoned = false;
                try {
                    abandoned = co_await guarded(self.data(), self->startCamera());
                } catch (const OwnerGone &) {
                    // The page went meanwhile: its disposal waits for this start to end before it
                    // stops the camera and lets the controller go.
                    pending->settle();
                    throw;
                } catch (...) {
                    pending->settle(std::current_exception());
                }
                pending->settle();
                if (self->m_pendingCameraStart == pending) {
                    self->m_pendingCameraStart.reset();
                }
                // A start that was abandoned is tried again while the page still waits for the camera.
                // One that failed is not: its failure decides the phase (a refusal for want of
                // permission re-reads the permission, which a new start would overtake at once).
                if (abandoned && self->shown() && self->m_appResumed && self->m_phase == Phase::starting && !self->m_cancelling) {
                    self->scheduleCameraStart();
                }
            }(self, pending),
            "scanner camera start");
    });
}

QCoro::Task<bool> QrScannerRouteLifecycle::startCamera()
{
    if (!shown() || !m_appResumed || m_cameraPausedForAction || m_completing || m_cancelling
        || m_permission != WrittenTestCameraPermission::granted || m_cameraStarting || m_cameraRunning || !m_controller) {
        co_return false;
    }
    const int op = ++m_cameraOperation;
    m_cameraStarting = true;
    std::optional<WrittenTestScannerFailure> failure;
    try {
        co_await guarded(this, m_controller->start());
    } catch (const OwnerGone &) {
        // The page went while the camera started: the disposal stops it after this start.
        throw;
    } catch (const CameraScannerException &error) {
        failure = error.permissionDenied() ? WrittenTestScannerFailure::permissionDenied : WrittenTestScannerFailure::unavailable;
    } catch (...) {
        failure = WrittenTestScannerFailure::unavailable;
    }
    if (m_disposed) {
        // The page was disposed while the camera started: the disposal stops it after this start.
        co_return false;
    }
    if (failure) {
        m_cameraStarting = false;
        handleScannerFailure(*failure);
        co_return false;
    }
    if (op != m_cameraOperation || !m_appResumed || m_cameraPausedForAction || m_completing || m_cancelling) {
        co_await guarded(this, stopIgnoringErrors(m_controller.get()));
        if (!m_disposed) {
            m_cameraStarting = false;
        }
        co_return true;
    }
    m_cameraRunning = true;
    m_cameraStarting = false;
    m_phase = Phase::active;
    m_privacyShield = false;
    Q_EMIT changed();
    co_return false;
}

QCoro::Task<void> QrScannerRouteLifecycle::stopCamera()
{
    ++m_cameraOperation;
    m_cameraRunning = false;
    co_await guarded(this, stopIgnoringErrors(m_controller.get()));
    if (m_disposed) {
        co_return;
    }
    if (const std::shared_ptr<OneShotCompletion> pending = m_pendingCameraStart) {
        co_await guarded(this, awaitIgnoringFailure(pending));
        if (m_disposed) {
            co_return;
        }
        // A start that finished late cannot leave the camera on.
        co_await guarded(this, stopIgnoringErrors(m_controller.get()));
    }
    if (!m_disposed) {
        Q_EMIT changed();
    }
}

void QrScannerRouteLifecycle::handleScannerFailure(WrittenTestScannerFailure failure)
{
    if (!shown() || m_completing || m_cancelling) {
        return;
    }
    m_cameraRunning = false;
    if (failure == WrittenTestScannerFailure::permissionDenied) {
        startDetached(checkPermission(false, true), "scanner permission re-check");
    } else {
        setPhase(Phase::unavailable);
    }
}

void QrScannerRouteLifecycle::appLifecycleChanged(bool resumed)
{
    if (!shown()) {
        return;
    }
    m_appResumed = resumed;
    if (!resumed) {
        m_privacyShield = true;
    } else if (!showsCameraView(m_phase) && !m_cancelling) {
        // Back from the background (the system settings, say) on a permission page: the cover
        // goes now. Over the camera view it stays until the camera shows a picture again.
        m_privacyShield = false;
    }
    Q_EMIT changed();
    if (resumed) {
        startDetached(checkPermission(false), "scanner permission on resume");
    } else {
        startDetached(stopCamera(), "scanner camera stop in background");
    }
}

QCoro::Task<void> QrScannerRouteLifecycle::runWithCameraPaused(std::function<QCoro::Task<std::optional<PcScanResult>>()> action)
{
    if (m_cameraPausedForAction || m_completing || m_cancelling) {
        co_return;
    }
    m_cameraPausedForAction = true;
    const bool wasLive = m_phase == Phase::active || m_phase == Phase::starting;
    co_await guarded(this, stopCamera());
    if (m_disposed) {
        co_return;
    }
    std::optional<PcScanResult> result;
    try {
        result = co_await guarded(this, action());
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        if (!m_disposed) {
            m_cameraPausedForAction = false;
        }
        throw;
    }
    if (m_disposed) {
        co_return;
    }
    m_cameraPausedForAction = false;
    if (result) {
        co_return co_await completeScan(*result);
    }
    if (wasLive && m_permission == WrittenTestCameraPermission::granted && m_appResumed) {
        setPhase(Phase::starting);
        scheduleCameraStart();
    }
}

QCoro::Task<void> QrScannerRouteLifecycle::completeScan(PcScanResult result)
{
    if (m_completing || m_cancelling) {
        co_return;
    }
    m_completing = true;
    if (shown()) {
        setPhase(Phase::completing);
    }
    co_await guarded(this, stopCamera());
    if (m_disposed) {
        co_return;
    }
    co_return co_await popAfterCameraStops(QVariant::fromValue(result));
}

void QrScannerRouteLifecycle::cancelScan()
{
    startDetached(cancelFlow(), "scanner cancel");
}

QCoro::Task<void> QrScannerRouteLifecycle::cancelFlow()
{
    if (m_completing || m_cancelling) {
        co_return;
    }
    m_cancelling = true;
    m_privacyShield = true;
    Q_EMIT changed();
    co_await guarded(this, stopCamera());
    if (m_disposed) {
        co_return;
    }
    co_return co_await popAfterCameraStops(QVariant());
}

QCoro::Task<void> QrScannerRouteLifecycle::popAfterCameraStops(QVariant result)
{
    if (!shown()) {
        co_return;
    }
    m_allowPop = true;
    Q_EMIT changed();
    // The page is rebuilt as poppable before it is popped.
    auto frame = std::make_shared<OneShotCompletion>();
    m_deps.afterFrame(frame.get(), [frame] { frame->settle(); });
    co_await guarded(this, awaitIgnoringFailure(frame));
    if (shown()) {
        Q_EMIT popRequested(result);
    }
}

void QrScannerRouteLifecycle::retryCameraPermission()
{
    startDetached(checkPermission(true), "scanner permission retry");
}

void QrScannerRouteLifecycle::openCameraSettings()
{
    startDetached(openCameraSettingsFlow(), "scanner camera settings");
}

QCoro::Task<void> QrScannerRouteLifecycle::openCameraSettingsFlow()
{
    bool failed = false;
    try {
        co_await guarded(this, m_deps.gateway.openSettings());
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        failed = true;
    }
    if (m_disposed) {
        co_return;
    }
    if (failed) {
        if (!m_completing && !m_cancelling) {
            m_permission.reset();
            setPhase(Phase::unavailable);
        }
        co_return;
    }
    // Coming back from the settings later is seen by the lifecycle callback.
    if (m_appResumed) {
        co_return co_await checkPermission(false);
    }
}

// ---- The page ----

PcConnectScannerState::PcConnectScannerState(Dependencies dependencies, PcScanAccept accept, std::optional<QString> lastAddress,
                                             ControllerFactory controllers, ManualEntry manualEntry, QObject *parent)
    : QrScannerRouteLifecycle(std::move(dependencies), parent)
    , m_accept(accept)
    , m_lastAddress(std::move(lastAddress))
    , m_controllers(std::move(controllers))
    , m_manualEntry(std::move(manualEntry))
{
    connect(this, &QrScannerRouteLifecycle::changed, this, [this] { ++m_rebuilds; });
}

std::unique_ptr<WrittenTestQrScannerController> PcConnectScannerState::createScannerController()
{
    return m_controllers ? m_controllers() : nullptr;
}

void PcConnectScannerState::onCameraPermissionGranted()
{
    m_rejection.reset();
}

void PcConnectScannerState::handleDetected(const QString &text)
{
    const PcScanClassification classification = classifyPcScan(text, m_accept);
    if (classification.result) {
        startDetached(completeScan(*classification.result), "scanner complete");
        return;
    }
    if (classification.rejection != m_rejection) {
        m_rejection = classification.rejection;
        Q_EMIT changed();
    }
}

QString PcConnectScannerState::title() const
{
    return interviewOnly() ? QStringLiteral("扫码连接电脑") : QStringLiteral("扫一扫");
}

QString PcConnectScannerState::manualEntryLabel() const
{
    return interviewOnly() ? QStringLiteral("手动输入地址") : QStringLiteral("输入或粘贴地址");
}

QString PcConnectScannerState::noticeText() const
{
    if (phase() == Phase::completing) {
        return QStringLiteral("已识别，正在返回…");
    }
    if (!m_rejection) {
        return {};
    }
    return *m_rejection == PcScanRejection::notDesktopCode ? QStringLiteral("这不是电脑上砺言的二维码")
                                                           : QStringLiteral("这是笔试配对码，\n请在电脑首页开始转发后扫转发码");
}

QString PcConnectScannerState::permissionTitle() const
{
    switch (phase()) {
    case Phase::checkingPermission:
    case Phase::requestingPermission:
        return QStringLiteral("正在打开相机…");
    case Phase::denied:
    case Phase::blocked:
        return QStringLiteral("允许使用相机");
    case Phase::unavailable:
        return QStringLiteral("无法使用相机");
    default:
        return {};
    }
}

QString PcConnectScannerState::permissionBody() const
{
    const QString label = manualEntryLabel();
    switch (phase()) {
    case Phase::checkingPermission:
    case Phase::requestingPermission:
        return QStringLiteral("砺言只用相机识别电脑上的二维码。");
    case Phase::denied:
        return QStringLiteral("没有相机权限，无法扫码。可以重新授权，或") + label + QStringLiteral("。");
    case Phase::blocked:
        return QStringLiteral("相机权限已关闭。请到系统设置里允许砺言使用相机，或") + label + QStringLiteral("。");
    case Phase::unavailable:
        return QStringLiteral("没有检测到可用的相机，或相机暂时无法启动。可以") + label + QStringLiteral("。");
    default:
        return {};
    }
}

QString PcConnectScannerState::permissionAction() const
{
    switch (phase()) {
    case Phase::denied:
        return QStringLiteral("重新授权");
    case Phase::blocked:
        return QStringLiteral("去系统设置");
    case Phase::unavailable:
        return QStringLiteral("重试");
    default:
        return {};
    }
}

bool PcConnectScannerState::showsCamera() const
{
    return showsCameraView(phase());
}

QRectF PcConnectScannerState::scanWindow(qreal width, qreal height, qreal topInset) const
{
    return pcScannerWindowFor(QSizeF(width, height), topInset);
}

void PcConnectScannerState::primaryAction()
{
    if (phase() == Phase::blocked) {
        openCameraSettings();
    } else if (phase() == Phase::denied || phase() == Phase::unavailable) {
        retryCameraPermission();
    }
}

void PcConnectScannerState::openManualEntry()
{
    if (!m_manualEntry || phase() == Phase::completing) {
        return;
    }
    ManualEntry entry = m_manualEntry;
    const PcScanAccept accept = m_accept;
    const std::optional<QString> last = m_lastAddress;
    startDetached(runWithCameraPaused([entry, accept, last] { return entry(accept, last); }), "scanner manual entry");
}

} // namespace vq
