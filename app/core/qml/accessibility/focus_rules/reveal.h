#pragma once

#include <qnamespace.h>

class QQuickItem;

namespace vq::focus {

// The item that takes the focus by keyboard or by the program shows: every Flickable around it (a
// page's scroll area, a list) scrolls just enough to bring it in, the innermost first. Focus that
// a press or tap gives (the item is under the pointer, so already in view), the window's own
// activation and a popup's opening leave the content where it is.
// Tested by tst_keyboard_focus.qml (test_focusedRowScrollsIntoView, test_nestedAndTallItems).

// Whether focus given for `reason` brings its item into view.
bool revealsOnFocus(Qt::FocusReason reason);

// Scrolls the Flickables around `item` so that it shows whole: an item that fits keeps
// revealMargin px from the edge it came in by (less when it nearly fills the view: half the room
// left); one larger than the view is left alone while any part of it shows, and otherwise brought
// in by its top (left) edge.
void reveal(QQuickItem *item);

} // namespace vq::focus
