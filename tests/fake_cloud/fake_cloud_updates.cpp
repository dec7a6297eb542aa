#include "fake_cloud_updates.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <algorithm>

namespace vq::test {

namespace {

// A test-only certificate for 127.0.0.1 and its key (self-signed, valid until 2126). Nothing but
// the fake's installer host uses them.
const char certificatePem[] = R"(-----BEGIN CERTIFICATE-----
MIIBnDCCAUGgAwIBAgIUBjJRmy6aFduHN8tsctJOGjUjHwQwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNDIyMTMwM1oYDzIxMjYxMTIw
MjIxMzAzWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAASXy1gmXd5VgkX3wsiHUiv0QVMESU/m/0QScT7zGVXhuAVQt9MX7Clo
KhXh3oBG+BMjNFI1YubAT4sxHFQu/2Wro28wbTAdBgNVHQ4EFgQUYRvAgB4F7ujg
Tn1UP3GsTv+8kJQwHwYDVR0jBBgwFoAUYRvAgB4F7ujgTn1UP3GsTv+8kJQwDwYD
VR0TAQH/BAUwAwEB/zAaBgNVHREEEzARhwR/AAABgglsb2NhbGhvc3QwCgYIKoZI
zj0EAwIDSQAwRgIhAIE6sApd/JoQlyLKVRIth4ChjAu2PlvIji626Y4XYjepAiEA
pNp+PF5eoU4beTXIydvNdyEgpvyEY44Eh7lcLAtM9qo=
-----END CERTIFICATE-----
)";
const char keyPem[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgUpurIUQo9F8OMr/G
ANlYFbvNxPB1iSo3KgTdXXK6pjihRANCAASXy1gmXd5VgkX3wsiHUiv0QVMESU/m
/0QScT7zGVXhuAVQt9MX7CloKhXh3oBG+BMjNFI1YubAT4sxHFQu/2Wr
-----END PRIVATE KEY-----
)";

constexpr qint64 aheadBytes = 1024 * 1024;
constexpr qint64 pieceBytes = 64 * 1024;

Route checkRoute()
{
    Route route;
    route.method = "POST";
    route.path = QStringLiteral("/api/app/update/check");
    route.auth = Auth::None;
    route.jsonContentType = Route::restJson();
    route.keyOrder = { { QString(),
        { QStringLiteral("product"), QStringLiteral("platform"), QStringLiteral("channel"), QStringLiteral("version"),
            QStringLiteral("build"), QStringLiteral("app_id"), QStringLiteral("installer_store"), QStringLiteral("locale"),
            QStringLiteral("install_id_hash") } } };
    route.check = [](const RecordedRequest &request) {
        QStringList problems;
        const QString where = request.describe() + QStringLiteral(": ");
        const QJsonObject body = request.json().toObject();
        const QStringList texts { QStringLiteral("product"), QStringLiteral("platform"), QStringLiteral("channel"), QStringLiteral("version"),
            QStringLiteral("app_id"), QStringLiteral("installer_store"), QStringLiteral("locale"), QStringLiteral("install_id_hash") };
        if (body.size() != texts.size() + 1) {
            problems.append(where + QStringLiteral("the body has %1 keys, expected 9").arg(body.size()));
        }
        for (const QString &key : texts) {
            if (!body.value(key).isString()) {
                problems.append(where + QStringLiteral("\"%1\" is not a text").arg(key));
            }
        }
        if (!body.value(QStringLiteral("build")).isDouble()) {
            problems.append(where + QStringLiteral("\"build\" is not a number"));
        }
        if (body.value(QStringLiteral("product")).toString() != QLatin1String("interview")
            || body.value(QStringLiteral("app_id")).toString() != QLatin1String("com.tesvard.vasterquill")
            || !body.value(QStringLiteral("installer_store")).toString().isEmpty()) {
            problems.append(where + QStringLiteral("product, app_id or installer_store is not the fixed value"));
        }
        return problems;
    };
    return route;
}

Route versionRoute()
{
    // A plain request: none of the application's headers, no authorization.
    Route route;
    route.path = QStringLiteral("/");
    route.auth = Auth::None;
    route.apiHeaders = false;
    route.optionalHeaders = { "Accept" };
    return route;
}

} // namespace

struct FakeInstallerHost::Download {
    QPointer<QTcpSocket> socket;
    QString name;
    Installer installer;
    InstallerAnswer answer;
    qint64 sent = 0;
    // Everything the body holds: the installer and any extra bytes.
    qint64 bodySize = 0;
    bool paused = false;
    bool ended = false;
};

FakeInstallerHost::FakeInstallerHost(QObject *parent)
    : QObject(parent)
    , m_server(new QSslServer(this))
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate());
    configuration.setPrivateKey(QSslKey(QByteArray(keyPem), QSsl::Ec));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server->setSslConfiguration(configuration);
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            handleConnection(socket);
        }
    });
    m_server->listen(QHostAddress::LocalHost, 0);
}

FakeInstallerHost::~FakeInstallerHost() = default;

bool FakeInstallerHost::isListening() const
{
    return m_server->isListening();
}

quint16 FakeInstallerHost::port() const
{
    return m_server->serverPort();
}

QString FakeInstallerHost::url(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(port()) + path;
}

QSslCertificate FakeInstallerHost::certificate()
{
    return QSslCertificate(QByteArray(certificatePem));
}

void FakeInstallerHost::trustInProcess()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(certificate());
    QSslConfiguration::setDefaultConfiguration(configuration);
}

QString FakeInstallerHost::addInstaller(const QString &name, qint64 size, quint32 seed)
{
    m_installers.insert(name, Installer { size, seed, {} });
    return url(QStringLiteral("/installers/") + name);
}

QString FakeInstallerHost::sha256Of(const QString &name)
{
    Installer &installer = m_installers[name];
    if (installer.sha256.isEmpty()) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (qint64 offset = 0; offset < installer.size; offset += aheadBytes) {
            hash.addData(bytesOf(offset, std::min(aheadBytes, installer.size - offset), installer.seed));
        }
        installer.sha256 = QString::fromLatin1(hash.result().toHex());
    }
    return installer.sha256;
}

QByteArray FakeInstallerHost::bytesOf(qint64 offset, qint64 count, quint32 seed)
{
    QByteArray bytes(count, Qt::Uninitialized);
    char *out = bytes.data();
    for (qint64 i = 0; i < count; ++i) {
        const quint64 position = quint64(offset + i);
        out[i] = char(((position * 2654435761ULL) >> 11) ^ (position >> 20) ^ seed);
    }
    return bytes;
}

void FakeInstallerHost::script(const QString &name, const InstallerAnswer &answer)
{
    m_scripts[name].append(answer);
}

void FakeInstallerHost::resume(std::optional<qint64> bytes)
{
    for (const auto &download : std::as_const(m_downloads)) {
        if (download->paused) {
            download->paused = false;
            if (bytes) {
                download->answer.pauseAfter = download->sent + *bytes;
            } else {
                download->answer.pauseAfter.reset();
            }
            pump(download);
        }
    }
}

qsizetype FakeInstallerHost::pausedDownloads() const
{
    return std::count_if(m_downloads.begin(), m_downloads.end(), [](const std::shared_ptr<Download> &download) {
        return download->paused && download->socket && download->socket->state() == QAbstractSocket::ConnectedState;
    });
}

void FakeInstallerHost::handleConnection(QTcpSocket *socket)
{
    auto head = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QIODevice::readyRead, this, [this, socket, head] {
        if (head->endsWith("\r\n\r\n")) {
            socket->readAll();
            return;
        }
        head->append(socket->readAll());
        if (head->contains("\r\n\r\n")) {
            *head = head->left(head->indexOf("\r\n\r\n") + 4);
            answer(socket, *head);
        }
    });
}

void FakeInstallerHost::answer(QTcpSocket *socket, const QByteArray &head)
{
    m_heads.append(head);
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QByteArray path = requestLine.value(1);
    const QString prefix = QStringLiteral("/installers/");
    const QString name = QString::fromUtf8(path).startsWith(prefix) ? QString::fromUtf8(path).mid(prefix.size()) : QString();
    if (requestLine.value(0) != "GET" || !m_installers.contains(name)) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    m_requestCounts[name] += 1;
    auto download = std::make_shared<Download>();
    download->socket = socket;
    download->name = name;
    download->installer = m_installers.value(name);
    QList<InstallerAnswer> &queue = m_scripts[name];
    download->answer = queue.isEmpty() ? InstallerAnswer() : queue.takeFirst();
    if (m_holding && download->answer.status == 200 && !download->answer.hangBeforeHeaders) {
        download->answer.pauseAfter = 0;
    }
    download->bodySize = download->installer.size + download->answer.extraBytes;
    m_downloads.append(download);
    if (download->answer.hangBeforeHeaders) {
        return;
    }
    const InstallerAnswer &answer = download->answer;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + (answer.status == 200 ? " OK" : " Error") + "\r\n";
    if (answer.status != 200) {
        response += "Content-Type: text/plain\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot here\n";
        socket->write(response);
        socket->disconnectFromHost();
        return;
    }
    response += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
    if (answer.length == InstallerAnswer::Length::exact) {
        response += "Content-Length: " + QByteArray::number(download->bodySize) + "\r\n";
    } else if (answer.length == InstallerAnswer::Length::declared) {
        response += "Content-Length: " + QByteArray::number(answer.declaredLength) + "\r\n";
    }
    response += "\r\n";
    socket->write(response);
    auto *ssl = qobject_cast<QSslSocket *>(socket);
    const std::weak_ptr<Download> weak = download;
    const auto onWritten = [this, weak] {
        if (auto d = weak.lock()) {
            pump(d);
        }
    };
    connect(socket, &QIODevice::bytesWritten, this, onWritten);
    if (ssl) {
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, onWritten);
    }
    connect(socket, &QObject::destroyed, this, [this, weak] {
        if (auto d = weak.lock()) {
            m_downloads.removeAll(d);
        }
    });
    pump(download);
}

void FakeInstallerHost::pump(const std::shared_ptr<Download> &download)
{
    QTcpSocket *socket = download->socket;
    if (!socket || download->ended || download->paused) {
        return;
    }
    auto *ssl = qobject_cast<QSslSocket *>(socket);
    const auto buffered = [socket, ssl] { return socket->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0); };
    const InstallerAnswer &answer = download->answer;
    while (buffered() < aheadBytes) {
        qint64 limit = download->bodySize;
        if (answer.truncateAfter) {
            limit = std::min(limit, *answer.truncateAfter);
        }
        if (answer.pauseAfter && download->sent >= *answer.pauseAfter) {
            download->paused = true;
            Q_EMIT downloadPaused(download->name, download->sent);
            return;
        }
        if (download->sent >= limit) {
            download->ended = true;
            socket->disconnectFromHost();
            Q_EMIT downloadFinished(download->name, download->sent);
            return;
        }
        qint64 count = std::min(pieceBytes, limit - download->sent);
        if (answer.pauseAfter) {
            count = std::min(count, *answer.pauseAfter - download->sent);
        }
        // Past the installer's end the extra bytes repeat its pattern.
        socket->write(bytesOf(download->sent, count, download->installer.seed));
        download->sent += count;
    }
}

void FakeUpdatesCloud::install(FakeCloud &cloud)
{
    m_cloud = &cloud;
    m_versionBody = QJsonDocument(defaultVersionDocument()).toJson(QJsonDocument::Compact);
    cloud.route(checkRoute(), [this](Exchange &exchange) { exchange.respondOk(m_decisionData); });
    cloud.route(versionRoute(), [this](Exchange &exchange) { exchange.respond(m_versionStatus, m_versionBody, m_versionContentType); });
}

void FakeUpdatesCloud::seedDemo(FakeCloud &cloud)
{
    // By hand: POST /devcloud/update/<action> makes the check answer "optional_update",
    // "force_update" or "none" (a 1 MiB installer of the installer host; a build of the app
    // trusts its certificate only where the system does, so its download may fail there).
    for (const QString &action : { QStringLiteral("none"), QStringLiteral("optional_update"), QStringLiteral("force_update") }) {
        Route route;
        route.method = "POST";
        route.path = QStringLiteral("/devcloud/update/") + action;
        route.auth = Auth::None;
        route.apiHeaders = false;
        route.optionalHeaders = { "Accept", "Content-Type", "Content-Length", "User-Agent" };
        cloud.route(route, [this, action](Exchange &exchange) {
            if (action == QLatin1String("none")) {
                m_decisionData = noUpdateDecision();
            } else {
                installerHost().addInstaller(QStringLiteral("demo.exe"), 1024 * 1024);
                m_decisionData = installerDecision(action, QStringLiteral("demo.exe"));
            }
            exchange.respondOk(m_decisionData);
        });
    }
}

FakeInstallerHost &FakeUpdatesCloud::installerHost()
{
    if (!m_installerHost) {
        m_installerHost = std::make_unique<FakeInstallerHost>();
    }
    return *m_installerHost;
}

QJsonObject FakeUpdatesCloud::noUpdateDecision()
{
    const QJsonObject current { { QStringLiteral("version"), QStringLiteral("1.2.3") }, { QStringLiteral("build"), 45 } };
    return QJsonObject {
        { QStringLiteral("schema_version"), 1 },
        { QStringLiteral("product"), QStringLiteral("interview") },
        { QStringLiteral("platform"), QStringLiteral("windows") },
        { QStringLiteral("channel"), QStringLiteral("windows_exe") },
        { QStringLiteral("current"), current },
        { QStringLiteral("target_release"), current },
        { QStringLiteral("action"), QStringLiteral("none") },
        { QStringLiteral("decision_reason"), QStringLiteral("up_to_date") },
        { QStringLiteral("cache_ttl_seconds"), 600 },
    };
}

QJsonObject FakeUpdatesCloud::installerDecision(const QString &action, const QString &installer, qint64 targetBuild)
{
    FakeInstallerHost &host = installerHost();
    QJsonObject data = noUpdateDecision();
    data.insert(QStringLiteral("action"), action);
    data.insert(QStringLiteral("decision_reason"), QStringLiteral("newer_release"));
    data.insert(QStringLiteral("target_release"),
        QJsonObject { { QStringLiteral("version"), QStringLiteral("1.3.0") }, { QStringLiteral("build"), targetBuild } });
    data.insert(QStringLiteral("urls"),
        QJsonObject { { QStringLiteral("primary"), QStringLiteral("https://www.vasterquill.example/download") },
            { QStringLiteral("download_url"), host.url(QStringLiteral("/installers/") + installer) },
            { QStringLiteral("store_url"), QString() } });
    data.insert(QStringLiteral("artifact"),
        QJsonObject { { QStringLiteral("sha256"), host.sha256Of(installer) },
            { QStringLiteral("size_bytes"), host.sizeOf(installer) } });
    data.insert(QStringLiteral("message"),
        QJsonObject { { QStringLiteral("title"), QStringLiteral("发现新版本 1.3.0") }, { QStringLiteral("body"), QStringLiteral("修复了一些问题。") } });
    return data;
}

void FakeUpdatesCloud::setVersionDocument(const QByteArray &body, int status, const QByteArray &contentType)
{
    m_versionBody = body;
    m_versionStatus = status;
    m_versionContentType = contentType;
}

QJsonObject FakeUpdatesCloud::defaultVersionDocument()
{
    const auto detail = [](const QString &min, const QString &latest, const QString &url) {
        return QJsonObject { { QStringLiteral("min"), min }, { QStringLiteral("latest"), latest }, { QStringLiteral("url"), url } };
    };
    const auto texts = [](const QString &zh, const QString &en) {
        return QJsonObject { { QStringLiteral("zh"), zh }, { QStringLiteral("en"), en } };
    };
    const QJsonObject versions {
        { QStringLiteral("windows"), detail(QStringLiteral("1.0.0"), QStringLiteral("1.3.0"), QStringLiteral("https://www.vasterquill.example/windows")) },
        { QStringLiteral("mac"), detail(QStringLiteral("1.0.0"), QStringLiteral("1.3.0"), QStringLiteral("https://www.vasterquill.example/mac")) },
        { QStringLiteral("android"), detail(QStringLiteral("1.0.0"), QStringLiteral("1.2.0"), QStringLiteral("https://www.vasterquill.example/android")) },
        { QStringLiteral("ios"), detail(QStringLiteral("1.0.0"), QStringLiteral("1.2.0"), QStringLiteral("https://www.vasterquill.example/ios")) },
    };
    const QJsonObject banner {
        { QStringLiteral("web"), texts(QStringLiteral("网站维护通知"), QStringLiteral("Site maintenance notice")) },
        { QStringLiteral("app"), texts(QStringLiteral("新版本上线，欢迎体验！"), QStringLiteral("A new version is out!")) },
    };
    return QJsonObject { { QStringLiteral("interview"),
        QJsonObject { { QStringLiteral("notification"), QJsonObject { { QStringLiteral("banner"), banner } } },
            { QStringLiteral("versions"), versions } } } };
}

} // namespace vq::test
