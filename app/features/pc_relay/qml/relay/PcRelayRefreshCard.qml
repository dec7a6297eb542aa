import QtQuick
import QtQuick.Layouts
import Velmotin.Core

// An amber box that asks for a new pairing: icon, title, text and "刷新二维码".
Rectangle {
    id: root

    property string iconName
    property string title
    property string body

    signal refresh()

    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: "#FFFEF8EC"
    border.width: 1
    border.color: "#FFF3C98B"

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10
        RowLayout {
            spacing: 8
            AppIcon { Layout.preferredWidth: 20; Layout.preferredHeight: 20; name: root.iconName; size: 20; color: "#FFA0470A" }
            Text {
                Layout.fillWidth: true
                text: root.title
                font: AppTheme.fixedFont(15, 600)
                color: AppTheme.ink
                wrapMode: Text.Wrap
            }
        }
        Text {
            Layout.fillWidth: true
            text: root.body
            font: AppTheme.fixedFont(13)
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
        }
        AppButton {
            objectName: "pc-relay-refresh-pairing"
            label: "刷新二维码"
            icon.name: "sync"
            compact: true
            onClicked: root.refresh()
        }
    }
}
