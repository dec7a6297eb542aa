pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// One permission of the permission guide: its name and what it is for, and on the right "已打开"
// with a green check once granted, else a small "去打开" that asks for it.
AppCard {
    id: root

    property string title
    property string iconName: "mic"
    property string line
    property bool granted: false

    signal requested()

    height: Math.max(cardText.implicitHeight, statusBox.height) + 2 * padding
    padding: 16

    AppIcon {
        id: cardIcon
        x: 0
        y: 2
        name: root.iconName
        size: 20
        color: AppTheme.ink
    }
    Column {
        id: cardText
        anchors.left: cardIcon.right
        anchors.leftMargin: 12
        anchors.right: statusBox.left
        anchors.rightMargin: 12
        spacing: 4
        Text {
            objectName: "permission-card-title"
            width: parent.width
            text: root.title
            font: AppTheme.titleSmall
            color: AppTheme.ink
            elide: Text.ElideRight
        }
        Text {
            objectName: "permission-card-line"
            width: parent.width
            text: root.line
            font: AppTheme.bodyMedium
            color: AppTheme.secondaryText
            lineHeight: 1.4
            wrapMode: Text.Wrap
        }
    }
    Item {
        id: statusBox
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: root.granted ? grantedRow.implicitWidth : openButton.implicitWidth
        height: root.granted ? grantedRow.implicitHeight : openButton.implicitHeight
        Row {
            id: grantedRow
            objectName: "permission-card-granted"
            visible: root.granted
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Accessible.role: Accessible.StaticText
            Accessible.name: "已打开"
            AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "check_circle"; size: 16; color: "#18A957" }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "已打开"
                font: AppTheme.bodyMedium
                color: "#0F7A3E"
            }
        }
        AppButton {
            id: openButton
            objectName: "permission-card-open"
            visible: !root.granted
            anchors.verticalCenter: parent.verticalCenter
            compact: true
            variant: AppButton.Variant.Secondary
            label: "去打开"
            onClicked: root.requested()
        }
    }
}
