pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The small one-line tag of a question's type: knowledge in an accent tint, scenario in amber,
// experience and any other type neutral with a border (any other shows its own text).
Rectangle {
    id: root

    required property string type
    readonly property string label: root.type === "专业知识" ? L.t("专业知识", "Knowledge")
                                  : root.type === "情景应对" ? L.t("情景应对", "Scenario")
                                  : root.type === "经历深挖" ? L.t("经历深挖", "Experience") : root.type
    readonly property bool neutral: root.type !== "专业知识" && root.type !== "情景应对"

    objectName: "jd-analysis-v2-question-type"
    implicitWidth: tagText.implicitWidth + 12
    implicitHeight: tagText.implicitHeight + 4
    radius: 4
    color: root.type === "专业知识" ? "#E9EEFB" : (root.type === "情景应对" ? "#FDF1DC" : AppTheme.white)
    border.width: root.neutral ? 1 : 0
    border.color: AppTheme.border

    Text {
        id: tagText
        anchors.centerIn: parent
        text: root.label
        font: AppTheme.fixedFont(11, 500)
        color: root.type === "专业知识" ? "#2F4FB0" : (root.type === "情景应对" ? "#8A5A00" : AppTheme.secondaryText)
        maximumLineCount: 1
    }
}
