#include "windows_app_updater.h"

#include "updates_logging.h"
#include "windows_installer_launcher.h"

#include "api/api_errors.h"
#include "platform/private_files.h"
#include "utils/clock.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"
#include "utils/timeout_exception.h"
#include "utils/type_error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <QCoro/QCoroSignal>

#include <algorithm>

namespace vq {

namespace {

// The most the network layer keeps unread; every piece is written out as it arrives, so memory
// stays flat whatever the installer's size.
constexpr qint64 readBufferBytes = 256 * 1024;
constexpr qint64 pieceBytes = 64 * 1024;

// Every installer's file name begins so; the folder's clean-up goes by it too.
constexpr auto installerPrefix = "VasterQuill-Setup-";

// A transfer that ended with an HTTP status other than 200.
class InstallerHttpException : public Exception
{
public:
    using Exception::Exception;
};

// The parts of the checks and texts built outside the coroutines (GCC 12 cannot compile
// QStringLiteral inside one).
bool isSha256Hex(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}$"));
    return pattern.match(text).hasMatch();
}

QString mismatchText(const QString &digest, const QString &announced, qint64 length, qint64 size)
{
    return QStringLiteral("Windows 安装包校验不符: sha=%1/%2, size=%3/%4").arg(digest, announced).arg(length).arg(size);
}

void removeQuietly(const QString &path)
{
    QFile::remove(path);
}

// One GET of the installer into the ".part" file: the response is checked against the announced
// size while it streams, every piece is written and fed to the digest as it arrives, and the three
// time-outs run on the injected clock. Ends once with finished(); the outcome is read afterwards.
class InstallerTransfer : public QObject
{
    Q_OBJECT

public:
    using Progress = std::function<void(double)>;

    InstallerTransfer(QNetworkAccessManager &network, Clock &clock, const WindowsUpdateTimeouts &timeouts, QUrl url,
        qint64 expectedSize, QString partPath, Progress progress, QObject *parent)
        : QObject(parent)
        , m_network(network)
        , m_timeouts(timeouts)
        , m_url(std::move(url))
        , m_expectedSize(expectedSize)
        , m_file(std::move(partPath))
        , m_hash(QCryptographicHash::Sha256)
        , m_progress(std::move(progress))
        , m_requestTimer(clock.createTimer())
        , m_idleTimer(clock.createTimer())
        , m_totalTimer(clock.createTimer())
    {
        for (AppTimer *timer : { m_requestTimer.get(), m_idleTimer.get(), m_totalTimer.get() }) {
            timer->setSingleShot(true);
        }
        connect(m_requestTimer.get(), &AppTimer::timeout, this,
            [this] { fail(std::make_exception_ptr(TimeoutException(QStringLiteral("No response to the installer request within its time")))); });
        connect(m_idleTimer.get(), &AppTimer::timeout, this,
            [this] { fail(std::make_exception_ptr(TimeoutException(QStringLiteral("The installer download stalled")))); });
        connect(m_totalTimer.get(), &AppTimer::timeout, this,
            [this] { fail(std::make_exception_ptr(TimeoutException(QStringLiteral("Windows installer download timed out")))); });
    }

    ~InstallerTransfer() override { abortReply(); }

    void start()
    {
        QNetworkRequest request(m_url);
        // Never from https to anything less safe.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        m_reply = m_network.get(request);
        m_reply->setReadBufferSize(readBufferBytes);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { onHeaders(); });
        connect(m_reply, &QIODevice::readyRead, this, [this] { onData(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { onFinished(); });
        m_requestTimer->start(m_timeouts.request);
    }

    [[nodiscard]] bool isDone() const { return m_done; }
    [[nodiscard]] const std::exception_ptr &error() const { return m_error; }
    // The lower-case hexadecimal SHA-256 of every byte written; empty when nothing was digested.
    [[nodiscard]] const QString &digest() const { return m_digest; }

Q_SIGNALS:
    void finished();

private:
    [[nodiscard]] bool isRedirect() const
    {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return status >= 300 && status < 400 && m_reply->hasRawHeader("Location");
    }

    // Once, for the final response's headers (not a redirect's).
    bool onHeaders()
    {
        if (m_done) {
            return false;
        }
        if (m_headersSeen) {
            return true;
        }
        const QVariant statusValue = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusValue.isValid() || isRedirect()) {
            return false;
        }
        m_headersSeen = true;
        m_requestTimer->stop();
        const int status = statusValue.toInt();
        if (status != 200) {
            fail(std::make_exception_ptr(InstallerHttpException(QStringLiteral("下载返回 ") + QString::number(status))));
            return false;
        }
        const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() != m_expectedSize) {
            fail(std::make_exception_ptr(WindowsArtifactIntegrityException(
                QStringLiteral("Content-Length %1 != %2").arg(declared.toLongLong()).arg(m_expectedSize))));
            return false;
        }
        // Unbuffered: each piece reaches the file as it is written, so a full disk fails that write
        // and the part file always holds everything received so far.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            fail(std::make_exception_ptr(Exception(QStringLiteral("Cannot write the installer: ") + m_file.errorString())));
            return false;
        }
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_idleTimer->start(m_timeouts.idle);
        m_totalTimer->start(m_timeouts.total);
        return true;
    }

    void onData()
    {
        if (!onHeaders()) {
            return;
        }
        while (!m_done && m_reply->bytesAvailable() > 0) {
            const QByteArray piece = m_reply->read(pieceBytes);
            if (piece.isEmpty()) {
                break;
            }
            m_total += piece.size();
            if (m_total > m_expectedSize || m_total > WindowsAppUpdater::maxInstallerBytes) {
                fail(std::make_exception_ptr(WindowsArtifactIntegrityException(QStringLiteral("response exceeded the declared artifact size"))));
                return;
            }
            if (m_file.write(piece) != piece.size()) {
                fail(std::make_exception_ptr(Exception(QStringLiteral("Cannot write the installer: ") + m_file.errorString())));
                return;
            }
            m_hash.addData(piece);
            m_progress(std::clamp(double(m_total) / double(m_expectedSize), 0.0, 1.0));
        }
        if (!m_done) {
            m_idleTimer->start(m_timeouts.idle);
        }
    }

    void onFinished()
    {
        if (m_done) {
            return;
        }
        if (m_reply->error() != QNetworkReply::NoError) {
            // A refused status answers with its headers first: that failure names the status.
            if (!onHeaders() && m_done) {
                return;
            }
            fail(std::make_exception_ptr(NetworkException(m_reply->error(), m_reply->errorString())));
            return;
        }
        onData();
        if (m_done) {
            return;
        }
        if (!m_headersSeen) {
            fail(std::make_exception_ptr(Exception(QStringLiteral("The installer response had no status"))));
            return;
        }
        end(nullptr);
    }

    void fail(std::exception_ptr error)
    {
        if (!m_done) {
            end(std::move(error));
        }
    }

    void end(std::exception_ptr error)
    {
        m_done = true;
        m_error = std::move(error);
        for (AppTimer *timer : { m_requestTimer.get(), m_idleTimer.get(), m_totalTimer.get() }) {
            timer->stop();
        }
        abortReply();
        if (m_file.isOpen()) {
            m_file.close();
            m_digest = QString::fromLatin1(m_hash.result().toHex());
        }
        Q_EMIT finished();
    }

    void abortReply()
    {
        if (m_reply) {
            QNetworkReply *reply = m_reply;
            m_reply = nullptr;
            reply->disconnect(this);
            // Not from inside the reply's own signal, which the network layer is still handling.
            QTimer::singleShot(0, reply, [reply] {
                reply->abort();
                reply->deleteLater();
            });
        }
    }

    QNetworkAccessManager &m_network;
    WindowsUpdateTimeouts m_timeouts;
    QUrl m_url;
    qint64 m_expectedSize;
    QFile m_file;
    QCryptographicHash m_hash;
    Progress m_progress;
    std::unique_ptr<AppTimer> m_requestTimer;
    std::unique_ptr<AppTimer> m_idleTimer;
    std::unique_ptr<AppTimer> m_totalTimer;
    QPointer<QNetworkReply> m_reply;
    bool m_headersSeen = false;
    bool m_done = false;
    qint64 m_total = 0;
    std::exception_ptr m_error;
    QString m_digest;
};

} // namespace

QString WindowsArtifactIntegrityException::toString() const
{
    return QStringLiteral("WindowsArtifactIntegrityException: ") + message();
}

WindowsAppUpdater::WindowsAppUpdater(WindowsInstallerLauncher &launcher, QNetworkAccessManager &network, Clock &clock,
    TemporaryFolderProvider temporaryFolder, Timeouts timeouts, QObject *parent)
    : QObject(parent)
    , m_launcher(launcher)
    , m_network(network)
    , m_clock(clock)
    , m_temporaryFolder(temporaryFolder ? std::move(temporaryFolder) : TemporaryFolderProvider(&QDir::tempPath))
    , m_timeouts(timeouts)
{ }

WindowsAppUpdater::~WindowsAppUpdater()
{
    markGone(this);
}

QString WindowsAppUpdater::folderPath() const
{
    return m_temporaryFolder() + QLatin1Char('/') + QLatin1String(folderName);
}

QString WindowsAppUpdater::installerFileName(qint64 build)
{
    const QString tag = build < 1 ? QStringLiteral("latest") : QString::number(build);
    return QLatin1String(installerPrefix) + tag + QStringLiteral(".exe");
}

QString WindowsAppUpdater::partialFileName(qint64 build)
{
    return installerFileName(build) + QStringLiteral(".part");
}

bool WindowsAppUpdater::isReadyFor(const AppUpdateDecision &decision) const
{
    return m_state.phase == WindowsUpdatePhase::readyToInstall && m_readyBuild == decision.target.build;
}

void WindowsAppUpdater::reset()
{
    if (m_busy) {
        return;
    }
    m_readyPath.reset();
    m_readyBuild.reset();
    setState({});
}

void WindowsAppUpdater::setState(WindowsUpdateState state)
{
    if (state == m_state) {
        return;
    }
    m_state = state;
    Q_EMIT stateChanged();
}

void WindowsAppUpdater::fail(WindowsUpdateErrorKind kind)
{
    setState({ WindowsUpdatePhase::error, 0.0, kind });
}

QCoro::Task<void> WindowsAppUpdater::download(AppUpdateDecision decision)
{
    if (m_busy || isReadyFor(decision)) {
        return []() -> QCoro::Task<void> { co_return; }();
    }
    // Only the installer's own address: the primary URL is a web page, and downloading it would
    // end as a baffling checksum failure.
    if (decision.downloadUrl.trimmed().isEmpty()) {
        qCWarning(lcWindowsAppUpdater) << "Windows 应用内更新失败: the decision names no installer to download";
        fail(WindowsUpdateErrorKind::missingDownloadUrl);
        return []() -> QCoro::Task<void> { co_return; }();
    }
    const QString sha256 = decision.sha256.trimmed().toLower();
    const QUrl url(decision.downloadUrl, QUrl::StrictMode);
    if (!isSha256Hex(sha256) || decision.sizeBytes <= 0 || decision.sizeBytes > maxInstallerBytes || !url.isValid()
        || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        qCWarning(lcWindowsAppUpdater) << "Windows 应用内更新失败: unusable artifact metadata";
        fail(WindowsUpdateErrorKind::invalidArtifactMetadata);
        return []() -> QCoro::Task<void> { co_return; }();
    }
    // Busy from here, before the first suspension, so that an overlapping call returns at once.
    m_busy = true;
    m_readyPath.reset();
    m_readyBuild.reset();
    setState({ WindowsUpdatePhase::downloading, 0.0, std::nullopt });
    return runDownload(std::move(decision), url, sha256);
}

void WindowsAppUpdater::prepareFolder(qint64 build)
{
    const QString folder = folderPath();
    QDir dir(folder);
    if (!QFileInfo(folder).isSymLink() && !dir.exists() && !QDir().mkpath(folder)) {
        throw Exception(QStringLiteral("Cannot create the installer folder"));
    }
    // The user's alone: another account on the machine must not swap the installer between its
    // verification and its start.
    const QFileInfo info(folder);
    if (!info.isSymLink() && info.isDir()) {
        restrictToUser(folder);
    }
    if (!info.isDir() || !belongsToUserAlone(folder)) {
        throw Exception(QStringLiteral("The installer folder does not belong to this user alone"));
    }
    // Stale installers of earlier runs, by the file's own name whatever the platform's separator.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith(QLatin1String(installerPrefix))
            && (name.endsWith(QLatin1String(".exe")) || name.endsWith(QLatin1String(".exe.part")))) {
            removeQuietly(entry.absoluteFilePath());
        }
    }
    removeQuietly(folder + QLatin1Char('/') + partialFileName(build));
    removeQuietly(folder + QLatin1Char('/') + installerFileName(build));
}

QCoro::Task<void> WindowsAppUpdater::runDownload(AppUpdateDecision decision, QUrl url, QString sha256)
{
    const qint64 build = decision.target.build;
    const qint64 size = decision.sizeBytes;
    const QString folder = folderPath();
    const QString partPath = folder + QLatin1Char('/') + partialFileName(build);
    const QString exePath = folder + QLatin1Char('/') + installerFileName(build);
    try {
        prepareFolder(build);
        // A child of the updater: if the updater goes mid-transfer, so does the transfer, and the
        // guard ends this coroutine.
        auto *transfer = new InstallerTransfer(m_network, m_clock, m_timeouts, url, size, partPath,
            [this](double progress) { setState({ WindowsUpdatePhase::downloading, progress, std::nullopt }); }, this);
        transfer->start();
        if (!transfer->isDone()) {
            co_await guarded(this, waitForSignalOrDestroyed(transfer, &InstallerTransfer::finished));
        }
        const std::exception_ptr error = transfer->error();
        const QString digest = transfer->digest();
        transfer->deleteLater();
        if (error) {
            std::rethrow_exception(error);
        }
        setState({ WindowsUpdatePhase::verifying, 0.0, std::nullopt });
        const qint64 length = QFileInfo(partPath).size();
        if (digest == sha256 && length == size) {
            if (!QFile::rename(partPath, exePath)) {
                throw Exception(QLatin1String("Cannot move the verified installer into place"));
            }
            m_readyPath = QFileInfo(exePath).absoluteFilePath();
            m_readyBuild = build;
            setState({ WindowsUpdatePhase::readyToInstall, 0.0, std::nullopt });
        } else {
            qCWarning(lcWindowsAppUpdater).noquote() << mismatchText(digest, sha256, length, size);
            removeQuietly(partPath);
            fail(WindowsUpdateErrorKind::checksumMismatch);
        }
    } catch (const WindowsArtifactIntegrityException &error) {
        qCWarning(lcWindowsAppUpdater).noquote() << "Windows 安装包完整性校验失败:" << error.toString();
        removeQuietly(partPath);
        fail(WindowsUpdateErrorKind::checksumMismatch);
    } catch (const std::exception &error) {
        qCWarning(lcWindowsAppUpdater).noquote() << "Windows 应用内更新失败:" << exceptionText(std::current_exception());
        removeQuietly(partPath);
        fail(WindowsUpdateErrorKind::download);
    } catch (const TypeError &error) {
        qCWarning(lcWindowsAppUpdater).noquote() << "Windows 应用内更新失败:" << error.toString();
        removeQuietly(partPath);
        fail(WindowsUpdateErrorKind::download);
    }
    m_busy = false;
}

QCoro::Task<void> WindowsAppUpdater::install()
{
    if (m_busy) {
        co_return;
    }
    const std::optional<QString> path = m_readyPath;
    if (!path || !QFileInfo(*path).isFile()) {
        qCWarning(lcWindowsAppUpdater) << "Windows 安装器启动失败: no verified installer is waiting";
        fail(WindowsUpdateErrorKind::launch);
        co_return;
    }
    // Checked again just before the hand-off: the folder and the file are still this user's alone.
    if (!belongsToUserAlone(QFileInfo(*path).absolutePath()) || !belongsToUserAlone(*path)) {
        qCWarning(lcWindowsAppUpdater) << "Windows 安装器启动失败: the installer does not belong to this user alone";
        fail(WindowsUpdateErrorKind::launch);
        co_return;
    }
    m_busy = true;
    setState({ WindowsUpdatePhase::launching, 0.0, std::nullopt });
    try {
        co_await guarded(this, m_launcher.installAndExit(*path));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        qCWarning(lcWindowsAppUpdater).noquote() << "Windows 安装器启动失败:" << exceptionText(std::current_exception());
        fail(WindowsUpdateErrorKind::launch);
    }
    m_busy = false;
}

} // namespace vq

#include "windows_app_updater.moc"
