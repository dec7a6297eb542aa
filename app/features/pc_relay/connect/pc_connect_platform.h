#pragma once

#include "utils/exceptions.h"
#include "utils/guarded.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class Clock;

// ---- Clipboard and share sheet of the phone's connect sheets ----

class PcConnectClipboard
{
public:
    virtual ~PcConnectClipboard();
    // The clipboard's plain text; none when it holds no text.
    virtual QCoro::Task<std::optional<QString>> readText() = 0;
    virtual QCoro::Task<void> writeText(QString text) = 0;
};

// The application's clipboard.
class SystemPcConnectClipboard final : public PcConnectClipboard
{
public:
    QCoro::Task<std::optional<QString>> readText() override;
    QCoro::Task<void> writeText(QString text) override;
};

// The system's share sheet for a link, anchored at a rectangle on screen (none: no anchor).
// Raises when the sheet cannot be opened.
class PcLinkSharer
{
public:
    virtual ~PcLinkSharer();
    virtual QCoro::Task<void> share(QUrl link, std::optional<QRectF> anchor) = 0;
};

// Where the platform offers no share sheet: every share fails, and the caller copies instead.
class UnavailablePcLinkSharer final : public PcLinkSharer
{
public:
    QCoro::Task<void> share(QUrl link, std::optional<QRectF> anchor) override;
};

// ---- Camera permission ----

// The camera permission as the scanner sees it: granted, merely denied (it may be asked for), or
// denied for good / restricted by policy (only the system settings can change it).
enum class WrittenTestCameraPermission { granted, denied, permanentlyDenied, restricted };

class WrittenTestCameraPermissionGateway
{
public:
    virtual ~WrittenTestCameraPermissionGateway();
    virtual QCoro::Task<WrittenTestCameraPermission> status() = 0;
    virtual QCoro::Task<WrittenTestCameraPermission> request() = 0;
    // Opens the app's page in the system settings.
    virtual QCoro::Task<void> openSettings() = 0;
};

// The platform's camera permission service, in its own statuses.
class CameraPermissionService
{
public:
    enum class Status { granted, denied, permanentlyDenied, restricted, limited, provisional };
    virtual ~CameraPermissionService();
    virtual QCoro::Task<Status> status() = 0;
    virtual QCoro::Task<Status> request() = 0;
    virtual QCoro::Task<void> openAppSettings() = 0;
};

// A platform without a camera permission gate: the camera is always allowed, and there is no
// settings page to open.
class UngatedCameraPermissionService final : public CameraPermissionService
{
public:
    QCoro::Task<Status> status() override;
    QCoro::Task<Status> request() override;
    QCoro::Task<void> openAppSettings() override;
};

// Over the platform's permission service: granted → granted, permanently denied →
// permanentlyDenied, restricted → restricted, every other status → denied. Stateless.
class PermissionHandlerWrittenTestCameraGateway final : public WrittenTestCameraPermissionGateway
{
public:
    explicit PermissionHandlerWrittenTestCameraGateway(CameraPermissionService &service)
        : m_service(service)
    {
    }
    QCoro::Task<WrittenTestCameraPermission> status() override;
    QCoro::Task<WrittenTestCameraPermission> request() override;
    QCoro::Task<void> openSettings() override;

    static WrittenTestCameraPermission fromPlatform(CameraPermissionService::Status status);

private:
    CameraPermissionService &m_service;
};

// ---- Camera QR scanner ----

// A camera scanner's failure; `permissionDenied` when the camera permission was refused.
class CameraScannerException : public Exception
{
public:
    CameraScannerException(bool permissionDenied, QString message)
        : Exception(std::move(message))
        , m_permissionDenied(permissionDenied)
    {
    }
    [[nodiscard]] bool permissionDenied() const { return m_permissionDenied; }
    [[nodiscard]] QString toString() const override;

private:
    bool m_permissionDenied;
};

// How the scanner is made: which camera, which codes, and what it does by itself.
struct CameraQrScannerOptions {
    bool backCamera = true;
    bool qrCodesOnly = true;
    // A code whose text equals the one reported last is not reported again.
    bool suppressDuplicates = true;
    bool autoStart = false;
    bool torch = false;
    bool returnImage = false;
};

// The platform's camera QR scanner: started and stopped by its owner; it reports the codes of each
// camera frame and its errors.
class CameraQrScanner : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Raises CameraScannerException when the camera cannot run.
    virtual QCoro::Task<void> start() = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<void> dispose() = 0;
    [[nodiscard]] virtual bool running() const = 0;

Q_SIGNALS:
    // The codes found in one camera frame, in order (texts may be empty).
    void detected(const QStringList &texts);
    // The camera failed while running.
    void failed(bool permissionDenied, const QString &message);
    void runningChanged();
};

// The camera of a machine that has none of its own: it runs when started and reads the QR codes
// of the frames handed to it (feedFrame), with the options' duplicate suppression. It counts its
// starts and stops, and can be told to fail its next starts.
class FrameCameraQrScanner final : public CameraQrScanner
{
    Q_OBJECT

public:
    explicit FrameCameraQrScanner(CameraQrScannerOptions options = {}, QObject *parent = nullptr);
    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> dispose() override;
    [[nodiscard]] bool running() const override { return m_running; }

    // Reads the frame's QR codes while running (nothing otherwise).
    void feedFrame(const QImage &frame);
    // Reports a failure of the running camera.
    void fail(bool permissionDenied, const QString &message);
    // Makes the following starts raise this failure (none: they succeed again).
    void setStartFailure(std::optional<CameraScannerException> failure) { m_startFailure = std::move(failure); }
    // A start waits until releaseStart() while held.
    void holdStarts(bool hold) { m_holdStarts = hold; }
    void releaseStart();

    [[nodiscard]] int starts() const { return m_starts; }
    [[nodiscard]] int stops() const { return m_stops; }
    [[nodiscard]] bool disposed() const { return m_disposed; }
    [[nodiscard]] const CameraQrScannerOptions &options() const { return m_options; }

Q_SIGNALS:
    void startReleased();

private:
    CameraQrScannerOptions m_options;
    std::optional<CameraScannerException> m_startFailure;
    std::optional<QString> m_lastReported;
    bool m_running = false;
    bool m_holdStarts = false;
    bool m_disposed = false;
    int m_starts = 0;
    int m_stops = 0;
    GoneMark m_gone{this};
};

// QR codes in `image` (zxing-cpp), in the order found.
QStringList decodeQrCodes(const QImage &image);

enum class WrittenTestScannerFailure { permissionDenied, unavailable };

// The camera as the scanner page drives it.
class WrittenTestQrScannerController
{
public:
    using DetectHandler = std::function<void(const QString &)>;
    using FailureHandler = std::function<void(WrittenTestScannerFailure)>;
    virtual ~WrittenTestQrScannerController();
    // Connects the camera view's detections and failures to the page.
    virtual void buildPreview(DetectHandler onDetect, FailureHandler onFailure) = 0;
    virtual QCoro::Task<void> start() = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<void> dispose() = 0;
    // Whether the camera view shows a picture (black otherwise).
    [[nodiscard]] virtual bool previewReady() const = 0;
};

// Over one camera scanner: every non-empty code of a frame goes to onDetect; the first error after
// a start is reported once, after the current frame, as permissionDenied or unavailable.
class MobileWrittenTestQrScannerController final : public WrittenTestQrScannerController
{
public:
    explicit MobileWrittenTestQrScannerController(std::unique_ptr<CameraQrScanner> scanner);
    ~MobileWrittenTestQrScannerController() override;
    void buildPreview(DetectHandler onDetect, FailureHandler onFailure) override;
    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> dispose() override;
    [[nodiscard]] bool previewReady() const override { return m_scanner->running() && !m_errored; }
    [[nodiscard]] CameraQrScanner &scanner() { return *m_scanner; }

private:
    std::unique_ptr<CameraQrScanner> m_scanner;
    DetectHandler m_onDetect;
    FailureHandler m_onFailure;
    bool m_failureReported = false;
    bool m_errored = false;
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

} // namespace vq
