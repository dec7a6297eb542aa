pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.PcRelay

// "连不上这台电脑": the address that failed, three things to check, and the way on: scan again or
// type the address. Dismissing it answers nothing.
// A focus scope: the navigator focuses the page, and the page hands the keyboard on to its sheet.
FocusScope {
    id: root
    objectName: "pc-connect-failure-page"

    // Carries `address` and answers through choose(action).
    required property QtObject body
    readonly property bool overlaysPage: true

    PcConnectSheetFrame {
        onDismissed: root.body.closeRequested(undefined)

        Column {
            objectName: "pc-connect-failure-sheet"
            width: parent.width
            spacing: 16

            Row {
                width: parent.width
                spacing: 12
                Rectangle {
                    width: 44
                    height: 44
                    radius: 22
                    color: "#FCE9DC"
                    AppIcon {
                        anchors.centerIn: parent
                        name: "wifi_off"
                        size: 22
                        color: "#C2561A"
                    }
                }
                Column {
                    width: parent.width - 56
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    PcConnectSheetTitle { text: "连不上这台电脑" }
                    Text {
                        objectName: "pc-connect-failure-address"
                        visible: root.body.address !== ""
                        width: parent.width
                        text: root.body.address
                        font: AppTheme.fixedFont(14)
                        color: AppTheme.secondaryText
                        wrapMode: Text.WrapAnywhere
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: checks.implicitHeight
                radius: 12
                border.color: AppTheme.border
                color: AppTheme.white
                Column {
                    id: checks
                    width: parent.width
                    PcConnectCheckRow { iconName: "wifi"; text: "手机和电脑连同一个 Wi-Fi" }
                    Rectangle { x: 48; width: parent.width - 48; height: 1; color: AppTheme.border }
                    PcConnectCheckRow { iconName: "desktop"; text: "电脑上还在「转发中」（没点停止转发）" }
                    Rectangle { x: 48; width: parent.width - 48; height: 1; color: AppTheme.border }
                    PcConnectCheckRow { iconName: "router"; text: "公司、学校的网络可能不让设备互连，可以让电脑连手机热点" }
                }
            }

            AppButton {
                objectName: "pc-connect-failure-rescan"
                width: parent.width
                fullWidth: true
                label: "重新扫码"
                icon.name: "qr_scanner"
                onClicked: root.body.choose(PcConnectFailureSheetActions.Rescan)
            }
            AppButton {
                objectName: "pc-connect-failure-manual-entry"
                width: parent.width
                fullWidth: true
                variant: AppButton.Variant.Secondary
                label: "手动输入地址"
                icon.name: "keyboard"
                onClicked: root.body.choose(PcConnectFailureSheetActions.ManualEntry)
            }
        }
    }
}
