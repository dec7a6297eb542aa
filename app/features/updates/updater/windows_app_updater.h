#pragma once

#include "updates/domain/app_update_decision.h"

#include "utils/exceptions.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace vq {

class Clock;
class WindowsInstallerLauncher;

namespace windows_update {
Q_NAMESPACE

// Where the updater stands, in the order the dialog follows.
enum class Phase {
    idle,
    downloading,
    verifying,
    readyToInstall,
    launching,
    error,
};
Q_ENUM_NS(Phase)

enum class ErrorKind {
    // The decision's download address, digest or size is unusable.
    invalidArtifactMetadata,
    // The transfer failed (network, time-out, status, file system, an unsafe download folder).
    download,
    // The file received is not the one announced.
    checksumMismatch,
    // No installer to start, or the host refused to start it.
    launch,
    // The decision names no installer to download (its download address is empty).
    missingDownloadUrl,
};
Q_ENUM_NS(ErrorKind)
} // namespace windows_update

// The response contradicts the artifact the decision announced: it counts as a checksum mismatch.
class WindowsArtifactIntegrityException : public Exception
{
public:
    using Exception::Exception;
    [[nodiscard]] QString toString() const override;
};

using WindowsUpdatePhase = windows_update::Phase;
using WindowsUpdateErrorKind = windows_update::ErrorKind;

struct WindowsUpdateState {
    WindowsUpdatePhase phase = WindowsUpdatePhase::idle;
    // Bytes received ÷ announced size while downloading; 0 in every other phase.
    double progress = 0.0;
    // Only in phase error.
    std::optional<WindowsUpdateErrorKind> errorKind;

    friend bool operator==(const WindowsUpdateState &, const WindowsUpdateState &) = default;
};

// The updater's limits on one download.
struct WindowsUpdateTimeouts {
    // From sending the request until the response headers arrive.
    std::chrono::milliseconds request { std::chrono::seconds(30) };
    // The longest pause between two pieces of the body.
    std::chrono::milliseconds idle { std::chrono::seconds(30) };
    // The longest the body may take, from the arrival of the headers.
    std::chrono::milliseconds total { std::chrono::seconds(1800) };
};

// Downloads the installer a decision names into "velmotin_update" in the system's temporary folder,
// checking its size and SHA-256 while it streams to disk, keeps it ready, and hands its path to the
// host on request. One download or hand-off at a time: overlapping calls return at once. Every
// outcome is a state; nothing is shown from here. UI thread only.
class WindowsAppUpdater : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's updater is made by the service registry")
    Q_PROPERTY(vq::windows_update::Phase phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(vq::windows_update::ErrorKind errorKind READ errorKind NOTIFY stateChanged)

public:
    static constexpr qint64 maxInstallerBytes = 512LL * 1024 * 1024;
    static constexpr auto folderName = "velmotin_update";

    using Timeouts = WindowsUpdateTimeouts;

    // The folder the installer folder is made in; the system's temporary folder by default.
    using TemporaryFolderProvider = std::function<QString()>;

    WindowsAppUpdater(WindowsInstallerLauncher &launcher, QNetworkAccessManager &network, Clock &clock,
        TemporaryFolderProvider temporaryFolder = {}, Timeouts timeouts = Timeouts(), QObject *parent = nullptr);
    ~WindowsAppUpdater() override;

    [[nodiscard]] const WindowsUpdateState &state() const { return m_state; }
    [[nodiscard]] WindowsUpdatePhase phase() const { return m_state.phase; }
    [[nodiscard]] double progress() const { return m_state.progress; }
    [[nodiscard]] bool hasError() const { return m_state.errorKind.has_value(); }
    // Meaningful only with hasError.
    [[nodiscard]] WindowsUpdateErrorKind errorKind() const { return m_state.errorKind.value_or(WindowsUpdateErrorKind::download); }
    [[nodiscard]] bool isBusy() const { return m_busy; }

    // Starts (or skips, when busy or already ready for its build) the download of `decision`'s
    // installer; completes when that download has ended. Never fails: every outcome is a state.
    QCoro::Task<void> download(AppUpdateDecision decision);
    // True when the installer of `decision`'s target build is verified and waiting.
    [[nodiscard]] bool isReadyFor(const AppUpdateDecision &decision) const;
    // Hands the ready installer to the host; completes when the host has answered or refused.
    QCoro::Task<void> install();
    // Unless busy: forgets the ready installer and goes back to idle.
    void reset();

    // The installer folder and the names for a target build ("latest" below build 1).
    [[nodiscard]] QString folderPath() const;
    static QString installerFileName(qint64 build);
    static QString partialFileName(qint64 build);
    [[nodiscard]] std::optional<QString> readyInstallerPath() const { return m_readyPath; }

Q_SIGNALS:
    void stateChanged();

private:
    QCoro::Task<void> runDownload(AppUpdateDecision decision, QUrl url, QString sha256);
    // Makes the installer folder the user's alone, or raises when it cannot be.
    void prepareFolder(qint64 build);

    void setState(WindowsUpdateState state);
    void fail(WindowsUpdateErrorKind kind);

    WindowsInstallerLauncher &m_launcher;
    QNetworkAccessManager &m_network;
    Clock &m_clock;
    TemporaryFolderProvider m_temporaryFolder;
    Timeouts m_timeouts;
    WindowsUpdateState m_state;
    bool m_busy = false;
    std::optional<QString> m_readyPath;
    std::optional<qint64> m_readyBuild;
};

} // namespace vq
