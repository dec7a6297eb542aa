pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.ResumeAnalysis

// While an attempt is queued or running: the state pill, the heading, the elapsed time and the
// tier's expected duration, the three steps, and "查看上一份报告" when an earlier report exists. It has
// no timer: the elapsed time is what the last build passed in. Announced as it changes.
Column {
    id: root

    property bool queued: false
    property string elapsedText
    property bool hasDuration: false
    property string durationText
    property bool hasPrevious: false

    signal viewPrevious()

    objectName: "resume-analysis-progress"
    spacing: 16
    Accessible.role: Accessible.AlertMessage
    Accessible.name: L.t("正在从面试官视角拆解简历", "Reviewing this resume as an interviewer")

    Rectangle {
        objectName: root.queued ? "resume-analysis-progress-queued" : "resume-analysis-progress-running"
        width: pill.implicitWidth + 24
        height: 30
        radius: 15
        color: root.queued ? "#FEF1D6" : "#E4F3EA"
        Row {
            id: pill
            anchors.centerIn: parent
            spacing: 6
            AppIcon {
                visible: root.queued
                anchors.verticalCenter: parent.verticalCenter
                name: "hourglass"
                size: 14
                color: "#A0470A"
            }
            Spinner {
                visible: !root.queued
                anchors.verticalCenter: parent.verticalCenter
                size: 12
                color: "#0A6E3A"
            }
            Text {
                objectName: "resume-analysis-progress-state"
                anchors.verticalCenter: parent.verticalCenter
                text: root.queued ? L.t("正在排队", "Waiting in queue") : L.t("分析中", "Analyzing")
                color: root.queued ? "#A0470A" : "#0A6E3A"
                font: AppTheme.labelMedium
            }
        }
    }
    Text {
        width: root.width
        text: L.t("正在从面试官视角拆解简历", "Reviewing this resume as an interviewer")
        font: AppTheme.headlineSmall
        color: AppTheme.ink
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        width: root.width
        text: L.t("可以先离开，分析会在后台继续。", "You can leave this page. Analysis will continue in the background.")
        font: AppTheme.bodyMedium
        color: AppTheme.secondaryText
        wrapMode: Text.Wrap
    }
    Flow {
        objectName: "resume-analysis-progress-timing"
        width: root.width
        spacing: 18
        Row {
            spacing: 6
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "lock_clock"
                size: 16
                color: AppTheme.secondaryText
            }
            Text {
                objectName: "resume-analysis-progress-elapsed"
                anchors.verticalCenter: parent.verticalCenter
                text: root.elapsedText
                font: AppTheme.bodyMedium
                color: AppTheme.ink
            }
        }
        Row {
            visible: root.hasDuration
            spacing: 6
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "speed"
                size: 16
                color: AppTheme.secondaryText
            }
            Text {
                objectName: "resume-analysis-progress-duration"
                anchors.verticalCenter: parent.verticalCenter
                text: root.durationText
                font: AppTheme.bodyMedium
                color: AppTheme.ink
            }
        }
    }
    Rectangle {
        width: root.width
        height: steps.implicitHeight
        radius: 14
        color: AppTheme.white
        border.width: 1
        border.color: AppTheme.border
        Column {
            id: steps
            width: parent.width
            Repeater {
                model: [L.t("读取简历重点", "Reading resume highlights"), L.t("推演面试追问", "Anticipating interview probes"),
                    L.t("整理分析报告", "Writing your report")]
                delegate: Item {
                    id: step
                    required property string modelData
                    required property int index
                    width: steps.width
                    height: 52
                    Rectangle {
                        visible: step.index > 0
                        width: parent.width - 32
                        x: 16
                        height: 1
                        color: AppTheme.border
                    }
                    Row {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 14
                        Text {
                            text: ResumeAnalysisText.twoDigits(step.index + 1)
                            font: AppTheme.labelLarge
                            color: AppTheme.accent
                        }
                        Text {
                            text: step.modelData
                            font: AppTheme.bodyMedium
                            color: AppTheme.ink
                        }
                    }
                }
            }
        }
    }
    AppButton {
        objectName: "resume-analysis-progress-previous-report"
        visible: root.hasPrevious
        variant: AppButton.Variant.Secondary
        label: L.t("查看上一份报告", "View previous report")
        icon.name: "list"
        onClicked: root.viewPrevious()
    }
}
