pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The frame of every phone connect sheet, over the whole page it covers: a barrier of ink at 40 %
// (a tap on it dismisses), and at the bottom a white panel, top corners rounded 16, with a drag
// handle 36 × 4 and 20 below it the content, in a column that stretches to the panel's width and
// scrolls; inner margins 20 left, 10 top, 20 right, 20 bottom; lifted above the on-screen keyboard.
// Escape dismisses too. A focus scope: within it the item that asks for the focus (a field that
// takes it on opening) has it once the page is focused, and else the frame itself.
FocusScope {
    id: root

    default property alias content: column.data
    // The bottom safe inset of the window (none on this build's windows).
    property real bottomInset: 0
    readonly property real keyboardHeight: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0

    signal dismissed()

    anchors.fill: parent
    focus: true
    Keys.onEscapePressed: root.dismissed()

    Rectangle {
        objectName: "pc-connect-sheet-barrier"
        anchors.fill: parent
        color: Qt.rgba(AppTheme.ink.r, AppTheme.ink.g, AppTheme.ink.b, 0.4)
        // Tapping beside the sheet closes it; screen readers reach the same through the barrier's
        // press action.
        Accessible.role: Accessible.Button
        Accessible.name: "关闭"
        Accessible.onPressAction: root.dismissed()
        MouseArea {
            anchors.fill: parent
            onClicked: root.dismissed()
        }
    }

    Rectangle {
        id: panel
        objectName: "pc-connect-sheet"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.keyboardHeight
        height: Math.min(root.height - root.keyboardHeight - 24, flick.contentHeight + root.bottomInset)
        color: AppTheme.white
        radius: 16
        clip: true
        // Only the top corners are rounded.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 16
            color: AppTheme.white
        }
        // Taps inside the panel never reach the barrier.
        MouseArea { anchors.fill: parent }

        Flickable {
            id: flick
            anchors.fill: parent
            anchors.bottomMargin: root.bottomInset
            contentWidth: width
            contentHeight: inner.implicitHeight + 30
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: inner
                x: 20
                y: 10
                width: flick.width - 40
                spacing: 20

                Rectangle {
                    objectName: "pc-connect-sheet-handle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 36
                    height: 4
                    radius: 2
                    color: AppTheme.border
                }
                Column {
                    id: column
                    width: parent.width
                    spacing: 0
                }
            }
        }
    }
}
