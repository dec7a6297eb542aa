pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Home

// The download popover as a popup on the window's overlay: above (or, without room, below) its
// anchor, or centred without one. A tap anywhere outside closes it; it holds no controls. It
// fades in while growing from 97 % in 120 ms, and destroys itself once closed.
T.Popup {
    id: root

    property Item anchorItem
    property string accountLabel
    // The anchor in the overlay's coordinates, taken when the popup opens; undefined for none.
    property var anchorRect

    readonly property rect placement: RelayAppDownload.place(Qt.size(root.parent ? root.parent.width : 0,
                                                                          root.parent ? root.parent.height : 0),
                                                                  Qt.size(400, popover.implicitHeight), root.anchorRect)

    parent: T.Overlay.overlay
    objectName: "relay-app-download-popup"
    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape
    padding: 0
    margins: 0
    x: root.placement.x
    y: root.placement.y
    width: root.placement.width
    height: root.placement.height
    transformOrigin: T.Popup.Center

    // The barrier: transparent, and named for screen readers as what a tap on it does.
    T.Overlay.modal: Rectangle {
        color: "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: "关闭"
    }

    onAboutToShow: {
        const anchor = root.anchorItem
        const overlay = root.parent
        // A link that is not laid out (hidden, or without a size yet) gives no anchor: the popover
        // is then centred.
        if (anchor && overlay && anchor.visible && anchor.width > 0 && anchor.height > 0)
            root.anchorRect = anchor.mapToItem(overlay, 0, 0, anchor.width, anchor.height)
        else
            root.anchorRect = undefined
    }
    onClosed: root.destroy()

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120; easing.type: Easing.Bezier; easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1, 1] }
        NumberAnimation { property: "scale"; from: 0.97; to: 1.0; duration: 120; easing.type: Easing.Bezier; easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1, 1] }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120; easing.type: Easing.Bezier; easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1, 1] }
        NumberAnimation { property: "scale"; from: 1.0; to: 0.97; duration: 120; easing.type: Easing.Bezier; easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1, 1] }
    }

    background: null
    contentItem: RelayAppDownloadPopover {
        id: popover
        accountLabel: root.accountLabel
    }
}
