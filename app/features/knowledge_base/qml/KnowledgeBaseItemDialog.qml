pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.KnowledgeBase

// One knowledge-base entry in a dialog (wide layouts, at most 620 × 680): the two fields, "取消"
// and "保存". A tap outside does not close it; its close control does, also while saving (the
// save's outcome is still told once the dialog has gone).
Item {
    id: root
    objectName: "knowledge-base-item-dialog-page"

    required property KnowledgeBaseEntryEditor editor

    // Read by the router's view: the page beneath stays drawn, and this page comes and goes at once.
    readonly property bool overlaysPage: true

    Component.onCompleted: dialog.open()

    AdaptiveAppDialog {
        id: dialog
        objectName: "knowledge-base-item-dialog"
        title: root.editor.creating ? L.t("添加知识条目", "Add knowledge item") : L.t("知识条目", "Knowledge item")
        icon: "book"
        maxWidth: 620
        maxHeight: 680
        barrierDismissible: false
        closeAllowed: false
        closePolicy: Popup.NoAutoClose
        onCloseRequested: root.editor.close()

        actions: [
            AppButton {
                objectName: "knowledge-base-item-cancel"
                label: L.t("取消", "Cancel")
                variant: AppButton.Variant.Secondary
                compact: true
                hasAction: !root.editor.saving
                onClicked: root.editor.cancel()
            },
            AppButton {
                objectName: "knowledge-base-item-save"
                label: L.t("保存", "Save")
                compact: true
                loading: root.editor.saving
                onClicked: root.editor.save()
            }
        ]

        Column {
            width: parent.width
            spacing: 16
            KnowledgeBaseEntryField {
                id: questionField
                objectName: "knowledge-base-item-question-field"
                width: parent.width
                label: L.t("匹配关键词", "Matching keywords")
                hint: L.t("例如：推荐系统 冷启动 怎么解决", "e.g. recommendation system cold start")
                help: L.t("写项目名、技术栈、经历关键词和追问方向；也可以写完整问题。",
                          "Use project names, tech stacks, experience keywords, and follow-up angles; full questions also work.")
                minLines: 3
                enabled: !root.editor.saving
                text: root.editor.question
                onTextChanged: root.editor.question = questionField.text
            }
            KnowledgeBaseEntryField {
                id: answerField
                objectName: "knowledge-base-item-answer-field"
                width: parent.width
                label: L.t("参考答案", "Reference answer")
                hint: L.t("写高质量参考答案，包含关键事实、思路、案例和可引用细节。",
                          "Include key facts, reasoning, examples, and citeable details.")
                help: L.t("AI 会在匹配后结合当前回答风格使用。",
                          "The AI will use it after a keyword match and apply the current answer style.")
                helpLines: 2
                minLines: 7
                enabled: !root.editor.saving
                text: root.editor.answer
                onTextChanged: root.editor.answer = answerField.text
            }
        }
    }
}
