pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Copilot
import "AnswerPromptFailure.js" as Failure

// Adds a prompt (no `editedId`) or edits one. Home's form (`limits`) caps the name at 32 and the
// content at 500 characters with counters and a hint, shows failures inside the dialog, is locked
// while saving and asks before dropping unsaved edits. The in-session form has none of these and
// reports failures as an error message (`failed`). `saved` after a successful save.
AdaptiveAppDialog {
    id: root
    objectName: "prompt-edit-dialog"

    property CopilotViewModel viewModel
    property string editedId
    property string editedName
    property string editedDescription
    property bool limits: true

    property bool saving: false
    property string errorText
    property bool allowClose: false

    signal saved()
    signal failed(string message)

    readonly property bool creating: root.editedId === ""

    title: root.creating ? L.t("新建提示词", "New prompt") : L.t("编辑回答提示词", "Edit answer prompt")
    icon: "article"
    maxWidth: 560
    maxHeight: 760
    showCloseButton: !root.saving
    barrierDismissible: !root.limits
    closeAllowed: !root.limits || root.allowClose
    closePolicy: root.limits ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    onCloseRequested: root.requestClose()

    CopilotSettingsBridge {
        id: bridge
        viewModel: root.viewModel
        onPromptDone: (operation, ok, failure) => {
            if ((operation !== "add" && operation !== "edit") || !root.visible)
                return
            root.saving = false
            if (ok) {
                root.allowClose = true
                root.close()
                root.saved()
            } else if (root.limits) {
                root.errorText = Failure.text(failure, L.zh)
            } else {
                root.failed(Failure.text(failure, L.zh))
            }
        }
    }

    onAboutToShow: {
        nameField.text = root.editedName
        contentField.text = root.editedDescription
        root.saving = false
        root.errorText = ""
        root.allowClose = false
    }

    // Escape asks as the close button does in Home's form.
    Shortcut {
        sequence: "Escape"
        enabled: root.visible && root.limits && !discard.visible
        onActivated: root.requestClose()
    }

    function save() {
        if (root.saving)
            return
        root.saving = root.limits
        root.errorText = ""
        bridge.savePrompt(root.editedId, nameField.text, contentField.text)
    }
    function requestClose() {
        if (!root.limits) {
            root.close()
            return
        }
        if (root.saving || discard.visible)
            return
        if (nameField.text === root.editedName && contentField.text === root.editedDescription) {
            root.allowClose = true
            root.close()
            return
        }
        discard.open()
    }

    actions: [
        AppButton {
            objectName: "prompt-cancel"
            label: L.t("取消", "Cancel")
            variant: AppButton.Variant.Secondary
            compact: true
            hasAction: !root.saving
            onClicked: root.requestClose()
        },
        AppButton {
            objectName: "prompt-save"
            label: root.creating ? L.t("添加", "Add") : L.t("保存", "Save")
            compact: true
            loading: root.saving
            onClicked: root.save()
        }
    ]

    Column {
        width: parent.width
        spacing: 8

        Text { text: L.t("提示词名称", "Prompt name"); font: AppTheme.fixedFont(14, 600); color: AppTheme.ink }
        PromptTextField {
            id: nameField
            objectName: "prompt-name"
            width: parent.width
            enabled: !root.saving
            maxLength: root.limits ? 32 : 0
            showCounter: root.limits
            accessibleName: L.t("提示词名称", "Prompt name")
        }
        Item { width: 1; height: 4 }
        Text { text: L.t("提示词内容", "Prompt content"); font: AppTheme.fixedFont(14, 600); color: AppTheme.ink }
        PromptTextField {
            id: contentField
            objectName: "prompt-content"
            width: parent.width
            enabled: !root.saving
            maxLength: root.limits ? 500 : 0
            showCounter: root.limits
            minLines: root.limits ? 4 : 1
            lines: root.limits ? 8 : 3
            placeholder: root.limits ? L.t("例如：\n回答简短一些，每个要点一句话\n用口语化的表达，避免书面语\n我负责过支付对账，日均 50 万笔",
                                           "For example:\nShort answers, one line per point\nSpoken style, not written\nI ran payments, 500k orders a day")
                                     : ""
            accessibleName: L.t("提示词内容", "Prompt content")
        }
        Text {
            objectName: "prompt-error"
            visible: root.errorText !== ""
            width: parent.width
            text: root.errorText
            wrapMode: Text.Wrap
            font: AppTheme.fixedFont(13)
            color: AppTheme.error
        }
    }

    ConfirmDialog {
        id: discard
        objectName: "prompt-discard-confirm"
        title: L.t("保存修改", "Save changes")
        message: L.t("您有未保存的修改，是否要保存？", "You have unsaved changes, do you want to save?")
        yesLabel: L.t("不保存", "Discard")
        onAnswered: (yes) => {
            if (yes && root.visible) {
                root.allowClose = true
                root.close()
            }
        }
    }
}
