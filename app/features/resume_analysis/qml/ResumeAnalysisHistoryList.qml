pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.ResumeAnalysis

// The attempts, newest first: a spinner while the first page loads, "还没有分析记录" without any,
// otherwise one row each with its status dot, title, status and time, the shown one ticked.
Item {
    id: root

    // ResumeAnalysisHistory.rows
    property var rows: []
    property bool loading: false

    signal choose(var attemptId)

    objectName: "resume-analysis-history-list"

    Spinner {
        objectName: "resume-analysis-history-loading"
        visible: root.loading && root.rows.length === 0
        anchors.centerIn: parent
        size: 24
        color: AppTheme.accent
    }
    Text {
        objectName: "resume-analysis-history-empty"
        visible: !root.loading && root.rows.length === 0
        anchors.centerIn: parent
        text: L.t("还没有分析记录", "No analysis history yet")
        font: AppTheme.bodyMedium
        color: AppTheme.secondaryText
    }
    ListView {
        id: list
        visible: root.rows.length > 0
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.rows
        delegate: T.ItemDelegate {
            id: row
            required property var modelData
            required property int index
            objectName: "resume-analysis-history-row-" + modelData.attemptId
            width: list.width
            implicitHeight: Math.max(68, texts.implicitHeight + 24)
            focusPolicy: Qt.TabFocus
            highlighted: row.modelData.selected
            Accessible.name: row.modelData.accessibleName
            Accessible.selectable: true
            Accessible.selected: row.modelData.selected
            onClicked: root.choose(row.modelData.attemptId)
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
            background: Rectangle {
                color: row.modelData.selected ? "#FAEFEB" : (row.down ? "#F4F0EB" : AppTheme.white)
                Rectangle {
                    visible: row.index > 0
                    width: parent.width
                    height: 1
                    color: AppTheme.border
                }
                FocusRing {
                    control: row
                    shown: row.visualFocus
                }
            }
            contentItem: Item {
                Rectangle {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10
                    height: 10
                    radius: 5
                    color: row.modelData.tone === "green" ? "#18A957" : row.modelData.tone === "red" ? "#D64545" : "#F59E0B"
                }
                Column {
                    id: texts
                    x: 40
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - 88
                    spacing: 4
                    Text {
                        width: parent.width
                        text: row.modelData.title
                        font: AppTheme.titleSmall
                        color: AppTheme.ink
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        objectName: "resume-analysis-history-status"
                        width: parent.width
                        text: row.modelData.statusText + " · " + row.modelData.time
                        font: AppTheme.bodySmall
                        color: AppTheme.secondaryText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                AppIcon {
                    objectName: row.modelData.selected ? "resume-analysis-history-check" : ""
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.modelData.selected ? "check" : "chevron_right"
                    size: 18
                    color: row.modelData.selected ? AppTheme.accent : AppTheme.mutedText
                }
            }
        }
    }
}
