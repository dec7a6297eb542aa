pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Purchase

// The payment step's body: the two channels, then the order: a spinner while it is created, the
// WeChat Pay QR code or the Alipay notice, and "I have paid". The logic is the panel state's.
Column {
    id: root

    required property PaymentPanelState panel

    spacing: 20

    Binding {
        target: root.panel
        property: "languageCode"
        value: L.localeName
    }

    Row {
        id: methods
        width: parent.width
        spacing: 12

        PaymentMethodButton {
            objectName: "payment-method-wechat"
            width: (methods.width - methods.spacing) / 2
            label: L.t("微信支付", "WeChat Pay")
            logo: "image://asset/Velmotin/Purchase/qml/assets/payments/wechat-pay.svg"
            selected: root.panel.wechat
            onClicked: root.panel.selectMethod(true)
        }
        PaymentMethodButton {
            objectName: "payment-method-alipay"
            width: (methods.width - methods.spacing) / 2
            label: L.t("支付宝", "Alipay")
            logo: "image://asset/Velmotin/Purchase/qml/assets/payments/alipay.svg"
            selected: !root.panel.wechat
            onClicked: root.panel.selectMethod(false)
        }
    }

    // While the order is created.
    Column {
        objectName: "payment-creating"
        visible: root.panel.creating
        width: parent.width
        spacing: 12
        topPadding: 24
        bottomPadding: 24

        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            color: AppTheme.accent
            size: 28
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L.t("正在处理您的支付请求...", "Processing your payment request...")
            color: AppTheme.secondaryText
            font: AppTheme.bodyMedium
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // WeChat Pay: the code to scan, or the expired tile.
    Column {
        objectName: "payment-wechat"
        visible: !root.panel.creating && root.panel.hasOrder && root.panel.wechat
        width: parent.width
        spacing: 14

        Text {
            visible: !root.panel.expired
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L.t("请使用微信扫描二维码完成支付", "Scan this QR code with WeChat to complete payment")
            color: AppTheme.ink
            font: AppTheme.bodyMedium
        }
        Rectangle {
            visible: !root.panel.expired
            anchors.horizontalCenter: parent.horizontalCenter
            width: 178
            height: 178
            radius: 12
            color: AppTheme.white
            border.width: 1
            border.color: AppTheme.border

            QrCodeItem {
                objectName: "payment-qr"
                anchors.centerIn: parent
                width: 156
                height: 156
                text: root.panel.payUrl
                Accessible.role: Accessible.Graphic
                Accessible.name: L.t("微信支付二维码", "WeChat Pay QR code")
            }
        }
        Rectangle {
            objectName: "payment-qr-expired"
            visible: root.panel.expired
            anchors.horizontalCenter: parent.horizontalCenter
            width: 178
            height: 178
            radius: 12
            color: AppTheme.white
            border.width: 1
            border.color: AppTheme.border

            Column {
                anchors.centerIn: parent
                width: parent.width - 24
                spacing: 12

                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: L.t("二维码已过期", "QR code expired")
                    color: AppTheme.secondaryText
                    font: AppTheme.bodyMedium
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                AppButton {
                    objectName: "payment-regenerate"
                    anchors.horizontalCenter: parent.horizontalCenter
                    variant: AppButton.Variant.Secondary
                    compact: true
                    label: L.t("重新生成", "Get a new one")
                    onClicked: root.panel.startNewOrder()
                }
            }
        }
        AppButton {
            objectName: "payment-copy-link"
            visible: !root.panel.expired
            anchors.horizontalCenter: parent.horizontalCenter
            variant: AppButton.Variant.Text
            compact: true
            label: L.t("复制支付链接", "Copy payment link")
            onClicked: root.panel.copyPayLink()
        }
    }

    // Alipay: the page opens in the browser.
    Column {
        objectName: "payment-alipay"
        visible: !root.panel.creating && root.panel.hasOrder && !root.panel.wechat
        width: parent.width
        spacing: 14

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.panel.expired ? L.t("订单已过期，请重新购买", "Order expired, please buy again")
                                     : L.t("支付页已打开。完成支付后，回到这里确认到账状态。",
                                           "The payment page is open. After paying, return here to confirm the order status.")
            color: AppTheme.ink
            font: AppTheme.bodyMedium
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        AppButton {
            objectName: "payment-reopen"
            anchors.horizontalCenter: root.panel.expired ? undefined : parent.horizontalCenter
            anchors.right: root.panel.expired ? parent.right : undefined
            width: root.panel.expired ? Math.max(152, implicitWidth) : implicitWidth
            variant: root.panel.expired ? AppButton.Variant.Primary : AppButton.Variant.Text
            compact: !root.panel.expired
            label: L.t("重新打开支付页", "Reopen payment page")
            onClicked: root.panel.expired ? root.panel.startNewOrder() : root.panel.reopenPayPage()
        }
    }

    // "I have paid", under either channel's order.
    Item {
        visible: !root.panel.creating && root.panel.hasOrder && !root.panel.expired
        width: parent.width
        height: confirmPaid.height

        AppButton {
            id: confirmPaid
            objectName: "payment-confirm-paid"
            anchors.right: parent.right
            width: Math.max(152, implicitWidth)
            label: L.t("我已完成支付", "I have paid")
            loading: root.panel.confirming
            onClicked: root.panel.confirmPaid()
        }
    }

    // No order (creation failed): try again.
    Item {
        visible: !root.panel.creating && !root.panel.hasOrder
        width: parent.width
        height: startOrder.height

        AppButton {
            id: startOrder
            objectName: "payment-start-order"
            anchors.right: parent.right
            width: Math.max(152, implicitWidth)
            label: L.t("确认支付", "Confirm payment")
            onClicked: root.panel.startNewOrder()
        }
    }
}
