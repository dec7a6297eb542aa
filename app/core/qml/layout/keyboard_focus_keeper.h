#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

namespace vq {

// How the keyboard focus moves in the window that shows this item (the root view holds one, for
// every page it shows; it draws nothing):
// - Tab and Shift+Tab leave a text box for the next or previous control, also a multi-line one
//   (a text edit would otherwise take the key as a tab character and keep the focus for good);
//   Ctrl+Tab is left to the box.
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

    // Scrolls the Flickables around `item` so that it shows whole: an item that fits keeps a
    // margin of up to `margin` px from the edge it came in by; one larger than the view is left
    // alone while any part of it shows, and otherwise brought in by its top (left) edge.
    static void reveal(QQuickItem *item, qreal margin = defaultMargin);

    // Room kept between a revealed item and the view's edge, so that its focus ring shows too.
    static constexpr qreal defaultMargin = 12;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Moves the focus on from a text box that Tab or Shift+Tab was pressed in; false when the key
    // is another or the box is the only stop of the focus chain.
    static bool leaveTextBox(QQuickItem *box, const QKeyEvent &key);
};

} // namespace vq
