pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Shell

// The root view: the router's pages, with the toasts and top cards laid over them.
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
}
