pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Shell

// The root view: the router's pages, with the toasts and top cards laid over them, and the
// window's keyboard focus kept moving and in sight.
Rectangle {
    id: root

    required property AppRouter router
    required property FlashNotificationManager notifications
    // The desktop window's client, where the host's window runs the application; else none.
    property QuitAfterWrites programQuit: null

    color: AppTheme.pageBackground
    // The controls' tooltips (each control's attached one) in the theme: white on ink.
    palette.toolTipBase: AppTheme.ink
    palette.toolTipText: AppTheme.white

    // The back action of every page: Escape and the system back (Alt+Left) that neither a Shortcut
    // of the page on top nor its focused item took close that page through its leave guard. The
    // scope keeps the keyboard focus among the pages, so the keys come here from any of them.
    FocusScope {
        anchors.fill: parent
        focus: true

        Keys.onPressed: event => {
            if (event.matches(StandardKey.Back)) {
                event.accepted = true
                root.router.backFromKeyboard()
            }
        }
        Keys.onEscapePressed: event => {
            event.accepted = true
            root.router.backFromKeyboard()
        }

        RouterView {
            objectName: "root-navigator"
            anchors.fill: parent
            focus: true
            stack: root.router.rootStack
        }
    }

    NotificationOverlay {
        anchors.fill: parent
        manager: root.notifications
    }

    // The program's end waiting for what the user saved to reach the cloud.
    QuitWaitDialog {
        quit: root.programQuit
    }

    // Tab leaves text boxes, and the item the keyboard focus reaches scrolls into view, on every
    // page and dialog of the window.
    KeyboardFocusKeeper { }
}
