#pragma once

#include "route_screens.h"

#include "navigation/navigator.h"
#include "navigation/page_stack.h"
#include "navigation/route_definition.h"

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

class AuthRepository;

// All navigation between whole pages: the route table, the global sign-in redirect with its
// limit, re-evaluation whenever the sign-in state changes, and the analytics screen that follows
// the location. The root navigator's pages are in rootStack(); the shell page carries its own.
// The user's ways off a page (the back action, and a go elsewhere: the sidebar, the bottom bar)
// first ask the leave guards of the pages they take away; a page that closes itself (pop), a
// replace and the sign-in state's redirect do not ask.
class AppRouter : public Navigator
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_PROPERTY(PageStack *rootStack READ rootStack CONSTANT)

public:
    static constexpr int redirectLimit = 5;
    static constexpr auto initialLocation = "/";

    AppRouter(AuthRepository &auth, RouteScreenTracker &screens, RouteTable table, QObject *parent = nullptr);
    ~AppRouter() override;

    [[nodiscard]] PageStack *rootStack() const { return m_root; }
    [[nodiscard]] QString location() const override;
    [[nodiscard]] bool canPop() const override;

    // The global redirect: a signed-out user goes to /landing from anything but an entry path, a
    // signed-in user goes to / from an entry path; none keeps the location.
    static std::optional<QString> globalRedirect(const QString &path, bool signedIn);
    static bool isEntryPath(const QString &path);

    // Opens the initial location "/". Completes when the first page is on the stack.
    QCoro::Task<void> start();
    // Replaces the pages with those of `location`.
    QCoro::Task<void> goTo(QString location, QVariant extra = {});
    QCoro::Task<QVariant> pushFor(QString location, QVariant extra = {}) override;
    // Replaces the top page with the page of `location`.
    QCoro::Task<void> replaceWith(QString location, QVariant extra = {});

    void go(const QString &location, const QVariant &extra = {}) override;
    void push(const QString &location, const QVariant &extra = {}) override;
    void replace(const QString &location, const QVariant &extra = {}) override;
    void pop(const QVariant &result = {}) override;
    void back() override;
    // The back action; completes once the top page has gone or stayed.
    QCoro::Task<void> goBack();
    // Escape or the system back that nothing on the page took: offered to the top page's screen
    // as the platform's back key first (a screen that handles that key leaves in its own way),
    // then the back action.
    Q_INVOKABLE void backFromKeyboard();

    RoutePage *pushPage(std::unique_ptr<RoutePage> page, bool rootNavigator = false) override;
    QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage> page, QString screen,
                                            bool fullscreenDialog = false, bool rootNavigator = false) override;

Q_SIGNALS:
    // The analytics screen changed; `previousScreen` is empty when there was none.
    void screenViewed(const QString &screen, const QString &previousScreen);
    // A location matched no route or redirected too often; the error page is shown.
    void navigationFailed(const QString &location);

private:
    enum class Operation {
        go,
        push,
        replace,
        refresh,
    };

    // Runs one navigation, counted in m_inFlight on every path (a failure included, raised again).
    QCoro::Task<RoutePage *> navigate(Operation operation, QString location, QVariant extra);
    // The redirects and the commit of one navigation; null when a newer one took over.
    QCoro::Task<RoutePage *> resolve(Operation operation, quint64 generation, QString location, QVariant extra);
    RoutePage *commit(Operation operation, const std::vector<const RouteDefinition *> &chain, const RouteState &state);
    // Whether the pages shown are those `chain` would build for `state`: the same locations, and
    // the same extra unless `state` brings none.
    [[nodiscard]] bool showsAlready(const std::vector<const RouteDefinition *> &chain, const RouteState &state) const;
    RoutePage *showError(Operation operation, const QString &location);
    RoutePage *place(Operation operation, std::vector<std::unique_ptr<RoutePage>> pages, bool inShell);
    std::unique_ptr<RoutePage> makeShell();
    [[nodiscard]] const RouteDefinition *findRoute(const QString &path) const;
    [[nodiscard]] std::vector<const RouteDefinition *> chainFor(const RouteDefinition *leaf) const;
    // The pages a go to a location shown inside the shell (or not) takes away, top first.
    [[nodiscard]] QList<QPointer<RoutePage>> pagesRemovedByGo(bool inShell) const;
    // Whether the pages that `operation` takes away may go (only a go asks them).
    QCoro::Task<bool> pagesMayGo(Operation operation, bool inShell);
    // Asks the leave guards of `pages` in order; false at the first that keeps its page.
    static QCoro::Task<bool> mayLeave(QList<QPointer<RoutePage>> pages);
    // The navigator whose top page a pop or the back action closes; null when none can.
    [[nodiscard]] PageStack *poppableStack() const;
    // Whether every page on the stacks (but the top page, with `exceptTop`) may stay for a user
    // who is signed in or not: none of them would be sent elsewhere by the global redirect.
    [[nodiscard]] bool pagesAllowed(bool signedIn, bool exceptTop) const;
    [[nodiscard]] PageStack *shellStack() const;
    [[nodiscard]] PageStack *topNavigator() const;
    [[nodiscard]] RoutePage *topPage() const;
    void trackRoute(const QString &path);
    void announceLocation();
    void onAuthChanged();
    // A page whose item could not be made has left `stack`: with nothing left to show there, the
    // error page stands in once the change under way is over.
    void onPageNotCreated(PageStack *stack, RoutePage *page);

    AuthRepository &m_auth;
    RouteScreenTracker &m_screens;
    RouteTable m_table;
    PageStack *m_root;
    quint64 m_generation = 0;
    int m_inFlight = 0;
    bool m_refreshPending = false;
    // The error page last shown: one that cannot be made itself is not shown again.
    QPointer<RoutePage> m_errorPage;
};

} // namespace vq
