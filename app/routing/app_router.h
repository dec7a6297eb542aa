#pragma once

#include "page_stack.h"
#include "route_page.h"
#include "route_screens.h"
#include "route_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vq {

class AppRouter;
class AuthRepository;

// One route of the table. Paths match exactly; query parameters and the route argument are the
// route's own business.
struct RouteDefinition {
    QString path;
    // For a child route: the route whose page lies beneath this one when the location is opened
    // directly (e.g. "/knowledge-base" for "/knowledge-base/purchase").
    QString parentPath;
    // Shown inside the shell's own navigator rather than on the root navigator.
    bool inShell = false;
    // Runs after the global redirect kept the location: a new location, or none to keep it.
    std::function<std::optional<QString>(const RouteState &)> redirect;
    // Builds the page; runs only after the redirects kept the location.
    std::function<std::unique_ptr<RoutePage>(AppRouter &, const RouteState &)> build;
};

struct RouteTable {
    std::vector<RouteDefinition> routes;
    // The page that holds the shell's navigator (the router gives it its nested stack).
    std::function<std::unique_ptr<RoutePage>(AppRouter &)> shell;
    // The page shown for a location that matches no route or redirects too often.
    std::function<std::unique_ptr<RoutePage>(AppRouter &, const QString &location)> error;
};

// All navigation between whole pages: the route table, the global sign-in redirect with its
// limit, re-evaluation whenever the sign-in state changes, and the analytics screen that follows
// the location. The root navigator's pages are in rootStack(); the shell page carries its own.
class AppRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_PROPERTY(PageStack *rootStack READ rootStack CONSTANT)
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY locationChanged)

public:
    static constexpr int redirectLimit = 5;
    static constexpr auto initialLocation = "/";

    AppRouter(AuthRepository &auth, RouteScreenTracker &screens, RouteTable table, QObject *parent = nullptr);
    ~AppRouter() override;

    [[nodiscard]] PageStack *rootStack() const { return m_root; }
    // The location of the page on top (a page pushed without a route keeps the one beneath).
    [[nodiscard]] QString location() const;
    [[nodiscard]] bool canPop() const;

    // The global redirect: a signed-out user goes to /landing from anything but an entry path, a
    // signed-in user goes to / from an entry path; none keeps the location.
    static std::optional<QString> globalRedirect(const QString &path, bool signedIn);
    static bool isEntryPath(const QString &path);

    // Opens the initial location "/". Completes when the first page is on the stack.
    QCoro::Task<void> start();
    // Replaces the pages with those of `location`.
    QCoro::Task<void> goTo(QString location, QVariant extra = {});
    // Pushes the page of `location`; completes with the value the page is closed with (invalid
    // when none, or when the navigation ended elsewhere).
    QCoro::Task<QVariant> pushFor(QString location, QVariant extra = {});
    // Replaces the top page with the page of `location`.
    QCoro::Task<void> replaceWith(QString location, QVariant extra = {});

    Q_INVOKABLE void go(const QString &location, const QVariant &extra = {});
    Q_INVOKABLE void push(const QString &location, const QVariant &extra = {});
    Q_INVOKABLE void replace(const QString &location, const QVariant &extra = {});
    // Closes the top page of the topmost navigator that can close one.
    Q_INVOKABLE void pop(const QVariant &result = {});

    // Pushes a page that has no route of its own (it keeps the current location). On the root
    // navigator when `rootNavigator`, else on the topmost navigator. Returns the page.
    RoutePage *pushPage(std::unique_ptr<RoutePage> page, bool rootNavigator = false);
    // Enters the analytics screen `screen` (announcing it when it changes), then pushes `page`;
    // completes with the value the page is closed with. The screen is not restored afterwards.
    QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage> page, QString screen,
                                            bool fullscreenDialog = false, bool rootNavigator = false);

Q_SIGNALS:
    // The analytics screen changed; `previousScreen` is empty when there was none.
    void screenViewed(const QString &screen, const QString &previousScreen);
    void locationChanged();
    // A location matched no route or redirected too often; the error page is shown.
    void navigationFailed(const QString &location);

private:
    enum class Operation {
        go,
        push,
        replace,
        refresh,
    };

    QCoro::Task<RoutePage *> navigate(Operation operation, QString location, QVariant extra);
    RoutePage *commit(Operation operation, const std::vector<const RouteDefinition *> &chain, const RouteState &state);
    RoutePage *showError(Operation operation, const QString &location);
    RoutePage *place(Operation operation, std::vector<std::unique_ptr<RoutePage>> pages, bool inShell);
    std::unique_ptr<RoutePage> makeShell();
    [[nodiscard]] const RouteDefinition *findRoute(const QString &path) const;
    [[nodiscard]] std::vector<const RouteDefinition *> chainFor(const RouteDefinition *leaf) const;
    [[nodiscard]] PageStack *shellStack() const;
    [[nodiscard]] PageStack *topNavigator() const;
    [[nodiscard]] RoutePage *topPage() const;
    void trackRoute(const QString &path);
    void announceLocation();
    void onAuthChanged();

    AuthRepository &m_auth;
    RouteScreenTracker &m_screens;
    RouteTable m_table;
    PageStack *m_root;
    quint64 m_generation = 0;
    int m_inFlight = 0;
    bool m_refreshPending = false;
};

} // namespace vq
