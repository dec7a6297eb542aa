pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.ResumeAnalysis

// One detail field of an older report's row: a labelled text in its tone (a box for every tone but
// neutral), a quoted text, question boxes, or chips.
Column {
    id: root

    required property var field
    readonly property string kind: root.field.kind ?? "text"
    readonly property string tone: root.field.tone ?? "neutral"
    readonly property bool boxed: root.kind === "text" && root.tone !== "neutral"
    readonly property color labelColor: root.kind !== "text" ? "#736C64"
        : root.tone === "success" ? "#0A6E3A" : root.tone === "warning" ? "#A0470A" : root.tone === "action" ? "#B0512E" : "#736C64"
    readonly property color boxColor: root.tone === "success" ? "#E4F3EA" : root.tone === "warning" ? "#FEF1D6" : "#FAEFEB"
    readonly property var labels: ({
        item: L.t("条目", "Item"),
        resumeExcerpt: L.t("简历原文", "Resume excerpt"),
        availableEvidence: L.t("已有依据", "Available evidence"),
        needsClarification: L.t("尚待说明", "What needs clarification"),
        realityQuestions: L.t("可准备的追问", "Questions to prepare for"),
        preparationAdvice: L.t("准备建议", "Preparation advice"),
        uncertaintySignals: L.t("不确定性线索", "Uncertainty signals"),
        whyWorthPreparing: L.t("为什么值得准备", "Why this is worth preparing"),
        probeQuestions: L.t("可准备的追问", "Questions to prepare for"),
        existingSupport: L.t("已有支持", "Existing support"),
        prepareBeforeWalkingIn: L.t("进场前准备", "Prepare before you walk in"),
        evidence: L.t("依据", "Evidence"),
        strengthEvidence: L.t("优势依据", "Evidence for this strength"),
        stillUnproven: L.t("还没被证明的一面", "Still unproven"),
        relatedQuestions: L.t("相关追问", "Related questions"),
        expressAccurately: L.t("如何据实表达", "How to express this accurately"),
        detail: L.t("具体表现", "Detail"),
        reasonableExplanation: L.t("也可能是", "A reasonable explanation"),
        straightenOut: L.t("面试前捋一捋", "Straighten this out first")
    })

    spacing: 6

    Rectangle {
        width: root.width
        height: inner.implicitHeight + (root.boxed ? 20 : 0)
        radius: 8
        color: root.boxed ? root.boxColor : "transparent"
        Column {
            id: inner
            x: root.boxed ? 10 : 0
            y: root.boxed ? 10 : 0
            width: parent.width - 2 * x
            spacing: 6
            Text {
                text: root.labels[root.field.label] ?? ""
                font: AppTheme.labelMedium
                color: root.labelColor
            }
            Text {
                visible: root.kind === "text"
                width: parent.width
                text: root.field.text ?? ""
                font: AppTheme.bodyMedium
                color: AppTheme.ink
                wrapMode: Text.Wrap
            }
            Repeater {
                model: root.kind === "quoted" ? [root.field.text] : root.kind === "questions" ? root.field.entries : []
                delegate: Rectangle {
                    id: quoteBox
                    required property string modelData
                    width: inner.width
                    height: quoteText.implicitHeight + 20
                    radius: 8
                    color: AppTheme.white
                    border.width: 1
                    border.color: AppTheme.border
                    Text {
                        x: 10
                        y: 4
                        text: "“"
                        font: AppTheme.headlineSmall
                        color: AppTheme.accent
                    }
                    Text {
                        id: quoteText
                        x: 34
                        y: 10
                        width: parent.width - 44
                        text: quoteBox.modelData
                        font: AppTheme.bodyMedium
                        color: AppTheme.ink
                        wrapMode: Text.Wrap
                    }
                }
            }
            Flow {
                visible: root.kind === "tags"
                width: parent.width
                spacing: 6
                Repeater {
                    model: root.kind === "tags" ? root.field.entries : []
                    delegate: Rectangle {
                        id: chip
                        required property string modelData
                        width: chipText.implicitWidth + 16
                        height: chipText.implicitHeight + 8
                        radius: height / 2
                        color: AppTheme.white
                        border.width: 1
                        border.color: AppTheme.border
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            text: chip.modelData
                            font: AppTheme.labelSmall
                            color: AppTheme.ink
                        }
                    }
                }
            }
        }
    }
}
