#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

namespace vq {

// How the keyboard focus moves in the window that shows this item (the root view holds one, for
// every page it shows; it draws nothing):
// - Tab and Shift+Tab leave a text box for the next or previous control, also a multi-line one
//   (a text edit would otherwise take the key as a tab character and keep the focus for good);
//   Ctrl+Tab is left to the box. A box that is the only stop keeps the focus and types no tab.
// - The item that takes the focus by keyboard or by the program shows: every Flickable around it
//   (a page's scroll area, a list) scrolls just enough to bring it in, the innermost first. Focus
//   that a press or tap gives (the item is under the pointer, so already in view), the window's
//   own activation and a popup's opening leave the content where it is.
class KeyboardFocusKeeper : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit KeyboardFocusKeeper(QQuickItem *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Room kept between a revealed item and the view's edge, so that its focus ring shows too.
    static constexpr qreal revealMargin = 12;

    // Scrolls the Flickables around `item` so that it shows whole: an item that fits keeps
    // revealMargin px from the edge it came in by (less when it nearly fills the view: half the
    // room left); one larger than the view is left alone while any part of it shows, and
    // otherwise brought in by its top (left) edge.
    static void reveal(QQuickItem *item);
    // Moves the focus on from a text box that Tab or Shift+Tab (without Ctrl or Alt) was pressed
    // in, to the next or previous stop of the focus chain; true when it took the key.
    static bool leaveTextBox(QQuickItem *box, const QKeyEvent &key);
};

} // namespace vq
