pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Home

// One download code of the popover: the platform's icon and name, the code with the platform's
// logo in its centre, and what scanning it does.
Rectangle {
    id: root

    property string title
    property url iconSource
    property string address
    property string caption

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: "#FBF9F6"
    border.color: "#ECE7E1"

    Column {
        id: column
        y: 12
        width: root.width
        spacing: 10

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                source: root.iconSource
                sourceSize: Qt.size(Math.ceil(20 * Screen.devicePixelRatio), Math.ceil(20 * Screen.devicePixelRatio))
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                font.pixelSize: 14
                font.weight: Font.Bold
                color: "#17120E"
            }
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: qr.width + 20
            height: qr.height + 20
            radius: 8
            color: "white"
            border.color: "#ECE7E1"
            RelayLogoQr {
                id: qr
                anchors.centerIn: parent
                address: root.address
                iconSource: root.iconSource
                label: root.title + " 下载二维码"
            }
        }
        Text {
            width: parent.width
            text: root.caption
            font.pixelSize: 12
            color: "#46403A"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
