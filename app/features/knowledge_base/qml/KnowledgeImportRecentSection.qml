pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.KnowledgeBase

// The recent imports: at most three batches with their state. It takes no space without rows, a
// refresh or an error; "加载失败" with "重试" follows the view model's last error. While shown it
// keeps the view model's batch poll running.
Column {
    id: root

    required property KnowledgeImportViewModel viewModel
    property real inset: 0

    signal openBatch(var batchId)
    signal importRequested()

    objectName: "knowledge-import-recent"
    visible: rows.count > 0 || root.viewModel.isLoadingBatches || root.viewModel.errorMessage !== ""
    spacing: 8

    KnowledgeImportRecentModel {
        id: recent
        viewModel: root.viewModel
        localeName: L.localeName
    }

    Row {
        x: root.inset
        spacing: 8
        Text {
            text: L.t("最近导入", "Recent imports")
            font: AppTheme.fixedFont(15, 700)
            color: AppTheme.ink
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Spinner {
            objectName: "knowledge-import-recent-loading"
            visible: root.viewModel.isLoadingBatches
            anchors.verticalCenter: parent.verticalCenter
            size: 14
            color: AppTheme.secondaryText
        }
    }
    Row {
        objectName: "knowledge-import-recent-error"
        visible: root.viewModel.errorMessage !== ""
        x: root.inset
        spacing: 8
        AppIcon { name: "cloud_off"; size: 16; color: AppTheme.secondaryText; anchors.verticalCenter: parent.verticalCenter }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: L.t("加载失败", "Failed to load")
            font: AppTheme.fixedFont(13)
            color: AppTheme.secondaryText
        }
        TextLink {
            objectName: "knowledge-import-recent-retry"
            anchors.verticalCenter: parent.verticalCenter
            text: L.t("重试", "Retry")
            active: !root.viewModel.isLoadingBatches
            onClicked: root.viewModel.reloadBatches()
        }
    }
    Column {
        width: root.width
        Repeater {
            id: rows
            model: recent
            delegate: Column {
                id: entry
                required property int index
                required property var batchId
                required property string title
                required property int status
                required property string timeText
                required property var extractedCount
                required property bool hasError
                width: root.width
                Rectangle {
                    visible: entry.index > 0
                    x: root.inset
                    width: parent.width - 2 * root.inset
                    height: 1
                    color: AppTheme.border
                }
                KnowledgeImportBatchRow {
                    width: parent.width
                    inset: root.inset
                    index: entry.index
                    batchId: entry.batchId
                    title: entry.title
                    status: entry.status
                    timeText: entry.timeText
                    extractedCount: entry.extractedCount
                    hasError: entry.hasError
                    canImport: root.viewModel.uploadStage === KnowledgeImportViewModel.Idle
                    onOpenBatch: (batchId) => root.openBatch(batchId)
                    onImportAgain: root.importRequested()
                }
            }
        }
    }
}
