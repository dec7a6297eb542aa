#pragma once

// What the keyboard keeper's rules read of the window's scene, and what the keeper has seen of
// the focus, which they share (KeyboardFocusKeeper: the rules and their order).

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

namespace vq::focus {

// Whether `item` is a stop of the Tab order: a control reached by Tab (Qt Quick's Control is
// private: its policy is read as a property) or a text box.
bool isFocusStop(const QQuickItem *item);

// Whether the window's focus rests on no control: on nothing, or on an item that is no stop of
// the Tab order (the window's content as a whole, a page or list that holds the focus for its
// children, the overlay or a popup's frame: where a closing popup or a control that went leaves
// it). An inactive window's focus is the item it goes back to (focusedItemOf).
bool focusRestsNowhere(const QQuickWindow *window);

// Whether the focus on `item`, no control, is a navigator's to settle: `item` is a page read by
// its title (which holds it by its own choice while its first control is a text field), a
// navigator (a StackView) or the frame a navigator shows a page in.
bool heldByANavigator(const QQuickItem *item);

// Whether `popup` takes no focus: it is not modal and does not ask for it (focus: true). The
// layers of toasts and top cards, a snack bar, a tooltip: notices.
bool takesNoFocus(const QObject *popup);

// The control a press on `item` lands on: the item itself or the nearest item around it that
// takes the focus (a tap on a button's label lands on the button); null outside any (the page's
// background, a popup's frame).
QQuickItem *pressedControl(QQuickItem *item);

// The one shown item under `scope` named `name`; null when none or several are.
QQuickItem *uniqueShownItem(QQuickItem *scope, const QString &name);

// The page `item` stands in: the one a navigator (a StackView) shows, the innermost; else the
// window's content.
QQuickItem *pageOf(QQuickItem *item);

// Whether the focus can be given to `item` in `window` now: it is there, shows, is enabled and
// in reach.
bool canTakeFocus(const QQuickWindow *window, const QQuickItem *item);

// The next (or previous) stop of the focus chain from `item`, inside the topmost modal panel
// while one shows.
QQuickItem *nextStop(const QQuickWindow *window, QQuickItem *item, bool forward);

// The first stop of the Tab order from where the focus rests that can take it (inside the
// topmost modal popup or panel while one shows), or null.
QQuickItem *firstStopInReach(const QQuickWindow *window);

// A stop of the Tab order near a control: whether it stands in a branch of the same kind
// (another row of the same list), how many ancestors it shares with the control, how many
// stops away it is and whether after it.
// A list read again makes its rows anew: a stop that has gone is found again by its object
// name, when exactly one item under the ancestor it shared with the control bears it.
struct Neighbour {
    QPointer<QQuickItem> item;
    QString name;
    QPointer<QQuickItem> scope;
    bool sameKind = false;
    int shared = 0;
    int distance = 0;
    bool ahead = true;
};

// The stops near `control`, closest kin first (a control of the next or the previous row of the
// same list), then the nearest in the Tab order, then the one after before the one before.
QList<Neighbour> neighboursOf(QQuickItem *control);

// Where a control stood: its object name and its page (the one a navigator shows, the
// innermost; else the window's content), by which a control made again in its place is found
// once it went.
struct Place {
    QString name;
    QPointer<QQuickItem> page;
};

// The control a popup or panel took the focus from, and its neighbours at that moment.
struct Opener {
    QPointer<QQuickItem> item;
    QList<Neighbour> neighbours;
    // Whether its popup is still open (a popup opened again takes its opener anew).
    bool open = true;
    // The item that had the focus as the popup took it: where Qt gives it back as the popup
    // closes (in a popup beneath it, the control that popup put it on).
    QPointer<QQuickItem> focusedBefore;
    // The popup the control stood in as it opened this one (a menu, a notice): through it the
    // control is handed on once it went.
    QPointer<QObject> within;
};

// What the keeper has seen of the focus in its window, which every rule reads.
struct FocusTrail {
    // The window the focus is followed in.
    QPointer<QQuickWindow> window;
    // The item that last had the focus outside any popup that took it since; null while nothing
    // is focused. Its neighbours, noted when it took the focus, outlive it.
    QPointer<QQuickItem> lastFocused;
    QList<Neighbour> lastNeighbours;
    Place lastPlace;
    // The control last pressed, while the focus has not moved elsewhere since.
    QPointer<QQuickItem> pressed;
    // The opener the focus was last given back to as its popup or panel closed.
    QPointer<QQuickItem> givenBack;

    // Notes a press (tap, key, screen reader) on `item`: the control it lands on may open a popup.
    void notePress(QQuickItem *item);
};

} // namespace vq::focus
