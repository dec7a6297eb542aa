pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.WrittenTest

// Adding or editing one instruction: a name and a description, taken exactly as typed.
AdaptiveAppDialog {
    id: root
    objectName: "written-test-instruction-editor"

    required property WrittenTestScreenState screenState
    // -1 while adding; the row being edited otherwise.
    property int editIndex: -1
    property bool saving: false

    // An instruction was added (the list opens again).
    signal added()

    function startAdding() {
        root.editIndex = -1
        nameField.text = ""
        descriptionField.text = ""
        root.open()
    }
    function startEditing(index: int) {
        const entry = root.screenState.viewModel.instructions[index]
        if (!entry)
            return
        root.editIndex = index
        nameField.text = entry.name
        descriptionField.text = entry.description
        root.open()
    }

    title: root.editIndex < 0 ? L.t("添加指令", "Add Instruction") : L.t("编辑指令", "Edit Instruction")
    icon: "document"
    maxWidth: 560
    onClosed: {
        // The texts do not outlive the dialog.
        nameField.text = ""
        descriptionField.text = ""
    }

    Connections {
        target: root.screenState
        enabled: root.saving
        function onInstructionSaved() {
            root.saving = false
            const adding = root.editIndex < 0
            if (root.opened)
                root.close()
            if (adding)
                root.added()
        }
    }

    actions: [
        AppButton {
            objectName: "written-test-instruction-cancel"
            label: L.t("取消", "Cancel")
            variant: AppButton.Variant.Secondary
            compact: true
            onClicked: root.close()
        },
        AppButton {
            objectName: "written-test-instruction-save"
            label: root.editIndex < 0 ? L.t("添加", "Add") : L.t("保存", "Save")
            compact: true
            loading: root.saving
            onClicked: {
                root.saving = true
                if (root.editIndex < 0)
                    root.screenState.addInstruction(nameField.text, descriptionField.text)
                else
                    root.screenState.updateInstruction(root.editIndex, nameField.text, descriptionField.text)
            }
        }
    ]

    Column {
        width: parent.width
        spacing: 8
        Text { text: L.t("名称", "Name"); font: AppTheme.fixedFont(14, 600); color: AppTheme.ink }
        PromptTextField {
            id: nameField
            objectName: "written-test-instruction-name"
            width: parent.width
            accessibleName: L.t("名称", "Name")
        }
        Text { text: L.t("描述", "Description"); font: AppTheme.fixedFont(14, 600); color: AppTheme.ink }
        PromptTextField {
            id: descriptionField
            objectName: "written-test-instruction-description"
            width: parent.width
            minLines: 3
            lines: 6
            accessibleName: L.t("描述", "Description")
        }
    }
}
