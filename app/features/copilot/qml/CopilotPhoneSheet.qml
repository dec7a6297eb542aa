pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core

// A phone bottom sheet: at most 72 % of the window high, as tall as its content, with a drag
// handle, a title and subtitle, a close button and the body. A tap outside, Escape or a downward
// drag closes it: a drag from anywhere on the sheet, except that a list in the body (its
// `scrollingBody`) keeps the drags that scroll it and closes the sheet only when pulled down past
// its top.
AppPopup {
    id: root

    property string title
    property string subtitle
    default property alias body: bodySlot.data
    property real bodyHeight: 0
    // The list of the body, if it has one.
    property Flickable scrollingBody: null
    // How far a downward drag goes before the sheet closes.
    readonly property real dismissDistance: 40
    // The most the body can show: a list in the body is this high, so that it lays out its rows
    // whatever the sheet's height is now, and the body shows the part that `bodyHeight` asks for.
    // Whole pixels: a list of a fractional height has its position rounded as rows arrive.
    readonly property real maxBodyHeight: Math.max(0, Math.floor((parent ? parent.height * 0.72 : 0) - head.height - 16))

    // A screen reader announces the sheet by its title and reads the texts of its body.
    readonly property PopupReading reading: PopupReading {
        popup: root
        title: root.title
        body: bodySlot
    }

    parent: T.Overlay.overlay
    // Takes the keyboard focus while open (onto its first control); Escape closes it.
    focus: true
    modal: true
    dim: true
    padding: 0
    width: parent ? parent.width : 0
    height: Math.min(parent ? parent.height * 0.72 : 0, frame.implicitHeight)
    x: 0
    y: parent ? parent.height - height : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        color: AppTheme.white
        radius: 20
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: AppTheme.white }
    }

    // A list pulled down past its top by the finger closes the sheet (past its top a list moves at
    // less than half the finger's pace: half the distance).
    Connections {
        target: root.scrollingBody
        function onVerticalOvershootChanged() {
            const list = root.scrollingBody
            if (root.opened && list.dragging && list.verticalOvershoot < -root.dismissDistance / 2)
                root.close()
        }
    }

    contentItem: Item {
        id: frame
        implicitHeight: head.height + root.bodyHeight + 16

        // A downward drag anywhere on the sheet. Its threshold lies past a list's own, so a list
        // in the body takes a drag that starts on it first and keeps it.
        DragHandler {
            objectName: "phone-sheet-drag"
            target: null
            xAxis.enabled: false
            yAxis.enabled: true
            dragThreshold: Qt.styleHints.startDragDistance * 2
            onTranslationChanged: if (active && translation.y > root.dismissDistance) root.close()
        }

        Item {
            id: head
            width: parent.width
            height: 60
            Rectangle {
                objectName: "phone-sheet-handle"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: 36
                height: 4
                radius: 2
                color: AppTheme.border
            }
            Row {
                x: 20
                y: 24
                spacing: 8
                Text {
                    text: root.title
                    font.family: AppTheme.titleMedium.family
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    color: AppTheme.ink
                    Accessible.role: Accessible.Heading
                    Accessible.name: root.title
                }
                Text {
                    anchors.baseline: parent.children[0].baseline
                    text: root.subtitle
                    font.pixelSize: 13
                    color: AppTheme.secondaryText
                }
            }
            AppIconButton {
                anchors.right: parent.right
                anchors.rightMargin: 16
                y: 26
                iconName: "close"
                toolTip: L.t("关闭", "Close")
                onClicked: root.close()
            }
        }
        Item {
            id: bodySlot
            anchors.top: head.bottom
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            width: parent.width
            clip: true
        }
    }
}
