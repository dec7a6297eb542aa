#include "route_page.h"

#include "leave_guard.h"
#include "page_shortcuts.h"
#include "page_stack.h"

#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QQuickItem>

#include <QCoro/QCoroSignal>

#include <memory>

namespace vq {

RoutePage::RoutePage(QUrl component, QString name, QObject *parent)
    : QObject(parent)
    , m_component(std::move(component))
    , m_name(std::move(name))
{
}

RoutePage::~RoutePage()
{
    markGone(this);
}

void RoutePage::setInitialProperty(const QString &name, QObject *value)
{
    if (value && !value->parent()) {
        value->setParent(this);
    }
    m_properties.insert(name, QVariant::fromValue(value));
}

void RoutePage::setInitialProperty(const QString &name, const QVariant &value)
{
    m_properties.insert(name, value);
}

void RoutePage::frameIn(const QUrl &frame)
{
    QVariantMap properties{{QStringLiteral("framedComponent"), m_component}, {QStringLiteral("framedProperties"), m_properties}};
    m_component = frame;
    m_properties = std::move(properties);
}

void RoutePage::setNestedStack(PageStack *stack)
{
    m_nestedStack = stack;
    if (stack) {
        stack->setParent(this);
    }
}

void RoutePage::attachItem(QObject *item)
{
    if (!item || m_item) {
        return;
    }
    m_item = item;
    PageShortcuts::setCovered(qobject_cast<QQuickItem *>(item), m_covered);
    connect(item, &QObject::destroyed, this, [this]() {
        if (m_finished) {
            deleteLater();
        }
    });
}

void RoutePage::setCovered(bool covered)
{
    m_covered = covered;
    PageShortcuts::setCovered(qobject_cast<QQuickItem *>(m_item.data()), covered);
}

QCoro::Task<bool> RoutePage::mayLeave(GuardedPointer<RoutePage> page)
{
    if (!page || page->isFinished()) {
        co_return true;
    }
    if (page->m_checkingLeave) {
        // no object to guard: only the shared answer is read after it
        const std::optional<bool> shared = co_await waitForSignalValueOrDestroyed<bool>(page.data(), &RoutePage::leaveChecked);
        co_return shared.value_or(true);
    }
    page->m_checkingLeave = true;
    bool allowed = true;
    std::exception_ptr failure;
    try {
        if (page->m_leaveGuard) {
            // Kept here while it runs: the guard may be a lambda whose captures its task reads.
            const LeaveCheck guard = page->m_leaveGuard;
            QCoro::Task<bool> asking = guard();
            // no object to guard: the page is read only through its GuardedPointer
            allowed = co_await std::move(asking);
        }
        QList<QPointer<LeaveGuard>> screenGuards;
        if (allowed && page && page->m_item && !page->m_nestedStack) {
            for (LeaveGuard *guard : page->m_item->findChildren<LeaveGuard *>()) {
                screenGuards.append(guard);
            }
        }
        for (const QPointer<LeaveGuard> &guard : std::as_const(screenGuards)) {
            if (!allowed) {
                break;
            }
            if (guard) {
                QCoro::Task<bool> asking = guard->check();
                // no object to guard: as above
                allowed = co_await std::move(asking);
            }
        }
    } catch (...) { // no object to guard: it keeps the failure and reads the page only through its GuardedPointer
        failure = std::current_exception();
    }
    if (page) {
        page->m_checkingLeave = false;
        Q_EMIT page->leaveChecked(allowed && !failure);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return allowed;
}

bool RoutePage::closeIfOnTop(const QVariant &result)
{
    auto *stack = qobject_cast<PageStack *>(parent());
    if (m_finished || !stack || stack->top() != this) {
        return false;
    }
    stack->pop(result);
    return true;
}

void RoutePage::finish(const QVariant &result)
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_result = result;
    // On its way out: its shortcuts no longer act, whatever shows while it leaves.
    setCovered(true);
    if (m_nestedStack) {
        m_nestedStack->clear();
    }
    Q_EMIT finished(result);
    if (!m_item) {
        deleteLater();
    }
}

QCoro::Task<QVariant> RoutePage::resultOf(RoutePage *page)
{
    if (!page) {
        co_return QVariant();
    }
    if (page->isFinished()) {
        co_return QVariant(page->result());
    }
    // The resume is queued to an object of this frame, never to the page.
    auto race = std::make_unique<detail::SignalRace>();
    detail::SignalRace *r = race.get();
    auto result = std::make_shared<QVariant>();
    connect(page, &RoutePage::finished, r, [r, result](const QVariant &value) {
        if (!r->done()) {
            *result = value;
        }
        r->settle(true);
    });
    connect(page, &QObject::destroyed, r, [r] { r->settle(false); });
    // no object to guard: only the race's result, the task's own, is read after it
    co_await qCoro(r, &detail::SignalRace::finished);
    co_return QVariant(*result);
}

} // namespace vq
