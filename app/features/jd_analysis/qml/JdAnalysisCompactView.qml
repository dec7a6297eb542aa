// Not ComponentBehavior: Bound: Qt 6.4 refuses to create a bound Component through a Loader
// ("outside its creation context"), and the report is created only once there is one to show.
import QtQuick
import Velmotin.Core
import Velmotin.JdAnalysis

// The narrow layout: the dashboard (tagline, "添加岗位", all jobs; pull down to refresh), the
// create page (the form, or the new attempt's report once created) or the detail page (the
// report, a spinner while it loads, else "报告暂不可用"). From 700 wide the pages carry their own
// serif title and wider margins.
Item {
    id: root

    required property JdAnalysisScreenState screenState
    readonly property JdAnalysisViewModel viewModel: root.screenState.viewModel
    property bool inSidebarShell: false
    // Whether this layout is the one shown (the other one's state stays untouched).
    property bool active: true
    readonly property int mode: root.screenState.compactMode
    readonly property var attempt: root.screenState.attempt
    readonly property bool hasAttempt: root.attempt.attemptId !== undefined
    readonly property real margin: root.inSidebarShell ? 36 : 20
    readonly property real contentWidth: Math.min(root.width, 760) - 2 * root.margin

    Flickable {
        id: scroller
        objectName: "jd-analysis-compact-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height + (root.mode === JdAnalysisScreenState.Dashboard ? 1 : 0), page.implicitHeight + 48)
        clip: true
        boundsBehavior: root.mode === JdAnalysisScreenState.Dashboard ? Flickable.DragOverBounds : Flickable.StopAtBounds
        onDragEnded: if (root.mode === JdAnalysisScreenState.Dashboard && scroller.contentY < -64) root.screenState.refreshAttempts()

        Column {
            id: page
            x: (scroller.width - root.contentWidth) / 2
            y: root.inSidebarShell ? 28 : 16
            width: root.contentWidth
            spacing: 16

            Text {
                objectName: "jd-analysis-page-title"
                visible: root.inSidebarShell && (root.mode !== JdAnalysisScreenState.Create || !root.hasAttempt)
                text: root.mode === JdAnalysisScreenState.Create ? "添加岗位" : "岗位"
                font: AppTheme.fixedFont(30, 700, true)
                color: AppTheme.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            // Dashboard.
            Column {
                objectName: "jd-analysis-dashboard"
                visible: root.mode === JdAnalysisScreenState.Dashboard
                width: parent.width
                spacing: 16
                Text {
                    width: parent.width
                    text: "贴上岗位 JD，分析这场面试会考什么、该准备什么"
                    font: AppTheme.fixedFont(14)
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                }
                AppButton {
                    objectName: root.mode === JdAnalysisScreenState.Dashboard ? "jd-analysis-add" : ""
                    width: parent.width
                    fullWidth: true
                    label: "添加岗位"
                    icon.name: "add"
                    onClicked: root.screenState.create()
                }
                JdJobsListHeader {
                    width: parent.width
                    screenState: root.screenState
                }
                MaterialsSectionMessage {
                    visible: root.viewModel.isLoadingConfig || (root.viewModel.isLoadingAttempts && root.viewModel.attempts.length === 0)
                    width: parent.width
                    busy: true
                    text: "正在加载"
                }
                MaterialsSectionMessage {
                    objectName: "jd-analysis-empty"
                    visible: !root.viewModel.isLoadingConfig && !root.viewModel.isLoadingAttempts && root.viewModel.attempts.length === 0
                    width: parent.width
                    text: "还没有岗位分析"
                }
                Column {
                    visible: !root.viewModel.isLoadingConfig && root.viewModel.attempts.length > 0
                    width: parent.width
                    // A list to screen readers, named as its heading: they count a job's place
                    // among the jobs.
                    Accessible.role: Accessible.List
                    Accessible.name: "全部岗位"
                    Repeater {
                        model: root.mode === JdAnalysisScreenState.Dashboard ? root.viewModel.attempts : []
                        delegate: MaterialsJdAttemptRow {
                            required property var modelData
                            objectName: "jd-analysis-attempt-" + modelData.attemptId
                            width: page.width
                            summary: modelData
                            onTapped: root.screenState.openDetail(modelData.attemptId)
                        }
                    }
                }
            }

            // Create page: the form until an attempt is shown.
            JdCreateForm {
                visible: root.mode === JdAnalysisScreenState.Create && !root.hasAttempt
                width: parent.width
                screenState: root.screenState
                compact: true
            }

            // Create and detail pages: the report of the shown attempt.
            Loader {
                active: root.active && root.mode !== JdAnalysisScreenState.Dashboard && root.hasAttempt
                visible: active
                width: parent.width
                sourceComponent: Component {
                    JdAnalysisReportView {
                        width: page.width
                        attempt: root.attempt
                        flickable: scroller
                        showUseForInterview: root.attempt.hasReportV2 === true
                        hasUseForInterview: true
                        showDisclaimer: true
                        // Once per attempt: the route's topic belongs to its first showing.
                        initialTopicIndex: root.screenState.initialTopicIndex(root.attempt.attemptId)
                        onInitialTopicShown: root.screenState.markInitialTopicShown(root.attempt.attemptId)
                        onUseForInterview: (attemptId, title) => root.screenState.useForInterview(root, attemptId, title)
                    }
                }
            }

            // Detail page without an attempt: a spinner while anything loads, then the notice.
            Item {
                visible: root.mode === JdAnalysisScreenState.Detail && !root.hasAttempt
                         && (root.viewModel.isLoadingConfig || root.viewModel.isLoadingAttempts || root.viewModel.isLoadingAttempt)
                width: parent.width
                height: 200
                Spinner {
                    objectName: "jd-analysis-detail-loading"
                    anchors.centerIn: parent
                    size: 22
                    color: AppTheme.accent
                }
            }
            AppCard {
                objectName: "jd-analysis-detail-unavailable"
                visible: root.mode === JdAnalysisScreenState.Detail && !root.hasAttempt && !root.viewModel.isLoadingConfig
                         && !root.viewModel.isLoadingAttempts && !root.viewModel.isLoadingAttempt
                width: parent.width
                padding: 20
                Text {
                    text: L.t("报告暂不可用", "Report unavailable")
                    font: AppTheme.fixedFont(16, 600)
                    color: AppTheme.ink
                }
            }
        }
    }
}
