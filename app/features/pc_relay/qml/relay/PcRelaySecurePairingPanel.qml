pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.PcRelay

// The written-test pairing: its QR code with the countdown, and the hidden fallback that copies the
// full pairing address (the address itself is never shown); the expired notice once it ran out.
Item {
    id: root

    required property PcRelayScreenState screenState
    readonly property PcRelayViewModel vm: root.screenState.viewModel
    // The window's width: the QR code stands beside its texts from 1200 on, above them below that.
    property real windowWidth: Window.width
    readonly property bool sideBySide: root.windowWidth >= 1200

    implicitHeight: root.screenState.pairingExpired ? expired.implicitHeight : panel.implicitHeight

    PcRelayRefreshCard {
        id: expired
        objectName: "pc-relay-secure-pairing-expired"
        visible: root.screenState.pairingExpired
        width: parent.width
        iconName: "lock_clock"
        title: "二维码已过期"
        body: "短期配对凭证已失效。刷新后会停止并重新启动转发服务，生成新的二维码。"
        onRefresh: root.vm.refreshPairing()
    }

    Column {
        id: panel
        visible: !root.screenState.pairingExpired
        width: parent.width
        spacing: 10

        Text {
            width: parent.width
            text: "用手机扫码连接"
            font: AppTheme.fixedFont(16, 600)
            color: AppTheme.ink
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: "打开手机砺言，点首页右上角「扫一扫」扫这个码"
            font: AppTheme.fixedFont(13)
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
        }
        // The QR code, and its countdown and note beside it (the rest of the row) or below it,
        // aligned left.
        Item {
            objectName: "pc-relay-secure-pairing-content"
            width: parent.width
            height: root.sideBySide ? Math.max(qr.height, pairingTexts.implicitHeight)
                                    : qr.height + 12 + pairingTexts.implicitHeight
            PcRelayPairingQr {
                id: qr
                objectName: "pc-relay-secure-pairing-qr"
                side: 240
                label: "砺言笔试配对二维码"
                text: root.vm.pairingAddress
            }
            Column {
                id: pairingTexts
                objectName: "pc-relay-secure-pairing-texts"
                x: root.sideBySide ? qr.width + 20 : 0
                y: root.sideBySide ? 0 : qr.height + 12
                width: parent.width - pairingTexts.x
                spacing: 8
                AppBadge {
                    objectName: "pc-relay-pairing-countdown"
                    label: "二维码有效时间 " + root.screenState.remainingLabel
                    tone: AppBadge.Tone.Accent
                    icon: "lock_clock"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: label
                }
                Text {
                    width: parent.width
                    text: "手机和电脑需连接同一个局域网。二维码包含短期配对凭证，请勿截图转发给他人。"
                    font: AppTheme.fixedFont(13)
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                }
            }
        }
        AppButton {
            objectName: "pc-relay-toggle-pairing-fallback"
            variant: AppButton.Variant.Text
            compact: true
            label: root.screenState.fallbackOpen ? "收起配对地址" : "无法扫码？复制配对地址"
            icon.name: root.screenState.fallbackOpen ? "remove" : "document"
            onClicked: root.screenState.toggleFallback()
        }
        Rectangle {
            objectName: "pc-relay-pairing-fallback"
            visible: root.screenState.fallbackOpen
            width: parent.width
            implicitHeight: fallbackColumn.implicitHeight + 24
            height: implicitHeight
            radius: 8
            color: "#FBF9F6"
            border.width: 1
            border.color: AppTheme.border
            Column {
                id: fallbackColumn
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 8
                Text {
                    objectName: "pc-relay-redacted-endpoint"
                    width: parent.width
                    text: root.vm.redactedPairingAddress
                    font.family: "Consolas"
                    font.pixelSize: 14
                    color: AppTheme.ink
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    text: "完整配对凭证已隐藏，仅在点击复制时写入剪贴板。"
                    font: AppTheme.fixedFont(12)
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                }
                AppButton {
                    objectName: "pc-relay-copy-pairing"
                    label: "复制"
                    icon.name: "document"
                    variant: AppButton.Variant.Secondary
                    compact: true
                    Accessible.name: "复制完整配对地址"
                    onClicked: root.screenState.copyPairingAddress()
                }
            }
        }
    }
}
