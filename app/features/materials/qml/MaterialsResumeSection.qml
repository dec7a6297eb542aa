pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.JdAnalysis
import Velmotin.Materials

// "简历": the header with the count and "导入简历", then the first three resumes (or the loading,
// failure and empty lines) and the link to all of them when there are more.
Column {
    id: root

    required property MaterialsScreenState screenState
    required property ResumeDirectoryDialogs dialogs

    readonly property var rows: root.screenState.resumeRows.slice(0, 3)

    objectName: "materials-resume-section"
    spacing: 8

    MaterialsSectionHeader {
        width: parent.width
        title: "简历"
        countText: root.screenState.resumeCountText
        description: "面试时 AI 据此了解你的背景"
        actionLabel: "导入简历"
        actionKey: "materials-resume-import"
        onAction: root.screenState.uploadResume()
    }
    MaterialsSectionMessage {
        objectName: "materials-resume-message"
        width: parent.width
        visible: root.screenState.resumeState !== "rows"
        busy: root.screenState.resumeState === "loading"
        text: root.screenState.resumeState === "loading" ? "正在加载"
            : root.screenState.resumeState === "failed" ? "简历加载失败"
            : "还没有简历，支持导入 PDF 或 Word 文件"
        actionLabel: root.screenState.resumeState === "failed" ? L.t("重试", "Retry") : ""
        hasAction: root.screenState.resumeState === "failed"
        onAction: root.screenState.retryResumes()
        onVisibleChanged: root.forceLayout()
    }
    // The rows: a list to screen readers, named as the section (they count a row's place among
    // the resumes shown).
    Column {
        id: list
        objectName: "materials-resume-list"
        visible: rowRepeater.count > 0
        width: parent.width
        Accessible.role: Accessible.List
        Accessible.name: "简历"

        Repeater {
            id: rowRepeater
            model: root.screenState.resumeState === "rows" ? root.rows : []
            // The rows made anew (the list read again), and the message leaving them its place, stand
            // where they belong at once, not at the next frame's layout: until then every new row
            // would lie at the top, the last over the others, under a tap aimed at the rows as drawn.
            onItemAdded: {
                list.forceLayout()
                root.forceLayout()
            }
            delegate: ResumeDirectoryRow {
                required property var modelData
                required property int index
                width: root.width
                row: modelData
                divider: index < root.rows.length - 1
                status: root.screenState.summaries.revision >= 0 ? root.screenState.summaries.statusFor(modelData.id) : "none"
                isPreparing: root.screenState.summaries.isPreparing
                opening: root.screenState.openingResumeId === modelData.id
                onOpened: analysisTab => root.screenState.openResume(modelData.id, analysisTab)
                onRenameRequested: root.dialogs.rename(modelData)
                onDeleteRequested: root.dialogs.remove(modelData)
            }
        }
    }
    MaterialsSeeAllLink {
        objectName: "materials-resume-see-all"
        visible: root.screenState.showResumeSeeAll
        label: root.screenState.resumeSeeAllText
        onClicked: root.screenState.openAllResumes()
    }
}
