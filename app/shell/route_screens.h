#pragma once

#include <QString>

#include <optional>

namespace vq {

class AnalyticsContextProvider;

// The analytics screen name of a route path, or none for a path that has no screen of its own
// (such a path leaves the current screen in place).
std::optional<QString> screenForRoute(const QString &path);

// Where the router keeps the current analytics screen. The application backs it with its analytics
// context; the router only asks it to follow navigation.
class RouteScreenTracker
{
public:
    virtual ~RouteScreenTracker();

    [[nodiscard]] virtual std::optional<QString> currentScreen() const = 0;
    // Follows a route path: when its screen differs from the current one, makes it current and
    // returns it; otherwise changes nothing and returns none.
    virtual std::optional<QString> updateRoute(const QString &path) = 0;
    // Makes `screen` current when it differs; returns the screen that was current before.
    virtual std::optional<QString> enterScreen(const QString &screen) = 0;
};

// The application's tracker: the analytics context's current screen.
class AnalyticsRouteScreenTracker final : public RouteScreenTracker
{
public:
    explicit AnalyticsRouteScreenTracker(AnalyticsContextProvider &context);
    [[nodiscard]] std::optional<QString> currentScreen() const override;
    std::optional<QString> updateRoute(const QString &path) override;
    std::optional<QString> enterScreen(const QString &screen) override;

private:
    AnalyticsContextProvider &m_context;
};

// A tracker that keeps the current screen itself, using screenForRoute() (tests, previews).
class LocalRouteScreenTracker final : public RouteScreenTracker
{
public:
    [[nodiscard]] std::optional<QString> currentScreen() const override { return m_screen; }
    std::optional<QString> updateRoute(const QString &path) override;
    std::optional<QString> enterScreen(const QString &screen) override;

private:
    std::optional<QString> m_screen;
};

} // namespace vq
