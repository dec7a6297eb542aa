pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.KnowledgeBase

// The knowledge-base card of the materials page: its header, the status (reading, failed, or the
// usage bar with the capacity notice), the first entries with "全部 N 条" or, when empty, the
// invitation with four starter topics, the import and manual-add actions, and the recent imports
// that the page places in it. It never navigates itself: every way out is a signal. Its texts are
// Chinese in both languages, except the import button's label.
AppCard {
    id: root

    required property KnowledgeBaseViewModel viewModel
    required property KnowledgeImportViewModel importViewModel
    property bool wide: true
    // The recent-imports section, placed last.
    default property alias recentImports: recentSlot.data

    readonly property bool loading: !root.viewModel.hasCapacitySnapshot
                                    && (root.viewModel.loadCommand.running || !root.viewModel.loadCommand.error)
    readonly property bool failed: !root.viewModel.hasCapacitySnapshot && !root.viewModel.loadCommand.running && root.viewModel.loadCommand.error
    readonly property bool empty: root.viewModel.hasCapacitySnapshot && root.viewModel.total < 1
    readonly property bool hasEntries: root.viewModel.hasCapacitySnapshot && root.viewModel.total >= 1
    readonly property bool warns: root.viewModel.capacityState === KnowledgeBaseViewModel.NearLimit
                                  || root.viewModel.capacityState === KnowledgeBaseViewModel.Full
    readonly property bool canAdd: root.viewModel.capacityState === KnowledgeBaseViewModel.Available
                                   || root.viewModel.capacityState === KnowledgeBaseViewModel.NearLimit

    signal importRequested()
    // `question` is the starter topic, or empty.
    signal addRequested(string question)
    signal itemOpened(int row)
    signal allOpened()
    signal expandRequested()

    objectName: "materials-knowledge-base-card"
    padding: root.wide ? 24 : 18

    component StarterChip: T.AbstractButton {
        id: chip
        property string topic
        objectName: "materials-knowledge-base-starter-" + chip.topic
        text: chip.topic
        Accessible.name: chip.topic
        focusPolicy: Qt.TabFocus
        implicitWidth: chipText.implicitWidth + 24
        implicitHeight: Math.max(34, chipText.implicitHeight + 12)
        background: Rectangle {
            radius: 6
            color: chip.down ? "#F3EFEA" : AppTheme.white
            border.color: AppTheme.border
            opacity: chip.enabled ? 1 : 0.45
            FocusRing { control: chip; controlRadius: 6; shown: chip.visualFocus }
        }
        contentItem: Text {
            id: chipText
            text: chip.topic
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font: AppTheme.fixedFont(13)
            color: chip.enabled ? AppTheme.ink : AppTheme.mutedText
            Accessible.ignored: true
        }
        onClicked: root.addRequested(chip.topic)
    }

    Grid {
        id: layout
        width: parent.width
        columns: root.wide ? 2 : 1
        columnSpacing: 40
        rowSpacing: 16
        readonly property real leftWidth: root.wide ? (width - 40) * 5 / 11 : width
        readonly property real rightWidth: root.wide ? (width - 40) * 6 / 11 : width

        // Left (or first): the header and the status.
        Column {
            width: layout.leftWidth
            spacing: 16
            Row {
                width: parent.width
                spacing: 12
                Rectangle {
                    id: tile
                    width: root.wide ? 48 : 40
                    height: width
                    radius: 10
                    color: "#FAEFEB"
                    AppIcon { anchors.centerIn: parent; name: "book"; size: 22; color: "#B0512E" }
                }
                Column {
                    width: parent.width - tile.width - 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        text: "知识库"
                        font: AppTheme.fixedFont(root.wide ? 20 : 18, 700)
                        color: AppTheme.ink
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        width: parent.width
                        text: "面试时 AI 先查这里，按你自己的经历和说法回答"
                        wrapMode: Text.Wrap
                        font: AppTheme.fixedFont(13)
                        color: AppTheme.secondaryText
                    }
                }
            }
            Row {
                objectName: "materials-knowledge-base-loading"
                visible: root.loading
                spacing: 8
                Spinner { size: 14; color: AppTheme.secondaryText; anchors.verticalCenter: parent.verticalCenter }
                Text { text: "正在读取知识库"; font: AppTheme.fixedFont(14); color: AppTheme.secondaryText }
            }
            Row {
                objectName: "materials-knowledge-base-failed"
                visible: root.failed
                spacing: 8
                Text { text: "知识库加载失败"; font: AppTheme.fixedFont(15); color: AppTheme.ink; anchors.verticalCenter: parent.verticalCenter }
                KnowledgeBaseInlineLink {
                    objectName: "materials-knowledge-base-retry"
                    label: "重试"
                    fontSize: 15
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: root.viewModel.retryLoad()
                }
            }
            KnowledgeBaseUsageBar {
                visible: root.hasEntries
                width: parent.width
                used: root.viewModel.total
                limit: root.viewModel.limit
                warn: root.warns
                expandable: true
                keyPrefix: "materials-knowledge-base"
                fontSize: 15
                onExpand: root.expandRequested()
            }
            KnowledgeBaseCapacityNotice {
                visible: root.hasEntries && root.warns
                width: parent.width
                text: root.viewModel.capacityNoticeText
                keyPrefix: "materials-knowledge-base"
            }
        }

        // Right (or below): the body, the actions and the recent imports.
        Column {
            width: layout.rightWidth
            spacing: 16

            Column {
                objectName: "materials-knowledge-base-empty"
                visible: root.empty
                width: parent.width
                spacing: 12
                Text {
                    width: parent.width
                    text: "把自我介绍、项目细节、离职原因这些你想好的说法存进来，面试时 AI 会照着答，不替你编。"
                    wrapMode: Text.Wrap
                    font: AppTheme.fixedFont(14)
                    color: AppTheme.secondaryText
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: ["自我介绍", "项目细节", "离职原因", "期望薪资"]
                        delegate: StarterChip {
                            required property string modelData
                            topic: modelData
                            enabled: root.viewModel.capacityState === KnowledgeBaseViewModel.Available
                        }
                    }
                }
            }

            Column {
                objectName: "materials-knowledge-base-items"
                visible: root.hasEntries
                width: parent.width
                // The entries shown: a list to screen readers, which count an entry's place among them.
                Column {
                    width: parent.width
                    Accessible.role: Accessible.List
                    Accessible.name: "知识库"
                    Repeater {
                        model: root.hasEntries ? Math.min(root.viewModel.pairCount, root.wide ? 3 : 2) : 0
                        delegate: T.ItemDelegate {
                            id: item
                            required property int index
                            readonly property string question: root.viewModel.questionAt(item.index)
                            objectName: "materials-knowledge-base-item-" + item.index
                            width: parent.width
                            implicitHeight: 48
                            padding: 0
                            focusPolicy: Qt.TabFocus
                            Accessible.name: item.question
                            onClicked: root.itemOpened(item.index)
                            background: Rectangle {
                                color: item.down ? "#F3EFEA" : (item.hovered ? "#F8F5F1" : "transparent")
                                FocusRing { control: item; shown: item.visualFocus }
                                Rectangle { visible: item.index > 0; width: parent.width; height: 1; color: AppTheme.border }
                            }
                            contentItem: Item {
                                AppIcon { id: bubble; name: "chat_bubble"; size: 18; color: AppTheme.secondaryText; anchors.verticalCenter: parent.verticalCenter }
                                Text {
                                    anchors.left: bubble.right
                                    anchors.leftMargin: 10
                                    anchors.right: itemChevron.left
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: item.question
                                    elide: Text.ElideRight
                                    font: AppTheme.fixedFont(14)
                                    color: AppTheme.ink
                                }
                                AppIcon { id: itemChevron; anchors.right: parent.right; name: "chevron_right"; size: 18; color: AppTheme.mutedText; anchors.verticalCenter: parent.verticalCenter }
                            }
                        }
                    }
                }
                KnowledgeBaseInlineLink {
                    objectName: "materials-knowledge-base-see-all"
                    label: "全部 " + root.viewModel.total + " 条"
                    iconName: "chevron_right"
                    fontSize: 14
                    insets: 4
                    onClicked: root.allOpened()
                }
            }

            // The actions.
            Row {
                width: parent.width
                spacing: 12
                AppButton {
                    objectName: "materials-knowledge-base-import"
                    width: (parent.width - 12) / 2
                    label: L.t(root.importViewModel.actionLabelZh, root.importViewModel.actionLabelEn)
                    icon.name: root.importViewModel.uploadStage === KnowledgeImportViewModel.Idle ? "upload_file"
                             : (root.importViewModel.uploadStage === KnowledgeImportViewModel.Submitting ? "hourglass" : "close")
                    hasAction: root.importViewModel.uploadStage !== KnowledgeImportViewModel.Submitting
                    onClicked: {
                        if (root.importViewModel.uploadStage === KnowledgeImportViewModel.Idle)
                            root.importRequested()
                        else
                            root.importViewModel.cancelUpload()
                    }
                }
                AppButton {
                    objectName: "materials-knowledge-base-manual-add"
                    width: (parent.width - 12) / 2
                    label: "手动添加"
                    icon.name: "add"
                    variant: AppButton.Variant.Secondary
                    hasAction: root.canAdd
                    onClicked: root.addRequested("")
                }
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "导入 PDF 或 Markdown，自动整理成问答，你看过再存"
                wrapMode: Text.Wrap
                font: AppTheme.fixedFont(12)
                color: AppTheme.secondaryText
            }
            Item {
                id: recentSlot
                width: parent.width
                height: childrenRect.height
            }
        }
    }
}
