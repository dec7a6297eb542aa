pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// "点数不足": the points the purchase needs and the balance; "购买点数" answers true, "取消" or a
// tap outside false.
AdaptiveAppDialog {
    id: root

    property real required: 0
    property real available: 0
    property bool answeredOnce: false
    signal answered(bool buyPoints)

    objectName: "knowledge-base-insufficient-points"
    title: "点数不足"
    iconColor: "#B0512E"
    maxWidth: 460
    maxHeight: 760
    showCloseButton: false
    onOpened: root.answeredOnce = false
    onClosed: if (!root.answeredOnce) root.answered(false)

    actions: [
        AppButton {
            objectName: "knowledge-base-insufficient-points-cancel"
            label: "取消"
            variant: AppButton.Variant.Secondary
            compact: true
            onClicked: root.close()
        },
        AppButton {
            objectName: "knowledge-base-insufficient-points-buy"
            label: "购买点数"
            compact: true
            onClicked: { root.answeredOnce = true; root.close(); root.answered(true) }
        }
    ]

    Text {
        objectName: "knowledge-base-insufficient-points-message"
        width: parent.width
        text: "扩容需要 " + root.required + " 点，现在有 " + root.available + " 点。"
        wrapMode: Text.Wrap
        font: AppTheme.bodyMedium
        color: AppTheme.ink
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
