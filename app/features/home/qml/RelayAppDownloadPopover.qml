pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Home

// The phone app's two download codes (App Store, Android installer) with a scan note and, for a
// known account, which account to sign in with afterwards. It scrolls when the window is too short
// for it. Chinese in every language.
Item {
    id: root

    // The signed-in user's phone number, masked for display; empty when unknown.
    property string accountLabel
    readonly property string trimmedLabel: root.accountLabel.trim()

    objectName: "relay-app-download-popover"
    implicitWidth: 400
    implicitHeight: content.implicitHeight + 16 + 14

    // A soft shadow: a few widening, fading outlines under the card.
    Repeater {
        model: 4
        delegate: Rectangle {
            required property int index
            x: -(index + 1)
            y: -(index + 1) + 3
            width: root.width + 2 * (index + 1)
            height: root.height + 2 * (index + 1)
            radius: 16 + index + 1
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(0.09, 0.07, 0.05, 0.07 - index * 0.015)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "white"
        border.color: "#ECE7E1"
    }

    Flickable {
        anchors.fill: parent
        anchors.topMargin: 16
        anchors.bottomMargin: 14
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        contentWidth: width
        contentHeight: content.implicitHeight
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            width: parent.width
            spacing: 0

            Text {
                width: content.width
                text: "用手机扫码下载砺言"
                font.pixelSize: 15
                font.weight: Font.Bold
                color: "#17120E"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 14 }
            Row {
                id: cards
                spacing: 12
                readonly property real cardWidth: (content.width - cards.spacing) / 2
                RelayDownloadQrCard {
                    objectName: "relay-download-ios"
                    width: cards.cardWidth
                    title: "iPhone"
                    iconSource: "image://asset/Velmotin/Home/qml/icons/apple.svg"
                    address: RelayAppDownload.appStoreAddress
                    caption: "在 App Store 下载"
                }
                RelayDownloadQrCard {
                    objectName: "relay-download-android"
                    width: cards.cardWidth
                    title: "安卓"
                    iconSource: "image://asset/Velmotin/Home/qml/icons/android.svg"
                    address: RelayAppDownload.androidAddress
                    caption: "下载安装包"
                }
            }
            Item { width: 1; height: 12 }
            Text {
                width: content.width
                text: "请用手机相机扫码。微信里扫安卓的码，可能下载不了。"
                font.pixelSize: 12
                lineHeight: 1.5
                color: "#46403A"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Column {
                width: content.width
                visible: root.trimmedLabel !== ""
                Item { width: 1; height: 12 }
                Rectangle { width: content.width; height: 1; color: "#ECE7E1" }
                Item { width: 1; height: 12 }
                Row {
                    spacing: 8
                    Image {
                        width: 16
                        height: 16
                        y: 1
                        source: "image://asset/Velmotin/Home/qml/icons/user_check.svg"
                        sourceSize: Qt.size(Math.ceil(16 * Screen.devicePixelRatio), Math.ceil(16 * Screen.devicePixelRatio))
                    }
                    Text {
                        objectName: "relay-download-login-line"
                        width: content.width - 24
                        text: "装好后用 " + root.trimmedLabel + " 登录，点数和简历通用。"
                        font.pixelSize: 12
                        lineHeight: 1.5
                        color: "#46403A"
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
