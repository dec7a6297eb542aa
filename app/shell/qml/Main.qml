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

    color: AppTheme.pageBackground

    RouterView {
        objectName: "root-navigator"
        anchors.fill: parent
        stack: root.router.rootStack
    }

    NotificationOverlay {
        anchors.fill: parent
        manager: root.notifications
    }

    // Tab leaves text boxes, and the item the keyboard focus reaches scrolls into view, on every
    // page and dialog of the window.
    KeyboardFocusKeeper { }
}
