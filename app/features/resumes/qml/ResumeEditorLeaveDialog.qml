pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// "保存修改": asked when an editor with unsaved changes is being left. "保存" answers yes,
// "不保存" no (each before the dialog closes); a tap outside or Escape closes it without an answer
// (the editor stays).
AdaptiveAppDialog {
    id: root
    objectName: "resume-editor-leave-dialog"

    signal answered(bool save)

    title: L.t("保存修改", "Save changes")
    maxWidth: 420
    showCloseButton: false

    actions: [
        AppButton {
            objectName: "resume-editor-leave-discard"
            label: L.t("不保存", "Discard")
            variant: AppButton.Variant.Text
            compact: true
            onClicked: {
                root.answered(false)
                root.close()
            }
        },
        AppButton {
            objectName: "resume-editor-leave-save"
            label: L.t("保存", "Save")
            variant: AppButton.Variant.Text
            compact: true
            onClicked: {
                root.answered(true)
                root.close()
            }
        }
    ]

    Text {
        objectName: "resume-editor-leave-message"
        width: parent.width
        text: L.t("您有未保存的修改，是否要保存？", "You have unsaved changes, do you want to save?")
        wrapMode: Text.Wrap
        font: AppTheme.bodyMedium
        color: AppTheme.ink
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
