pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A settings row's value on the right, optionally followed by a chevron.
Row {
    id: root

    property string value
    property bool chevron: true

    spacing: 4

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.value
        font: AppTheme.bodyMedium
        color: AppTheme.secondaryText
        elide: Text.ElideMiddle
    }
    AppIcon {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.chevron
        name: "chevron_right"
        size: 18
        color: AppTheme.mutedText
    }
}
