pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A settings row's value on the right, optionally followed by a chevron.
Row {
    id: root

    property string value
    property bool chevron: true
    // The value is elided beyond this width, so the row's title keeps its room.
    property real maxTextWidth: 200

    spacing: 4

    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.maxTextWidth)
        text: root.value
        font: AppTheme.bodyMedium
        color: AppTheme.secondaryText
        elide: Text.ElideMiddle
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    AppIcon {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.chevron
        name: "chevron_right"
        size: 18
        color: AppTheme.mutedText
    }
}
