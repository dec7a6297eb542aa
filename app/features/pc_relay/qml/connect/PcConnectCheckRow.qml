import QtQuick
import Velmotin.Core

// One thing to check on the failure sheet: a 20 px icon and the text (15 px).
Item {
    id: root

    property string iconName
    property string text

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(label.implicitHeight, 20) + 24
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    AppIcon {
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: root.iconName
        size: 20
        color: AppTheme.secondaryText
    }
    Text {
        id: label
        x: 48
        width: root.width - 62
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        font: AppTheme.fixedFont(15)
        color: AppTheme.ink
        wrapMode: Text.Wrap
    }
}
