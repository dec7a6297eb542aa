#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vq {

// What a screen reader hears of a page that a navigator shows (RouterView asks it for each page
// it shows): the page is a node of its own, named by its title, so that a reader moving into it
// (the focus going to its first control when it comes) announces which page it is; and the
// control the focus goes to when it comes.
class PageReading : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PageReading(QObject *parent = nullptr);

    // Makes `page` a node read as a page named by its title (titleOf), kept up to date whenever
    // the keyboard focus moves into the page. A page that names itself (`Accessible.name`) keeps
    // its name. Further calls for the same page do nothing.
    Q_INVOKABLE static void readAsPage(QQuickItem *page);

    // Whether `item` is a page marked by readAsPage (one that names itself included).
    static bool isReadAsPage(const QQuickItem *item);

    // A page's title: the title it declares (a `pageTitle` property that is not empty: a page whose
    // own title shows only in some layouts, while another heading comes first in the others),
    // else the name of its first heading that shows, in reading order (a heading inside a control
    // is the control's, one inside a part the page took out of the reading is no one's); empty
    // for a page without one.
    Q_INVOKABLE static QString titleOf(QQuickItem *page);

    // The first control of the Tab order inside `page` that can take the focus now (shown and
    // enabled), or null; null too when that control is a text field.
    Q_INVOKABLE static QQuickItem *firstControlOf(QQuickItem *page);

    // Whether the keyboard focus of `view`'s window may stay where it is now that `page` came in
    // `view` (a navigator): on a control inside the page, or on a control outside the navigator
    // (a popup's, the frame around the navigator: a sidebar whose entry chose the page), or
    // anywhere in a popup (a dialog that holds it on its own panel). On no control, on a control
    // of a page that went or that the page covers, on the navigator or the window's root, it may not.
    Q_INVOKABLE static bool focusMayStay(QQuickItem *view, QQuickItem *page);

    // Whether the keyboard focus of `view`'s window fell off every control of `page`, shown in
    // `view`: it is on the navigator itself, on the page or on what holds it there.
    Q_INVOKABLE static bool focusFellOff(QQuickItem *view, QQuickItem *page);

    // Whether `item` stands inside `around` (Item.isAncestorOf, which QML does not offer).
    Q_INVOKABLE static bool holds(QQuickItem *around, QQuickItem *item);

    // The one control under `page` named `name` (its object name) that shows, or null when there
    // is none or more than one.
    Q_INVOKABLE static QQuickItem *namedControlUnder(QQuickItem *page, const QString &name);

    // Whether `view` shows: it is visible and every navigator around it shows the page it stands
    // in on top.
    Q_INVOKABLE static bool showsOnTop(QQuickItem *view);
};

} // namespace vq
