import QtQuick
import Velmotin.App

// The dial code beside a phone field with a drop-down arrow.
Rectangle {
    id: root

    property string dialCode: "+86"
    signal clicked()

    objectName: "country-code-button"
    implicitWidth: Math.max(76, label.implicitWidth + 36)
    implicitHeight: 44
    radius: 10
    color: AppTheme.pageBackground
    border.width: 1
    border.color: AppTheme.border

    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        x: 12
        text: root.dialCode
        font: AppTheme.fixedFont(15, 500)
        color: AppTheme.ink
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: 10
        text: "▾"
        font: AppTheme.fixedFont(12)
        color: AppTheme.secondaryText
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
