#pragma once

#include "route_page.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vq {

// The pages of one navigator, bottom first. The view mirrors `pages` after every `changed()`;
// removed pages are finished (their result delivered) and released once their item is gone. Every
// page but the top one counts as covered.
class PageStack : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Page stacks belong to the router")
    Q_PROPERTY(QList<QObject *> pages READ pageObjects NOTIFY changed)
    Q_PROPERTY(int depth READ depth NOTIFY changed)

public:
    explicit PageStack(QObject *parent = nullptr);
    ~PageStack() override;

    [[nodiscard]] const QList<RoutePage *> &pages() const { return m_pages; }
    [[nodiscard]] QList<QObject *> pageObjects() const;
    [[nodiscard]] int depth() const { return int(m_pages.size()); }
    [[nodiscard]] RoutePage *top() const { return m_pages.isEmpty() ? nullptr : m_pages.last(); }

    void push(std::unique_ptr<RoutePage> page);
    // Removes the top page, finishing it with `result`. Does nothing on an empty stack.
    void pop(const QVariant &result = {});
    // Replaces the top page (or pushes on an empty stack).
    void replaceTop(std::unique_ptr<RoutePage> page);
    // Replaces every page.
    void reset(std::vector<std::unique_ptr<RoutePage>> pages);
    // Keeps the bottom `count` pages, finishing the others.
    void truncate(int count);
    void clear() { truncate(0); }
    // Called by the view when it could not make `page`'s item (an error in its QML, a required
    // property without a value): the page, and any above it, leave the stack finished without a
    // result, so the pages beneath show again. Logged as a warning.
    Q_INVOKABLE void dropUncreated(vq::RoutePage *page);

Q_SIGNALS:
    void changed();
    // `page` has left the stack because its item could not be made (see dropUncreated). Emitted
    // while the page still exists; it is released later.
    void pageNotCreated(vq::RoutePage *page);

private:
    void adopt(RoutePage *page);
    // Every page but the top one is covered.
    void markCovered();

    QList<RoutePage *> m_pages;
};

} // namespace vq
