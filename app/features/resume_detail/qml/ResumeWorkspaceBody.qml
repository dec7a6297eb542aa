pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Resumes
import Velmotin.ResumeAnalysis
import Velmotin.ResumeDetail

// The detail's body: the two tabs, a divider, and both contents alive at once (the resume view and
// the analysis tab), only the selected one visible, so unsaved edits, scroll positions and the
// analysis keep their state while the other tab is shown. One body per page or panel: its resume
// view switches layout with the window and keeps its working copy.
Item {
    id: root

    required property ResumeDetailState detail
    // The compact layout: single-column resume, editors as pages, the report's own start button.
    property bool compact: true

    objectName: "resume-workspace-body"

    Row {
        id: tabs
        objectName: "resume-workspace-tabs"
        width: parent.width
        Accessible.role: Accessible.PageTabList
        Accessible.name: L.t("简历详情", "Resume detail")

        WorkspaceTabButton {
            objectName: "resume-workspace-content-tab"
            width: tabs.width / 2
            label: L.t("简历内容", "Resume")
            selected: root.detail.selectedTab === ResumeDetailState.Content
            onClicked: root.detail.selectTab(ResumeDetailState.Content)
        }
        WorkspaceTabButton {
            objectName: "resume-workspace-analysis-tab"
            width: tabs.width / 2
            label: root.detail.analysisTabText
            selected: root.detail.selectedTab === ResumeDetailState.Analysis
            onClicked: root.detail.selectTab(ResumeDetailState.Analysis)
        }
    }
    Rectangle {
        id: divider
        anchors.top: tabs.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }
    Item {
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        ResumeView {
            objectName: "resume-detail-resume-view"
            anchors.fill: parent
            visible: root.detail.selectedTab === ResumeDetailState.Content
            resume: root.detail.resume
            editable: true
            layout: root.compact ? ResumeViewState.Compact : ResumeViewState.Expanded
            router: root.detail.router
            onResumeEdited: resume => root.detail.resumeEdited(resume)
        }
        ResumeAnalysisWorkspaceView {
            anchors.fill: parent
            visible: root.detail.selectedTab === ResumeDetailState.Analysis
            workspace: root.detail.workspace
            compact: root.compact
            initialTopicIndex: root.detail.topicIndex
        }
    }
}
