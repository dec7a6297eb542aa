pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Shell

// Shows a navigator's pages: mirrors the PageStack into a StackView after every change. A single
// push or pop of a page with the standard transition is animated; a page without transition
// appears and leaves at once; any other change replaces the pages without animation. Only the
// keyboard shortcuts of the page on top act (PageShortcuts; the stack marks the covered pages). A
// page that cannot be made leaves its stack (PageStack.dropUncreated) and the pages beneath stay.
//
// Every page shown is read by screen readers as a page named by its title (PageReading). A page
// that comes (pushed, or uncovered without a control to give the focus back to) takes the keyboard
// focus onto its first control, or onto itself when it has none, unless the focus is on a control
// of its own already or on one outside this navigator (the sidebar entry that chose the page, a
// popup's): a reader's user hears which page came and is never left on the page that went. A page
// that holds a navigator of its own (`pageNavigator`, the shell) hands this to the page on top of
// it.
StackView {
    id: root

    required property PageStack stack

    // A bare area to screen readers, which they pass over: the page it shows is named by its own
    // title, and a reader announces an unnamed layered pane (Qt's role of a navigator) by its
    // role each time the focus comes back into the page from a dialog.
    readonly property int accessibleRole: Accessible.Client

    // The pages currently shown, bottom first, parallel to the StackView's items.
    property list<RoutePage> shown
    // Parallel to `shown`: the control that opened each page pushed alone (the one last pressed,
    // else the one with the keyboard focus when it came), which takes the focus back when the page
    // leaves alone, as a popup's opener does; null for the pages of a replaced stack. Each is kept
    // with its object name and the page it stands in: a page that draws its content anew while
    // covered (its layout made again) has the opener found again there by its name.
    property var openers: []

    // Whether the keyboard focus is on `item` or an item inside it.
    function focusWithin(item: Item): bool {
        for (let at = root.Window.activeFocusItem; at; at = at.parent) {
            if (at === item)
                return true
        }
        return false
    }

    // The page an item of the stack shows: a page framed beside the sidebar is the one inside
    // the frame.
    function pageOf(item: Item): Item {
        return item instanceof SidebarFramedPage ? (item.page ?? item) : item
    }

    // The page that takes the focus now that the pages changed: the one on top, or the page on
    // top of the navigator it holds.
    function comingPage(): Item {
        let page = root.pageOf(root.currentItem)
        while (page && page.pageNavigator)
            page = root.pageOf(page.pageNavigator.currentItem)
        return page
    }

    // The opener of a page that left alone, while it does not show yet (a screen hides what it
    // drew over its own while a page is open above it, and draws it again once that page went):
    // it takes the focus once it shows, unless the pages changed meanwhile.
    property Item pendingOpener: null
    property string pendingOpenerName
    property Item pendingOpenerPage: null

    function refocusOpener(): bool {
        let opener = root.pendingOpener
        if (!opener && root.pendingOpenerName !== "")
            opener = PageReading.namedControlUnder(root.pendingOpenerPage, root.pendingOpenerName)
        if (!opener || !opener.visible || !opener.enabled || !PageReading.showsOnTop(opener))
            return false
        root.pendingOpener = null
        root.pendingOpenerName = ""
        root.pendingOpenerPage = null
        opener.forceActiveFocus(Qt.PopupFocusReason)
        root.givenBack = opener
        return true
    }
    // The opener refocusOpener gave the focus back to, since the pages last changed.
    property Item givenBack: null

    // The entry of `openers` for `control`, in the page `page`.
    function openerEntry(control: Item, page: Item): var {
        return control ? { control: control, name: control.objectName, page: page } : null
    }

    readonly property bool pendingOpenerShows: root.pendingOpener !== null && root.pendingOpener.visible && root.pendingOpener.enabled
    onPendingOpenerShowsChanged: {
        if (root.pendingOpenerShows)
            settling.restart()
    }

    function settleFocus() {
        if (root.refocusOpener() || root.returnToDisabledControl())
            return
        // The opener the focus went back to as its page left keeps it, also where it stands
        // outside the page that came (the sidebar's 笔试辅助, beside the page the shell shows).
        if (root.givenBack !== null && root.windowFocus === root.givenBack)
            return
        const page = root.comingPage()
        // A dialog page shows in a popup of its own, which takes the focus onto its panel as it
        // opens (the page item itself holds no control).
        if (!page || page.overlaysPage === true || !PageReading.showsOnTop(page) || PageReading.focusMayStay(root, page))
            return
        // A page made of steps of its own (the first-run flow) puts the focus into its step.
        if (typeof page.takeFocus === "function" && page.takeFocus())
            return
        const first = PageReading.firstControlOf(page)
        ;(first ?? page).forceActiveFocus(Qt.OtherFocusReason)
        // The first control stands in for the control out of use: the window's keyboard keeper
        // gives that one the focus back from it once it is enabled again (unless the user went on
        // meanwhile), and has it open what opens meanwhile (the sound check of a start that is
        // starting), which gives the focus back to it once it has closed.
        if (root.disabledControl)
            root.ModalPanel.holdFocusFor(first, root.disabledControl)
    }

    // A control that goes out of use while it has the focus (disabled while its action runs)
    // leaves the focus to the navigator around it or to its page: nobody's control. The page on
    // top takes it again, as a page that comes does.
    // The control that went out of use takes the focus back once it can: from the page itself
    // here, where the page has no control to stand in for it; from its stand-in, the page's first
    // control, by the keyboard keeper (settleFocus).
    readonly property Item windowFocus: root.Window.activeFocusItem
    // The last control inside this navigator that had the focus.
    property Item lastControl: null
    // A control that lost the focus by being disabled.
    property Item disabledControl: null
    readonly property bool disabledControlBack: root.disabledControl !== null && root.disabledControl.visible && root.disabledControl.enabled
    onDisabledControlBackChanged: {
        if (root.disabledControlBack)
            settling.restart()
    }
    onWindowFocusChanged: {
        const at = root.windowFocus
        if (!at)
            return
        if (at.activeFocusOnTab && PageReading.holds(root, at)) {
            root.lastControl = at
            return
        }
        const page = root.pageOf(root.currentItem)
        // (A control that went, hidden or deleted, is the window's keeper's: it finds its
        // neighbour.)
        const control = root.lastControl
        if (page && !page.pageNavigator && control && control.visible && !control.enabled && PageReading.holds(page, control)
                && PageReading.focusFellOff(root, page)) {
            root.disabledControl = control
            settling.restart()
        }
    }

    function returnToDisabledControl(): bool {
        const control = root.disabledControl
        if (!control || !root.disabledControlBack)
            return false
        root.disabledControl = null
        const at = root.windowFocus
        if (at && at.activeFocusOnTab)
            return false
        control.forceActiveFocus(Qt.OtherFocusReason)
        return true
    }

    // Once the pages have been made and placed (a navigator inside a page that comes syncs while
    // that page is being made), after every change.
    Timer {
        id: settling
        interval: 0
        onTriggered: root.settleFocus()
    }

    function sync() {
        const pages = root.stack.pages
        let keep = 0
        while (keep < root.shown.length && keep < pages.length && root.shown[keep] === pages[keep])
            ++keep

        const popping = root.shown.length - keep
        const pushing = pages.length - keep
        if (popping === 0 && pushing === 0)
            return

        // The control that opened the page that leaves alone, to be focused again.
        let refocus = null
        if (popping > 0) {
            // A page without transition, or a dialog page over the page beneath, leaves at once, as
            // it came.
            const leaving = root.shown[root.shown.length - 1]
            const leavingItem = root.get(root.depth - 1, StackView.DontLoad)
            const overlay = leavingItem && leavingItem.overlaysPage === true
            const animated = pushing === 0 && popping === 1 && leaving.transition === RoutePage.Standard && !overlay
            const operation = animated ? StackView.PopTransition : StackView.Immediate
            // Where the focus is on the leaving page, or on no control (a page that gave it up).
            const at = root.Window.activeFocusItem
            if (pushing === 0 && popping === 1 && (root.focusWithin(leavingItem) || !at || !at.activeFocusOnTab))
                refocus = root.openers[root.openers.length - 1] ?? null
            if (keep === 0)
                root.clear(operation)
            else
                root.pop(root.get(keep - 1, StackView.DontLoad), operation)
        }
        root.givenBack = null
        const openers = root.openers.slice(0, keep)
        for (let i = keep; i < pages.length; ++i) {
            const page = pages[i]
            const focused = root.Window.activeFocusItem
            // A page pushed alone over another was opened by a control of the page beneath (a
            // screen reader's press on a row leaves the focus where it was, yet the row is what the
            // user comes back to).
            const opening = pushing === 1 && popping === 0 ? (root.ModalPanel.openingControl() ?? focused) : null
            const animated = popping === 0 && pushing === 1 && page.transition === RoutePage.Standard
                             && root.depth > 0
            root.push(page.component, page.properties, animated ? StackView.PushTransition : StackView.Immediate)
            // A page whose item cannot be made (an error in its QML, a required property without a
            // value) leaves an empty entry, and the push answers with the item beneath: the entry
            // goes, the page and any meant over it leave their stack, and what lies beneath stays.
            const item = root.depth === i + 1 ? root.get(i, StackView.DontLoad) : null
            if (!item) {
                if (i === 0)
                    root.clear(StackView.Immediate)
                else if (root.depth > i)
                    root.pop(root.get(i - 1, StackView.DontLoad), StackView.Immediate)
                root.shown = pages.slice(0, i)
                root.openers = openers
                root.stack.dropUncreated(page)
                return
            }
            page.attachItem(item)
            if (!item.pageNavigator)
                PageReading.readAsPage(root.pageOf(item))
            // A dialog page (`overlaysPage`) keeps the page beneath drawn behind its barrier, and
            // out of reach of the keyboard and screen readers as of the pointer.
            if (item.overlaysPage === true)
                item.ModalPanel.active = true
            if (item.overlaysPage === true && i > 0)
                root.get(i - 1, StackView.DontLoad).visible = true
            // The control the keyboard's keeper saw open it.
            const beneath = i > 0 ? root.get(i - 1, StackView.DontLoad) : null
            openers.push(root.openerEntry(item.overlaysPage === true ? (item.ModalPanel.opener ?? focused) : opening, beneath))
        }
        root.shown = pages.slice()
        root.openers = openers
        root.disabledControl = null
        // An opener that stood in a popup that has closed since (the sound check's 跳过检测, which
        // opened the live page) hands on to the control that opened that popup (开始面试).
        const standing = refocus && refocus.control ? root.ModalPanel.standingOpener(refocus.control) : null
        root.pendingOpener = standing
        root.pendingOpenerName = refocus && root.depth > 0 ? (standing && standing !== refocus.control ? standing.objectName : refocus.name) : ""
        root.pendingOpenerPage = refocus && root.depth > 0 ? refocus.page : null
        root.refocusOpener()
        settling.restart()
    }

    Component.onCompleted: {
        // Before the first page is made: a Shortcut keeps the rule in place when it is created.
        PageShortcuts.install()
        root.sync()
    }

    Connections {
        target: root.stack
        function onChanged() { root.sync() }
    }
}
