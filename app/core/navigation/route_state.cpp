#include "route_state.h"

#include <QUrl>

namespace vq {

RouteLocation RouteLocation::parse(const QString &location)
{
    const QUrl url(location, QUrl::TolerantMode);
    RouteLocation parsed;
    parsed.path = url.path(QUrl::FullyDecoded);
    if (parsed.path.isEmpty()) {
        parsed.path = QStringLiteral("/");
    }
    parsed.query = QUrlQuery(url.query(QUrl::FullyEncoded));
    return parsed;
}

QString RouteLocation::toString() const
{
    const QString queryText = query.toString(QUrl::FullyEncoded);
    return queryText.isEmpty() ? path : path + QLatin1Char('?') + queryText;
}

std::optional<QString> RouteLocation::queryValue(const QString &key) const
{
    if (!query.hasQueryItem(key)) {
        return std::nullopt;
    }
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

std::optional<qint64> RouteLocation::queryInt(const QString &key) const
{
    const auto text = queryValue(key);
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text->trimmed().toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

} // namespace vq
