pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.JdAnalysis

// The header card of a report: the title (large, bold) and the status badge side by side
// (wrapping), the message below when there is one, an action on the right, and a thin
// indeterminate progress bar (read out with the status label) under everything when asked for.
AppCard {
    id: root

    property string title
    property string message
    // JdAnalysisAttemptStatus as an integer (queued 0 … abandoned 4).
    property int status: 0
    property bool showProgress: false
    // The action on the right (a button), or none.
    property Component action: null
    readonly property bool hasAction: root.action !== null
    readonly property string statusLabel: [L.t("排队中", "Queued"), L.t("分析中", "Analyzing"), L.t("已完成", "Completed"),
                                           L.t("失败", "Failed"), L.t("已取消", "Canceled")][root.status]
    readonly property int statusTone: [AppBadge.Tone.Warning, AppBadge.Tone.Live, AppBadge.Tone.Success,
                                       AppBadge.Tone.Danger, AppBadge.Tone.Neutral][root.status]

    padding: 20

    Column {
        width: root.width - 2 * root.padding
        spacing: 14

        Item {
            width: parent.width
            height: Math.max(texts.implicitHeight, actionSlot.height)
            Column {
                id: texts
                anchors.left: parent.left
                anchors.right: actionSlot.left
                anchors.rightMargin: root.hasAction ? 16 : 0
                spacing: 8
                Flow {
                    width: parent.width
                    spacing: 10
                    Text {
                        objectName: "jd-analysis-report-title"
                        width: Math.min(implicitWidth, parent.width)
                        text: root.title
                        font: AppTheme.fixedFont(20, 700)
                        color: AppTheme.ink
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    AppBadge {
                        objectName: "jd-analysis-status-badge"
                        label: root.statusLabel
                        tone: root.statusTone
                    }
                }
                Text {
                    objectName: "jd-analysis-report-message"
                    visible: root.message !== ""
                    width: parent.width
                    text: root.message
                    font: AppTheme.fixedFont(14)
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                }
            }
            Loader {
                id: actionSlot
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: root.action
            }
        }
        T.ProgressBar {
            id: progress
            objectName: "jd-analysis-progress"
            visible: root.showProgress
            width: parent.width
            height: 3
            indeterminate: true
            Accessible.name: root.statusLabel
            background: Rectangle { color: "#EFE9E1"; radius: 1.5 }
            contentItem: Item {
                clip: true
                Rectangle {
                    id: runner
                    width: progress.width * 0.3
                    height: progress.height
                    radius: 1.5
                    color: AppTheme.accent
                    NumberAnimation on x {
                        running: progress.visible && !AppTheme.reducedMotion
                        loops: Animation.Infinite
                        from: -runner.width
                        to: progress.width
                        duration: 1200
                    }
                }
            }
        }
    }
}
