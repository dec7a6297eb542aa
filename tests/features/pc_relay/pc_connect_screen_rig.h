#pragma once

// The phone's connect pages in a window of their own, each over a state the rig scripts: the
// sheets and the scanner in any of its phases. Shared by the screen test and the preview tool.

#include "pc_relay/connect/pc_connect_sheets.h"
#include "pc_relay/connect/qr_scanner_route_lifecycle.h"
#include "pc_relay_qml.h"

#include "qml/display_settings.h"
#include "qml/qr/qr_matrix.h"
#include "qml_modules.h"
#include "utils/signal_wait.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <memory>

namespace vq::test {

// A written-test pairing address as the PC shows it.
inline const QString kRigPairing = QStringLiteral("ws://192.168.1.23:1212/?v=2&purpose=written_test&token="
                                                  "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789_-abcde");

// A camera frame that shows `text` as a QR code.
inline QImage rigFrameShowing(const QString &text)
{
    const QrMatrix matrix = QrMatrix::encode(text);
    QImage frame(480, 480, QImage::Format_RGB32);
    frame.fill(Qt::white);
    QPainter painter(&frame);
    for (int y = 0; y < matrix.size; ++y) {
        for (int x = 0; x < matrix.size; ++x) {
            if (matrix.at(x, y)) {
                painter.fillRect(40 + x * 8, 40 + y * 8, 8, 8, Qt::black);
            }
        }
    }
    return frame;
}

class RigClipboard final : public PcConnectClipboard
{
public:
    std::optional<QString> text;
    QCoro::Task<std::optional<QString>> readText() override { co_return text; }
    QCoro::Task<void> writeText(QString value) override
    {
        text = value;
        co_return;
    }
};

// The permission service: answers with `status`, or never while `hold` is set.
class RigGateway final : public WrittenTestCameraPermissionGateway
{
public:
    WrittenTestCameraPermission status_ = WrittenTestCameraPermission::granted;
    bool hold = false;
    bool fails = false;
    QObject never;

    QCoro::Task<WrittenTestCameraPermission> status() override
    {
        if (hold) {
            co_await waitForSignalOrDestroyed(&never, &QObject::objectNameChanged);
        }
        if (fails) {
            throw StateException(QStringLiteral("no camera service"));
        }
        co_return status_;
    }
    QCoro::Task<WrittenTestCameraPermission> request() override { co_return status_; }
    QCoro::Task<void> openSettings() override { co_return; }
};

// The failure sheet's answer holder, as the presenter makes it.
class RigFailureBody : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString address MEMBER address CONSTANT)

public:
    QString address;
    QVariant answer;
    Q_INVOKABLE void choose(int action) { Q_EMIT closeRequested(action); }

Q_SIGNALS:
    void closeRequested(const QVariant &result);
};

struct PcConnectScreenRig {
    explicit PcConnectScreenRig(QSize size, const QString &language = QStringLiteral("zh"))
    {
        registerQmlModules();
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), language, 1.0);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setColor(QColor(0xFA, 0xF8, 0xF5));
        view.resize(size);
    }

    bool load(const char *component, const QVariantMap &properties)
    {
        view.setInitialProperties(properties);
        view.setSource(QUrl(QString::fromLatin1(component)));
        view.show();
        return view.rootObject() != nullptr;
    }

    PcAddressEntryState *addressEntry(PcScanAccept accept, std::optional<QString> last = std::nullopt)
    {
        auto *state = new PcAddressEntryState(accept, std::move(last), clipboard, &owner);
        load(pc_relay_qml::PcAddressEntrySheet, {{QStringLiteral("body"), QVariant::fromValue<QObject *>(state)}});
        return state;
    }

    RigFailureBody *failure(const QString &address)
    {
        auto *body = new RigFailureBody;
        body->setParent(&owner);
        body->address = address;
        load(pc_relay_qml::PcConnectFailureSheet, {{QStringLiteral("body"), QVariant::fromValue<QObject *>(body)}});
        return body;
    }

    DesktopAppNotInstalledState *download(std::optional<QString> account)
    {
        auto *state = new DesktopAppNotInstalledState(std::move(account), clipboard, sharer, clock, &owner);
        load(pc_relay_qml::DesktopAppNotInstalledSheet, {{QStringLiteral("body"), QVariant::fromValue<QObject *>(state)}});
        return state;
    }

    PcConnectScannerState *scanner(PcScanAccept accept, qreal topInset = 0)
    {
        // The app's lifecycle as the page reads it when it opens: the offscreen application is
        // inactive until its window has been activated, and the page hears when that changes.
        const bool appActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
        auto *state = new PcConnectScannerState(
            {gateway, appActive, {}}, accept, std::nullopt,
            [this]() -> std::unique_ptr<WrittenTestQrScannerController> {
                auto made = std::make_unique<FrameCameraQrScanner>();
                camera = made.get();
                if (holdCamera) {
                    made->holdStarts(true);
                }
                return std::make_unique<MobileWrittenTestQrScannerController>(std::move(made));
            },
            [this](PcScanAccept, std::optional<QString>) -> QCoro::Task<std::optional<PcScanResult>> {
                ++manualEntries;
                co_return std::nullopt;
            },
            &owner);
        load(pc_relay_qml::PcConnectScannerScreen, {{QStringLiteral("state"), QVariant::fromValue<QObject *>(state)},
                                                    {QStringLiteral("topInset"), topInset}});
        state->initState();
        return state;
    }

    [[nodiscard]] QQuickItem *root() const { return view.rootObject(); }

    QObject owner;
    RigClipboard clipboard;
    UnavailablePcLinkSharer sharer;
    SystemClock clock;
    RigGateway gateway;
    bool holdCamera = false;
    QPointer<FrameCameraQrScanner> camera;
    int manualEntries = 0;
    QQuickView view;
};

} // namespace vq::test
