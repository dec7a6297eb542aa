pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Copilot

// The job-description picker: the finished analyses (the attached one marked, or kept as its own
// first row when it is not among them), a failure view with "重试", or an empty view. "新建 JD 分析"
// asks for a new analysis; "返回" and a tap outside close without a choice.
//
// Home: `JdSelectorDialog { selector: <makeInterviewJdSelector(…)> }` then open();
// `selected(attemptId, title)`, `createRequested()`.
AdaptiveAppDialog {
    id: root
    objectName: "jd-selector"

    property InterviewJdSelector selector

    signal selected(var attemptId, string title)
    signal createRequested()

    title: L.t("选择用于面试的 JD", "Select a JD for interview")
    icon: "document"
    maxWidth: 468
    maxHeight: 760
    scrollable: false

    onAboutToShow: if (root.selector) root.selector.load()

    Connections {
        target: root.selector
        function onSelected(attemptId: var, title: string) {
            root.close()
            root.selected(attemptId, title)
        }
    }

    actions: [
        AppButton {
            objectName: "jd-create"
            label: L.t("新建 JD 分析", "Create JD analysis")
            variant: AppButton.Variant.Text
            compact: true
            onClicked: {
                root.close()
                root.createRequested()
            }
        },
        AppButton {
            objectName: "jd-back"
            label: L.t("返回", "Back")
            variant: AppButton.Variant.Text
            compact: true
            onClicked: root.close()
        }
    ]

    readonly property int phase: root.selector ? root.selector.phase : InterviewJdSelector.Loading
    readonly property var rows: root.selector ? root.selector.rows : []

    Item {
        width: parent.width
        height: root.phase === InterviewJdSelector.Loaded && root.rows.length > 0
                ? Math.min(360, rowColumn.implicitHeight) : 160

        Spinner {
            objectName: "jd-loading"
            visible: root.phase === InterviewJdSelector.Loading
            anchors.centerIn: parent
            color: AppTheme.accent
            size: 28
        }
        Column {
            objectName: "jd-failed"
            visible: root.phase === InterviewJdSelector.Failed
            anchors.centerIn: parent
            spacing: 12
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: L.t("加载失败", "Failed to load")
                font: AppTheme.bodyMedium
                color: AppTheme.ink
            }
            AppButton {
                objectName: "jd-retry"
                anchors.horizontalCenter: parent.horizontalCenter
                label: L.t("重试", "Retry")
                variant: AppButton.Variant.Secondary
                compact: true
                onClicked: root.selector.load()
            }
        }
        Column {
            objectName: "jd-empty"
            visible: root.phase === InterviewJdSelector.Loaded && root.rows.length === 0
            anchors.centerIn: parent
            width: parent.width
            spacing: 8
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: L.t("暂无已完成的 JD 分析", "No completed JD analyses")
                font: AppTheme.bodyMedium
                color: AppTheme.ink
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: L.t("创建并完成 JD 分析后，就可以附带到面试中。", "Create and complete a JD analysis before attaching it to an interview.")
                font: AppTheme.fixedFont(12)
                color: AppTheme.secondaryText
            }
        }
        Flickable {
            visible: root.phase === InterviewJdSelector.Loaded && root.rows.length > 0
            anchors.fill: parent
            contentHeight: rowColumn.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: rowColumn
                width: parent.width
                // A list to screen readers: they count a row's place among the analyses, not
                // among every node of the dialog.
                Accessible.role: Accessible.List
                Accessible.name: root.title
                Repeater {
                    model: root.rows
                    delegate: ChoiceRow {
                        id: jdRow
                        required property var modelData
                        required property int index
                        objectName: "jd-row-" + jdRow.index
                        width: rowColumn.width
                        leadingIcon: "work"
                        title: jdRow.modelData.title
                        titleLines: 2
                        subtitle: jdRow.modelData.missing ? L.t("当前 JD 不在已完成列表中", "Current JD is not in the completed list")
                                                          : L.t("已完成", "Completed")
                        current: jdRow.modelData.selected
                        onChosen: root.selector.choose(jdRow.index)
                    }
                }
            }
        }
    }
}
