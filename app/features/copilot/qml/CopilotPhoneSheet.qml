pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core

// A phone bottom sheet: at most 72 % of the window high, as tall as its content, with a drag
// handle, a title and subtitle, a close button and the body. A tap outside, Escape or a downward
// drag on the handle closes it.
AppPopup {
    id: root

    property string title
    property string subtitle
    default property alias body: bodySlot.data
    property real bodyHeight: 0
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

    contentItem: Item {
        id: frame
        implicitHeight: head.height + root.bodyHeight + 16

        Item {
            id: head
            width: parent.width
            height: 60
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: 36
                height: 4
                radius: 2
                color: AppTheme.border
                DragHandler {
                    target: null
                    yAxis.enabled: true
                    xAxis.enabled: false
                    onTranslationChanged: if (translation.y > 40) root.close()
                }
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
