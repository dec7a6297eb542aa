pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.KnowledgeBase

// The knowledge base `/knowledge-base`: the header with the usage, the capacity notice and the two
// ways to add entries, the recent imports, and every entry, scrolled together (pull down to
// refresh). Wide (from 700): the back link "资料" and the title; compact: an app bar "知识库". Its
// texts are Chinese in both languages, except the import button's label and the refresh toast.
Rectangle {
    id: root
    objectName: "knowledge-base-screen"

    required property KnowledgeBaseMainScreenState screenState
    readonly property KnowledgeBaseViewModel viewModel: root.screenState.viewModel
    readonly property KnowledgeImportViewModel importViewModel: root.screenState.importViewModel
    readonly property real windowWidth: root.Window.window ? root.Window.window.width : root.width
    readonly property bool wide: AppLayout.usesSidebarShell(root.windowWidth)
    readonly property real inset: root.windowWidth < 700 ? 20 : (root.windowWidth - 240 >= 900 ? 56 : 36)
    readonly property bool warns: root.viewModel.capacityState === KnowledgeBaseViewModel.NearLimit
                                  || root.viewModel.capacityState === KnowledgeBaseViewModel.Full
    readonly property bool canAdd: root.viewModel.capacityState === KnowledgeBaseViewModel.Available
                                   || root.viewModel.capacityState === KnowledgeBaseViewModel.NearLimit
    readonly property int stage: root.importViewModel.uploadStage
    readonly property string subtitle: "面试时 AI 先查这里，按你自己的经历和说法回答"
    readonly property string importLine: "导入 PDF 或 Markdown，自动整理成问答，你看过再存"

    color: AppTheme.pageBackground

    Shortcut {
        sequences: ["Back"]
        onActivated: root.screenState.back()
    }

    component ImportButton: AppButton {
        objectName: "knowledge-base-primary-import"
        label: L.t(root.importViewModel.actionLabelZh, root.importViewModel.actionLabelEn)
        icon.name: root.stage === KnowledgeImportViewModel.Idle ? "upload_file"
                 : (root.stage === KnowledgeImportViewModel.Submitting ? "hourglass" : "close")
        hasAction: root.stage !== KnowledgeImportViewModel.Submitting
        onClicked: root.screenState.importAction()
    }
    component ManualAddButton: AppButton {
        objectName: "knowledge-base-manual-add"
        label: "手动添加"
        icon.name: "add"
        variant: AppButton.Variant.Secondary
        hasAction: root.canAdd
        onClicked: root.screenState.addNewQaPair()
    }
    // The usage bar once the capacity is known; before, "正在读取容量" (or "容量读取失败" with "重试")
    // with "扩容" still offered.
    component UsageBlock: Item {
        id: usage
        implicitHeight: root.viewModel.hasCapacitySnapshot ? bar.implicitHeight : pending.implicitHeight
        KnowledgeBaseUsageBar {
            id: bar
            visible: root.viewModel.hasCapacitySnapshot
            width: parent.width
            used: root.viewModel.total
            limit: root.viewModel.limit
            warn: root.warns
            expandable: true
            keyPrefix: "knowledge-base"
            fontSize: 13
            onExpand: root.screenState.openPurchase()
        }
        Item {
            id: pending
            visible: !root.viewModel.hasCapacitySnapshot
            width: parent.width
            implicitHeight: Math.max(pendingRow.implicitHeight, pendingExpand.implicitHeight)
            readonly property bool failed: !root.viewModel.loadCommand.running && root.viewModel.loadCommand.error
            Row {
                id: pendingRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Spinner { visible: !pending.failed; size: 14; color: AppTheme.secondaryText; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    objectName: "knowledge-base-capacity-status"
                    anchors.verticalCenter: parent.verticalCenter
                    text: pending.failed ? "容量读取失败" : "正在读取容量"
                    font: AppTheme.fixedFont(13)
                    color: AppTheme.secondaryText
                }
                KnowledgeBaseInlineLink {
                    objectName: "knowledge-base-capacity-retry"
                    visible: pending.failed
                    anchors.verticalCenter: parent.verticalCenter
                    label: "重试"
                    onClicked: root.screenState.retryLoad()
                }
            }
            KnowledgeBaseInlineLink {
                id: pendingExpand
                objectName: "knowledge-base-expand"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                label: "扩容"
                onClicked: root.screenState.openPurchase()
            }
        }
    }

    GlobalAppBar {
        id: appBar
        visible: !root.wide
        width: parent.width
        title: "知识库"
        showBack: true
        hasBackAction: true
        showBottomDivider: true
        onBackRequested: root.screenState.back()
    }

    Flickable {
        id: scroller
        objectName: "knowledge-base-scroll"
        anchors.top: root.wide ? parent.top : appBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: Math.max(height + 1, page.implicitHeight + 48)
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (scroller.contentY < -64) root.screenState.refresh()

        Spinner {
            objectName: "knowledge-base-refreshing"
            visible: root.screenState.refreshing
            x: (scroller.width - width) / 2
            y: 8
            size: 18
            color: AppTheme.secondaryText
        }

        Column {
            id: page
            readonly property real frame: Math.min(1280, scroller.width)
            x: (scroller.width - page.frame) / 2
            y: root.wide ? 28 : 16
            width: page.frame
            spacing: 24

            // Wide header.
            Column {
                id: wideHeader
                visible: root.wide
                x: root.inset
                width: page.frame - 2 * root.inset
                spacing: 16
                readonly property bool roomy: wideHeader.width >= 640

                KnowledgeBaseBackLink {
                    objectName: "knowledge-base-back"
                    label: "资料"
                    onClicked: root.screenState.back()
                }
                Item {
                    width: parent.width
                    height: wideHeader.roomy ? Math.max(wideTitle.implicitHeight, wideButtons.height) : wideTitle.implicitHeight + 12 + wideButtons.height
                    KnowledgeBasePageTitle {
                        id: wideTitle
                        width: wideHeader.roomy ? parent.width - wideButtons.width - 24 : parent.width
                        title: "知识库"
                        subtitle: root.subtitle
                    }
                    Row {
                        id: wideButtons
                        x: wideHeader.roomy ? parent.width - width : 0
                        y: wideHeader.roomy ? Math.max(0, (wideTitle.implicitHeight - height) / 2) : wideTitle.implicitHeight + 12
                        spacing: 12
                        ManualAddButton { compact: true }
                        ImportButton { compact: true }
                    }
                }
                Item {
                    width: parent.width
                    readonly property real usageWidth: Math.max(240, Math.min(360, width - 336))
                    height: wideHeader.roomy ? Math.max(wideUsage.implicitHeight, wideLine.implicitHeight)
                                             : wideUsage.implicitHeight + 8 + wideLine.implicitHeight
                    UsageBlock { id: wideUsage; width: wideHeader.roomy ? parent.usageWidth : parent.width }
                    Text {
                        id: wideLine
                        x: wideHeader.roomy ? parent.usageWidth + 24 : 0
                        y: wideHeader.roomy ? parent.height - height : wideUsage.implicitHeight + 8
                        width: wideHeader.roomy ? parent.width - parent.usageWidth - 24 : parent.width
                        horizontalAlignment: wideHeader.roomy ? Text.AlignRight : Text.AlignLeft
                        text: root.importLine
                        wrapMode: Text.Wrap
                        font: AppTheme.fixedFont(13)
                        color: AppTheme.secondaryText
                    }
                }
                KnowledgeBaseCapacityNotice {
                    visible: root.warns
                    width: Math.min(560, parent.width)
                    text: root.viewModel.capacityNoticeText
                    keyPrefix: "knowledge-base"
                }
            }

            // Compact header.
            Column {
                visible: !root.wide
                x: root.inset
                width: page.frame - 2 * root.inset
                spacing: 14
                Text {
                    width: parent.width
                    text: root.subtitle
                    wrapMode: Text.Wrap
                    font: AppTheme.fixedFont(14)
                    color: AppTheme.secondaryText
                }
                UsageBlock { width: parent.width }
                KnowledgeBaseCapacityNotice {
                    visible: root.warns
                    width: parent.width
                    text: root.viewModel.capacityNoticeText
                    keyPrefix: "knowledge-base"
                }
                Row {
                    width: parent.width
                    spacing: 12
                    ImportButton { width: (parent.width - 12) / 2 }
                    ManualAddButton { width: (parent.width - 12) / 2 }
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.importLine
                    wrapMode: Text.Wrap
                    font: AppTheme.fixedFont(12)
                    color: AppTheme.secondaryText
                }
            }

            KnowledgeImportRecentSection {
                width: page.frame
                inset: root.inset
                viewModel: root.importViewModel
                onOpenBatch: (batchId) => root.screenState.openImportBatch(batchId, AppLayout.usesExpandedContent(root.windowWidth))
                onImportRequested: root.screenState.importAction()
            }

            Column {
                width: page.frame
                spacing: 4
                KnowledgeBaseListHeading {
                    objectName: "knowledge-base-list-heading"
                    x: root.inset
                    title: "全部问答"
                    countText: root.viewModel.hasCapacitySnapshot && root.viewModel.total > 0 ? "共 " + root.viewModel.total + " 条" : ""
                }
                KnowledgeBaseEntryListView {
                    width: page.frame
                    height: implicitHeight
                    list: root.screenState.list
                    scroller: scroller
                    horizontalInset: root.inset
                    answerMaxLines: root.wide ? 1 : 2
                }
            }
        }
    }
}
