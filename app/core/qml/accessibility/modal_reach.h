#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQuickWindow;

namespace vq {

// `ModalPanel.active` of an item of the window's content: while it is true and the item shows, the
// item is a modal panel (a dialog page over the page beneath, a drawer), as a modal popup is one:
// what is drawn beneath it is out of reach (see outOfModalReach) and Tab stays inside it. The panel
// draws its own barrier against the pointer; the router sets it on the pages it shows over others.
class ModalPanelAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // The control that opened the panel, as the keyboard's keeper judges it once the panel becomes
    // active: the one last pressed (by a tap, a key or a screen reader's press, which moves no
    // focus), else the one with the focus. Null before, or when nothing had the focus.
    Q_PROPERTY(QQuickItem *opener READ opener NOTIFY openerChanged)

public:
    explicit ModalPanelAttached(QObject *parent);

    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);
    [[nodiscard]] QQuickItem *opener() const { return m_opener; }
    void setOpener(QQuickItem *opener);
    // The control that a panel or page opening now in the item's window takes the focus from, as
    // the window's keyboard keeper judges it (the one last pressed, else the one with the focus);
    // null where no keeper follows the window or nothing had the focus. The router asks it before
    // it shows a page, to give that control the focus back when the page goes.
    Q_INVOKABLE QQuickItem *openingControl() const;
    // The control that stands for `control` as an opener in the item's window: itself, or, where
    // it stood in a popup that has closed since (a dialog's button that opened the page), the
    // control that opened that popup, through popups closed in turn; `control` where no keeper
    // follows the window. The router asks it as a page goes, for the control to focus again.
    Q_INVOKABLE QQuickItem *standingOpener(QQuickItem *control) const;
    // Tells the item's window's keyboard keeper that `standIn` holds the focus for `control`, out
    // of use while its action runs, until it takes the focus back: meanwhile `standIn` stands for
    // `control` as the opener of what opens (a page, a popup). The router tells it as its page's
    // first control takes the focus for a control disabled while it had it.
    Q_INVOKABLE void holdFocusFor(QQuickItem *standIn, QQuickItem *control) const;

Q_SIGNALS:
    void activeChanged();
    void openerChanged();

private:
    QPointer<QQuickItem> m_item;
    QPointer<QQuickItem> m_opener;
    bool m_active = false;
};

class ModalPanel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ModalPanel only lends its attached property")
    QML_ATTACHED(ModalPanelAttached)

public:
    static ModalPanelAttached *qmlAttachedProperties(QObject *object);
};

// Tells of the modal panels that become active or go, so that the keyboard focus can follow them.
class ModalPanels : public QObject
{
    Q_OBJECT

public:
    // The one list of the process (the UI thread's).
    static ModalPanels &instance();

    // The topmost modal panel of `window`'s content (the one made active last that still is and
    // shows), or null.
    [[nodiscard]] QQuickItem *topPanel(const QQuickWindow *window) const;

    // What the window's keyboard keeper tells of openers.
    struct OpenerSource {
        // The control that a panel or page opening now takes the focus from.
        std::function<QQuickItem *()> opening;
        // The control that stands for an opener (see ModalPanelAttached::standingOpener).
        std::function<QQuickItem *(QQuickItem *)> standingFor;
        // A stand-in holds the focus for a control (see ModalPanelAttached::holdFocusFor).
        std::function<void(QQuickItem *, QQuickItem *)> holdFor;
    };

    // The control that a panel or page opening now in `window` takes the focus from, as told by
    // the source the window's keyboard keeper set; null without one.
    [[nodiscard]] QQuickItem *openingControl(const QQuickWindow *window) const;
    // The control that stands for `control` as an opener in `window`, as told by the same source;
    // `control` without one.
    [[nodiscard]] QQuickItem *standingOpener(const QQuickWindow *window, QQuickItem *control) const;
    // Tells the same source that `standIn` holds the focus for `control`.
    void holdFocusFor(const QQuickWindow *window, QQuickItem *standIn, QQuickItem *control) const;
    // Sets (or, with an empty source, clears) the source of openingControl, standingOpener and
    // holdFocusFor for `window`.
    void setOpenerSource(const QQuickWindow *window, OpenerSource source);

Q_SIGNALS:
    // `panel` became active, or stopped being so (inactive, hidden, or destroyed: then `panel`
    // is only an address, to tell it by).
    void panelActivated(QQuickItem *panel);
    void panelDeactivated(QObject *panel);

private:
    friend class ModalPanelAttached;
    void activate(QQuickItem *panel);
    void deactivate(QObject *panel);

    // In the order they became active.
    QList<QPointer<QQuickItem>> m_panels;
    QHash<const QQuickWindow *, OpenerSource> m_openerSources;
};

// The ancestries of `a` and `b`, each from the scene's root down to the item itself, and how many
// ancestors (from the root) the two share.
struct SharedAncestry {
    QList<const QQuickItem *> first;
    QList<const QQuickItem *> second;
    qsizetype shared = 0;
};
SharedAncestry sharedAncestry(const QQuickItem *a, const QQuickItem *b);

// The window's overlay, the layer popups show in (made with the first popup); null before.
QQuickItem *overlayOf(const QQuickWindow *window);

// The popup (Qt Quick's Popup: private to it, reached as an object) that holds `item`, open or
// closed; null for an item of the window's content. A popup's item and the items in it are the
// popup's child objects.
QObject *popupOf(const QQuickItem *item);

// The item of the topmost open modal popup of `window` (a dialog, a sheet), or null.
QQuickItem *topModalPopupItem(const QQuickWindow *window);

// Whether a modal panel or popup lies over `item`, so that neither a tap nor Tab can reach it:
// the item is in the window's content beneath the topmost modal panel, or (with a modal popup
// open) in the content or in a popup shown under the topmost modal one. A screen reader finds it
// disabled, and its actions do nothing.
bool outOfModalReach(const QQuickItem *item);

} // namespace vq
