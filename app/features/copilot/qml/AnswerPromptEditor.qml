pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot

// Home's answer-prompt editor: the list (a dialog on wide windows, a page otherwise) to pick the
// current prompt or the default style; "新建提示词", edit and delete close the list, open their
// dialog, and bring the list back when it is done.
//
// Home: `AnswerPromptEditor { viewModel: vm }` then open(); `closed` when the list is gone for good.
Item {
    id: root
    objectName: "answer-prompt-editor"

    property CopilotViewModel viewModel
    readonly property bool listShown: dialog.visible || page.visible
    // Set while a step of the editor (edit or delete) has the list closed on purpose.
    property bool stepping: false

    signal closed()

    function open() {
        const overlay = dialog.parent
        if (AppLayout.usesExpandedContent(overlay ? overlay.width : 0))
            dialog.open()
        else
            page.open()
    }
    function closeList() {
        dialog.close()
        page.close()
    }
    function listClosed() {
        if (!root.stepping && !root.listShown)
            root.closed()
    }
    function step(action) {
        root.stepping = true
        root.closeList()
        action()
    }
    function stepDone() {
        root.stepping = false
        root.open()
    }
    function openEditor(id: string, name: string, description: string) {
        root.step(() => {
            editor.editedId = id
            editor.editedName = name
            editor.editedDescription = description
            editor.open()
        })
    }
    function confirmDelete(id: string) {
        root.step(() => {
            deleteConfirm.promptId = id
            deleteConfirm.open()
        })
    }

    CopilotSettingsBridge {
        id: bridge
        viewModel: root.viewModel
        onPromptDone: (operation, ok, failure) => {
            if (operation === "select") {
                if (ok)
                    root.closeList()
                else
                    snack.show(L.t("提示词选择失败，请重试", "Failed to select the prompt. Try again."), false)
            } else if (operation === "remove") {
                if (!ok)
                    snack.show(L.t("提示词删除失败，请重试", "Failed to delete the prompt. Try again."), false)
                root.stepDone()
            }
        }
    }

    AdaptiveAppDialog {
        id: dialog
        objectName: "prompt-list-dialog"
        title: L.t("回答提示词", "Answer prompts")
        icon: "list"
        maxWidth: 640
        maxHeight: 760
        scrollable: false
        readonly property real windowHeight: parent ? parent.height : 0
        // The list as it was when the dialog opened; the page follows the view model instead.
        property var shownPrompts: []
        property bool shownDefaultCurrent: true
        onAboutToShow: {
            dialog.shownPrompts = bridge.prompts
            dialog.shownDefaultCurrent = bridge.currentPrompt.id === undefined
        }
        onClosed: root.listClosed()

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
                onClicked: dialog.close()
            }
        ]

        AnswerPromptList {
            objectName: "prompt-list"
            width: parent.width
            height: Math.max(220, Math.min(460, dialog.windowHeight - 260))
            promptRows: dialog.shownPrompts
            defaultCurrent: dialog.shownDefaultCurrent
            onSelectRequested: (id) => bridge.selectPrompt(id)
            onEditRequested: (id, name, description) => root.openEditor(id, name, description)
            onDeleteRequested: (id) => root.confirmDelete(id)
        }
    }

    CopilotPage {
        id: page
        objectName: "prompt-list-page"
        title: L.t("回答提示词", "Answer prompts")
        onBackRequested: page.close()
        onClosed: root.listClosed()
        barActions: [
            AppIconButton {
                objectName: "prompt-page-new"
                iconName: "add"
                iconColor: AppTheme.ink
                toolTip: L.t("新建提示词", "New prompt")
                onClicked: root.openEditor("", "", "")
            }
        ]

        AnswerPromptList {
            objectName: "prompt-list"
            anchors.fill: parent
            anchors.margins: 12
            promptRows: bridge.prompts
            defaultCurrent: bridge.currentPrompt.id === undefined
            cardMenus: true
            onSelectRequested: (id) => bridge.selectPrompt(id)
            onEditRequested: (id, name, description) => root.openEditor(id, name, description)
            onDeleteRequested: (id) => root.confirmDelete(id)
        }
    }

    AnswerPromptEditDialog {
        id: editor
        viewModel: root.viewModel
        limits: true
        onClosed: root.stepDone()
    }

    ConfirmDialog {
        id: deleteConfirm
        objectName: "prompt-delete-confirm"
        property string promptId
        title: L.t("删除指令", "Delete Instruction")
        icon: "warning"
        iconColor: AppTheme.error
        maxWidth: 480
        message: L.t("确定要删除这个指令吗？此操作无法撤销。", "Are you sure you want to delete this instruction?")
        yesLabel: L.t("删除", "Delete")
        yesIsDanger: true
        onAnswered: (yes) => {
            if (yes)
                bridge.removePrompt(deleteConfirm.promptId)
            else
                root.stepDone()
        }
        onDismissed: root.stepDone()
    }

    SnackMessage { id: snack; objectName: "prompt-snack" }
}
