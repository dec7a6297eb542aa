pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A small circular progress indicator: a three-quarter arc turning once every 900 ms. Read by
// screen readers as a busy indicator.
Item {
    id: root

    property color color: "#FFFFFF"
    property real size: 18

    implicitWidth: size
    implicitHeight: size

    Accessible.role: Accessible.Animation
    Accessible.name: L.t("加载中", "Loading")

    AppIcon {
        anchors.fill: parent
        name: "progress_arc"
        size: root.size
        color: root.color

        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
