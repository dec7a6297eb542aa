#pragma once

class QKeyEvent;
class QQuickItem;
class QQuickWindow;

namespace vq::focus {

// Tab and Shift+Tab leave a text box for the next or previous control, also a multi-line one (a
// text edit would otherwise take the key as a tab character and keep the focus for good); Ctrl+Tab
// is left to the box. A box that is the only stop keeps the focus and types no tab.
// True when it took the key, pressed in `box` of `window`.
// Tested by tst_keyboard_focus.qml (test_tabLeavesTextBoxes, test_loneBoxKeepsTheFocus).
bool leaveTextBox(const QQuickWindow *window, QQuickItem *box, const QKeyEvent &key);

// While a modal panel shows (ModalPanel.active: a dialog page, a drawer), Tab and Shift+Tab go
// round its own controls and never reach the page beneath (a modal popup does so by itself).
// True when it took the key, pressed on `from` in `window`.
// Tested by tst_modal_focus (modalPanelHoldsTheKeyboardAndTheReader) and the bus walk's modal rules.
bool keepTabInPanel(const QQuickWindow *window, QQuickItem *from, const QKeyEvent &key);

} // namespace vq::focus
