pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.JdAnalysis
import Velmotin.Materials

// "岗位": the header with the count and "添加岗位", then the three most recent analyses (or the
// loading, failure and empty lines) and the link to all of them when there are more. Once a list
// has loaded, a failed refresh keeps its rows.
Column {
    id: root

    required property MaterialsJdAttemptsViewModel viewModel

    signal openAttempt(real attemptId)
    signal seeAll()
    signal create()

    readonly property bool hasTotal: root.viewModel.total !== null && root.viewModel.total !== undefined
    readonly property string state_: !root.viewModel.hasLoaded ? (root.viewModel.failed ? "failed" : "loading")
                                     : root.viewModel.recent.length > 0 ? "rows" : "empty"

    objectName: "materials-jd-section"
    spacing: 8

    MaterialsSectionHeader {
        width: parent.width
        title: "岗位"
        countText: root.hasTotal && root.viewModel.total >= 1 ? "共 " + root.viewModel.total + " 个" : ""
        description: "贴上岗位 JD，分析这场面试会考什么"
        actionLabel: "添加岗位"
        actionKey: "materials-jd-create"
        onAction: root.create()
    }
    MaterialsSectionMessage {
        objectName: "materials-jd-message"
        width: parent.width
        visible: root.state_ !== "rows"
        busy: root.state_ === "loading"
        text: root.state_ === "loading" ? "正在加载" : root.state_ === "failed" ? "岗位加载失败" : "还没有岗位分析"
        actionLabel: root.state_ === "failed" ? "重试" : ""
        hasAction: root.state_ === "failed"
        onAction: root.viewModel.startRefresh()
    }
    // The rows: a list to screen readers, named as the section (they count a row's place among
    // the jobs shown).
    Column {
        objectName: "materials-jd-list"
        visible: jdRows.count > 0
        width: root.width
        Accessible.role: Accessible.List
        Accessible.name: "岗位"
        Repeater {
            id: jdRows
            model: root.state_ === "rows" ? root.viewModel.recent : []
            delegate: MaterialsJdAttemptRow {
                required property var modelData
                width: root.width
                summary: modelData
                onTapped: root.openAttempt(modelData.attemptId)
            }
        }
    }
    MaterialsSeeAllLink {
        objectName: "materials-jd-see-all"
        visible: root.state_ === "rows" && root.viewModel.hasMore
        label: root.hasTotal ? "全部 " + root.viewModel.total + " 个岗位" : "查看全部岗位"
        onClicked: root.seeAll()
    }
}
