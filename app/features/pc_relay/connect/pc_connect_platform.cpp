#include "pc_connect_platform.h"

#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>

// zxing-cpp 1.4: text() as UTF-8.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace vq {

PcConnectClipboard::~PcConnectClipboard() = default;
PcLinkSharer::~PcLinkSharer() = default;
WrittenTestCameraPermissionGateway::~WrittenTestCameraPermissionGateway() = default;
CameraPermissionService::~CameraPermissionService() = default;
WrittenTestQrScannerController::~WrittenTestQrScannerController() = default;

QCoro::Task<std::optional<QString>> SystemPcConnectClipboard::readText()
{
    QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard) {
        co_return std::nullopt;
    }
    const QString text = clipboard->text();
    co_return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

QCoro::Task<void> SystemPcConnectClipboard::writeText(QString text)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (QClipboard *clipboard = QGuiApplication::clipboard()) {
            clipboard->setText(text);
        }
    }
    co_return;
}

QCoro::Task<void> UnavailablePcLinkSharer::share(QUrl link, std::optional<QRectF> anchor)
{
    Q_UNUSED(link);
    Q_UNUSED(anchor);
    throw StateException(QStringLiteral("This platform has no share sheet"));
    co_return;
}

QCoro::Task<CameraPermissionService::Status> UngatedCameraPermissionService::status()
{
    co_return Status::granted;
}

QCoro::Task<CameraPermissionService::Status> UngatedCameraPermissionService::request()
{
    co_return Status::granted;
}

QCoro::Task<void> UngatedCameraPermissionService::openAppSettings()
{
    co_return;
}

WrittenTestCameraPermission PermissionHandlerWrittenTestCameraGateway::fromPlatform(CameraPermissionService::Status status)
{
    switch (status) {
    case CameraPermissionService::Status::granted:
        return WrittenTestCameraPermission::granted;
    case CameraPermissionService::Status::permanentlyDenied:
        return WrittenTestCameraPermission::permanentlyDenied;
    case CameraPermissionService::Status::restricted:
        return WrittenTestCameraPermission::restricted;
    default:
        return WrittenTestCameraPermission::denied;
    }
}

QCoro::Task<WrittenTestCameraPermission> PermissionHandlerWrittenTestCameraGateway::status()
{
    co_return fromPlatform(co_await m_service.status()); // no object to guard: fromPlatform is static
}

QCoro::Task<WrittenTestCameraPermission> PermissionHandlerWrittenTestCameraGateway::request()
{
    co_return fromPlatform(co_await m_service.request()); // no object to guard: fromPlatform is static
}

QCoro::Task<void> PermissionHandlerWrittenTestCameraGateway::openSettings()
{
    co_return co_await m_service.openAppSettings();
}

QString CameraScannerException::toString() const
{
    return QStringLiteral("CameraScannerException(") + (m_permissionDenied ? QStringLiteral("permission_denied") : QStringLiteral("unavailable"))
        + QStringLiteral("): ") + message();
}

QStringList decodeQrCodes(const QImage &image)
{
    if (image.isNull()) {
        return {};
    }
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    QStringList texts;
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
        if (result.isValid()) {
            texts.append(QString::fromStdString(result.text()));
        }
    }
    return texts;
}

FrameCameraQrScanner::FrameCameraQrScanner(CameraQrScannerOptions options, QObject *parent)
    : CameraQrScanner(parent)
    , m_options(options)
{
}

QCoro::Task<void> FrameCameraQrScanner::start()
{
    ++m_starts;
    if (m_holdStarts) {
        (void)co_await guarded(this, waitForSignalOrDestroyed(this, &FrameCameraQrScanner::startReleased));
    }
    if (m_startFailure) {
        throw *m_startFailure;
    }
    m_lastReported.reset();
    if (!m_running) {
        m_running = true;
        Q_EMIT runningChanged();
    }
}

void FrameCameraQrScanner::releaseStart()
{
    Q_EMIT startReleased();
}

QCoro::Task<void> FrameCameraQrScanner::stop()
{
    ++m_stops;
    if (m_running) {
        m_running = false;
        Q_EMIT runningChanged();
    }
    co_return;
}

QCoro::Task<void> FrameCameraQrScanner::dispose()
{
    m_disposed = true;
    if (m_running) {
        m_running = false;
        Q_EMIT runningChanged();
    }
    co_return;
}

void FrameCameraQrScanner::feedFrame(const QImage &frame)
{
    if (!m_running) {
        return;
    }
    QStringList reported;
    for (const QString &text : decodeQrCodes(frame)) {
        if (m_options.suppressDuplicates && m_lastReported == text) {
            continue;
        }
        m_lastReported = text;
        reported.append(text);
    }
    if (!reported.isEmpty()) {
        Q_EMIT detected(reported);
    }
}

void FrameCameraQrScanner::fail(bool permissionDenied, const QString &message)
{
    Q_EMIT failed(permissionDenied, message);
}

MobileWrittenTestQrScannerController::MobileWrittenTestQrScannerController(std::unique_ptr<CameraQrScanner> scanner)
    : m_scanner(std::move(scanner))
{
    QObject::connect(m_scanner.get(), &CameraQrScanner::detected, m_context.get(), [this](const QStringList &texts) {
        for (const QString &text : texts) {
            if (!text.isEmpty() && m_onDetect) {
                m_onDetect(text);
            }
        }
    });
    QObject::connect(m_scanner.get(), &CameraQrScanner::failed, m_context.get(), [this](bool permissionDenied, const QString &) {
        m_errored = true;
        if (m_failureReported) {
            return;
        }
        m_failureReported = true;
        const WrittenTestScannerFailure failure =
            permissionDenied ? WrittenTestScannerFailure::permissionDenied : WrittenTestScannerFailure::unavailable;
        // After the current frame, as the camera view reports it.
        QMetaObject::invokeMethod(
            m_context.get(),
            [this, failure] {
                if (m_onFailure) {
                    m_onFailure(failure);
                }
            },
            Qt::QueuedConnection);
    });
}

MobileWrittenTestQrScannerController::~MobileWrittenTestQrScannerController() = default;

void MobileWrittenTestQrScannerController::buildPreview(DetectHandler onDetect, FailureHandler onFailure)
{
    m_onDetect = std::move(onDetect);
    m_onFailure = std::move(onFailure);
}

QCoro::Task<void> MobileWrittenTestQrScannerController::start()
{
    m_failureReported = false;
    m_errored = false;
    co_return co_await m_scanner->start();
}

QCoro::Task<void> MobileWrittenTestQrScannerController::stop()
{
    co_return co_await m_scanner->stop();
}

QCoro::Task<void> MobileWrittenTestQrScannerController::dispose()
{
    co_return co_await m_scanner->dispose();
}

} // namespace vq
