pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot

// The settings of a running interview: answer model, knowledge base, automatic jump, the answer
// prompt (list, add, edit, delete, select) and the translation display. Every change goes to the
// view model at once, which stores it and tells a running session where the service accepts it.
//
// The live screen: `InSessionSettingsSheet { viewModel: vm }` then open(); `closed` when it is gone.
// Failed saves and deletes come out as `errorToast(text)`, which the screen hands to the
// notification manager; a failed selection is the sheet's own snack bar.
Item {
    id: root
    objectName: "in-session-settings"

    property CopilotViewModel viewModel
    readonly property bool opened: sheet.opened

    signal closed()
    signal errorToast(string text)

    function open() { sheet.open() }
    function close() { sheet.close() }
    // The answer-prompt list over the sheet ("查看").
    function showPromptList() { promptList.open() }

    CopilotSettingsBridge {
        id: bridge
        viewModel: root.viewModel
        onPromptDone: (operation, ok, failure) => {
            if (operation === "select") {
                if (!ok)
                    snack.show(L.t("提示词选择失败，请重试", "Failed to select the prompt. Try again."), false)
                else
                    promptList.close()
            } else if (operation === "remove" && !ok) {
                root.errorToast(L.t("提示词删除失败，请重试", "Failed to delete the prompt. Try again."))
            }
        }
    }

    ConstrainedSettingsSheet {
        id: sheet
        onClosed: root.closed()
        objectName: "in-session-settings-sheet"
        title: L.t("设置", "Settings")
        icon: "settings"
        maxPanelWidth: 640

        footerItems: [
            AppButton {
                objectName: "in-session-confirm"
                width: parent ? parent.width : implicitWidth
                label: L.t("完成", "Confirm")
                fullWidth: true
                onClicked: sheet.close()
            }
        ]

        // 1. The answer model.
        ChoiceRow {
            id: tierRow
            objectName: "in-session-tier"
            width: parent.width
            leadingIcon: "speed"
            title: bridge.tierLoaded ? bridge.currentTier.label : L.t("回答模型加载中", "Loading answer models")
            subtitle: bridge.tierLoaded ? bridge.currentTier.description : ""
            subtitleLines: 1
            onChosen: tierPicker.open()
            background: Rectangle { radius: 12; color: AppTheme.white; border.width: 1; border.color: AppTheme.border }
            Rectangle {
                objectName: "in-session-tier-pill"
                visible: bridge.tierLoaded && bridge.currentTier.shortLabel !== ""
                width: shortLabel.implicitWidth + 16
                height: 22
                radius: 11
                color: AppTheme.pageBackground
                Text {
                    id: shortLabel
                    anchors.centerIn: parent
                    text: bridge.tierLoaded ? bridge.currentTier.shortLabel : ""
                    font: AppTheme.fixedFont(12, 600)
                    color: AppTheme.ink
                }
            }
        }

        // 2. The knowledge base.
        SwitchOption {
            objectName: "in-session-knowledge-base"
            width: parent.width
            accentColor: "#15803D"
            iconName: on ? "psychology_filled" : "psychology"
            on: root.viewModel ? root.viewModel.knowledgeBaseEnabled : false
            label: on ? L.t("知识库已启用", "KB Enabled") : L.t("知识库未启用", "KB Disabled")
            accessibleName: L.t("知识库", "Knowledge base")
            onToggled: root.viewModel.knowledgeBaseEnabled = !on
        }

        // 3. Automatic jump to new questions.
        SwitchOption {
            objectName: "in-session-auto-jump"
            width: parent.width
            iconName: on ? "arrow_circle_right_filled" : "arrow_circle_right"
            on: root.viewModel ? root.viewModel.autoJumpToNewQuestion : false
            label: on ? L.t("自动跳转到新问题", "Auto jump to new question") : L.t("不自动跳转到新问题", "Do not auto jump to new question")
            accessibleName: L.t("自动跳转到新问题", "Auto jump to new question")
            onToggled: root.viewModel.autoJumpToNewQuestion = !on
        }

        // 4–5. The answer prompt.
        Item {
            width: parent.width
            height: 32
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: L.t("回答提示词", "Answer prompt")
                font: AppTheme.fixedFont(14, 600)
                color: AppTheme.ink
            }
            AppButton {
                objectName: "in-session-prompts-view"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                label: L.t("查看", "View")
                variant: AppButton.Variant.Secondary
                compact: true
                onClicked: root.showPromptList()
            }
        }
        Rectangle {
            objectName: "in-session-current-prompt"
            width: parent.width
            height: promptBox.implicitHeight + 24
            radius: 12
            color: AppTheme.pageBackground
            Row {
                id: promptBox
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 8
                AppIcon {
                    objectName: "in-session-current-prompt-icon"
                    name: bridge.currentPrompt.name !== undefined ? "check_circle" : "info"
                    size: 18
                    color: bridge.currentPrompt.name !== undefined ? AppTheme.accent : AppTheme.secondaryText
                }
                Column {
                    width: parent.width - 26
                    spacing: 4
                    Text {
                        objectName: "in-session-current-prompt-name"
                        width: parent.width
                        text: bridge.currentPrompt.name !== undefined
                              ? L.t("当前启用指令: ", "Current instruction: ") + bridge.currentPrompt.name
                              : L.t("默认回答方式", "Default answer style")
                        elide: Text.ElideRight
                        font: AppTheme.fixedFont(14, 600)
                        color: AppTheme.ink
                    }
                    Text {
                        objectName: "in-session-current-prompt-description"
                        visible: bridge.currentPrompt.description !== undefined
                        width: parent.width
                        text: bridge.currentPrompt.description ?? ""
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        font: AppTheme.fixedFont(13)
                        color: AppTheme.secondaryText
                    }
                }
            }
        }

        // 6–7. How translations are shown (not stored).
        Text {
            text: L.t("翻译显示模式", "Translation display mode")
            font: AppTheme.fixedFont(14, 600)
            color: AppTheme.ink
        }
        Repeater {
            // ShowTranslation: 0 both, 1 original only, 2 translation only.
            model: [{ mode: 1, zh: "仅原文", en: "Original only" },
                    { mode: 2, zh: "仅翻译", en: "Translation only" },
                    { mode: 0, zh: "原文和翻译", en: "Both" }]
            delegate: SwitchOption {
                id: modeOption
                required property var modelData
                objectName: "in-session-translation-" + modeOption.modelData.mode
                width: sheet.availableWidth - 40
                label: L.t(modeOption.modelData.zh, modeOption.modelData.en)
                on: root.viewModel ? root.viewModel.showTranslation === modeOption.modelData.mode : false
                onToggled: root.viewModel.showTranslation = modeOption.modelData.mode
            }
        }
    }

    ModelTierPicker {
        id: tierPicker
        viewModel: root.viewModel
        listCeiling: 360
    }

    AdaptiveAppDialog {
        id: promptList
        objectName: "in-session-prompt-list"
        title: L.t("回答提示词", "Answer prompts")
        icon: "list"
        maxWidth: 640
        maxHeight: 760
        scrollable: false
        readonly property real windowHeight: parent ? parent.height : 0

        actions: [
            AppButton {
                objectName: "prompt-list-new"
                label: L.t("新建提示词", "New prompt")
                icon.name: "add"
                compact: true
                onClicked: root.openEditor("", "", "")
            },
            AppButton {
                objectName: "prompt-list-close"
                label: L.t("关闭", "Close")
                variant: AppButton.Variant.Secondary
                compact: true
                onClicked: promptList.close()
            }
        ]

        Item {
            objectName: "in-session-prompt-list-box"
            width: parent.width
            height: Math.max(220, Math.min(420, promptList.windowHeight - 260))

            Column {
                objectName: "prompt-list-empty"
                visible: bridge.prompts.length === 0
                anchors.centerIn: parent
                spacing: 8
                AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "info"; size: 40; color: AppTheme.mutedText }
                Text {
                    text: L.t("还没有自定义回答提示词", "No custom answer prompts yet")
                    font: AppTheme.bodyMedium
                    color: AppTheme.secondaryText
                }
            }
            ListView {
                id: prompts
                anchors.fill: parent
                clip: true
                model: bridge.prompts
                delegate: Column {
                    id: promptRow
                    required property var modelData
                    required property int index
                    width: prompts.width
                    PromptListRow {
                        objectName: "prompt-row-" + promptRow.index
                        width: parent.width
                        name: promptRow.modelData.name
                        description: promptRow.modelData.description
                        current: promptRow.modelData.currentByName
                        onChosen: bridge.selectPrompt(promptRow.modelData.id)
                        onEditRequested: root.openEditor(promptRow.modelData.id, promptRow.modelData.name, promptRow.modelData.description)
                        onDeleteRequested: {
                            deleteConfirm.promptId = promptRow.modelData.id
                            deleteConfirm.open()
                        }
                    }
                    Rectangle { visible: promptRow.index < prompts.count - 1; width: parent.width; height: 1; color: AppTheme.border }
                }
            }
        }
    }

    function openEditor(id: string, name: string, description: string) {
        editor.editedId = id
        editor.editedName = name
        editor.editedDescription = description
        editor.open()
    }

    AnswerPromptEditDialog {
        id: editor
        viewModel: root.viewModel
        limits: false
        onFailed: (message) => root.errorToast(message)
    }

    ConfirmDialog {
        id: deleteConfirm
        objectName: "prompt-delete-confirm"
        property string promptId
        title: L.t("删除指令", "Delete Instruction")
        icon: "warning"
        iconColor: AppTheme.error
        maxWidth: 460
        message: L.t("确定要删除这个指令吗？此操作无法撤销。", "Are you sure you want to delete this instruction?")
        yesLabel: L.t("删除", "Delete")
        yesIsDanger: true
        onAnswered: (yes) => { if (yes) bridge.removePrompt(deleteConfirm.promptId) }
    }

    SnackMessage { id: snack; objectName: "in-session-snack" }
}
