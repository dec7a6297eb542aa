pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A small rounded tag: an optional icon and one line of text cut with an ellipsis. A text of
// several lines (the personal information's "other") shows them on its one line, one after the
// other, so that the tag takes the width it needs up to its limit instead of the first line's.
Rectangle {
    id: root

    property string icon
    property string text
    property real maxWidth: 260
    property bool bordered: false
    readonly property string oneLine: root.text.replace(/[ \t]*[\r\n\u2028\u2029]+[ \t]*/g, " ").trim()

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
            text: root.oneLine
            elide: Text.ElideRight
            maximumLineCount: 1
            font: AppTheme.fixedFont(12)
            color: AppTheme.secondaryText
            // The tag reads it by its name.
            Accessible.ignored: true
        }
    }
}
