#pragma once

#include "updates/domain/app_update_decision.h"
#include "updates/updater/windows_app_updater.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vq {

class UrlLauncher;

// What the update dialog shows on Windows: the decision's message and versions, and the updater's
// phase with the action each phase offers. It follows the updater's state and holds none of its own.
class WindowsUpdateBody : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the update prompter")
    Q_PROPERTY(QString messageTitle READ messageTitle CONSTANT)
    Q_PROPERTY(QString messageBody READ messageBody CONSTANT)
    // Current version text + " -> " + target version text.
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
    Q_PROPERTY(bool forced READ forced CONSTANT)
    Q_PROPERTY(View view READ view NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    // The progress in whole per cent, halves away from zero (0.996 shows 100).
    Q_PROPERTY(int percent READ percent NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(vq::windows_update::ErrorKind errorKind READ errorKind NOTIFY stateChanged)
    // The error is the package's own (the digest, the size, the announced artifact).
    Q_PROPERTY(bool packageError READ packageError NOTIFY stateChanged)
    // The decision named no installer: the way on is the download page, not a retry.
    Q_PROPERTY(bool noInstallerToDownload READ noInstallerToDownload NOTIFY stateChanged)
    Q_PROPERTY(bool hasDownloadPage READ hasDownloadPage CONSTANT)

public:
    // The updater's phase as the dialog names it.
    enum class View { Checking, Downloading, Verifying, Ready, Launching, Failed };
    Q_ENUM(View)

    WindowsUpdateBody(AppUpdateDecision decision, WindowsAppUpdater &updater, UrlLauncher &urlLauncher, QObject *parent = nullptr);

    [[nodiscard]] QString messageTitle() const { return m_decision.messageTitle; }
    [[nodiscard]] QString messageBody() const { return m_decision.messageBody; }
    [[nodiscard]] QString versionLine() const { return m_decision.versionLine(); }
    [[nodiscard]] bool forced() const { return m_decision.isForced(); }
    [[nodiscard]] WindowsUpdatePhase phase() const;
    [[nodiscard]] View view() const;
    [[nodiscard]] double progress() const;
    [[nodiscard]] int percent() const;
    [[nodiscard]] bool hasError() const;
    [[nodiscard]] WindowsUpdateErrorKind errorKind() const;
    [[nodiscard]] bool packageError() const;
    [[nodiscard]] bool noInstallerToDownload() const;
    [[nodiscard]] bool hasDownloadPage() const { return !m_decision.primaryUrl.isEmpty(); }

    // Once the dialog is shown: a forced update (whose ready installer was forgotten when this body
    // was made) downloads afresh.
    Q_INVOKABLE void start();
    // "安装并重启".
    Q_INVOKABLE void install();
    // "重试": the hand-off again after a refused one, else the download again.
    Q_INVOKABLE void retry();
    // Opens the decision's download page in the browser (when the installer cannot be fetched).
    Q_INVOKABLE void openDownloadPage();
    // The cancel button of an optional update.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void stateChanged();
    // The dialog closes with `accepted` as its answer.
    void closeRequested(bool accepted);

private:
    AppUpdateDecision m_decision;
    QPointer<WindowsAppUpdater> m_updater;
    UrlLauncher &m_urlLauncher;
    bool m_started = false;
};

} // namespace vq
