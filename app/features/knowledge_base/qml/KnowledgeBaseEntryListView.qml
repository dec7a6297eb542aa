pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.KnowledgeBase

// The paged entry list: a spinner while the view model's load runs, "加载失败" with "重试" after it
// failed, "还没有知识条目" without entries, else one row per entry and, while more pages exist, the
// footer that asks for the next one.
Item {
    id: root

    required property KnowledgeBaseEntryList list
    property int answerMaxLines: 2
    property real horizontalInset: 20
    readonly property KnowledgeBaseViewModel viewModel: root.list.viewModel
    readonly property bool loading: root.viewModel.loadCommand.running
    readonly property bool failed: !root.loading && root.viewModel.loadCommand.error

    property Component footerComponent: KnowledgeBaseListFooter {
        width: ListView.view ? ListView.view.width : 0
        list: root.list
    }

    objectName: "knowledge-base-list"

    Spinner {
        visible: root.loading
        anchors.centerIn: parent
        width: 24
        height: 24
    }
    ErrorIndicator {
        objectName: "knowledge-base-list-error"
        visible: root.failed
        anchors.centerIn: parent
        message: L.t("加载失败", "Failed to load")
        buttonLabel: L.t("重试", "Retry")
        onPressed: root.list.retryLoad()
    }
    Text {
        objectName: "knowledge-base-list-empty"
        visible: !root.loading && !root.failed && root.viewModel.pairCount === 0
        anchors.centerIn: parent
        text: L.t("还没有知识条目", "No knowledge items yet")
        font: AppTheme.bodyMedium
        color: AppTheme.secondaryText
    }

    ListView {
        id: rows
        objectName: "knowledge-base-list-rows"
        anchors.fill: parent
        visible: !root.loading && !root.failed && root.viewModel.pairCount > 0
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.list.model
        footer: root.list.hasMore ? root.footerComponent : null
        delegate: KnowledgeBaseEntryRow {
            width: rows.width
            answerMaxLines: root.answerMaxLines
            inset: root.horizontalInset
            onClicked: root.list.openEntry(index)
            onDeleteRequested: id => {
                deleteDialog.entryId = id
                deleteDialog.open()
            }
        }
    }

    KnowledgeBaseDeleteDialog {
        id: deleteDialog
        list: root.list
    }
}
