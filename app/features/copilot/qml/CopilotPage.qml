pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// The full-screen page form of a picker on narrow windows: an app bar with the title and a back
// arrow (which asks the owner to close: `backRequested`), the content below.
T.Popup {
    id: root

    property string title
    property bool closeAllowed: true
    default property alias body: bodySlot.data
    property alias barActions: bar.actions

    signal backRequested()

    // A screen reader announces the page by its title and reads the texts of its content.
    readonly property PopupReading reading: PopupReading {
        popup: root
        title: root.title
        body: bodySlot
    }

    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: T.Popup.NoAutoClose

    Shortcut {
        sequences: ["Escape", "Back"]
        enabled: root.visible
        onActivated: root.backRequested()
    }

    background: Rectangle { color: AppTheme.pageBackground }
    contentItem: Item {
        GlobalAppBar {
            id: bar
            objectName: "page-bar"
            width: parent.width
            title: root.title
            showBack: true
            hasBackAction: true
            showBottomDivider: true
            onBackRequested: root.backRequested()
        }
        Item {
            id: bodySlot
            anchors.top: bar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }
}
