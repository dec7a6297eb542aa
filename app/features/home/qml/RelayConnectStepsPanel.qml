pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Home

// Beside the next-interview card while the interview is relayed to the phone: the three steps of
// connecting a phone, and a link to the phone app's download codes for those without the app.
// Informational only: nothing here starts the relay. Chinese in every language.
Column {
    id: root

    // The signed-in user's phone number, masked for display; empty when unknown.
    property string accountLabel

    objectName: "relay-connect-steps"
    spacing: 0

    Text {
        width: root.width
        text: "在手机上连接"
        font.pixelSize: 15
        font.weight: Font.Bold
        color: "#17120E"
        wrapMode: Text.Wrap
    }
    Item { width: 1; height: 6 }
    Text {
        width: root.width
        text: "转发时，面试在手机上进行，答案也在手机上看。"
        font.pixelSize: 13
        lineHeight: 1.5
        color: "#46403A"
        wrapMode: Text.Wrap
    }
    Item { width: 1; height: 8 }

    RelayConnectStep {
        width: root.width
        number: 1
        title: "手机和这台电脑连同一个 Wi-Fi"
        iconSource: "image://asset/Velmotin/Home/qml/icons/wifi.svg"
    }
    RelayStepDivider { width: root.width }
    RelayConnectStep {
        width: root.width
        number: 2
        title: "手机打开砺言，点首页右上角「扫一扫」"
        subtitle: "简历、岗位和回答设置都在手机上选"
        iconName: "phone"
    }
    RelayStepDivider { width: root.width }
    RelayConnectStep {
        width: root.width
        number: 3
        title: "点左边「开始转发」，用手机扫出现的二维码"
        subtitle: "扫不了时，也可以在手机上输入连接地址"
        iconSource: "image://asset/Velmotin/Home/qml/icons/qr_scanner.svg"
    }
    RelayStepDivider { width: root.width }
    Item { width: 1; height: 12 }
    RelayDownloadLink {
        accountLabel: root.accountLabel
    }
}
