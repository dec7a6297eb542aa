#pragma once

#include "pc_connect_platform.h"
#include "pc_scan.h"

#include "utils/completion.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

// The scan window of the scanner page: for a page W × H with top safe inset T, a square of side
// min(W − 136, 280) clamped to 200..280, centred, its top at T + 56 + min(0.08 H, 64).
QRectF pcScannerWindowFor(QSizeF page, qreal topInset);

// The camera and its permission as a page route runs them: the permission check (asking when it
// may), a camera that runs only while the app is in the foreground and nothing covers the page,
// and a page that closes only once the camera has stopped. Generation counters drop the answers of
// checks and starts that were overtaken. A page state derives from it and supplies the scanner
// controller and what happens on a detection.
class QrScannerRouteLifecycle : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString phaseName READ phaseName NOTIFY changed)
    Q_PROPERTY(bool privacyShield READ privacyShield NOTIFY changed)
    Q_PROPERTY(bool allowPop READ allowPop NOTIFY changed)
    Q_PROPERTY(bool previewReady READ previewReady NOTIFY changed)

public:
    enum class Phase { checkingPermission, requestingPermission, starting, active, completing, denied, blocked, unavailable };
    Q_ENUM(Phase)

    // Runs `callback` after the next frame (on the page's window; queued without one).
    using FrameScheduler = std::function<void(QObject *context, std::function<void()> callback)>;

    struct Dependencies {
        WrittenTestCameraPermissionGateway &gateway;
        // The app's lifecycle state when the page starts: none while not yet known, else whether it is
        // resumed.
        std::optional<bool> appResumed;
        FrameScheduler afterFrame;
    };

    explicit QrScannerRouteLifecycle(Dependencies dependencies, QObject *parent = nullptr);
    ~QrScannerRouteLifecycle() override;

    // The page's state is created: the controller is made, the permission check starts (asking).
    void initState();
    // The page is gone: its checks and starts are dropped; the camera is stopped (also after a start
    // still pending) and the controller disposed, every error ignored. Not awaited.
    void dispose();

    [[nodiscard]] Phase phase() const { return m_phase; }
    // The phase's name ("checkingPermission", "active", …), as the page compares it.
    [[nodiscard]] QString phaseName() const;
    [[nodiscard]] bool privacyShield() const { return m_privacyShield; }
    [[nodiscard]] bool allowPop() const { return m_allowPop; }
    [[nodiscard]] bool previewReady() const { return m_controller && m_controller->previewReady(); }
    [[nodiscard]] bool cameraRunning() const { return m_cameraRunning; }
    [[nodiscard]] std::optional<WrittenTestCameraPermission> permission() const { return m_permission; }

    // The app went to the foreground (resumed) or left it.
    Q_INVOKABLE void appLifecycleChanged(bool resumed);
    // "重新授权" / "重试": checks again, asking when the permission is merely denied.
    Q_INVOKABLE void retryCameraPermission();
    // "去系统设置".
    Q_INVOKABLE void openCameraSettings();
    // Close button and back: stops the camera, then closes without a result.
    Q_INVOKABLE void cancelScan();
    // A pop the page refused (system back): cancels.
    Q_INVOKABLE void popRefused() { cancelScan(); }

    // Stops the camera while `action` runs; a result completes the scan, none restarts the camera
    // when it was live.
    QCoro::Task<void> runWithCameraPaused(std::function<QCoro::Task<std::optional<PcScanResult>>()> action);
    QCoro::Task<void> completeScan(PcScanResult result);

Q_SIGNALS:
    void changed();
    // The page may now be popped, with `result` (an invalid QVariant for none).
    void popRequested(const QVariant &result);

protected:
    virtual std::unique_ptr<WrittenTestQrScannerController> createScannerController() = 0;
    virtual void onCameraPermissionGranted() {}
    // A code seen while scanning.
    virtual void handleDetected(const QString &text) = 0;
    [[nodiscard]] bool shown() const { return !m_disposed; }
    [[nodiscard]] bool completing() const { return m_completing; }
    [[nodiscard]] bool cancelling() const { return m_cancelling; }
    [[nodiscard]] bool pausedForAction() const { return m_cameraPausedForAction; }
    // Whether the page shows the camera view in `phase` (else a permission page).
    [[nodiscard]] static bool showsCameraView(Phase phase);

private:
    // `afterCameraRefusal`: the camera has just refused to start for want of permission, so a
    // "granted" answer counts as denied.
    QCoro::Task<void> checkPermission(bool ask, bool afterCameraRefusal = false);
    [[nodiscard]] bool isCurrentPermissionOperation(int op) const;
    void applyPermission(WrittenTestCameraPermission permission);
    void scheduleCameraStart();
    [[nodiscard]] bool mayScheduleStart() const;
    // True when the start was overtaken (a stop, the background) and may be tried again.
    QCoro::Task<bool> startCamera();
    QCoro::Task<void> stopCamera();
    void handleScannerFailure(WrittenTestScannerFailure failure);
    QCoro::Task<void> popAfterCameraStops(QVariant result);
    QCoro::Task<void> openCameraSettingsFlow();
    QCoro::Task<void> cancelFlow();
    void setPhase(Phase phase);

    Dependencies m_deps;
    std::unique_ptr<WrittenTestQrScannerController> m_controller;
    Phase m_phase = Phase::checkingPermission;
    std::optional<WrittenTestCameraPermission> m_permission;
    bool m_appResumed = true;
    bool m_cameraStartScheduled = false;
    bool m_cameraStarting = false;
    bool m_cameraRunning = false;
    std::shared_ptr<OneShotCompletion> m_pendingCameraStart;
    bool m_cameraPausedForAction = false;
    bool m_completing = false;
    bool m_cancelling = false;
    bool m_allowPop = false;
    bool m_privacyShield = false;
    int m_permissionOperation = 0;
    int m_cameraOperation = 0;
    bool m_disposed = false;
};

// The phone's scanner page for the PC's code: the camera lifecycle above, the texts of each phase,
// the scan window and the rejection of the last code that was refused.
class PcConnectScannerState : public QrScannerRouteLifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by showPcConnectScanner")
    Q_PROPERTY(bool interviewOnly READ interviewOnly CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString manualEntryLabel READ manualEntryLabel CONSTANT)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    Q_PROPERTY(bool noticeBusy READ noticeBusy NOTIFY changed)
    Q_PROPERTY(bool manualEntryEnabled READ manualEntryEnabled NOTIFY changed)
    Q_PROPERTY(QString permissionTitle READ permissionTitle NOTIFY changed)
    Q_PROPERTY(QString permissionBody READ permissionBody NOTIFY changed)
    Q_PROPERTY(QString permissionAction READ permissionAction NOTIFY changed)
    Q_PROPERTY(bool showsCamera READ showsCamera NOTIFY changed)
    Q_PROPERTY(int rebuilds READ rebuilds NOTIFY changed)

public:
    using ManualEntry = std::function<QCoro::Task<std::optional<PcScanResult>>(PcScanAccept, std::optional<QString>)>;
    using ControllerFactory = std::function<std::unique_ptr<WrittenTestQrScannerController>()>;

    PcConnectScannerState(Dependencies dependencies, PcScanAccept accept, std::optional<QString> lastAddress,
                          ControllerFactory controllers, ManualEntry manualEntry, QObject *parent = nullptr);

    [[nodiscard]] PcScanAccept accept() const { return m_accept; }
    [[nodiscard]] bool interviewOnly() const { return m_accept == PcScanAccept::interviewOnly; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString manualEntryLabel() const;
    [[nodiscard]] std::optional<PcScanRejection> rejection() const { return m_rejection; }
    [[nodiscard]] QString noticeText() const;
    [[nodiscard]] bool noticeBusy() const { return phase() == Phase::completing; }
    [[nodiscard]] bool manualEntryEnabled() const { return phase() != Phase::completing; }
    [[nodiscard]] QString permissionTitle() const;
    [[nodiscard]] QString permissionBody() const;
    // The permission page's primary button ("" while checking or requesting).
    [[nodiscard]] QString permissionAction() const;
    [[nodiscard]] bool showsCamera() const;
    // How often the page's state changed (a repeated rejection changes nothing).
    [[nodiscard]] int rebuilds() const { return m_rebuilds; }

    // The page's scan window for its size and top inset.
    Q_INVOKABLE QRectF scanWindow(qreal width, qreal height, qreal topInset) const;
    // The permission page's primary button: retry / settings by the phase.
    Q_INVOKABLE void primaryAction();
    // "扫不了？…" and the permission pages' manual-entry button.
    Q_INVOKABLE void openManualEntry();

protected:
    std::unique_ptr<WrittenTestQrScannerController> createScannerController() override;
    void onCameraPermissionGranted() override;
    void handleDetected(const QString &text) override;

private:
    PcScanAccept m_accept;
    std::optional<QString> m_lastAddress;
    ControllerFactory m_controllers;
    ManualEntry m_manualEntry;
    std::optional<PcScanRejection> m_rejection;
    int m_rebuilds = 0;
};

} // namespace vq
