pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.ResumeAnalysis

// The page of a resume's earlier analyses, pushed over the same view model as its analysis tab:
// choosing a row shows that attempt there and closes this page (once).
Rectangle {
    id: root

    required property ResumeAnalysisHistory history
    // Closes this page (back, and after a choice).
    property Navigator router

    objectName: "resume-analysis-history-screen"
    color: AppTheme.pageBackground

    Binding {
        target: root.history
        property: "zh"
        value: L.zh
    }
    Connections {
        target: root.history
        function onCloseRequested() {
            if (root.router)
                root.router.pop()
        }
    }

    GlobalAppBar {
        id: appBar
        width: parent.width
        title: L.t("分析历史", "Analysis history")
        showBack: true
        router: root.router
        showBottomDivider: true
    }
    ResumeAnalysisHistoryList {
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        rows: root.history.rows
        loading: root.history.loading
        onChoose: attemptId => root.history.choose(attemptId)
    }
}
