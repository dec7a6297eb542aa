#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace vq {

// Whether a navigation entry of `route` (and `extraRoutes`) is the current one for `path` (without
// query): "/" only for itself, any other route for itself and the paths below it.
[[nodiscard]] bool homeNavMatches(const QString &route, const QStringList &extraRoutes, const QString &path);
// The bottom bar's selected destination for `path`: the first that matches, else Home (0).
[[nodiscard]] int homeBottomBarIndex(const QString &path);
// The sidebar's selected tab route for `path`, empty when none matches.
[[nodiscard]] QString homeSidebarSelectedRoute(const QString &path);
// The sidebar footer's phone: "+86" (or a single "+") dropped; shorter than 7 characters shown as
// is; else the first 3, "****" and the last 4.
[[nodiscard]] QString maskFooterPhone(const QString &phone);

} // namespace vq
