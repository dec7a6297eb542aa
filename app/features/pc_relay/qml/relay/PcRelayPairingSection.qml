pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.PcRelay

// What the phone needs to pair: the address and its QR code for an interview relay; for a written
// test the connected notice, the refresh notice, the placeholder or the secure pairing panel.
Column {
    id: root

    required property PcRelayScreenState screenState
    property bool compact: false
    readonly property PcRelayViewModel vm: root.screenState.viewModel
    readonly property string addressText: root.vm.hasEndpoint ? root.vm.address : "启动服务后显示地址"

    spacing: 12

    // Interview: the plain address.
    Column {
        objectName: "pc-relay-legacy-pairing"
        visible: root.vm.interview
        width: parent.width
        spacing: 10
        Text {
            width: parent.width
            text: "连接地址"
            font: AppTheme.fixedFont(14, 600)
            color: AppTheme.ink
            wrapMode: Text.Wrap
        }
        // The address (wrapping anywhere in the room the button leaves) and "复制" at the end.
        Rectangle {
            width: parent.width
            height: Math.max(address.implicitHeight, copyAddress.height) + 24
            radius: 10
            color: "#FBF9F6"
            border.width: 1
            border.color: AppTheme.border
            TextEdit {
                id: address
                objectName: "pc-relay-address"
                x: 12
                y: (parent.height - height) / 2
                width: copyAddress.x - 12 - address.x
                readOnly: true
                selectByMouse: true
                text: root.addressText
                font.family: "Consolas"
                font.pixelSize: root.compact ? 18 : 30
                font.weight: root.compact ? Font.DemiBold : Font.ExtraBold
                color: root.vm.hasEndpoint ? AppTheme.ink : AppTheme.mutedText
                wrapMode: TextEdit.WrapAnywhere
                Accessible.name: "连接地址 " + root.addressText
            }
            AppButton {
                id: copyAddress
                objectName: "pc-relay-copy-address"
                x: parent.width - 12 - width
                y: (parent.height - height) / 2
                label: "复制"
                icon.name: "document"
                variant: AppButton.Variant.Secondary
                compact: true
                hasAction: root.vm.hasEndpoint
                Accessible.name: "复制连接地址"
                onClicked: root.screenState.copy(root.addressText, "已复制连接地址")
            }
        }
        Column {
            visible: root.vm.hasEndpoint
            width: parent.width
            spacing: 8
            Text {
                width: parent.width
                text: "连接二维码"
                font: AppTheme.fixedFont(14, 600)
                color: AppTheme.ink
                wrapMode: Text.Wrap
            }
            // The code, and beside it how to scan it, wrapping in the rest of the row.
            Item {
                width: parent.width
                height: Math.max(legacyQr.height, legacyQrNote.implicitHeight)
                PcRelayPairingQr {
                    id: legacyQr
                    objectName: "pc-relay-qr"
                    side: root.compact ? 128 : 150
                    text: root.vm.hasEndpoint ? root.vm.address : ""
                }
                Text {
                    id: legacyQrNote
                    x: legacyQr.width + 16
                    width: parent.width - legacyQrNote.x
                    text: "手机和这台电脑连同一个 Wi‑Fi。打开手机砺言，点首页右上角「扫一扫」扫这个码；扫不了就复制地址，在手机上手动输入。"
                    font: AppTheme.fixedFont(13)
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    // Written test: never the address while a phone is connected (it would show in a screenshot).
    Rectangle {
        objectName: "pc-relay-secure-pairing-hidden"
        visible: !root.vm.interview && root.vm.phoneConnected
        width: parent.width
        implicitHeight: connectedColumn.implicitHeight + 32
        height: implicitHeight
        radius: 12
        color: "#FFE4F3EA"
        border.width: 1
        border.color: "#FF9ED3B4"
        Column {
            id: connectedColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 6
            Text {
                width: parent.width
                text: "配对已完成，请切回题目窗口"
                font: AppTheme.fixedFont(15, 600)
                color: "#FF0A6E3A"
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: "为避免配对凭证进入电脑截图，地址和二维码已隐藏；连接断开后旧二维码不会重新显示，请刷新配对码。"
                font: AppTheme.fixedFont(13)
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
        }
    }
    PcRelayRefreshCard {
        objectName: "pc-relay-secure-pairing-refresh-required"
        visible: !root.vm.interview && !root.vm.phoneConnected && root.vm.requiresSecurePairingRefresh
        width: parent.width
        iconName: "cloud_off"
        title: "手机连接已断开"
        body: "为保护配对凭证，旧二维码不会再次显示。请刷新二维码后，在手机端重新扫码连接。"
        onRefresh: root.vm.refreshPairing()
    }
    Rectangle {
        objectName: "pc-relay-secure-pairing-placeholder"
        visible: !root.vm.interview && !root.vm.phoneConnected && !root.vm.requiresSecurePairingRefresh && !root.vm.hasEndpoint
        width: parent.width
        height: Math.max(64, placeholderText.implicitHeight + 24)
        radius: 10
        color: "#FBF9F6"
        border.width: 1
        border.color: AppTheme.border
        Text {
            id: placeholderText
            anchors.centerIn: parent
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            text: "启动服务后显示配对二维码"
            font: AppTheme.fixedFont(14)
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
        }
    }
    PcRelaySecurePairingPanel {
        objectName: "pc-relay-secure-pairing-panel"
        visible: !root.vm.interview && !root.vm.phoneConnected && !root.vm.requiresSecurePairingRefresh && root.vm.hasEndpoint
        width: parent.width
        height: visible ? implicitHeight : 0
        screenState: root.screenState
    }
}
