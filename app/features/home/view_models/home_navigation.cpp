#include "home_navigation.h"

namespace vq {

namespace {

struct Destination {
    QString route;
    QStringList extra;
};

const QList<Destination> &bottomBar()
{
    static const QList<Destination> destinations{
        {QStringLiteral("/"), {}},
        {QStringLiteral("/resumes"), {QStringLiteral("/jd-analysis"), QStringLiteral("/knowledge-base")}},
        {QStringLiteral("/settings"), {}},
    };
    return destinations;
}

const QList<Destination> &sidebarTabs()
{
    static const QList<Destination> tabs{
        {QStringLiteral("/"), {}},
        {QStringLiteral("/resumes"), {QStringLiteral("/jd-analysis"), QStringLiteral("/knowledge-base")}},
        {QStringLiteral("/mock-interview"), {}},
        {QStringLiteral("/settings"), {}},
    };
    return tabs;
}

} // namespace

bool homeNavMatches(const QString &route, const QStringList &extraRoutes, const QString &path)
{
    if (route == QLatin1String("/")) {
        return path == QLatin1String("/");
    }
    QStringList routes{route};
    routes.append(extraRoutes);
    for (const QString &r : routes) {
        if (path == r || path.startsWith(r + QLatin1Char('/'))) {
            return true;
        }
    }
    return false;
}

int homeBottomBarIndex(const QString &path)
{
    const auto &destinations = bottomBar();
    for (int i = 0; i < destinations.size(); ++i) {
        if (homeNavMatches(destinations[i].route, destinations[i].extra, path)) {
            return i;
        }
    }
    return 0;
}

QString homeSidebarSelectedRoute(const QString &path)
{
    for (const Destination &tab : sidebarTabs()) {
        if (homeNavMatches(tab.route, tab.extra, path)) {
            return tab.route;
        }
    }
    return {};
}

QString maskFooterPhone(const QString &phone)
{
    QString rest = phone;
    if (rest.startsWith(QLatin1String("+86"))) {
        rest = rest.mid(3);
    } else if (rest.startsWith(QLatin1Char('+'))) {
        rest = rest.mid(1);
    }
    if (rest.size() < 7) {
        return rest;
    }
    return rest.left(3) + QStringLiteral("****") + rest.right(4);
}

} // namespace vq
