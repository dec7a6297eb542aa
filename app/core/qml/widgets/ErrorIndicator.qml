pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// A centred error state: an error icon and the message, and a button in the error colour below.
Item {
    id: root

    property string message
    property string buttonLabel

    signal pressed()

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(parent.width, 420)
        spacing: 16

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            width: Math.min(implicitWidth, parent.width)

            AppIcon {
                name: "error"
                size: 20
                color: AppTheme.error
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                width: Math.min(implicitWidth, column.width - 28)
                text: root.message
                // Read out as the alert it is.
                Accessible.role: Accessible.AlertMessage
                Accessible.name: root.message
                font: AppTheme.bodyMedium
                color: AppTheme.ink
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        AppButton {
            anchors.horizontalCenter: parent.horizontalCenter
            label: root.buttonLabel
            variant: AppButton.Variant.Danger
            compact: true
            onClicked: root.pressed()
        }
    }
}
