pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The capacity warning: an error-outline icon and the text in amber on a pale amber box.
Rectangle {
    id: root

    property string text
    property string keyPrefix: "knowledge-base"

    objectName: root.keyPrefix + "-capacity-notice"
    implicitWidth: label.implicitWidth + 48
    implicitHeight: label.implicitHeight + 20
    radius: 8
    color: "#FEF1D6"

    Row {
        id: row
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 24
        spacing: 8
        AppIcon { id: icon; name: "error"; size: 16; color: "#A0470A"; anchors.verticalCenter: parent.verticalCenter }
        Text {
            id: label
            objectName: root.keyPrefix + "-capacity-notice-text"
            width: parent.width - icon.width - 8
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font: AppTheme.fixedFont(13)
            color: "#A0470A"
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: root.text
        }
    }
}
