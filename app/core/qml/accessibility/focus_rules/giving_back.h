#pragma once

#include "focus_scene.h"

#include <QHash>
#include <QMetaObject>

namespace vq::focus {

class FirstControl;

// A popup (dialog, sheet, drawer, menu) or a modal panel that closes and leaves nothing focused
// gives the focus back to the control that opened it: the one last pressed (by a tap, a key or a
// screen reader's press action, which moves no focus by itself), else the one that had the focus.
// A popup that opens by itself over what the user was doing may name the control where the user
// goes on from it instead (`returnsFocusTo`: the session's start, after the dialog that tells the
// points ran out), also once a popup it opened in turn closes. An opener inside a popup that has
// closed meanwhile (a menu's item) hands on to that popup's opener, and so does a notice's action
// that went with its card (the low balance's 购买点数, whose top-up took the card away) to the
// control the focus came to the notice from, and a page's that the router asks about as the page
// goes (the sound check's 跳过检测, which opened the live page, stands for 开始面试, which opened
// the check). An opener that has gone (a row deleted) hands on to its nearest neighbour in the Tab
// order that is still there. Focus that the popup's action put elsewhere stays there.
// An opener out of use while the action it started runs (disabled, shown: a start that is
// starting, an import whose file is being read) takes the focus back once it is enabled again,
// unless the focus went elsewhere meanwhile; its nearest neighbour holds it until then, and
// stands for it as the opener of what opens meanwhile.
// Tested by tst_modal_focus (closingPopupGivesTheFocusBackToItsOpener,
// closedPanelGivesTheFocusBackToItsOpener, deletedOpenerHandsTheFocusToItsNeighbour) and
// tst_app_access (focusGoesBackToWhatOpenedEachPopup, focusGoesOnWhereTheUserGoesOn,
// closingTheSoundCheckFocusesTheStart, generatingAPlanKeepsTheFocus, panelsTakeTheFocusAndGiveItBack).
class GivingBack
{
public:
    // `keeper`: the object whose slots popupClosed(), popupOpened() and forgetPopup(QObject *)
    // take a followed popup's signals, and with which the waits live.
    GivingBack(FocusTrail &trail, FirstControl &firstControl, QObject &keeper);

    // The control that a popup or panel opening now takes the focus from.
    [[nodiscard]] Opener currentOpener() const;
    // The control `popup` gives the focus back to: the one it names (`returnsFocusTo`) where that
    // can take the focus, else its opener.
    [[nodiscard]] Opener openerOf(QObject *popup) const;
    // `opener`, or, while it cannot take the focus and stood inside a popup that has closed since
    // or inside a notice (a card's action that went with its card), that popup's opener (through
    // popups closed in turn).
    [[nodiscard]] Opener throughClosedPopups(const Opener &opener) const;
    // Gives the focus to the opener, or through a popup that has closed to its opener, or to the
    // nearest neighbour still there, or to the first stop in reach; false when none can take it
    // (the first control that shows takes it then).
    bool refocus(const Opener &opener);

    // Notes `opener` as the control `popup` took the focus from, and follows the popup.
    void noteOpener(QObject *popup, const Opener &opener);
    // Whether `popup`, open, has its opener noted.
    [[nodiscard]] bool notedOpen(QObject *popup) const;
    // The opener noted for `popup` (empty when none is).
    [[nodiscard]] Opener notedOpener(QObject *popup) const;
    // `popup` closed: the focus that rests nowhere goes back to its opener.
    void popupClosed(QObject *popup);
    // `popup` went.
    void forget(QObject *popup);

    // A modal panel that became active notes its opener (and tells the panel of it): true when it
    // was noted now.
    bool panelCame(QQuickItem *panel);
    // A panel that stopped being active gives the focus back to its opener, once its page has gone
    // and the router has given the focus where it wants it.
    void panelGone(QObject *panel);
    // Whether a panel that went is yet to give the focus back.
    [[nodiscard]] bool closingPanels() const { return m_panelsClosing > 0; }

    // Waits for `opener`, out of use, to take the focus back from `standIn` once it is enabled.
    void awaitOpener(QQuickItem *opener, QQuickItem *standIn);
    // Whether an opener out of use, still shown, is waited for.
    [[nodiscard]] bool awaitingShownOpener() const;
    // The focus moved to `focused`: the user (or a page that came) took it elsewhere than the
    // stand-in, and the opener is no longer waited for.
    void focusMoved(QQuickItem *focused);

private:
    void stopAwaiting();
    void awaitedOpenerChanged();

    FocusTrail &m_trail;
    FirstControl &m_firstControl;
    QObject &m_keeper;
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
};

} // namespace vq::focus
