pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.KnowledgeBase

// The review's content, shared by its dialog and its page: the source and its quality, the hint,
// the selection against the remaining capacity with toggle-all, the capacity notice with
// "购买", the candidates, and "取消" / "保存选中条目 (S)".
Item {
    id: root

    required property KnowledgeImportReview review
    property real inset: 0

    objectName: "knowledge-import-review"

    Connections {
        target: root.review
        function onFocusRequested(row: int, field: int) {
            list.positionViewAtIndex(row, ListView.Contain)
            const item = list.itemAtIndex(row)
            if (item)
                item.focusEditor(field)
        }
        function onDiscardConfirmationRequested() { discard.open() }
    }

    Column {
        id: top
        x: root.inset
        width: parent.width - 2 * root.inset
        spacing: 10

        Row {
            width: parent.width
            spacing: 8
            AppIcon { id: pdfIcon; name: "document"; size: 18; color: AppTheme.secondaryText; anchors.verticalCenter: parent.verticalCenter }
            Text {
                objectName: "knowledge-import-review-source"
                width: Math.min(implicitWidth, parent.width - pdfIcon.width - extracted.width - 16)
                anchors.verticalCenter: parent.verticalCenter
                text: root.review.sourceName !== "" ? root.review.sourceName : L.t("来源文件", "Source file")
                elide: Text.ElideRight
                font: AppTheme.fixedFont(14, 600)
                color: AppTheme.ink
            }
            AppBadge {
                id: extracted
                objectName: "knowledge-import-review-extracted"
                anchors.verticalCenter: parent.verticalCenter
                label: L.t("已提取 " + root.review.extractedCount + " 条候选", root.review.extractedCount + " candidates extracted")
            }
        }
        Flow {
            width: parent.width
            spacing: 8
            AppBadge {
                objectName: "knowledge-import-review-quality"
                label: L.t("文档质量", "Document quality") + " · " + (root.review.qualityClear ? L.t("清晰", "Clear") : L.t("建议重点核对", "Review carefully"))
                tone: root.review.qualityClear ? AppBadge.Tone.Success : AppBadge.Tone.Warning
            }
            AppBadge {
                visible: root.review.warningCount > 0
                objectName: "knowledge-import-review-warnings"
                label: L.t("提取提示", "Extraction notes") + " · " + root.review.warningCount
                tone: AppBadge.Tone.Warning
            }
        }
        Text {
            visible: root.review.warningCount > 0
            width: parent.width
            text: root.review.warningLine
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            font: AppTheme.fixedFont(12)
            color: "#A0470A"
        }
        Text {
            width: parent.width
            text: L.t("确认匹配关键词和参考答案，再保存到知识库。", "Confirm matching keywords and reference answers before saving them.")
            wrapMode: Text.Wrap
            font: AppTheme.fixedFont(13)
            color: AppTheme.secondaryText
        }
        Item {
            width: parent.width
            height: Math.max(selected.implicitHeight, toggle.implicitHeight)
            AppBadge {
                id: selected
                objectName: "knowledge-import-review-selected"
                anchors.verticalCenter: parent.verticalCenter
                label: L.t("已选择", "Selected") + " " + root.review.selectedCount + " / " + root.review.remaining
                tone: root.review.overCapacity ? AppBadge.Tone.Warning : AppBadge.Tone.Neutral
            }
            TextLink {
                id: toggle
                objectName: "knowledge-import-review-toggle"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                active: !root.review.saving && root.review.selectionLimit > 0
                text: {
                    switch (root.review.toggleAll) {
                    case KnowledgeImportReview.ClearSelection: return L.t("清除选择", "Clear selection")
                    case KnowledgeImportReview.SelectAll: return L.t("全选", "Select all")
                    default: return L.t("按剩余容量选择（最多 " + root.review.selectionLimit + " 项）",
                                        "Select up to capacity (" + root.review.selectionLimit + ")")
                    }
                }
                onClicked: root.review.toggleAll()
            }
        }
        Rectangle {
            objectName: "knowledge-import-review-capacity"
            visible: root.review.overCapacity || root.review.remaining === 0
            width: parent.width
            height: Math.max(noticeText.implicitHeight, buy.implicitHeight) + 16
            radius: 8
            color: "#FEF1D6"
            AppIcon { id: infoIcon; x: 12; name: "info"; size: 16; color: "#A0470A"; anchors.verticalCenter: parent.verticalCenter }
            Text {
                id: noticeText
                anchors.left: infoIcon.right
                anchors.leftMargin: 8
                anchors.right: buy.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: L.t("剩余容量不足，请减少选择或先扩容", "Not enough remaining capacity. Select fewer items or expand capacity.")
                wrapMode: Text.Wrap
                font: AppTheme.fixedFont(13)
                color: "#A0470A"
            }
            TextLink {
                id: buy
                objectName: "knowledge-import-review-purchase"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: L.t("购买", "Purchase")
                active: !root.review.saving
                onClicked: root.review.purchase()
            }
        }
    }

    ListView {
        id: list
        objectName: "knowledge-import-review-rows"
        anchors.top: top.bottom
        anchors.topMargin: 12
        anchors.bottom: bar.top
        anchors.bottomMargin: 12
        x: root.inset
        width: parent.width - 2 * root.inset
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.review.drafts
        visible: list.count > 0
        delegate: Column {
            id: rowBox
            required property int index
            required property string question
            required property string answer
            required property string evidence
            required property bool selected
            required property string title
            width: list.width
            function focusEditor(field: int) { candidate.focusEditor(field) }
            Rectangle { visible: rowBox.index > 0; width: parent.width; height: 1; color: AppTheme.border }
            KnowledgeImportCandidateRow {
                id: candidate
                width: parent.width
                review: root.review
                index: rowBox.index
                question: rowBox.question
                answer: rowBox.answer
                evidence: rowBox.evidence
                selected: rowBox.selected
                title: rowBox.title
            }
        }
    }
    Text {
        objectName: "knowledge-import-review-empty"
        visible: list.count === 0
        anchors.centerIn: list
        text: L.t("没有可保存的候选知识", "No knowledge candidates to save")
        font: AppTheme.bodyMedium
        color: AppTheme.secondaryText
    }

    Row {
        id: bar
        anchors.bottom: parent.bottom
        x: root.inset
        width: parent.width - 2 * root.inset
        spacing: 12
        AppButton {
            objectName: "knowledge-import-review-cancel"
            width: (parent.width - 12) / 3
            label: L.t("取消", "Cancel")
            variant: AppButton.Variant.Secondary
            hasAction: !root.review.saving
            onClicked: root.review.requestClose()
        }
        AppButton {
            objectName: "knowledge-import-review-save"
            width: (parent.width - 12) * 2 / 3
            label: root.review.saving ? L.t("正在保存", "Saving")
                                      : L.t("保存选中条目", "Save selected items") + " (" + root.review.selectedCount + ")"
            iconLoading: root.review.saving
            hasAction: root.review.canSave
            onClicked: root.review.save()
        }
    }

    KnowledgeImportDiscardDialog {
        id: discard
        onAnswered: (discardChanges) => root.review.answerDiscard(discardChanges)
    }
}
