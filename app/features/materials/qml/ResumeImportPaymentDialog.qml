pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Materials

// The paid-import question: the price, the balance, "砺点不足" in red when the balance is short,
// "取消" and "确认导入" (or "去充值" when short). The page closes with "confirm", "topUp" or nothing
// (cancel, a tap outside, back).
Item {
    id: root
    objectName: "resume-import-payment-page"

    required property real balance
    required property real price
    required property Navigator router

    readonly property bool overlaysPage: true
    readonly property var texts: ResumeImportFormat.paymentTexts(root.balance, root.price, L.zh)
    property bool answered: false

    function finish(answer) {
        if (root.answered) return
        root.answered = true
        root.router.pop(answer)
    }

    Component.onCompleted: dialog.open()

    AdaptiveAppDialog {
        id: dialog
        objectName: "resume-import-payment-dialog"
        title: root.texts.title
        icon: "upload_file"
        maxWidth: 440
        showCloseButton: false
        onClosed: root.finish(undefined)

        actions: [
            AppButton {
                objectName: "resume-import-payment-cancel"
                label: root.texts.cancelLabel
                variant: AppButton.Variant.Secondary
                compact: true
                onClicked: { root.finish(undefined); dialog.close() }
            },
            AppButton {
                objectName: "resume-import-payment-primary"
                label: root.texts.primaryLabel
                compact: true
                onClicked: { root.finish(root.texts.primaryChoice); dialog.close() }
            }
        ]

        Column {
            width: parent.width
            spacing: 8
            Text {
                objectName: "resume-import-payment-price"
                width: parent.width
                text: root.texts.priceLine
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.ink
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "resume-import-payment-balance"
                width: parent.width
                text: root.texts.balanceLine
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "resume-import-payment-shortage"
                visible: root.texts.shortageLine !== ""
                width: parent.width
                text: root.texts.shortageLine
                font: AppTheme.fixedFont(14, 600)
                color: AppTheme.error
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
