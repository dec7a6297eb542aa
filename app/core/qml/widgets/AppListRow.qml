pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// A settings-style row: icon tile, title and optional subtitle, and on the right the trailing
// content, else a chevron when the row can be tapped.
//
// Access: QtQuick.Templates' ItemDelegate, so a list item to screen readers named by its title
// (the subtitle is its description); a tappable row is reached by Tab and pressed by Space or
// Enter, with the accent focus ring; a row without action takes no focus. The tile's icon is
// ItemDelegate's `icon.name`.
T.ItemDelegate {
    id: root

    property string title
    property string subtitle
    // Whether the row has a tap action.
    property bool tappable: false
    // Content shown on the right instead of the chevron.
    default property alias trailing: trailingSlot.data
    readonly property bool hasTrailing: trailingSlot.children.length > 0
    // The space left of the icon tile and right of the trailing content.
    property real inset: 16
    // The row's least height; a taller title and subtitle grow it, with `textMargin` above and below.
    property real minimumHeight: 56
    property real textMargin: 10
    // The space between the texts and the trailing content.
    property real trailingGap: 8
    // A 1-px line along the bottom, from x 52 to the right edge.
    property bool divider: false

    signal tapped()

    text: root.title
    Accessible.name: root.title
    focusPolicy: root.tappable ? Qt.TabFocus : Qt.NoFocus
    hoverEnabled: root.tappable
    padding: 0
    implicitHeight: Math.max(root.minimumHeight, column.implicitHeight + 2 * root.textMargin)
    Accessible.description: root.subtitle

    onClicked: if (root.tappable) root.tapped()

    HoverHandler {
        cursorShape: root.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    background: Rectangle {
        color: root.down && root.tappable ? AppTheme.pageBackground : "transparent"

        FocusRing {
            control: root
            controlRadius: 0
            shown: root.visualFocus
        }
        Rectangle {
            visible: root.divider
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.leftMargin: 52
            anchors.right: parent.right
            height: 1
            color: AppTheme.border
        }
    }
    contentItem: Item {}

    Rectangle {
        id: tile
        width: 36
        height: 36
        radius: 10
        color: AppTheme.pageBackground
        anchors.left: parent.left
        anchors.leftMargin: root.inset
        anchors.verticalCenter: parent.verticalCenter

        AppIcon {
            anchors.centerIn: parent
            name: root.icon.name
            size: 18
            color: AppTheme.ink
        }
    }

    Column {
        id: column
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: right.left
        anchors.rightMargin: root.trailingGap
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
        anchors.rightMargin: root.inset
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
}
