pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A settings-style row: icon tile, title and optional subtitle, and on the right the trailing
// content, else a chevron when the row can be tapped.
Item {
    id: root

    property string icon
    property string title
    property string subtitle
    // Whether the row has a tap action.
    property bool tappable: false
    // Content shown on the right instead of the chevron.
    default property alias trailing: trailingSlot.data
    readonly property bool hasTrailing: trailingSlot.children.length > 0

    signal tapped()

    implicitHeight: Math.max(56, column.implicitHeight + 20)

    Rectangle {
        anchors.fill: parent
        color: mouse.pressed ? AppTheme.pageBackground : "transparent"
    }

    Rectangle {
        id: tile
        width: 36
        height: 36
        radius: 10
        color: AppTheme.pageBackground
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter

        AppIcon {
            anchors.centerIn: parent
            name: root.icon
            size: 18
            color: AppTheme.ink
        }
    }

    Column {
        id: column
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: right.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            width: parent.width
            text: root.title
            color: AppTheme.ink
            font: AppTheme.fixedFont(15, 500)
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            visible: root.subtitle !== ""
            text: root.subtitle
            color: AppTheme.secondaryText
            font: AppTheme.fixedFont(13, 400)
            wrapMode: Text.Wrap
        }
    }

    Item {
        id: right
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: root.hasTrailing ? trailingSlot.childrenRect.width : (root.tappable ? 18 : 0)
        height: Math.max(trailingSlot.childrenRect.height, 18)

        Item {
            id: trailingSlot
            anchors.fill: parent
        }
        AppIcon {
            objectName: "list-row-chevron"
            anchors.centerIn: parent
            visible: !root.hasTrailing && root.tappable
            name: "chevron_right"
            size: 18
            color: AppTheme.mutedText
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: root.tappable
        cursorShape: root.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.tapped()
    }
}
