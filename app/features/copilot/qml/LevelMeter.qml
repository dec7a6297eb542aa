pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A live audio level: an 8-high track, a fill from the left and a 2-wide marker at its end, both
// moving over 120 ms. Disabled, it stays empty and grey whatever the level.
Item {
    id: root

    property real level: 0
    readonly property real shownValue: root.enabled ? Math.max(0, Math.min(1, root.level)) : 0
    property real animatedValue: shownValue
    readonly property real markerX: Math.max(0, Math.min(root.animatedValue * root.width - 1, root.width - 2))

    // The easing of every change, read by the tests.
    readonly property alias valueAnimation: valueAnimation

    Behavior on animatedValue {
        NumberAnimation {
            id: valueAnimation
            duration: 120
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1.0, 1.0]
        }
    }

    implicitHeight: 12
    implicitWidth: 200

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 8
        radius: 4
        color: "#ECE8E3"
        opacity: root.enabled ? 1 : 0.56
    }
    Rectangle {
        objectName: "meter-fill"
        anchors.verticalCenter: parent.verticalCenter
        width: root.animatedValue * root.width
        height: 8
        radius: 4
        color: root.enabled ? AppTheme.accent : "#D9D4CE"
    }
    Rectangle {
        objectName: "meter-marker"
        x: root.markerX
        width: 2
        height: 12
        color: root.enabled ? AppTheme.ink : AppTheme.mutedText
    }
}
