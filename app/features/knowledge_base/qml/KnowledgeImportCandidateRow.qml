pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.KnowledgeBase

// One candidate of the review: tinted while selected; its header holds the check box, the title
// (the trimmed question, or "问题 N"), the hint that it may be edited, and the open/close chevron.
// Open, it shows the two editors (side by side from 680 wide) and the source evidence.
Rectangle {
    id: root

    required property int index
    required property string question
    required property string answer
    required property string evidence
    required property bool selected
    required property string title
    required property KnowledgeImportReview review
    readonly property bool open: root.review.expandedIndex === root.index
    readonly property bool rowEnabled: !root.review.saving
    readonly property bool wide: root.width >= 680

    function focusEditor(field: int) {
        if (field === KnowledgeImportReview.QuestionField)
            questionEditor.area.forceActiveFocus()
        else
            answerEditor.area.forceActiveFocus()
    }

    objectName: "knowledge-import-candidate-" + root.index
    implicitHeight: header.height + (root.open ? editors.implicitHeight + 16 : 0)
    color: root.selected ? "#FBF6F1" : "transparent"
    clip: true

    Behavior on implicitHeight { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

    T.ItemDelegate {
        id: header
        objectName: "knowledge-import-candidate-header"
        width: parent.width
        height: Math.max(56, headerColumn.implicitHeight + 20)
        enabled: root.rowEnabled
        padding: 0
        Accessible.name: headerTitle.text
        Accessible.description: L.t("可在保存前修改提取结果", "You can edit extracted results before saving")
        onClicked: root.review.toggleExpanded(root.index)
        background: FocusRing { control: header; shown: header.visualFocus }
        contentItem: Item {
            AppCheckBox {
                id: box
                objectName: "knowledge-import-candidate-check"
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                checked: root.selected
                enabled: root.rowEnabled
                text: L.t("选择", "Select") + " " + headerTitle.text
                onToggled: (checked) => root.review.setSelected(root.index, checked)
            }
            Column {
                id: headerColumn
                anchors.left: box.right
                anchors.leftMargin: 12
                anchors.right: chevron.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    id: headerTitle
                    objectName: "knowledge-import-candidate-title"
                    width: parent.width
                    text: root.title !== "" ? root.title : L.t("问题 ", "Question ") + (root.index + 1)
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    font: AppTheme.fixedFont(14, 600)
                    color: AppTheme.ink
                }
                Text {
                    width: parent.width
                    text: L.t("可在保存前修改提取结果", "You can edit extracted results before saving")
                    elide: Text.ElideRight
                    font: AppTheme.fixedFont(12)
                    color: AppTheme.mutedText
                }
            }
            AppIcon {
                id: chevron
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                name: "expand_more"
                size: 20
                color: AppTheme.secondaryText
                rotation: root.open ? 180 : 0
                Behavior on rotation { NumberAnimation { duration: 200 } }
            }
        }
    }

    Column {
        id: editors
        visible: root.open || root.implicitHeight > header.height
        anchors.top: header.bottom
        x: 16
        width: parent.width - 32
        spacing: 12

        Grid {
            width: parent.width
            columns: root.wide ? 2 : 1
            columnSpacing: 12
            rowSpacing: 12
            KnowledgeImportEditor {
                id: questionEditor
                objectName: "knowledge-import-question"
                width: root.wide ? (parent.width - 12) / 3 : parent.width
                label: L.t("匹配关键词", "Matching keywords")
                minLines: 2
                maxLength: 200
                enabled: root.rowEnabled
                text: root.question
                onEdited: (text) => root.review.setQuestion(root.index, text)
            }
            KnowledgeImportEditor {
                id: answerEditor
                objectName: "knowledge-import-answer"
                width: root.wide ? (parent.width - 12) * 2 / 3 : parent.width
                label: L.t("参考答案", "Reference answer")
                minLines: 5
                maxLength: 1000
                enabled: root.rowEnabled
                text: root.answer
                onEdited: (text) => root.review.setAnswer(root.index, text)
            }
        }
        Column {
            visible: root.evidence.trim() !== ""
            width: parent.width
            spacing: 4
            Text { text: L.t("来源依据", "Source evidence"); font: AppTheme.fixedFont(12, 600); color: AppTheme.secondaryText }
            Text {
                width: parent.width
                text: root.evidence
                wrapMode: Text.Wrap
                font: AppTheme.fixedFont(12)
                color: AppTheme.secondaryText
            }
        }
    }
}
