import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.ResumeAnalysis

// The analysis tab of a resume: one surface at a time, as the workspace decides it from the view
// model (loading, a failure, the setup, the progress or the report page), each in its own
// vertically scrolling frame. The host owns the workspace (with its top-up action) and the view model.
Item {
    id: root

    required property ResumeAnalysisWorkspace workspace
    // The detail's compact layout: the report's action row then carries the start-interview button.
    property bool compact: true
    property int initialTopicIndex: -1
    readonly property string surface: root.workspace.surface

    objectName: "resume-analysis-workspace"

    Binding {
        target: root.workspace
        property: "zh"
        value: L.zh
    }

    Spinner {
        objectName: "resume-analysis-loading"
        visible: root.surface === "loading"
        anchors.centerIn: parent
        size: 28
        color: AppTheme.accent
    }

    // Setup, progress and failures: at most 760 wide.
    Flickable {
        id: narrowScroll
        objectName: root.surface === "setup" ? "resume-analysis-setup-scroll"
                  : root.surface === "progress" ? "resume-analysis-progress-scroll" : "resume-analysis-failure-scroll"
        visible: root.surface === "setup" || root.surface === "progress" || root.surface === "failure"
        anchors.fill: parent
        contentWidth: width
        contentHeight: narrowContent.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        T.ScrollBar.vertical: T.ScrollBar {
            policy: T.ScrollBar.AsNeeded
            contentItem: Rectangle {
                implicitWidth: 4
                radius: 2
                color: AppTheme.strongBorder
            }
        }
        Item {
            id: narrowContent
            x: (narrowScroll.width - width) / 2
            y: 24
            width: Math.min(760, narrowScroll.width - 32)
            height: root.surface === "setup" ? setupView.implicitHeight
                  : root.surface === "progress" ? progressView.implicitHeight : failureView.implicitHeight
            ResumeAnalysisSetupView {
                id: setupView
                visible: root.surface === "setup"
                width: parent.width
                setup: root.surface === "setup" ? root.workspace.setup : ({})
                onChooseTier: tier => root.workspace.chooseTier(tier)
                onCreate: root.workspace.create()
                onRetrySave: root.workspace.retrySave()
                onRetryConfig: root.workspace.retryConfig()
                onIssueAction: root.workspace.issueAction()
            }
            ResumeAnalysisProgressView {
                id: progressView
                readonly property var state: root.surface === "progress" ? root.workspace.progress : ({})
                visible: root.surface === "progress"
                width: parent.width
                queued: state.queued === true
                elapsedText: state.elapsedText ?? ""
                hasDuration: state.hasDuration === true
                durationText: state.durationText ?? ""
                hasPrevious: state.hasPrevious === true
                onViewPrevious: root.workspace.viewPreviousReport()
            }
            ResumeAnalysisFailureView {
                id: failureView
                readonly property var state: root.surface === "failure" ? root.workspace.failure : ({})
                visible: root.surface === "failure"
                width: parent.width
                title: state.title ?? ""
                message: state.message ?? ""
                primaryLabel: state.primaryLabel ?? ""
                hasSecondary: state.hasSecondary === true
                onPrimary: root.workspace.primaryAction()
                onSecondary: root.workspace.secondaryAction()
            }
        }
    }

    // The report page: at most 960 wide.
    Flickable {
        id: reportScroll
        objectName: "resume-analysis-report-scroll"
        visible: root.surface === "report"
        anchors.fill: parent
        contentWidth: width
        contentHeight: reportColumn.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        T.ScrollBar.vertical: T.ScrollBar {
            policy: T.ScrollBar.AsNeeded
            contentItem: Rectangle {
                implicitWidth: 4
                radius: 2
                color: AppTheme.strongBorder
            }
        }
        Column {
            id: reportColumn
            readonly property var page: root.workspace.reportPage
            x: (reportScroll.width - width) / 2
            width: Math.min(960, reportScroll.width)
            topPadding: 16
            spacing: 12
            AnalysisNotice {
                objectName: "resume-analysis-load-failed-notice"
                visible: root.surface === "report" && (reportColumn.page.loadFailedNotice ?? "") !== ""
                x: 16
                width: parent.width - 32
                text: reportColumn.page.loadFailedNotice ?? ""
            }
            AnalysisNotice {
                objectName: "resume-analysis-failed-update-notice"
                visible: root.surface === "report" && (reportColumn.page.failedUpdateNotice ?? "") !== ""
                x: 16
                width: parent.width - 32
                text: reportColumn.page.failedUpdateNotice ?? ""
            }
            AnalysisNotice {
                objectName: "resume-analysis-live-notice"
                visible: root.surface === "report" && (reportColumn.page.liveNotice ?? "") !== ""
                x: 16
                width: parent.width - 32
                live: true
                text: reportColumn.page.liveNotice ?? ""
            }
            Loader {
                id: reportLoader
                // Built once a succeeded attempt is shown, so the first topic opens after its first frame.
                active: root.surface === "report"
                width: parent.width
                height: item ? item.implicitHeight : 0
                sourceComponent: ResumeAnalysisReportView {
                    report: root.workspace.report
                    showActions: true
                    showStartInterview: root.compact
                    updateLabel: reportColumn.page.updateLabel ?? ""
                    showDisclaimer: true
                    initialTopicIndex: root.initialTopicIndex
                    onStartInterview: root.workspace.startInterview()
                    onUpdateReport: root.workspace.updateReport()
                }
            }
        }
    }
}
