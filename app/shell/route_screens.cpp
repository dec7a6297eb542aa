#include "route_screens.h"

#include "analytics/analytics_context_provider.h"

namespace vq {

std::optional<QString> screenForRoute(const QString &path)
{
    return AnalyticsContextProvider::screenForRoute(path);
}

RouteScreenTracker::~RouteScreenTracker() = default;

std::optional<QString> LocalRouteScreenTracker::updateRoute(const QString &path)
{
    auto screen = screenForRoute(path);
    if (!screen || screen == m_screen) {
        return std::nullopt;
    }
    m_screen = screen;
    return screen;
}

std::optional<QString> LocalRouteScreenTracker::enterScreen(const QString &screen)
{
    auto previous = m_screen;
    m_screen = screen;
    return previous;
}

AnalyticsRouteScreenTracker::AnalyticsRouteScreenTracker(AnalyticsContextProvider &context)
    : m_context(context)
{
}

std::optional<QString> AnalyticsRouteScreenTracker::currentScreen() const
{
    return m_context.screen();
}

std::optional<QString> AnalyticsRouteScreenTracker::updateRoute(const QString &path)
{
    return m_context.updateRoute(path);
}

std::optional<QString> AnalyticsRouteScreenTracker::enterScreen(const QString &screen)
{
    return m_context.enterScreen(screen);
}

} // namespace vq
