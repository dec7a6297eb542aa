pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// "保存修改": "不保存" closes without saving, "保存" saves.
AdaptiveAppDialog {
    id: root

    signal answered(bool save)

    objectName: "knowledge-base-unsaved"
    title: L.t("保存修改", "Save changes")
    maxWidth: 460
    showCloseButton: false

    actions: [
        AppButton {
            objectName: "knowledge-base-unsaved-discard"
            label: L.t("不保存", "Discard")
            variant: AppButton.Variant.Secondary
            compact: true
            onClicked: { root.close(); root.answered(false) }
        },
        AppButton {
            objectName: "knowledge-base-unsaved-save"
            label: L.t("保存", "Save")
            compact: true
            onClicked: { root.close(); root.answered(true) }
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
