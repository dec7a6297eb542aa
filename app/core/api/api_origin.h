#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <initializer_list>
#include <utility>

namespace vq {

// Query items in the order they are sent.
using QueryItems = QList<std::pair<QString, QString>>;

// Query parameters of a request, name to text, sent in the order they were first set: some servers
// read the order (the live session's opening query ends with its audio protocol). Setting a name
// again replaces its value in place.
class QueryParams
{
public:
    QueryParams() = default;
    QueryParams(std::initializer_list<std::pair<QString, QString>> items);

    void insert(const QString &name, const QString &value);
    void remove(const QString &name);
    // The value of `name`, removed; empty when there is none.
    QString take(const QString &name);
    [[nodiscard]] bool contains(const QString &name) const;
    [[nodiscard]] QString value(const QString &name) const;
    [[nodiscard]] bool isEmpty() const { return m_items.isEmpty(); }
    [[nodiscard]] qsizetype size() const { return m_items.size(); }
    [[nodiscard]] const QueryItems &items() const { return m_items; }
    [[nodiscard]] QueryItems::const_iterator begin() const { return m_items.cbegin(); }
    [[nodiscard]] QueryItems::const_iterator end() const { return m_items.cend(); }

    friend bool operator==(const QueryParams &, const QueryParams &) = default;

private:
    QueryItems m_items;
};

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
