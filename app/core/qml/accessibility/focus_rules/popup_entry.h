#pragma once

class QObject;
class QQuickItem;

namespace vq::focus {

struct FocusTrail;

// A popup (dialog, sheet, menu) that has opened, or a modal panel (a drawer, a dialog page) that
// has come, with the focus on no control of its own (on its frame, or still on the page it covers,
// which reads disabled there) takes it on its first control, or, in a picker (one row reads
// checked), on that row: the choice in use. A popup that put the focus somewhere itself (a
// confirmation's safe button, a search field) keeps it there. A notice (a popup that takes no
// focus) is given none.
// Tested by tst_modal_focus (openedPopupTakesTheFocus, comingPanelTakesTheFocus,
// confirmationOpensOnItsSafeButton) and tst_app_access (comboBoxListTakesTheFocus,
// panelsTakeTheFocusAndGiveItBack).
class PopupEntry
{
public:
    // `context`: the object a panel's entry is queued on.
    PopupEntry(const FocusTrail &trail, QObject &context);

    // `popup` has opened (once its own handlers have run).
    void popupOpened(QObject *popup);
    // `panel` became active: it takes the focus from the page it covers once it stands in the
    // window (the router lays it out after making it active).
    void panelCameLater(QQuickItem *panel);

private:
    // Puts the focus inside `scope` (a popup's item or a modal panel) that has just come, unless a
    // control of its own has it already: on its checked row where it is a picker (one row reads
    // checked), else on its first control. False when it has no control that can take it yet.
    bool focusInto(QQuickItem *scope);
    // The control of `scope` a panel that comes gives the focus to (see focusInto), or null.
    [[nodiscard]] QQuickItem *entryStopOf(QQuickItem *scope) const;

    const FocusTrail &m_trail;
    QObject &m_context;
};

} // namespace vq::focus
