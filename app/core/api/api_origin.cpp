#include "api_origin.h"

#include "build_config.h"
#include "utils/exceptions.h"

#include <QHostAddress>

#include <algorithm>

namespace vq {

namespace {

const QString kLoopbackHost = QStringLiteral("127.0.0.1");

} // namespace

QString encodeQuery(const QueryItems &items)
{
    QStringList parts;
    parts.reserve(items.size());
    for (const auto &[name, value] : items) {
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value)));
    }
    return parts.join(QLatin1Char('&'));
}

QueryItems queryItems(const QueryParams &params)
{
    return params.items();
}

QueryParams::QueryParams(std::initializer_list<std::pair<QString, QString>> items)
{
    for (const auto &[name, value] : items) {
        insert(name, value);
    }
}

void QueryParams::insert(const QString &name, const QString &value)
{
    for (auto &item : m_items) {
        if (item.first == name) {
            item.second = value;
            return;
        }
    }
    m_items.append({ name, value });
}

void QueryParams::remove(const QString &name)
{
    m_items.removeIf([&name](const auto &item) { return item.first == name; });
}

QString QueryParams::take(const QString &name)
{
    const QString taken = value(name);
    remove(name);
    return taken;
}

bool QueryParams::contains(const QString &name) const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [&name](const auto &item) { return item.first == name; });
}

QString QueryParams::value(const QString &name) const
{
    for (const auto &item : m_items) {
        if (item.first == name) {
            return item.second;
        }
    }
    return {};
}

ApiOrigin::ApiOrigin(QString scheme, QString host, int port)
    : m_scheme(std::move(scheme))
    , m_host(std::move(host))
    , m_port(port)
{ }

ApiOrigin ApiOrigin::parse(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool bare = url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment()
        && (url.path().isEmpty() || url.path() == QStringLiteral("/"));
    if (!bare) {
        throw FormatException(QStringLiteral("API origin must be scheme://host[:port]"), text);
    }
    const QString host = url.host().toLower();
    if (scheme == QStringLiteral("https")) {
        return ApiOrigin(scheme, host, url.port(443));
    }
    if (scheme == QStringLiteral("http") && host == kLoopbackHost) {
        return ApiOrigin(scheme, host, url.port(80));
    }
    throw FormatException(QStringLiteral("API origin must use https (http only on 127.0.0.1)"), text);
}

ApiOrigin ApiOrigin::fromBuildConfig()
{
    return parse(QStringLiteral(VQ_API_ORIGIN));
}

QString ApiOrigin::webSocketScheme() const
{
    return m_scheme == QStringLiteral("https") ? QStringLiteral("wss") : QStringLiteral("ws");
}

QUrl ApiOrigin::url(const QString &scheme, const QString &path, const QString &encodedQuery) const
{
    QUrl url;
    url.setScheme(scheme);
    url.setHost(m_host);
    url.setPort(m_port);
    // The path arrives encoded where it must be: an id from the server is one percent-encoded
    // segment ("a%2Fb" stays one segment). Tolerant parsing keeps those escapes and encodes the rest.
    url.setPath(path, QUrl::TolerantMode);
    if (!encodedQuery.isEmpty()) {
        url.setQuery(encodedQuery, QUrl::StrictMode);
    }
    return url;
}

QUrl ApiOrigin::httpUrl(const QString &path, const QString &encodedQuery) const
{
    return url(m_scheme, path, encodedQuery);
}

QUrl ApiOrigin::webSocketUrl(const QString &path, const QString &encodedQuery) const
{
    return url(webSocketScheme(), path, encodedQuery);
}

bool ApiOrigin::isSameWebSocketOrigin(const QUrl &url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme != webSocketScheme() || url.host().compare(m_host, Qt::CaseInsensitive) != 0) {
        return false;
    }
    const int port = url.port(scheme == QStringLiteral("wss") ? 443 : 80);
    return port == m_port;
}

QString ApiOrigin::toString() const
{
    return m_scheme + QStringLiteral("://") + m_host + QLatin1Char(':') + QString::number(m_port);
}

} // namespace vq
