#include "app_router.h"

#include "auth/data/auth_repository.h"
#include "routing_logging.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QCoreApplication>
#include <algorithm>
#include <QKeyEvent>

#include <QCoro/QCoroSignal>

namespace vq {

namespace {

const QString shellPageName = QStringLiteral("shell");

} // namespace

AppRouter::AppRouter(AuthRepository &auth, RouteScreenTracker &screens, RouteTable table, QObject *parent)
    : Navigator(parent)
    , m_auth(auth)
    , m_screens(screens)
    , m_table(std::move(table))
    , m_root(new PageStack(this))
{
    connect(&m_auth, &AuthRepository::changed, this, &AppRouter::onAuthChanged);
    connect(m_root, &PageStack::changed, this, &AppRouter::announceLocation);
    connect(m_root, &PageStack::pageNotCreated, this, [this](RoutePage *page) { onPageNotCreated(m_root, page); });
}

AppRouter::~AppRouter()
{
    markGone(this);
}

bool AppRouter::isEntryPath(const QString &path)
{
    return path == QLatin1String("/login") || path == QLatin1String("/login/code") || path == QLatin1String("/landing");
}

std::optional<QString> AppRouter::globalRedirect(const QString &path, bool signedIn)
{
    const bool entry = isEntryPath(path);
    if (signedIn && entry) {
        return QStringLiteral("/");
    }
    if (!signedIn && !entry) {
        return QStringLiteral("/landing");
    }
    return std::nullopt;
}

QString AppRouter::location() const
{
    const RoutePage *page = topPage();
    return page ? page->location() : QString();
}

bool AppRouter::canPop() const
{
    return poppableStack() != nullptr;
}

PageStack *AppRouter::poppableStack() const
{
    PageStack *shell = shellStack();
    if (shell && m_root->top()->nestedStack() == shell && shell->depth() > 1) {
        return shell;
    }
    return m_root->depth() > 1 ? m_root : nullptr;
}

QCoro::Task<void> AppRouter::start()
{
    co_await navigate(Operation::go, QString::fromLatin1(initialLocation), {}); // no object to guard: nothing follows
}

QCoro::Task<void> AppRouter::goTo(QString location, QVariant extra)
{
    co_await navigate(Operation::go, std::move(location), std::move(extra)); // no object to guard: nothing follows
}

QCoro::Task<QVariant> AppRouter::pushFor(QString location, QVariant extra)
{
    // no object to guard: only the page, through its QPointer, is read after it
    QPointer<RoutePage> page = co_await navigate(Operation::push, std::move(location), std::move(extra));
    const QVariant result = co_await RoutePage::resultOf(page.data()); // no object to guard: only the result follows
    co_return result;
}

QCoro::Task<void> AppRouter::replaceWith(QString location, QVariant extra)
{
    co_await navigate(Operation::replace, std::move(location), std::move(extra)); // no object to guard: nothing follows
}

void AppRouter::go(const QString &location, const QVariant &extra)
{
    startDetached(goTo(location, extra), "go");
}

void AppRouter::push(const QString &location, const QVariant &extra)
{
    startDetached(pushFor(location, extra), "push");
}

void AppRouter::replace(const QString &location, const QVariant &extra)
{
    startDetached(replaceWith(location, extra), "replace");
}

void AppRouter::pop(const QVariant &result)
{
    if (PageStack *stack = poppableStack()) {
        stack->pop(result);
    }
}

void AppRouter::back()
{
    startDetached(goBack(), "back");
}

void AppRouter::backFromKeyboard()
{
    RoutePage *page = topPage();
    if (QObject *screen = page ? page->item() : nullptr) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
        QCoreApplication::sendEvent(screen, &key);
        if (key.isAccepted()) {
            return;
        }
    }
    back();
}

QCoro::Task<void> AppRouter::goBack()
{
    PageStack *stack = poppableStack();
    if (!stack || !stack->top()->backClosesPage()) {
        co_return;
    }
    QPointer<RoutePage> page(stack->top());
    // Not a navigation of its own: one that starts while the page is asked wins.
    const quint64 generation = m_generation;
    QCoro::Task<bool> asking = RoutePage::mayLeave(page);
    const bool allowed = co_await guarded(this, std::move(asking));
    if (!allowed || !page || page->isFinished() || generation != m_generation) {
        co_return;
    }
    // Only the page that was asked goes, and only while it is still the one on top.
    if (poppableStack() == stack && stack->top() == page) {
        stack->pop();
    }
}

QList<QPointer<RoutePage>> AppRouter::pagesRemovedByGo(bool inShell) const
{
    QList<QPointer<RoutePage>> removed;
    if (m_root->pages().isEmpty()) {
        return removed;
    }
    const PageStack *shell = shellStack();
    // A go within the shell keeps a shell at the bottom, and changes only the pages in it.
    const bool keepsShell = inShell && shell && m_root->pages().first()->nestedStack() == shell;
    const QList<RoutePage *> &pages = m_root->pages();
    for (qsizetype i = pages.size() - 1; i >= 0; --i) {
        RoutePage *page = pages.at(i);
        if (const PageStack *nested = page->nestedStack()) {
            for (qsizetype j = nested->pages().size() - 1; j >= 0; --j) {
                removed.append(nested->pages().at(j));
            }
        }
        if (!(keepsShell && i == 0)) {
            removed.append(page);
        }
    }
    return removed;
}

QCoro::Task<bool> AppRouter::pagesMayGo(Operation operation, bool inShell)
{
    if (operation != Operation::go) {
        co_return true;
    }
    // The user's way off the pages shown: each may keep itself (e.g. a save to finish first).
    QCoro::Task<bool> asking = mayLeave(pagesRemovedByGo(inShell));
    // no object to guard: only the answer is read after it
    const bool allowed = co_await std::move(asking);
    co_return allowed;
}

QCoro::Task<bool> AppRouter::mayLeave(QList<QPointer<RoutePage>> pages)
{
    for (const QPointer<RoutePage> &page : std::as_const(pages)) {
        QCoro::Task<bool> asking = RoutePage::mayLeave(page);
        // no object to guard: only the pages, through their QPointers, are read after it
        const bool allowed = co_await std::move(asking);
        if (!allowed) {
            co_return false;
        }
    }
    co_return true;
}

RoutePage *AppRouter::pushPage(std::unique_ptr<RoutePage> page, bool rootNavigator)
{
    page->setLocation(location());
    RoutePage *raw = page.get();
    PageStack *target = rootNavigator ? m_root : topNavigator();
    target->push(std::move(page));
    return raw;
}

QCoro::Task<QVariant> AppRouter::pushTrackedScreen(std::unique_ptr<RoutePage> page, QString screen, bool fullscreenDialog,
                                                   bool rootNavigator)
{
    const auto previous = m_screens.enterScreen(screen);
    if (previous != screen) {
        Q_EMIT screenViewed(screen, previous.value_or(QString()));
    }
    page->setFullscreenDialog(fullscreenDialog);
    RoutePage *pushed = pushPage(std::move(page), rootNavigator);
    // no object to guard: only the result is read after it
    const QVariant result = co_await RoutePage::resultOf(pushed);
    co_return result;
}

QCoro::Task<RoutePage *> AppRouter::navigate(Operation operation, QString location, QVariant extra)
{
    const quint64 generation = ++m_generation;
    ++m_inFlight;
    RoutePage *shown = nullptr;
    std::exception_ptr failure;
    try {
        shown = co_await guarded(this, resolve(operation, generation, std::move(location), std::move(extra)));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        // A route builder or the sign-in state failed: the flag still comes down, or every later
        // sign-in change would wait for this navigation for ever.
        failure = std::current_exception();
    }
    --m_inFlight;
    if (m_inFlight == 0 && m_refreshPending) {
        m_refreshPending = false;
        onAuthChanged();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return shown;
}

QCoro::Task<RoutePage *> AppRouter::resolve(Operation operation, quint64 generation, QString location, QVariant extra)
{
    RouteLocation target = RouteLocation::parse(location);
    int redirects = 0;
    RoutePage *shown = nullptr;
    bool redirected = false;

    while (true) {
        const bool signedIn = co_await guarded(this, m_auth.isAuthenticated());
        if (generation != m_generation) {
            // A newer navigation took over.
            break;
        }
        std::optional<QString> next = globalRedirect(target.path, signedIn);
        const RouteDefinition *route = nullptr;
        if (!next) {
            trackRoute(target.path);
            route = findRoute(target.path);
            if (!route) {
                qCWarning(lcAppRouter) << "No route for" << target.path;
                QCoro::Task<bool> asking = pagesMayGo(operation, false);
                const bool allowed = co_await guarded(this, std::move(asking));
                if (!allowed || generation != m_generation) {
                    break;
                }
                shown = showError(operation == Operation::refresh ? Operation::go : operation, target.toString());
                break;
            }
            const auto chain = chainFor(route);
            for (const RouteDefinition *step : chain) {
                if (step->redirect) {
                    RouteState stepState{step == route ? target : RouteLocation{step->path, {}}, extra};
                    next = step->redirect(stepState);
                    if (next) {
                        break;
                    }
                }
            }
            if (!next) {
                // The pages a push or a replace keeps beneath, and the pages a refresh would keep,
                // must be allowed in the sign-in state too: a sign-out that lands while a page
                // covers the shell must not leave the shell's pages beneath the sign-in page.
                // Then the whole stack is replaced, as the sign-in redirect replaces it, without
                // asking the pages that go.
                const bool keepsPages = operation != Operation::go && !(operation == Operation::refresh && redirected);
                const bool replacesTop = operation == Operation::replace || operation == Operation::refresh;
                if (keepsPages && !pagesAllowed(signedIn, replacesTop)) {
                    operation = Operation::refresh;
                    redirected = true;
                }
                if (operation == Operation::refresh && !redirected) {
                    // Still allowed where it is: the pages stay as they are.
                    break;
                }
                if (operation == Operation::go && showsAlready(chain, RouteState{target, extra})) {
                    // Going where the pages shown already are keeps them and their state: a
                    // sign-in's redirect shows Home (with the sign-in page's extra) before the
                    // sign-in screen goes there itself. No page goes, so none is asked.
                    shown = topPage();
                    break;
                }
                QCoro::Task<bool> asking = pagesMayGo(operation, route->inShell);
                const bool allowed = co_await guarded(this, std::move(asking));
                if (!allowed || generation != m_generation) {
                    break;
                }
                shown = commit(operation == Operation::refresh ? Operation::go : operation, chain, RouteState{target, extra});
                break;
            }
        }
        if (++redirects > redirectLimit) {
            qCWarning(lcAppRouter) << "Too many redirects from" << location;
            shown = showError(operation == Operation::refresh ? Operation::go : operation, location);
            break;
        }
        redirected = true;
        target = RouteLocation::parse(*next);
    }
    co_return shown;
}

bool AppRouter::pagesAllowed(bool signedIn, bool exceptTop) const
{
    const RoutePage *top = exceptTop ? topPage() : nullptr;
    const auto allowed = [&](const RoutePage *page) {
        return page == top || !globalRedirect(RouteLocation::parse(page->location()).path, signedIn);
    };
    for (const RoutePage *page : m_root->pages()) {
        if (const PageStack *nested = page->nestedStack()) {
            if (!std::all_of(nested->pages().cbegin(), nested->pages().cend(), allowed)) {
                return false;
            }
            // The shell's own page carries the location of its top page, checked above.
            continue;
        }
        if (!allowed(page)) {
            return false;
        }
    }
    return true;
}

void AppRouter::onAuthChanged()
{
    if (m_inFlight > 0) {
        // The navigation under way reads the new state itself; check its outcome afterwards.
        m_refreshPending = true;
        return;
    }
    const RoutePage *page = topPage();
    if (!page) {
        return;
    }
    startDetached(navigate(Operation::refresh, page->location(), page->extra()), "sign-in refresh");
}

void AppRouter::trackRoute(const QString &path)
{
    const auto previous = m_screens.currentScreen();
    if (const auto screen = m_screens.updateRoute(path)) {
        Q_EMIT screenViewed(*screen, previous.value_or(QString()));
    }
}

const RouteDefinition *AppRouter::findRoute(const QString &path) const
{
    for (const RouteDefinition &route : m_table.routes) {
        if (route.path == path) {
            return &route;
        }
    }
    return nullptr;
}

std::vector<const RouteDefinition *> AppRouter::chainFor(const RouteDefinition *leaf) const
{
    std::vector<const RouteDefinition *> chain{leaf};
    QString parent = leaf->parentPath;
    while (!parent.isEmpty()) {
        const RouteDefinition *route = findRoute(parent);
        if (!route) {
            break;
        }
        chain.insert(chain.begin(), route);
        parent = route->parentPath;
    }
    return chain;
}

RoutePage *AppRouter::commit(Operation operation, const std::vector<const RouteDefinition *> &chain, const RouteState &state)
{
    std::vector<std::unique_ptr<RoutePage>> pages;
    const RouteDefinition *leaf = chain.back();
    // A push or a replace shows only the page of the location itself.
    const bool wholeChain = operation == Operation::go;
    for (const RouteDefinition *step : chain) {
        if (!wholeChain && step != leaf) {
            continue;
        }
        const RouteState stepState{step == leaf ? state.location : RouteLocation{step->path, {}}, state.extra};
        std::unique_ptr<RoutePage> page = step->build(*this, stepState);
        page->setLocation(stepState.location.toString());
        page->setExtra(state.extra);
        pages.push_back(std::move(page));
    }
    return place(operation, std::move(pages), leaf->inShell);
}

bool AppRouter::showsAlready(const std::vector<const RouteDefinition *> &chain, const RouteState &state) const
{
    const RouteDefinition *leaf = chain.back();
    const QList<RoutePage *> *pages = &m_root->pages();
    if (leaf->inShell) {
        if (pages->size() != 1 || !pages->first()->nestedStack()) {
            return false;
        }
        pages = &pages->first()->nestedStack()->pages();
    }
    if (pages->size() != qsizetype(chain.size())) {
        return false;
    }
    for (qsizetype i = 0; i < pages->size(); ++i) {
        const RouteDefinition *step = chain[size_t(i)];
        const QString location = step == leaf ? state.location.toString() : RouteLocation{step->path, {}}.toString();
        const RoutePage *page = pages->at(i);
        if (page->location() != location || (state.extra.isValid() && page->extra() != state.extra)) {
            return false;
        }
    }
    return true;
}

RoutePage *AppRouter::showError(Operation operation, const QString &location)
{
    std::unique_ptr<RoutePage> page = m_table.error ? m_table.error(*this, location)
                                                    : std::make_unique<RoutePage>(QUrl(), QStringLiteral("error"));
    page->setLocation(location);
    m_errorPage = page.get();
    std::vector<std::unique_ptr<RoutePage>> pages;
    pages.push_back(std::move(page));
    RoutePage *shown = place(operation, std::move(pages), false);
    Q_EMIT navigationFailed(location);
    return shown;
}

std::unique_ptr<RoutePage> AppRouter::makeShell()
{
    std::unique_ptr<RoutePage> shell = m_table.shell ? m_table.shell(*this)
                                                     : std::make_unique<RoutePage>(QUrl(), shellPageName);
    auto *nested = new PageStack();
    connect(nested, &PageStack::changed, this, &AppRouter::announceLocation);
    connect(nested, &PageStack::pageNotCreated, this, [this, nested](RoutePage *page) { onPageNotCreated(nested, page); });
    shell->setNestedStack(nested);
    shell->setInitialProperty(QStringLiteral("stack"), QVariant::fromValue<QObject *>(nested));
    shell->setTransition(RoutePage::Transition::NoTransition);
    return shell;
}

RoutePage *AppRouter::place(Operation operation, std::vector<std::unique_ptr<RoutePage>> pages, bool inShell)
{
    if (pages.empty()) {
        return nullptr;
    }
    RoutePage *leaf = pages.back().get();
    if (inShell) {
        PageStack *shell = shellStack();
        const bool shellOnTop = shell && m_root->top()->nestedStack() == shell;
        switch (operation) {
        case Operation::go:
        case Operation::refresh:
            if (shell && m_root->pages().first()->nestedStack() == shell) {
                // Keep the shell while its pages change.
                m_root->truncate(1);
                shell->reset(std::move(pages));
                return leaf;
            }
            break;
        case Operation::push:
            if (shellOnTop) {
                shell->push(std::move(pages.back()));
                return leaf;
            }
            break;
        case Operation::replace:
            if (shellOnTop) {
                shell->replaceTop(std::move(pages.back()));
                return leaf;
            }
            break;
        }
        std::unique_ptr<RoutePage> newShell = makeShell();
        newShell->setLocation(leaf->location());
        newShell->nestedStack()->reset(std::move(pages));
        pages.clear();
        pages.push_back(std::move(newShell));
    }

    switch (operation) {
    case Operation::go:
    case Operation::refresh:
        m_root->reset(std::move(pages));
        break;
    case Operation::push:
        m_root->push(std::move(pages.back()));
        break;
    case Operation::replace:
        m_root->replaceTop(std::move(pages.back()));
        break;
    }
    return leaf;
}

PageStack *AppRouter::shellStack() const
{
    for (RoutePage *page : m_root->pages()) {
        if (page->nestedStack()) {
            return page->nestedStack();
        }
    }
    return nullptr;
}

PageStack *AppRouter::topNavigator() const
{
    RoutePage *top = m_root->top();
    if (top && top->nestedStack()) {
        return top->nestedStack();
    }
    return m_root;
}

RoutePage *AppRouter::topPage() const
{
    RoutePage *top = m_root->top();
    if (top && top->nestedStack() && top->nestedStack()->top()) {
        return top->nestedStack()->top();
    }
    return top;
}

void AppRouter::onPageNotCreated(PageStack *stack, RoutePage *page)
{
    if (stack->depth() > 0 || page == m_errorPage) {
        // The pages beneath show again (or the error page itself failed: nothing better to show).
        return;
    }
    // Not while the stacks are changing: the view reports from inside the change.
    QMetaObject::invokeMethod(
        this,
        [this, stack = QPointer<PageStack>(stack), location = page->location(), generation = m_generation] {
            if (generation != m_generation || !stack || stack->depth() > 0) {
                // A later navigation has shown something else.
                return;
            }
            ++m_generation;
            showError(Operation::go, location);
        },
        Qt::QueuedConnection);
}

void AppRouter::announceLocation()
{
    Q_EMIT locationChanged();
}

} // namespace vq
