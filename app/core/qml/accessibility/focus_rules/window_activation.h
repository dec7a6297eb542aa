#pragma once

class QQuickItem;
class QQuickWindow;

namespace vq::focus {

// The first of the keeper's rules, read before any other (KeyboardFocusKeeper::noteFocus):
// a window that loses the keyboard to another (another program's, a dialog window of the
// application's own, a notification's, or the window hidden to the tray) has lost no control.
// While it is inactive Qt Quick takes the focus off its content (no item has the active focus)
// and keeps, in each focus scope, the item that had it, which takes it back, with its text,
// selection and cursor, as the window is activated again. Every other rule reads the focus of an
// inactive window as that item (focusedItemOf): a control that goes meanwhile is one that went,
// the window's own loss of the keyboard never is.
// Tested by tst_focus_across_windows (offscreen and on an X display) and the Orca walk's scene
// "the live page across a switch to another program".

// Whether `window` holds the keyboard: its content has the focus.
bool holdsKeyboard(const QQuickWindow *window);

// The item with the window's keyboard focus; while the window does not hold the keyboard, the item
// the focus goes back to as the window is activated again (down the focus scopes from its content).
QQuickItem *focusedItemOf(const QQuickWindow *window);

} // namespace vq::focus
