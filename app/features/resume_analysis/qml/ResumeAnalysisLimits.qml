pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.ResumeAnalysis

// "这份分析能看出什么、看不出什么": one bulleted line per limit, title in semibold, " — " only when
// both parts are there.
Rectangle {
    id: root

    property var limits: []

    objectName: "resume-analysis-limits"
    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: "#FBF9F6"
    border.width: 1
    border.color: AppTheme.border

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 8
        Text {
            width: parent.width
            text: L.t("这份分析能看出什么、看不出什么", "What this analysis can and cannot tell")
            font: AppTheme.titleSmall
            color: AppTheme.ink
            wrapMode: Text.Wrap
        }
        Repeater {
            model: root.limits
            delegate: Text {
                required property var modelData
                required property int index
                objectName: "resume-analysis-limit-" + index
                width: column.width
                textFormat: Text.StyledText
                text: "• " + (modelData.title !== "" ? "<b>" + root.escaped(modelData.title) + "</b>" : "")
                      + (modelData.title !== "" && modelData.description !== "" ? " — " : "") + root.escaped(modelData.description)
                font: AppTheme.bodySmall
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
        }
    }

    function escaped(text: string): string {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
}
