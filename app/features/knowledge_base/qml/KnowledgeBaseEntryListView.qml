pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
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
    // A page that scrolls the list together with what stands above it: the list then takes the
    // height of its rows and watches that scroller for its footer.
    property Flickable scroller: null
    readonly property KnowledgeBaseViewModel viewModel: root.list.viewModel
    readonly property bool loading: root.viewModel.loadCommand.running
    readonly property bool failed: !root.loading && root.viewModel.loadCommand.error

    objectName: "knowledge-base-list"
    implicitHeight: rows.visible ? column.height : 200

    Spinner {
        color: AppTheme.secondaryText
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

    // The rows and, while more pages exist, the footer; the footer asks for the next page once it
    // is scrolled into view.
    Flickable {
        id: rows
        objectName: "knowledge-base-list-rows"
        anchors.fill: parent
        visible: !root.loading && !root.failed && root.viewModel.pairCount > 0
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: column.height
        interactive: root.scroller === null
        onContentYChanged: root.requestIfFooterShown()
        onHeightChanged: root.requestIfFooterShown()
        onContentHeightChanged: root.requestIfFooterShown()

        Column {
            id: column
            width: rows.width
            // The entries: a list to screen readers, which count an entry's place among them.
            Column {
                objectName: "knowledge-base-list-entries"
                width: column.width
                Accessible.role: Accessible.List
                Accessible.name: L.t("全部问答", "All Q&A")
                Repeater {
                    model: root.list.model
                    delegate: KnowledgeBaseEntryRow {
                        width: column.width
                        answerMaxLines: root.answerMaxLines
                        inset: root.horizontalInset
                        onClicked: root.list.openEntry(index)
                        onMenuRequested: (entryId, anchor) => {
                            rowMenu.entryId = entryId
                            rowMenu.popup(anchor, 0, anchor.height)
                        }
                    }
                }
            }
            KnowledgeBaseListFooter {
                id: footer
                visible: root.list.hasMore
                width: column.width
                list: root.list
                onVisibleChanged: root.requestIfFooterShown()
            }
        }
    }

    function requestIfFooterShown() {
        if (!rows.visible || !footer.visible || footer.failed)
            return
        if (root.scroller === null) {
            if (footer.y < rows.contentY + rows.height)
                root.list.requestNextPage()
            return
        }
        const top = footer.mapToItem(root.scroller.contentItem, 0, 0).y
        if (top < root.scroller.contentY + root.scroller.height)
            root.list.requestNextPage()
    }
    Connections {
        target: root.scroller
        enabled: root.scroller !== null
        function onContentYChanged() { root.requestIfFooterShown() }
        function onHeightChanged() { root.requestIfFooterShown() }
    }
    Connections {
        target: root.viewModel
        function onChanged() { root.requestIfFooterShown() }
    }

    // A row's "更多": one item, "删除", which asks before deleting.
    AppMenu {
        id: rowMenu
        objectName: "knowledge-base-item-menu-popup"
        property string entryId
        AppMenuItem {
            objectName: "knowledge-base-item-delete"
            text: L.t("删除", "Delete")
            onTriggered: {
                deleteDialog.entryId = rowMenu.entryId
                deleteDialog.open()
            }
        }
    }

    KnowledgeBaseDeleteDialog {
        id: deleteDialog
        list: root.list
    }
}
