pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// "保存修改" of the review: "不保存" leaves the review, "取消" (or closing the question) keeps it.
AdaptiveAppDialog {
    id: root

    property bool answeredOnce: false
    signal answered(bool discard)

    objectName: "knowledge-import-discard"
    initialFocusItem: cancelButton
    title: L.t("保存修改", "Save changes")
    icon: "edit"
    maxWidth: 460
    maxHeight: 760
    onOpened: root.answeredOnce = false
    onClosed: if (!root.answeredOnce) root.answered(false)

    actions: [
        AppButton {
            id: cancelButton
            objectName: "knowledge-import-discard-cancel"
            label: L.t("取消", "Cancel")
            variant: AppButton.Variant.Secondary
            compact: true
            onClicked: root.close()
        },
        AppButton {
            objectName: "knowledge-import-discard-confirm"
            label: L.t("不保存", "Discard")
            compact: true
            onClicked: { root.answeredOnce = true; root.close(); root.answered(true) }
        }
    ]

    Text {
        width: parent.width
        text: L.t("您有未保存的修改，是否要保存？", "You have unsaved changes, do you want to save?")
        wrapMode: Text.Wrap
        font: AppTheme.bodyMedium
        color: AppTheme.ink
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
