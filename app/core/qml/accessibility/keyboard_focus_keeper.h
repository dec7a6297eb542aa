#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

namespace vq {

// How the keyboard focus moves, and how the keys press, in the window that shows this item (the
// root view holds one, for every page it shows; it draws nothing):
// - A window that loses the keyboard to another (another program's, a dialog window of the
//   application's own, a notification's, or the window hidden to the tray) has lost no control:
//   while it is inactive Qt Quick takes the focus off its content and keeps the item that had it,
//   which takes it back, with its text, selection and cursor, as the window is activated again.
//   Every rule below reads the focus of an inactive window as that item: a control that goes
//   meanwhile is one that went, the window's own loss of the keyboard never is.
// - Return and Enter press the control they go to as Space does: every control on one of Qt
//   Quick's button templates (a button, a link, a row, a tab, a check box, a switch, a menu's
//   item) goes down on the key and acts as it comes up, once, and a check box or switch flips; a
//   combo box opens its list (in the open list Return chooses, as the combo box has it). A
//   control that takes Return itself keeps it (a file dialog's row opens its file); text boxes,
//   multi-line editors and editable combo boxes keep their own Return.
// - Tab and Shift+Tab leave a text box for the next or previous control, also a multi-line one
//   (a text edit would otherwise take the key as a tab character and keep the focus for good);
//   Ctrl+Tab is left to the box. A box that is the only stop keeps the focus and types no tab.
// - While a modal panel shows (ModalPanel.active: a dialog page, a drawer), Tab and Shift+Tab go
//   round its own controls and never reach the page beneath (a modal popup does so by itself).
// - The item that takes the focus by keyboard or by the program shows: every Flickable around it
//   (a page's scroll area, a list) scrolls just enough to bring it in, the innermost first. Focus
//   that a press or tap gives (the item is under the pointer, so already in view), the window's
//   own activation and a popup's opening leave the content where it is.
// - A popup (dialog, sheet, drawer, menu) or a modal panel that closes and leaves nothing focused
//   gives the focus back to the control that opened it: the one last pressed (by a tap, a key or
//   a screen reader's press action, which moves no focus by itself), else the one that had the
//   focus. A popup that opens by itself over what the user was doing may name the control where
//   the user goes on from it instead (`returnsFocusTo`: the session's start, after the dialog that
//   tells the points ran out), also once a popup it opened in turn closes. An opener inside a
//   popup that has closed meanwhile (a menu's item) hands on to that popup's opener, and so does
//   a notice's action that went with its card (the low balance's 购买点数, whose top-up took the
//   card away) to the control the focus came to the notice from, and a page's that the router
//   asks about as the page goes (the sound check's 跳过检测, which opened the live page, stands
//   for 开始面试, which opened the check). An
//   opener that has gone (a row deleted) hands on to its nearest neighbour in the Tab order that
//   is still there. An opener out of use while the action it started runs (disabled, shown: a
//   start that is starting, an import whose file is being read) takes the focus back once it is
//   enabled again, unless the focus went elsewhere meanwhile; its nearest neighbour holds it until
//   then, and stands for it as the opener of what opens meanwhile. Focus that the popup's action
//   put elsewhere stays there.
// - When the focused control itself goes (deleted, hidden) and the focus falls to nothing, its
//   nearest neighbour that is still there takes it. A control hidden with the part of the page it
//   stands in (a sign-in mode's field when another mode is chosen), or of an open popup (a step
//   that gave way to the next: the paywall's 继续), keeps the keyboard in Qt Quick, where nobody
//   sees it and keys go on typing into it: its neighbour takes it too, else the first control
//   of what shows.
// - A control made again in the place of the focused one as it goes (a loader's content or a
//   list's row made anew, a page's other layout shown), before the focus settles on a neighbour,
//   takes it first: the one control shown in the same page (the page a navigator shows, else the
//   window's content) that bears the object name of the one that went. It takes the focus as
//   the program gives it (brought into view), not as a popup gives it back. A control without an
//   object name has no place to be found by.
// - Where none of these is there any more (a popup that opened by itself, over a page that has
//   gone), the first control of what shows takes the focus: a reader's user is never left on no
//   control at all. Where none shows yet (what comes in place of what went is on its way: the
//   panel of a mock interview that ended), the first that shows in a frame to come takes it.
// - A popup that takes no focus (neither modal nor focus: true: the layers of toasts and top
//   cards, a snack bar, a tooltip) is given none: the focus is not put into it as it opens. A
//   screen reader may still put it on a card's action (its SetFocus); Tab and Shift+Tab then go
//   back to the page (to the control after the one the focus came from, or to that one), and
//   once the action goes (its card left or was replaced) the focus goes back to that control too.
// - F6 (without a modifier) goes from wherever the focus is to the action of the notice on show
//   (the newest top card's), and from a notice's action back to the control it came from: the
//   keyboard's way to a card's action, which the card never takes by itself.
// - A popup (dialog, sheet, menu) that has opened, or a modal panel (a drawer, a dialog page)
//   that has come, with the focus on no control of its own (on its frame, or still on the page it
//   covers, which reads disabled there) takes it on its first control, or, in a picker (one row
//   reads checked), on that row: the choice in use. A popup that put the focus somewhere itself
//   (a confirmation's safe button, a search field) keeps it there.
class KeyboardFocusKeeper : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit KeyboardFocusKeeper(QQuickItem *parent = nullptr);
    ~KeyboardFocusKeeper() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private Q_SLOTS:
    void noteFocus();
    void focusedItemHidden();
    void popupClosed();
    void forgetPopup(QObject *popup);
    void panelActivated(QQuickItem *panel);
    void panelDeactivated(QObject *panel);
    void popupOpened();
    void awaitedOpenerChanged();
    void frameCame();

private:
    // Room kept between a revealed item and the view's edge, so that its focus ring shows too.
    static constexpr qreal revealMargin = 12;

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

    // Scrolls the Flickables around `item` so that it shows whole: an item that fits keeps
    // revealMargin px from the edge it came in by (less when it nearly fills the view: half the
    // room left); one larger than the view is left alone while any part of it shows, and
    // otherwise brought in by its top (left) edge.
    static void reveal(QQuickItem *item);
    // Moves the focus on from a text box that Tab or Shift+Tab (without Ctrl or Alt) was pressed
    // in, to the next or previous stop of the focus chain; true when it took the key.
    bool leaveTextBox(QQuickItem *box, const QKeyEvent &key);
    // Keeps Tab and Shift+Tab inside the topmost modal panel; true when it took the key.
    bool keepTabInPanel(QQuickItem *from, const QKeyEvent &key);
    // Tab and Shift+Tab from a control of a popup that takes no focus go back to the page; true
    // when it took the key.
    bool leaveNotice(QQuickItem *from, const QKeyEvent &key);
    // F6: to the action of the notice on show, or from a notice's action back to where the focus
    // came from; true when it took the key.
    bool reachNotice(QQuickItem *from, const QKeyEvent &key);
    // The action of the newest notice on show that can take the focus, or null.
    QQuickItem *noticeAction() const;
    // Notes `opener` as the control `popup` took the focus from, and follows the popup.
    void noteOpener(QObject *popup, const Opener &opener);
    // Return or Enter on a control of a button template: the control's own handler, else a press
    // as by Space. True when the key was taken (by either).
    bool pressOnReturn(QQuickItem *control, QKeyEvent *key);
    // The key's release: the control Return pressed as Space lets go, as Space's release does.
    bool releaseReturn(QKeyEvent *key);
    // After the focus came to rest on the frame of a popup that takes no focus (its control went):
    // back to the control it came from.
    void leaveNoticeFrame(QObject *popup);
    // The next (or previous) stop of the focus chain from `item`, inside the topmost modal panel
    // while one shows.
    QQuickItem *nextStop(QQuickItem *item, bool forward) const;
    // Notes a press (tap, key, screen reader) on `item`: the control it lands on may open a popup.
    void notePress(QQuickItem *item);
    // The control that a popup or panel opening now takes the focus from.
    Opener currentOpener() const;
    static QList<Neighbour> neighboursOf(QQuickItem *control);
    // Whether the focus can be given to `item` now: it is there, shows, is enabled and in reach.
    bool canTakeFocus(const QQuickItem *item) const;
    // The control `popup` gives the focus back to: the one it names (`returnsFocusTo`) where that
    // can take the focus, else its opener.
    Opener openerOf(QObject *popup) const;
    // `opener`, or, while it cannot take the focus and stood inside a popup that has closed since
    // or inside a notice (a card's action that went with its card), that popup's opener (through
    // popups closed in turn).
    Opener throughClosedPopups(const Opener &opener) const;
    // Gives the focus to the opener, or through a popup that has closed to its opener, or to the
    // nearest neighbour still there, or to the first stop in reach; false when none can take it.
    bool refocus(const Opener &opener);
    // Waits, from frame to frame, for a control that can take the focus that rests nowhere.
    void awaitAnyControl();
    // Waits for `opener`, out of use, to take the focus back from `standIn` once it is enabled.
    void awaitOpener(QQuickItem *opener, QQuickItem *standIn);
    void stopAwaiting();
    // After the focused control went: the focus, if it rests nowhere, goes to the control made in
    // its place, else to a neighbour.
    void recoverLostFocus();
    // Gives the focus to the control made again in the place of `gone` (see Place); false when
    // there is none.
    bool focusRemade(const QQuickItem *gone, const Place &place);
    // The first stop of the Tab order from where the focus rests that can take it (inside the
    // topmost modal popup or panel while one shows), or null.
    QQuickItem *firstStopInReach() const;
    // Puts the focus inside `scope` (a popup's item or a modal panel) that has just come, unless a
    // control of its own has it already: on its checked row where it is a picker (one row reads
    // checked), else on its first control. False when it has no control that can take it yet.
    bool focusInto(QQuickItem *scope);
    // The control of `scope` a panel that comes gives the focus to (see focusInto), or null.
    QQuickItem *entryStopOf(QQuickItem *scope) const;

    // The window the focus is followed in.
    QPointer<QQuickWindow> m_window;
    // The item that last had the focus outside any popup that took it since; null while nothing
    // is focused. Its neighbours, noted when it took the focus, outlive it.
    QPointer<QQuickItem> m_lastFocused;
    QList<Neighbour> m_lastNeighbours;
    Place m_lastPlace;
    // The control last pressed, while the focus has not moved elsewhere since.
    QPointer<QQuickItem> m_pressed;
    // The item with the focus, watched for hiding.
    QPointer<QQuickItem> m_watched;
    // The opener the focus was last given back to as its popup or panel closed.
    QPointer<QQuickItem> m_givenBack;
    // The opener of each popup and panel that took the focus (kept while the popup lives: a
    // popup opened from inside another that has closed hands on to its opener).
    QHash<QObject *, Opener> m_openers;
    // Panels gone whose opener is yet to take the focus back.
    int m_panelsClosing = 0;
    // An opener out of use waited for, the control that holds the focus meanwhile, and the
    // connection to the opener's enabled state.
    QPointer<QQuickItem> m_awaited;
    QPointer<QQuickItem> m_standIn;
    QMetaObject::Connection m_awaitedEnabled;
    // While the focus rests nowhere and nothing could take it yet: the window's frames.
    QMetaObject::Connection m_framesWatched;
    // The control that Return put down as Space does, until the key comes up.
    QPointer<QQuickItem> m_returnPressed;
    // While a Return goes to a control's own handler first.
    bool m_deliveringReturn = false;
    // The control that had the focus when it fell to nothing, its neighbours and its place, while
    // it is yet to be seen whether it went.
    Opener m_lost;
    Place m_lostPlace;
};

} // namespace vq
