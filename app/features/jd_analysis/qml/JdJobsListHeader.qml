pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.JdAnalysis

// "全部岗位", the count "共 N 个" while page 1 is the only page, and the refresh button (disabled
// while the list loads).
Item {
    id: root

    required property JdAnalysisScreenState screenState
    readonly property JdAnalysisViewModel viewModel: root.screenState.viewModel

    implicitHeight: 40

    Row {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Text {
            text: "全部岗位"
            color: AppTheme.ink
            font: AppTheme.fixedFont(16, 600)
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "jd-analysis-count"
            visible: root.viewModel.attempts.length > 0 && root.viewModel.totalPages <= 1
            anchors.baseline: parent.children[0].baseline
            text: "共 " + root.viewModel.attempts.length + " 个"
            color: AppTheme.secondaryText
            font: AppTheme.fixedFont(13)
        }
    }
    AppIconButton {
        objectName: "jd-analysis-refresh"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        iconName: "sync"
        toolTip: L.t("刷新", "Refresh")
        Accessible.name: L.t("刷新", "Refresh")
        enabled: !root.viewModel.isLoadingAttempts
        onClicked: root.screenState.refreshAttempts()
    }
}
