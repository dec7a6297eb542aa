#pragma once

#include "navigation/route_page.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>

namespace vq {

// How screens and view models move between pages. The application's router implements it; view
// models and route builders see only this, so a feature never depends on the router that holds
// every feature's routes.
class Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's router is the navigator")
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY locationChanged)

public:
    using QObject::QObject;
    ~Navigator() override;

    // The location of the page on top (a page pushed without a route keeps the one beneath).
    [[nodiscard]] virtual QString location() const = 0;
    [[nodiscard]] virtual bool canPop() const = 0;

    // Replaces the pages with those of `location`.
    Q_INVOKABLE virtual void go(const QString &location, const QVariant &extra = {}) = 0;
    // Pushes the page of `location` on top.
    Q_INVOKABLE virtual void push(const QString &location, const QVariant &extra = {}) = 0;
    // Replaces the top page with the page of `location`.
    Q_INVOKABLE virtual void replace(const QString &location, const QVariant &extra = {}) = 0;
    // Closes the top page of the topmost navigator that can close one, with `result`. The page's
    // own leaving: its leave guard is not asked.
    Q_INVOKABLE virtual void pop(const QVariant &result = {}) = 0;
    // The back action (Escape, the system back, a back arrow that has no action of its own): like
    // pop() without a result, once the page's leave guard has let it go (RoutePage::mayLeave).
    // Does nothing when no page can be closed.
    Q_INVOKABLE virtual void back();

    // Pushes the page of `location`; completes with the value the page is closed with (invalid
    // when none, when the navigation ended elsewhere, or when the page is gone). It always
    // completes.
    virtual QCoro::Task<QVariant> pushFor(QString location, QVariant extra = {}) = 0;
    // Pushes a page that has no route of its own (it keeps the current location). On the root
    // navigator when `rootNavigator`, else on the topmost navigator. Returns the page.
    virtual RoutePage *pushPage(std::unique_ptr<RoutePage> page, bool rootNavigator = false) = 0;
    // Enters the analytics screen `screen` (announcing it when it changes), then pushes `page`;
    // completes with the value the page is closed with. The screen is not restored afterwards.
    virtual QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage> page, QString screen,
                                                    bool fullscreenDialog = false, bool rootNavigator = false) = 0;

Q_SIGNALS:
    void locationChanged();
};

} // namespace vq
