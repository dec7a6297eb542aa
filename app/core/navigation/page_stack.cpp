#include "page_stack.h"

#include <QLoggingCategory>

#include <algorithm>

namespace vq {

namespace {
Q_LOGGING_CATEGORY(lcPageStack, "vq.PageStack", QtInfoMsg)
} // namespace

PageStack::PageStack(QObject *parent)
    : QObject(parent)
{
}

PageStack::~PageStack()
{
    // Pages still on the stack are children and go with it; tell their awaiting callers.
    for (RoutePage *page : std::as_const(m_pages)) {
        if (!page->isFinished()) {
            page->finish({});
        }
    }
}

QList<QObject *> PageStack::pageObjects() const
{
    QList<QObject *> out;
    out.reserve(m_pages.size());
    for (RoutePage *page : m_pages) {
        out.append(page);
    }
    return out;
}

void PageStack::adopt(RoutePage *page)
{
    page->setParent(this);
}

void PageStack::markCovered()
{
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        m_pages.at(i)->setCovered(i + 1 < m_pages.size());
    }
}

void PageStack::push(std::unique_ptr<RoutePage> page)
{
    RoutePage *raw = page.release();
    adopt(raw);
    m_pages.append(raw);
    markCovered();
    Q_EMIT changed();
}

void PageStack::pop(const QVariant &result)
{
    if (m_pages.isEmpty()) {
        return;
    }
    RoutePage *page = m_pages.takeLast();
    markCovered();
    Q_EMIT changed();
    page->finish(result);
}

void PageStack::replaceTop(std::unique_ptr<RoutePage> page)
{
    RoutePage *old = m_pages.isEmpty() ? nullptr : m_pages.takeLast();
    RoutePage *raw = page.release();
    adopt(raw);
    m_pages.append(raw);
    markCovered();
    Q_EMIT changed();
    if (old) {
        old->finish({});
    }
}

void PageStack::reset(std::vector<std::unique_ptr<RoutePage>> pages)
{
    const QList<RoutePage *> old = m_pages;
    m_pages.clear();
    for (auto &page : pages) {
        RoutePage *raw = page.release();
        adopt(raw);
        m_pages.append(raw);
    }
    markCovered();
    Q_EMIT changed();
    std::for_each(old.rbegin(), old.rend(), [](RoutePage *page) { page->finish({}); });
}

void PageStack::truncate(int count)
{
    if (count >= m_pages.size()) {
        return;
    }
    QList<RoutePage *> removed = m_pages.mid(count);
    m_pages.resize(count);
    markCovered();
    Q_EMIT changed();
    // Top first, as a series of pops would.
    std::for_each(removed.rbegin(), removed.rend(), [](RoutePage *page) { page->finish({}); });
}

void PageStack::dropUncreated(RoutePage *page)
{
    const qsizetype index = m_pages.indexOf(page);
    if (index < 0) {
        return;
    }
    qCWarning(lcPageStack).noquote() << "The page" << page->name() << "at" << page->location() << "could not be created from"
                                     << page->component().toString() << "and leaves its stack";
    truncate(int(index));
    Q_EMIT pageNotCreated(page);
}

} // namespace vq
