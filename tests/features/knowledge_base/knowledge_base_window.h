#pragma once

// A window that shows the pages a navigator is asked to push, each over the one beneath: enough of
// the router for the knowledge-base views (a dialog page draws its own popup; a page fills the
// window). pushFor() records the location and completes at once, as a purchase page closed at once.

#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "qml/display_settings.h"
#include "qml_modules.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <memory>
#include <vector>

namespace vq::test {

class ShowingNavigator final : public Navigator
{
public:
    explicit ShowingNavigator(QQuickView &view)
        : m_view(view)
    {
    }
    ~ShowingNavigator() override { clear(); }

    // Closes every page and deletes it and its item at once (at tear-down, before what the items
    // and the pages' view models use): a page goes later, after its item, and until then a request
    // of its view model that ends could resume it over services already gone.
    void clear()
    {
        const bool hadPages = !m_pages.empty();
        while (!m_pages.empty()) {
            RoutePage *page = m_pages.back();
            QQuickItem *item = m_items.back();
            m_pages.pop_back();
            m_items.pop_back();
            page->finish(QVariant());
            delete item;
        }
        if (hadPages) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    [[nodiscard]] QString location() const override { return QStringLiteral("/"); }
    [[nodiscard]] bool canPop() const override { return !m_pages.empty(); }
    void go(const QString &location, const QVariant &) override { wentTo.append(location); }
    void push(const QString &location, const QVariant &extra) override { pushedFor.append({location, extra}); }
    void replace(const QString &, const QVariant &) override { }
    void pop(const QVariant &result) override
    {
        if (m_pages.empty()) {
            return;
        }
        RoutePage *page = m_pages.back();
        m_pages.pop_back();
        QQuickItem *item = m_items.back();
        m_items.pop_back();
        page->finish(result);
        // The page goes with its item (later: the item may be running the handler that closed it).
        item->setVisible(false);
        item->deleteLater();
    }
    QCoro::Task<QVariant> pushFor(QString location, QVariant extra) override
    {
        pushedFor.append({location, extra});
        co_return QVariant();
    }
    RoutePage *pushPage(std::unique_ptr<RoutePage> page, bool) override { return show(std::move(page)); }
    QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage> page, QString screen, bool, bool) override
    {
        screens.append(screen);
        RoutePage *shown = show(std::move(page));
        co_return co_await RoutePage::resultOf(shown);
    }

    [[nodiscard]] int depth() const { return int(m_pages.size()); }
    [[nodiscard]] QQuickItem *top() const { return m_items.empty() ? nullptr : m_items.back(); }

    QList<std::pair<QString, QVariant>> pushedFor;
    QStringList wentTo;
    QStringList screens;

private:
    RoutePage *show(std::unique_ptr<RoutePage> page)
    {
        QQmlComponent component(m_view.engine(), page->component());
        // In the window before it completes: a dialog page opens its popup on completion.
        QObject *object = component.beginCreate(m_view.rootContext());
        auto *item = qobject_cast<QQuickItem *>(object);
        if (!item) {
            qWarning().noquote() << "ShowingNavigator:" << component.errorString();
            delete object;
            return nullptr;
        }
        component.setInitialProperties(item, page->properties());
        item->setParentItem(m_view.contentItem());
        item->setSize(m_view.contentItem()->size());
        item->setZ(10 + m_pages.size());
        component.completeCreate();
        RoutePage *raw = page.release();
        raw->attachItem(item);
        m_pages.push_back(raw);
        m_items.push_back(item);
        return raw;
    }

    QQuickView &m_view;
    std::vector<RoutePage *> m_pages;
    std::vector<QQuickItem *> m_items;
};

// The first visible, laid-out item of this name under `item` (popups included: they live in the
// window's overlay under its content item).
inline QQuickItem *shownUnder(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible()) {
        return nullptr;
    }
    if (item->objectName() == name && item->width() > 0) {
        return item;
    }
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = shownUnder(child, name)) {
            return found;
        }
    }
    return nullptr;
}

inline void tapItem(QQuickView &view, QQuickItem *item)
{
    QTest::mouseClick(&view, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

} // namespace vq::test
