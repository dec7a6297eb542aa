pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.KnowledgeBase

// One import batch of the recent imports. Ready to review: a tappable row (document icon, the
// source, "待审核 · time · N 条"). Queued or extracting: a spinner tile, the source, the status
// badge and the time. Failed: a red tile, the badge, "文件导入失败，请重试" when the service gave a
// reason, and "重新上传".
T.ItemDelegate {
    id: root

    required property int index
    required property var batchId
    required property string title
    required property int status
    required property string timeText
    required property var extractedCount
    required property bool hasError
    property bool canImport: true
    property real inset: 0

    // KnowledgeImportBatchStatus: queued, running, succeeded, failed.
    readonly property bool ready: root.status === 2
    readonly property bool failed: root.status === 3
    readonly property bool active: root.status === 0 || root.status === 1
    readonly property string statusLabel: {
        switch (root.status) {
        case 0: return L.t("排队中", "Queued")
        case 1: return L.t("提取中", "Extracting")
        case 2: return L.t("待审核", "Ready to review")
        default: return L.t("失败", "Failed")
        }
    }
    readonly property int statusTone: {
        switch (root.status) {
        case 0: return AppBadge.Tone.Accent
        case 1: return AppBadge.Tone.Warning
        case 2: return AppBadge.Tone.Success
        default: return AppBadge.Tone.Danger
        }
    }
    readonly property string subtitle: {
        const parts = [root.statusLabel]
        if (root.timeText !== "")
            parts.push(root.timeText)
        parts.push(root.extractedCount + " " + L.t("条", "records"))
        return parts.join(" · ")
    }

    signal openBatch(var batchId)
    signal importAgain()

    objectName: "knowledge-import-batch-" + root.batchId
    enabled: true
    focusPolicy: root.ready ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: root.ready
    padding: 0
    implicitHeight: Math.max(56, content.implicitHeight + 20)
    Accessible.name: root.title
    Accessible.description: root.ready ? root.subtitle : root.statusLabel
    onClicked: if (root.ready) root.openBatch(root.batchId)

    background: Rectangle {
        color: root.ready && root.down ? "#F3EFEA" : (root.ready && root.hovered ? "#F8F5F1" : "transparent")
        FocusRing { control: root; shown: root.visualFocus }
    }

    contentItem: Item {
        Row {
            id: content
            x: root.inset
            anchors.verticalCenter: parent.verticalCenter
            width: root.width - 2 * root.inset
            spacing: 12
            Rectangle {
                id: tile
                width: 36
                height: 36
                radius: 8
                color: root.failed ? "#FEECEC" : "#F3EFEA"
                anchors.verticalCenter: parent.verticalCenter
                AppIcon {
                    visible: !root.active
                    anchors.centerIn: parent
                    name: root.failed ? "error" : "document"
                    size: 18
                    color: root.failed ? "#B91C1C" : AppTheme.secondaryText
                }
                Spinner {
                    visible: root.active
                    anchors.centerIn: parent
                    size: 16
                    color: AppTheme.secondaryText
                }
            }
            Column {
                width: parent.width - tile.width - 12 - (retry.visible ? retry.width + 12 : 0) - (chevron.visible ? chevron.width + 12 : 0)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    width: parent.width
                    text: root.title
                    elide: Text.ElideRight
                    font: AppTheme.fixedFont(14, 600)
                    color: AppTheme.ink
                }
                Text {
                    visible: root.ready
                    width: parent.width
                    text: root.subtitle
                    elide: Text.ElideRight
                    font: AppTheme.fixedFont(12)
                    color: AppTheme.secondaryText
                }
                Row {
                    id: badgeRow
                    visible: !root.ready
                    width: parent.width
                    spacing: 8
                    AppBadge {
                        id: badge
                        objectName: "knowledge-import-batch-status"
                        label: root.statusLabel
                        tone: root.statusTone
                    }
                    Text {
                        visible: root.timeText !== ""
                        width: Math.max(0, Math.min(implicitWidth, badgeRow.width - badge.width - 8))
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: root.timeText
                        font: AppTheme.fixedFont(12)
                        color: AppTheme.secondaryText
                    }
                }
                Text {
                    visible: root.failed && root.hasError
                    width: parent.width
                    text: L.t("文件导入失败，请重试", "File import failed. Try again.")
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    font: AppTheme.fixedFont(12)
                    color: "#B91C1C"
                }
            }
            AppButton {
                id: retry
                objectName: "knowledge-import-batch-reupload"
                visible: root.failed
                anchors.verticalCenter: parent.verticalCenter
                label: L.t("重新上传", "Upload again")
                variant: AppButton.Variant.Secondary
                compact: true
                hasAction: root.canImport
                onClicked: root.importAgain()
            }
            AppIcon {
                id: chevron
                visible: root.ready
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron_right"
                size: 18
                color: AppTheme.mutedText
            }
        }
    }
}
