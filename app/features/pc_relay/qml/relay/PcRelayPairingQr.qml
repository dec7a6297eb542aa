import QtQuick
import Velmotin.Core

// A relay's QR code in a white framed box (level M, no margin of its own); an image to screen
// readers, named by `label`.
Rectangle {
    id: root

    property string text
    property real side: 150
    property string label: "连接二维码"

    width: root.side + 20
    height: root.side + 20
    radius: 8
    color: "white"
    border.width: 1
    border.color: AppTheme.border
    Accessible.role: Accessible.Graphic
    Accessible.name: root.label

    LogoQrItem {
        objectName: "pc-relay-qr-code"
        x: 10
        y: 10
        width: root.side
        height: root.side
        level: LogoQrItem.M
        text: root.text
    }
}
