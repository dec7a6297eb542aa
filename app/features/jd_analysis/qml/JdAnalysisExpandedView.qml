// Not ComponentBehavior: Bound: Qt 6.4 refuses to create a bound Component through a Loader
// ("outside its creation context"), and the report is created only once there is one to show.
import QtQuick
import Velmotin.Core
import Velmotin.JdAnalysis

// The wide layout: the page header with its actions, the workspace (the create form, the report
// being opened, or the selected report) and the rail with every job. It never changes route: it
// selects analyses in place and goes back to the form with startNew.
Item {
    id: root

    required property JdAnalysisScreenState screenState
    readonly property JdAnalysisViewModel viewModel: root.screenState.viewModel
    property bool active: true
    readonly property var attempt: root.screenState.attempt
    readonly property bool hasAttempt: root.attempt.attemptId !== undefined
    readonly property bool showingForm: !root.viewModel.isLoadingAttempt && !root.hasAttempt
    readonly property bool wide: root.width >= 900
    readonly property bool tall: root.height >= 680
    readonly property real margin: root.wide ? 56 : 36
    readonly property real gap: root.wide ? 40 : 24
    readonly property real railWidth: root.wide ? 300 : 272
    readonly property real frame: Math.min(1280, root.width)
    readonly property var selecting: root.screenState.selectingSummary
    readonly property var selectedId: root.viewModel.loadingAttemptId !== undefined ? root.viewModel.loadingAttemptId
                                                                                    : root.viewModel.selectedAttemptId

    Item {
        id: frameItem
        x: (root.width - root.frame) / 2
        width: root.frame
        height: root.height

        // The page header.
        Item {
            id: header
            x: root.margin
            y: 28
            width: frameItem.width - 2 * root.margin
            height: Math.max(headerTexts.implicitHeight, headerActions.implicitHeight)
            Column {
                id: headerTexts
                anchors.left: parent.left
                anchors.right: headerActions.left
                anchors.rightMargin: 16
                spacing: 6
                Text {
                    objectName: "jd-analysis-page-title"
                    text: "岗位"
                    font: AppTheme.fixedFont(32, 700, true)
                    color: AppTheme.ink
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    width: parent.width
                    text: "贴上岗位 JD，分析这场面试会考什么、该准备什么"
                    font: AppTheme.fixedFont(14)
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                }
            }
            Row {
                id: headerActions
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                AppButton {
                    objectName: "jd-analysis-close"
                    visible: root.screenState.hasClose
                    variant: AppButton.Variant.Secondary
                    label: L.t("返回", "Back")
                    icon.name: "arrow_back"
                    onClicked: root.screenState.close()
                }
                AppButton {
                    objectName: root.active && !root.showingForm ? "jd-analysis-add" : ""
                    visible: !root.showingForm
                    variant: AppButton.Variant.Secondary
                    label: "添加岗位"
                    icon.name: "add"
                    onClicked: root.viewModel.startNew()
                }
            }
        }

        // The workspace.
        Flickable {
            id: workspace
            objectName: "jd-analysis-workspace"
            x: root.margin
            anchors.top: header.bottom
            anchors.topMargin: 28
            anchors.bottom: parent.bottom
            width: frameItem.width - 2 * root.margin - root.gap - root.railWidth
            contentWidth: width
            contentHeight: work.implicitHeight + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: work
                width: workspace.width

                JdAnalysisReportLoading {
                    visible: root.viewModel.isLoadingAttempt
                    width: work.width
                    title: root.selecting !== undefined ? String(root.selecting.title).trim() : ""
                    status: root.selecting !== undefined ? root.selecting.status : -1
                }
                AppCard {
                    objectName: "jd-analysis-create-card"
                    visible: root.showingForm
                    width: work.width
                    padding: 24
                    Column {
                        width: work.width - 48
                        spacing: 16
                        Text {
                            text: "添加岗位"
                            font: AppTheme.fixedFont(20, 700, true)
                            color: AppTheme.ink
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        JdCreateForm {
                            visible: root.active
                            width: parent.width
                            screenState: root.screenState
                            compact: false
                            draftMinLines: root.tall ? 6 : 3
                        }
                    }
                }
                Loader {
                    active: root.active && !root.viewModel.isLoadingAttempt && root.hasAttempt
                    visible: active
                    width: work.width
                    sourceComponent: Component {
                        JdAnalysisReportView {
                            id: report
                            width: work.width
                            attempt: root.attempt
                            flickable: workspace
                            showUseForInterview: true
                            hasUseForInterview: true
                            showDisclaimer: true
                            onUseForInterview: (attemptId, title) => root.screenState.useForInterview(root, attemptId, title)
                            initialTopicIndex: root.screenState.initialTopicIndex(root.attempt.attemptId)
                            onInitialTopicShown: root.screenState.markInitialTopicShown(root.attempt.attemptId)
                        }
                    }
                }
            }
        }

        // The rail of every job.
        Column {
            id: rail
            objectName: "jd-analysis-jobs-rail"
            anchors.top: workspace.top
            anchors.bottom: parent.bottom
            x: workspace.x + workspace.width + root.gap
            width: root.railWidth
            spacing: 8

            JdJobsListHeader {
                width: rail.width
                screenState: root.screenState
            }
            MaterialsSectionMessage {
                visible: root.viewModel.isLoadingAttempts && root.viewModel.attempts.length === 0
                width: rail.width
                busy: true
                text: "正在加载"
            }
            MaterialsSectionMessage {
                visible: !root.viewModel.isLoadingAttempts && root.viewModel.attempts.length === 0
                width: rail.width
                text: "还没有岗位分析"
            }
            ListView {
                objectName: "jd-analysis-rail"
                visible: root.viewModel.attempts.length > 0
                // A list to screen readers, named as its heading: they count a job's place among
                // the jobs.
                Accessible.role: Accessible.List
                Accessible.name: "全部岗位"
                width: rail.width
                height: rail.height - 48
                clip: true
                spacing: 2
                model: root.active ? root.viewModel.attempts : []
                boundsBehavior: Flickable.StopAtBounds
                delegate: MaterialsJdAttemptRow {
                    required property var modelData
                    objectName: "jd-analysis-attempt-" + modelData.attemptId
                    width: rail.width
                    summary: modelData
                    compact: true
                    divider: false
                    selected: root.selectedId !== undefined && Number(root.selectedId) === modelData.attemptId
                    onTapped: root.viewModel.select(modelData.attemptId)
                }
            }
        }
    }
}
