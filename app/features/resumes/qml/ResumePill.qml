pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A small rounded tag: an optional icon and one line of text cut with an ellipsis.
Rectangle {
    id: root

    property string icon
    property string text
    property real maxWidth: 260
    property bool bordered: false

    implicitHeight: 24
    implicitWidth: Math.min(root.maxWidth, row.implicitWidth + 16)
    radius: 12
    color: root.bordered ? "transparent" : AppTheme.pageBackground
    border.width: root.bordered ? 1 : 0
    border.color: AppTheme.border
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        x: 8
        width: Math.min(implicitWidth, root.maxWidth - 16)
        spacing: 4

        ResumeIcon {
            visible: root.icon !== ""
            name: root.icon
            size: 13
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.maxWidth - 16 - (root.icon !== "" ? 17 : 0))
            text: root.text
            elide: Text.ElideRight
            maximumLineCount: 1
            font: AppTheme.fixedFont(12)
            color: AppTheme.secondaryText
        }
    }
}
