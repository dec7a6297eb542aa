#pragma once

#include <QString>
#include <QUrlQuery>
#include <QVariant>

#include <optional>

namespace vq {

// A location split into its path and its query, e.g. "/jd-analysis?view=report&attempt_id=7".
struct RouteLocation {
    QString path;
    QUrlQuery query;

    // Parses a location; an empty path becomes "/".
    static RouteLocation parse(const QString &location);
    [[nodiscard]] QString toString() const;
    // The query value of `key`, or none when the key is absent.
    [[nodiscard]] std::optional<QString> queryValue(const QString &key) const;
    // The query value of `key` as a decimal integer, or none when absent or not a number.
    [[nodiscard]] std::optional<qint64> queryInt(const QString &key) const;
};

// What a route's redirect and builder see of one navigation: the location and the route
// argument ("extra", any value handed along; invalid when none was given).
struct RouteState {
    RouteLocation location;
    QVariant extra;

    [[nodiscard]] const QString &path() const { return location.path; }
};

} // namespace vq
