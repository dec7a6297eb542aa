pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// One stage of an import: its label, a thin bar (indeterminate without a value, green when done)
// and the status text or the whole percentage on the right.
Column {
    id: root

    property string label
    // A number from 0 to 1, or null for an indeterminate bar.
    property var value: null
    property string statusText
    property bool done: false

    readonly property bool indeterminate: root.value === null || root.value === undefined
    readonly property real clamped: root.indeterminate ? 0 : Math.max(0, Math.min(1, root.value))
    readonly property color tone: root.done ? "#2E7D32" : AppTheme.accent

    spacing: 6
    Accessible.role: Accessible.ProgressBar
    Accessible.name: root.label + " " + (root.statusText !== "" ? root.statusText : Math.floor(root.clamped * 100) + "%")

    Item {
        width: parent.width
        height: labelText.implicitHeight
        Text {
            id: labelText
            text: root.label
            font: AppTheme.fixedFont(13, 600)
            color: AppTheme.ink
        }
        Text {
            objectName: "progress-stage-status"
            anchors.right: parent.right
            text: root.statusText !== "" ? root.statusText : Math.floor(root.clamped * 100) + "%"
            font: AppTheme.fixedFont(12, 400)
            color: AppTheme.secondaryText
        }
    }
    Rectangle {
        width: parent.width
        height: 4
        radius: 2
        color: "#EFE7DD"
        clip: true
        Rectangle {
            visible: !root.indeterminate
            width: parent.width * root.clamped
            height: parent.height
            radius: 2
            color: root.tone
        }
        Rectangle {
            id: sweep
            visible: root.indeterminate
            width: parent.width * 0.3
            height: parent.height
            radius: 2
            color: root.tone
            NumberAnimation on x {
                running: root.indeterminate && root.visible && !AppTheme.reducedMotion
                from: -sweep.width
                to: sweep.parent.width
                duration: 1200
                loops: Animation.Infinite
            }
        }
    }
}
