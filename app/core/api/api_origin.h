#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <utility>

namespace vq {

// Query parameters of a request, name to text.
using QueryParams = QMap<QString, QString>;
// Query items in the order they are sent.
using QueryItems = QList<std::pair<QString, QString>>;

// The query text for `items`: every name and value percent-encoded (so "+", "&", "=" and blanks
// arrive as themselves), joined by "&".
QString encodeQuery(const QueryItems &items);
QueryItems queryItems(const QueryParams &params);

// The one origin of the cloud API: REST, server-sent events and WebSockets share its host and port.
// Production origins are https (sockets wss); plain http (sockets ws) is accepted only on 127.0.0.1,
// where the fake cloud of the tests and of tools/devcloud listens.
class ApiOrigin
{
public:
    // Throws FormatException unless `text` is scheme://host[:port] (an optional trailing "/") with
    // https, or http on 127.0.0.1.
    static ApiOrigin parse(const QString &text);
    // The origin compiled into this build.
    static ApiOrigin fromBuildConfig();

    [[nodiscard]] const QString &scheme() const { return m_scheme; }
    [[nodiscard]] const QString &host() const { return m_host; }
    [[nodiscard]] int port() const { return m_port; }
    // "wss", or "ws" for a loopback http origin.
    [[nodiscard]] QString webSocketScheme() const;

    // scheme://host:port + path, with `query` (already encoded) when not empty. Percent escapes in
    // `path` are kept as they are (an encoded "/" stays inside its segment).
    [[nodiscard]] QUrl httpUrl(const QString &path, const QString &encodedQuery = {}) const;
    [[nodiscard]] QUrl webSocketUrl(const QString &path, const QString &encodedQuery = {}) const;

    // True when `url` is a WebSocket address on this origin: the socket scheme, the same host
    // (ignoring case) and the same port, where a missing port means 443 for wss and 80 otherwise.
    [[nodiscard]] bool isSameWebSocketOrigin(const QUrl &url) const;

    [[nodiscard]] QString toString() const;

private:
    ApiOrigin(QString scheme, QString host, int port);
    [[nodiscard]] QUrl url(const QString &scheme, const QString &path, const QString &encodedQuery) const;

    QString m_scheme;
    QString m_host;
    int m_port;
};

} // namespace vq
