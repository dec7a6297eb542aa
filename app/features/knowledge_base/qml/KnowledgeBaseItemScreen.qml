pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.KnowledgeBase

// One knowledge-base entry on a page of its own: display mode with a pencil, or edit mode (also
// for a new entry) with "保存". Leaving edit mode with changes asks "保存修改" first; in edit mode
// only the app bar's back control leaves, the system's back is refused.
Rectangle {
    id: root
    objectName: "knowledge-base-item-screen"

    required property KnowledgeBaseEntryEditor editor
    // The knowledge-base pages' inset, from the window's width (the sidebar takes 240 of it).
    readonly property real windowWidth: root.Window.window ? root.Window.window.width : root.width
    readonly property real inset: root.windowWidth < 700 ? 20 : (root.windowWidth - 240 >= 900 ? 56 : 36)

    color: AppTheme.pageBackground

    Shortcut {
        sequences: ["Escape", "Back"]
        enabled: !unsaved.visible
        onActivated: root.editor.systemBack()
    }
    Connections {
        target: root.editor
        function onUnsavedChangesPrompted() { unsaved.open() }
    }

    GlobalAppBar {
        id: bar
        objectName: "knowledge-base-item-bar"
        width: parent.width
        title: root.editor.creating ? L.t("添加知识条目", "Add knowledge item") : L.t("知识条目", "Knowledge item")
        showBack: true
        hasBackAction: true
        showBottomDivider: true
        onBackRequested: root.editor.requestBack()

        Spinner {
            color: AppTheme.secondaryText
            visible: root.editor.saving
            width: 18
            height: 18
        }
        AppButton {
            objectName: "knowledge-base-item-save"
            visible: !root.editor.saving && root.editor.editing
            label: L.t("保存", "Save")
            variant: AppButton.Variant.Text
            compact: true
            onClicked: root.editor.save()
        }
        AppIconButton {
            objectName: "knowledge-base-item-edit"
            visible: !root.editor.saving && !root.editor.editing
            iconName: "edit"
            iconColor: AppTheme.ink
            toolTip: L.t("编辑", "Edit")
            Accessible.name: L.t("编辑", "Edit")
            onClicked: root.editor.edit()
        }
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: body.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body
            x: root.inset
            y: 24
            width: scroller.width - 2 * root.inset
            spacing: 20

            // Display mode.
            Column {
                visible: !root.editor.editing
                width: parent.width
                spacing: 8
                Text {
                    text: L.t("匹配关键词", "Matching keywords")
                    font: AppTheme.fixedFont(14, 600)
                    color: AppTheme.secondaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "knowledge-base-item-question"
                    width: parent.width
                    text: root.editor.shownQuestion
                    wrapMode: Text.Wrap
                    font: AppTheme.bodyLarge
                    color: AppTheme.ink
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Item { width: 1; height: 12 }
                Text {
                    text: L.t("参考答案", "Reference answer")
                    font: AppTheme.fixedFont(14, 600)
                    color: AppTheme.secondaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "knowledge-base-item-answer"
                    width: parent.width
                    text: root.editor.shownAnswer
                    wrapMode: Text.Wrap
                    font: AppTheme.bodyLarge
                    color: AppTheme.ink
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            // Edit mode.
            KnowledgeBaseEntryField {
                id: questionField
                objectName: "knowledge-base-item-question-field"
                visible: root.editor.editing
                width: parent.width
                label: L.t("匹配关键词", "Matching keywords")
                hint: L.t("例如：推荐系统 冷启动 怎么解决", "e.g. recommendation system cold start")
                help: L.t("写项目名、技术栈、经历关键词和追问方向；也可以写完整问题。",
                          "Use project names, tech stacks, experience keywords, and follow-up angles; full questions also work.")
                helpLines: 3
                minLines: 3
                enabled: !root.editor.saving
                text: root.editor.question
                onTextChanged: root.editor.question = questionField.text
            }
            KnowledgeBaseEntryField {
                id: answerField
                objectName: "knowledge-base-item-answer-field"
                visible: root.editor.editing
                width: parent.width
                label: L.t("参考答案", "Reference answer")
                hint: L.t("写高质量参考答案，包含关键事实、思路、案例和可引用细节。",
                          "Include key facts, reasoning, examples, and citeable details.")
                help: L.t("AI 会在匹配后结合当前回答风格使用。",
                          "The AI will use it after a keyword match and apply the current answer style.")
                helpLines: 2
                minLines: 5
                enabled: !root.editor.saving
                text: root.editor.answer
                onTextChanged: root.editor.answer = answerField.text
            }
        }
    }

    KnowledgeBaseUnsavedDialog {
        id: unsaved
        onAnswered: save => root.editor.answerUnsavedChanges(save)
    }
}
