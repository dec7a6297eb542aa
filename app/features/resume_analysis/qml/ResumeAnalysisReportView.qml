import QtQuick
import Velmotin.Core
import Velmotin.ResumeAnalysis

// One attempt's report in either schema: the stale notice when the resume changed since, then the
// current-schema content, the older layout, or the unavailable notice; the AI-generated notice
// under a readable report; and the action row when `showActions`. It does not scroll by itself.
Item {
    id: root

    // resumeAnalysisReportData(attempt)
    property var report: ({})
    property bool showActions: true
    property bool showStartInterview: false
    property bool hasStartInterview: true
    property bool hasUpdateReport: true
    property string updateLabel
    property real horizontalPadding: 16
    property real verticalPadding: 24
    // Passed on to the current-schema content.
    property Component summaryComponent: null
    property bool showDisclaimer: true
    property var partKeys: null
    property bool hasTopicCallback: false
    property int initialTopicIndex: -1
    // Row key → open; belongs to the row's place, so another attempt keeps it.
    property var expandedRows: ({})
    readonly property string kind: root.report.kind ?? "none"
    readonly property bool readable: root.kind === "v5" || root.kind === "older"

    signal startInterview()
    signal updateReport()
    signal topicRequested(int index)

    objectName: "resume-analysis-report"
    implicitHeight: frame.implicitHeight + 2 * root.verticalPadding

    function openTopic(index: int) {
        if (v5Loader.item)
            v5Loader.item.openTopic(index)
    }

    Component {
        id: actionsComponent
        ResumeAnalysisReportActions {
            showStartInterview: root.showStartInterview
            hasStartInterview: root.hasStartInterview
            hasUpdate: root.hasUpdateReport
            updateLabel: root.updateLabel
            onStartInterview: root.startInterview()
            onUpdateReport: root.updateReport()
        }
    }

    Column {
        id: frame
        x: root.horizontalPadding
        y: root.verticalPadding
        width: root.width - 2 * root.horizontalPadding
        spacing: 16
        Accessible.role: Accessible.Grouping
        Accessible.name: L.t("面试官速读", "Interviewer read")

        Rectangle {
            objectName: "resume-analysis-stale-notice"
            visible: root.report.isStale === true
            width: frame.width
            height: staleText.implicitHeight + 24
            radius: 12
            color: "#FEF1D6"
            border.width: 1
            border.color: "#59F59E0B"
            Accessible.role: Accessible.AlertMessage
            Accessible.name: staleText.text
            AppIcon {
                x: 14
                y: 12
                name: "system_update"
                size: 18
                color: "#A0470A"
            }
            Text {
                id: staleText
                x: 42
                y: 12
                width: parent.width - 56
                text: L.t("简历已更新，这份报告仍可阅读，但可能没有覆盖最新内容。",
                          "The resume has changed. This report is still readable but may not cover the latest content.")
                font: AppTheme.bodySmall
                color: "#A0470A"
                wrapMode: Text.Wrap
            }
        }

        Loader {
            id: v5Loader
            active: root.kind === "v5"
            visible: active
            width: frame.width
            height: item ? item.implicitHeight : 0
            sourceComponent: ResumeAnalysisReportV5Content {
                report: root.report.v5 ?? ({})
                summaryFooter: root.showActions ? actionsComponent : null
                summaryComponent: root.summaryComponent
                showDisclaimer: root.showDisclaimer
                partKeys: root.partKeys
                hasTopicCallback: root.hasTopicCallback
                initialTopicIndex: root.initialTopicIndex
                onTopicRequested: index => root.topicRequested(index)
            }
        }
        Loader {
            id: olderLoader
            active: root.kind === "older"
            visible: active
            width: frame.width
            height: item ? item.implicitHeight : 0
            sourceComponent: ResumeAnalysisOlderReport {
                report: root.report.older ?? ({})
                actions: root.showActions ? actionsComponent : null
                expandedRows: root.expandedRows
                onRowToggled: key => {
                    const rows = Object.assign({}, root.expandedRows)
                    rows[key] = !(rows[key] === true)
                    root.expandedRows = rows
                }
            }
        }
        Column {
            id: unavailable
            objectName: "resume-analysis-report-unavailable"
            visible: root.kind === "none"
            width: frame.width
            spacing: 16
            Rectangle {
                width: parent.width
                height: 1
                color: AppTheme.border
            }
            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "document"
                size: 32
                color: AppTheme.mutedText
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: L.t("报告内容暂时无法读取", "This report cannot be read right now")
                font: AppTheme.titleMedium
                color: AppTheme.ink
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "resume-analysis-report-unavailable-message"
                visible: (root.report.errorMessage ?? "") !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.report.errorMessage ?? ""
                font: AppTheme.bodyMedium
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "resume-analysis-report-unavailable-code"
                visible: (root.report.errorCode ?? "") !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: L.t("错误代码", "Error code") + ": " + (root.report.errorCode ?? "")
                font: AppTheme.bodySmall
                color: AppTheme.mutedText
            }
            Rectangle {
                width: parent.width
                height: 1
                color: AppTheme.border
            }
            Loader {
                active: root.kind === "none" && root.showActions
                width: parent.width
                height: item ? item.implicitHeight : 0
                sourceComponent: actionsComponent
            }
        }
        AiGeneratedNotice {
            visible: root.readable
            width: frame.width
        }
    }
}
