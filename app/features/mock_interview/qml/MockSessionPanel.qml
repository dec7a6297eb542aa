pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core

// A centred panel (at most 420 wide, scrollable) with an icon, a title, a message and its buttons.
Flickable {
    id: root

    property string iconName
    property color iconColor: AppTheme.accent
    property string title
    property string message
    default property alias buttons: buttonColumn.data

    clip: true
    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 48)
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: AppScrollBar { }

    Column {
        id: column
        width: Math.min(420, root.width - 32)
        x: (root.width - width) / 2
        y: Math.max(24, (root.height - implicitHeight) / 2)
        spacing: 14
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.iconName
            size: 48
            color: root.iconColor
        }
        Text {
            objectName: "mock-session-panel-title"
            width: parent.width
            text: root.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: AppTheme.titleLarge.family
            font.pixelSize: AppTheme.titleLarge.pixelSize
            font.weight: Font.DemiBold
            color: AppTheme.ink
            Accessible.role: Accessible.AlertMessage
            Accessible.name: root.title
        }
        Text {
            objectName: "mock-session-panel-message"
            width: parent.width
            visible: text.length > 0
            text: root.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: AppTheme.bodyMedium
            color: AppTheme.secondaryText
        }
        Item { width: 1; height: 6 }
        Column {
            id: buttonColumn
            width: parent.width
            spacing: 10
        }
    }
}
