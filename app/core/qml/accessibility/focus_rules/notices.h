#pragma once

#include <QPointer>

class QKeyEvent;
class QObject;
class QQuickItem;

namespace vq::focus {

class GivingBack;
struct FocusTrail;

// A popup that takes no focus (neither modal nor focus: true: the layers of toasts and top cards,
// a snack bar, a tooltip) is given none: the focus is not put into it as it opens (PopupEntry). A
// screen reader may still put it on a card's action (its SetFocus); Tab and Shift+Tab then go back
// to the page (to the control after the one the focus came from, or to that one), and once the
// action goes (its card left or was replaced) the focus goes back to that control too.
// F6 (without a modifier) goes from wherever the focus is to the action of the notice on show (the
// newest top card's), and from a notice's action back to the control it came from: the keyboard's
// way to a card's action, which the card never takes by itself.
// Tested by tst_modal_focus (topCardsTakeNoFocus, f6GoesToTheNewestCardsActionAndBack) and the
// Orca walk's scenes "a live session's top cards" and "the live interview's questions and answers".
class Notices
{
public:
    // `context`: the object the focus's later moves are queued on.
    Notices(const FocusTrail &trail, GivingBack &givingBack, QObject &context);

    // Tab and Shift+Tab from a control of a notice go back to the page; true when it took the key.
    bool leaveNotice(QQuickItem *from, const QKeyEvent &key);
    // F6: to the action of the notice on show, or from a notice's action back to where the focus
    // came from; true when it took the key.
    bool reachNotice(QQuickItem *from, const QKeyEvent &key);
    // The focus came to rest on the frame of `popup`, a notice (its action went): back to the
    // control it came from, once the change that left it there is over.
    void leaveFrameLater(QObject *popup);

private:
    // The action of the newest notice on show that can take the focus, or null.
    [[nodiscard]] QQuickItem *noticeAction() const;
    void leaveFrame(QObject *popup);

    const FocusTrail &m_trail;
    GivingBack &m_givingBack;
    QObject &m_context;
};

} // namespace vq::focus
