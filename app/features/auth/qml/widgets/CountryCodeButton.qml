pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Auth

// The dial code beside a phone field with a drop-down arrow.
Rectangle {
    id: root

    property string dialCode: "+86"
    signal clicked()

    objectName: "country-code-button"
    // Label, a small gap, the arrow.
    implicitWidth: Math.max(76, label.x + label.implicitWidth + 4 + arrow.width + arrow.anchors.rightMargin)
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
    AppIcon {
        id: arrow
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: 8
        name: "expand_more"
        size: 16
        color: AppTheme.secondaryText
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
