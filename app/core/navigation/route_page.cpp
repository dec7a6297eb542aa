#include "route_page.h"

#include "page_stack.h"

#include "utils/signal_wait.h"

#include <QCoro/QCoroSignal>

#include <memory>

namespace vq {

RoutePage::RoutePage(QUrl component, QString name, QObject *parent)
    : QObject(parent)
    , m_component(std::move(component))
    , m_name(std::move(name))
{
}

RoutePage::~RoutePage() = default;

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
    connect(item, &QObject::destroyed, this, [this]() {
        if (m_finished) {
            deleteLater();
        }
    });
}

void RoutePage::finish(const QVariant &result)
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_result = result;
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
    co_await qCoro(r, &detail::SignalRace::finished);
    co_return QVariant(*result);
}

} // namespace vq
