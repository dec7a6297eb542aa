pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.WrittenTest

// The written-test settings: the mode, the programming language (algorithm mode) or the current
// instruction with its list (general mode), and cropping. Every choice applies at once; the sheet
// follows the view model, so it rebuilds after each change.
Item {
    id: root
    objectName: "written-test-settings"

    required property WrittenTestScreenState screenState
    property real screenHeight: 0
    readonly property WrittenTestCopilotViewModel vm: root.screenState.viewModel
    readonly property bool algorithm: root.vm.mode === 1
    readonly property color generalColor: "#15803D"

    function open() { sheet.open() }
    function close() { sheet.close() }
    function showInstructionList() { instructionList.open() }

    ConstrainedSettingsSheet {
        id: sheet
        objectName: "written-test-settings-sheet"
        title: L.t("设置", "Settings")
        icon: "settings"
        maxPanelWidth: 640
        footerItems: [
            AppButton {
                objectName: "written-test-settings-confirm"
                width: parent ? parent.width : implicitWidth
                label: L.t("完成", "Confirm")
                fullWidth: true
                onClicked: sheet.close()
            }
        ]

        Text {
            width: parent.width
            text: L.t("选择笔试模式", "Select Assessment Mode")
            font: AppTheme.fixedFont(14, 600)
            color: AppTheme.ink
        }
        SwitchOption {
            objectName: "written-test-mode-algorithm"
            width: parent.width
            iconName: "functions"
            label: L.t("算法模式", "Algorithm")
            on: root.algorithm
            onToggled: root.screenState.chooseMode(1)
        }
        SwitchOption {
            objectName: "written-test-mode-general"
            width: parent.width
            iconName: "text_snippet"
            accentColor: root.generalColor
            label: L.t("通用模式", "General")
            on: !root.algorithm
            onToggled: root.screenState.chooseMode(0)
        }

        // Algorithm mode: the language of the answers' code.
        Text {
            visible: root.algorithm
            width: parent.width
            text: L.t("编程语言", "Programming Language")
            font: AppTheme.fixedFont(14, 600)
            color: AppTheme.ink
        }
        Grid {
            objectName: "written-test-languages"
            visible: root.algorithm
            width: parent.width
            columns: 2
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: ["Python", "Java", "C++", "JavaScript", "Golang"]
                delegate: SwitchOption {
                    required property int index
                    required property string modelData
                    objectName: "written-test-language-" + index
                    width: (parent.width - 8) / 2
                    label: modelData
                    on: root.vm.algoProgrammingLang === index
                    onToggled: root.screenState.chooseLanguage(index)
                }
            }
        }

        // General mode: the instruction sent with each question.
        Item {
            visible: !root.algorithm
            width: parent.width
            height: visible ? 32 : 0
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: L.t("题目指令", "Instruction Title")
                font: AppTheme.fixedFont(14, 600)
                color: AppTheme.ink
            }
            AppButton {
                objectName: "written-test-instructions-view"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                label: L.t("查看", "View")
                variant: AppButton.Variant.Secondary
                compact: true
                onClicked: instructionList.open()
            }
        }
        Rectangle {
            objectName: "written-test-current-instruction"
            visible: !root.algorithm
            width: parent.width
            height: visible ? instructionBox.implicitHeight + 24 : 0
            radius: 12
            color: AppTheme.pageBackground
            Row {
                id: instructionBox
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 10
                AppIcon {
                    name: root.vm.hasCurrentInstruction ? "check_circle" : "info"
                    size: 18
                    color: root.vm.hasCurrentInstruction ? root.generalColor : AppTheme.secondaryText
                }
                Column {
                    width: parent.width - 28
                    spacing: 4
                    Text {
                        objectName: "written-test-current-instruction-name"
                        width: parent.width
                        text: root.vm.hasCurrentInstruction
                              ? L.t("当前启用指令: ", "Current instruction: ") + root.vm.currentInstructionName
                              : L.t("未设置指令，请点击\"查看\"按钮添加指令", "No instruction set, please click \"View\" button to add instructions")
                        wrapMode: root.vm.hasCurrentInstruction ? Text.NoWrap : Text.Wrap
                        elide: root.vm.hasCurrentInstruction ? Text.ElideRight : Text.ElideNone
                        font: AppTheme.fixedFont(14, root.vm.hasCurrentInstruction ? 600 : 400)
                        color: AppTheme.ink
                    }
                    Text {
                        objectName: "written-test-current-instruction-description"
                        visible: root.vm.hasCurrentInstruction
                        width: parent.width
                        text: root.vm.currentInstructionDescription
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        font: AppTheme.bodySmall
                        color: AppTheme.secondaryText
                    }
                }
            }
        }

        AppListDivider { width: parent.width }

        SwitchOption {
            objectName: "written-test-cropping"
            width: parent.width
            iconName: on ? "crop" : "crop_free"
            label: on ? L.t("裁剪已开启", "Cropping Enabled") : L.t("裁剪已关闭", "Cropping Disabled")
            on: root.vm.enableImageCropping
            onToggled: root.screenState.toggleCropping()
        }
    }

    WrittenTestInstructionList {
        id: instructionList
        screenState: root.screenState
        screenHeight: root.screenHeight
        onAddRequested: editor.startAdding()
        onEditRequested: index => editor.startEditing(index)
        onDeleteRequested: index => {
            deleteDialog.index = index
            deleteDialog.open()
        }
    }

    WrittenTestInstructionEditor {
        id: editor
        screenState: root.screenState
        onAdded: instructionList.open()
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "written-test-delete-instruction"
        property int index: -1
        title: L.t("删除指令", "Delete Instruction")
        icon: "warning"
        iconColor: AppTheme.error
        message: L.t("确定要删除此指令吗？", "Are you sure you want to delete this instruction?")
        yesLabel: L.t("删除", "Delete")
        yesIsDanger: true
        onAnswered: yes => {
            if (yes)
                root.screenState.removeInstruction(deleteDialog.index)
        }
    }
}
