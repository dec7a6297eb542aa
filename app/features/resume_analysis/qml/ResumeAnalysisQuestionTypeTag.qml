pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.ResumeAnalysis

// The small tag of a question's type: the three known types translated and coloured, any other
// value shown as sent in the neutral style.
Rectangle {
    id: root

    property string type
    readonly property string style: root.type === "专业知识" ? "accent" : root.type === "挑战追问" ? "amber" : "neutral"

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: 4
    color: root.style === "accent" ? "#FAEFEB" : root.style === "amber" ? "#FEF1D6" : "#FBF9F6"
    border.width: root.style === "neutral" ? 1 : 0
    border.color: "#E0D9D1"

    Text {
        id: label
        objectName: "resume-analysis-v5-question-type"
        anchors.centerIn: parent
        text: root.type === "专业知识" ? L.t("专业知识", "Knowledge")
            : root.type === "挑战追问" ? L.t("挑战追问", "Challenge")
            : root.type === "经历深挖" ? L.t("经历深挖", "Experience") : root.type
        font: AppTheme.labelSmall
        color: root.style === "accent" ? "#B0512E" : root.style === "amber" ? "#A0470A" : "#46403A"
        maximumLineCount: 1
    }
}
