pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A download address as a 116-px QR code (level H, no margin of its own) with the platform's logo
// on a white rounded square in its centre; an image to screen readers, named by `label`.
Item {
    id: root

    property string address
    property url iconSource
    property string label
    readonly property real side: 116
    readonly property real logoSquare: root.side * 0.22

    objectName: "relay-download-qr:" + root.address
    width: root.side
    height: root.side
    Accessible.role: Accessible.Graphic
    Accessible.name: root.label

    LogoQrItem {
        objectName: "relay-download-qr-code"
        anchors.fill: parent
        text: root.address
    }
    Rectangle {
        anchors.centerIn: parent
        width: root.logoSquare
        height: root.logoSquare
        radius: root.logoSquare * 0.24
        color: "white"
        Image {
            anchors.centerIn: parent
            width: root.logoSquare * 0.72
            height: root.logoSquare * 0.72
            source: root.iconSource
            sourceSize: Qt.size(Math.ceil(width * Screen.devicePixelRatio), Math.ceil(height * Screen.devicePixelRatio))
            smooth: true
        }
    }
}
