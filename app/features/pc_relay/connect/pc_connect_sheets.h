#pragma once

#include "pc_connect_platform.h"
#include "pc_scan.h"
#include "qr_scanner_route_lifecycle.h"
#include "utils/guarded.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class AppTimer;
class Clock;
class Navigator;

// The desktop app's download page: "/download" on the product's web host, over https.
QUrl pcDesktopDownloadUri();
// That address as the sheet shows it: host and path, no scheme.
QString pcDesktopDownloadDisplayUrl();

// The address-entry sheet: typing or pasting the PC's interview relay address (or, where both kinds
// count, a written-test pairing address), with its helper and error texts; closes with a
// PcScanResult.
class PcAddressEntryState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by showPcAddressEntry")
    Q_PROPERTY(bool interviewOnly READ interviewOnly CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString prefill READ prefill CONSTANT)
    Q_PROPERTY(bool autofocus READ autofocus CONSTANT)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString helper READ helper NOTIFY changed)
    Q_PROPERTY(bool masked READ masked NOTIFY changed)
    Q_PROPERTY(bool showsClear READ showsClear NOTIFY changed)

public:
    PcAddressEntryState(PcScanAccept accept, std::optional<QString> lastAddress, PcConnectClipboard &clipboard,
                        QObject *parent = nullptr);

    [[nodiscard]] bool interviewOnly() const { return m_accept == PcScanAccept::interviewOnly; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString prefill() const { return m_prefill; }
    // The field takes the focus on opening: nothing to submit yet, and only interview codes count.
    [[nodiscard]] bool autofocus() const { return m_prefill.isEmpty() && interviewOnly(); }
    [[nodiscard]] QString text() const { return m_text; }
    // Typing: every change clears the error.
    void setText(const QString &text);
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    [[nodiscard]] QString helper() const;
    // A pairing address (it holds a token) is obscured in the field.
    [[nodiscard]] bool masked() const;
    [[nodiscard]] bool showsClear() const { return !m_text.isEmpty(); }

    Q_INVOKABLE void clear();
    Q_INVOKABLE void paste();
    Q_INVOKABLE void submit();
    // The sheet has gone (closed or dismissed): late clipboard answers change nothing.
    Q_INVOKABLE void markClosed() { m_shown = false; }

Q_SIGNALS:
    void changed();
    // The paste replaced the text; the field puts its cursor at the end.
    void textReplaced();
    // Closes the sheet with this PcScanResult.
    void closeRequested(const QVariant &result);

private:
    QCoro::Task<void> pasteFlow();
    void setError(std::optional<QString> error);

    PcScanAccept m_accept;
    QString m_prefill;
    QString m_text;
    std::optional<QString> m_error;
    PcConnectClipboard &m_clipboard;
    bool m_shown = true;
    // A read of the clipboard is on its way.
    bool m_pasting = false;
    GoneMark m_gone{this};
};

// "电脑上还没装砺言？": where to download the desktop app, with copy and share of the address.
class DesktopAppNotInstalledState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by showDesktopAppNotInstalledSheet")
    Q_PROPERTY(QString displayUrl READ displayUrl CONSTANT)
    Q_PROPERTY(QString accountLine READ accountLine CONSTANT)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

public:
    DesktopAppNotInstalledState(std::optional<QString> account, PcConnectClipboard &clipboard, PcLinkSharer &sharer, Clock &clock,
                                QObject *parent = nullptr);
    ~DesktopAppNotInstalledState() override;

    [[nodiscard]] QString displayUrl() const { return pcDesktopDownloadDisplayUrl(); }
    // "" without an account.
    [[nodiscard]] QString accountLine() const;
    [[nodiscard]] bool copied() const { return m_copied; }

    Q_INVOKABLE void copy();
    // `anchor`: the share button's rectangle in the window (an invalid QVariant when it has no
    // layout yet).
    Q_INVOKABLE void share(const QVariant &anchor);
    // The sheet has gone: its timer stops.
    Q_INVOKABLE void markClosed();

    QCoro::Task<void> copyFlow();
    QCoro::Task<void> shareFlow(std::optional<QRectF> anchor);

Q_SIGNALS:
    void copiedChanged();
    // Closes the sheet (it only ever closes without a result).
    void closeRequested(const QVariant &result);

private:
    void setCopied(bool copied);

    std::optional<QString> m_account;
    PcConnectClipboard &m_clipboard;
    PcLinkSharer &m_sharer;
    Clock &m_clock;
    bool m_copied = false;
    std::unique_ptr<AppTimer> m_copiedResetTimer;
    bool m_shown = true;
    // A write of the clipboard, or the share sheet, is on its way.
    bool m_copying = false;
    bool m_sharing = false;
};

// What the connect sheets and the scanner need of the platform.
struct PcConnectServices {
    PcConnectClipboard &clipboard;
    PcLinkSharer &sharer;
    Clock &clock;
    WrittenTestCameraPermissionGateway &cameraGateway;
    // A new camera QR scanner with these options.
    std::function<std::unique_ptr<CameraQrScanner>(CameraQrScannerOptions)> cameras;
    // The app's lifecycle when a scanner opens: none while unknown, else whether it is resumed.
    std::function<std::optional<bool>()> appResumed;
};

// The platform's side of the connect flow, for the application's run: the clipboard, the share
// sheet (none here: sharing copies), the camera permission (no gate here) and cameras of our own
// that read the frames handed to them.
class PcConnectPlatform
{
public:
    PcConnectPlatform();
    ~PcConnectPlatform();
    [[nodiscard]] PcConnectServices services(Clock &clock);

private:
    SystemPcConnectClipboard m_clipboard;
    UnavailablePcLinkSharer m_sharer;
    UngatedCameraPermissionService m_cameraPermission;
    PermissionHandlerWrittenTestCameraGateway m_gateway{m_cameraPermission};
};

// How Home opens the phone's connect flow.
class PcConnectPresenter
{
public:
    virtual ~PcConnectPresenter();
    virtual QCoro::Task<std::optional<PcScanResult>> showPcConnectScanner(PcScanAccept accept, std::optional<QString> lastAddress) = 0;
    virtual QCoro::Task<std::optional<PcScanResult>> showPcAddressEntry(PcScanAccept accept, std::optional<QString> lastAddress) = 0;
    virtual QCoro::Task<std::optional<PcConnectFailureAction>> showPcConnectFailureSheet(QString address) = 0;
    virtual QCoro::Task<void> showDesktopAppNotInstalledSheet(std::optional<QString> account) = 0;
};

// The sheets as pages over the current one (on the root navigator), the scanner as a full-screen
// page named "pcConnectScanner".
class NavigatorPcConnectPresenter final : public PcConnectPresenter
{
public:
    NavigatorPcConnectPresenter(Navigator &navigator, PcConnectServices services);
    ~NavigatorPcConnectPresenter() override;
    QCoro::Task<std::optional<PcScanResult>> showPcConnectScanner(PcScanAccept accept, std::optional<QString> lastAddress) override;
    QCoro::Task<std::optional<PcScanResult>> showPcAddressEntry(PcScanAccept accept, std::optional<QString> lastAddress) override;
    QCoro::Task<std::optional<PcConnectFailureAction>> showPcConnectFailureSheet(QString address) override;
    QCoro::Task<void> showDesktopAppNotInstalledSheet(std::optional<QString> account) override;

private:
    QPointer<Navigator> m_navigator;
    PcConnectServices m_services;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The failure sheet's buttons answer with these (QML sees them as ints).
class PcConnectFailureSheetActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Values only")

public:
    enum Action { Rescan = 0, ManualEntry = 1 };
    Q_ENUM(Action)
};

} // namespace vq
