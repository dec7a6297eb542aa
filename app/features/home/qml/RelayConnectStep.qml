pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// One step of connecting a phone: its number in a small white circle, the title with an optional
// line under it, and the step's icon at the right end.
Item {
    id: root

    property int number
    property string title
    property string subtitle
    // The icon: an icon of the application's set by name, or an image of this module.
    property string iconName
    property url iconSource

    implicitHeight: Math.max(texts.implicitHeight, 24) + 24
    Accessible.role: Accessible.StaticText
    Accessible.name: root.number + ". " + root.title + (root.subtitle !== "" ? "，" + root.subtitle : "")

    Rectangle {
        id: badge
        y: 12
        width: 24
        height: 24
        radius: 12
        color: "white"
        border.color: "#E2DCD5"
        Text {
            anchors.centerIn: parent
            text: root.number
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: "#17120E"
        }
    }
    Column {
        id: texts
        x: badge.width + 12
        y: 12
        width: root.width - x - 20 - 12
        spacing: 3
        Text {
            width: parent.width
            text: root.title
            font.pixelSize: 14
            font.weight: Font.Medium
            lineHeight: 1.3
            // The 24-px badge and the first line share a centre.
            topPadding: 2
            color: "#17120E"
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            visible: root.subtitle !== ""
            text: root.subtitle
            font.pixelSize: 12
            lineHeight: 1.4
            color: "#8A8178"
            wrapMode: Text.Wrap
        }
    }
    AppIcon {
        visible: root.iconName !== ""
        anchors.right: parent.right
        y: 14
        name: root.iconName
        size: 20
        color: "#8A8178"
    }
    Image {
        visible: root.iconName === ""
        anchors.right: parent.right
        y: 14
        width: 20
        height: 20
        source: root.iconSource
        sourceSize: Qt.size(Math.ceil(20 * Screen.devicePixelRatio), Math.ceil(20 * Screen.devicePixelRatio))
    }
}
