pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.ResumeAnalysis

// A report of the older schema: the hero, then the numbered sections of expandable rows with the
// next step (and the limits) in a 248-wide rail from 800 wide, or the next step above the sections
// below that.
Column {
    id: root

    // resumeAnalysisReportData(...).older
    property var report: ({})
    property Component actions: null
    // Row key → open, kept by the report view across rebuilds.
    property var expandedRows: ({})
    readonly property bool railed: root.width >= 800
    readonly property var hero: root.report.hero ?? ({})
    readonly property var sections: root.report.sections ?? []
    readonly property var nextStep: root.report.nextStep ?? ({})
    readonly property var limits: root.report.limits ?? []

    signal rowToggled(string key)

    spacing: 20

    function sectionTitle(kind: string): string {
        switch (kind) {
        case "probe": return L.t("追问预演", "Follow-up rehearsal")
        case "reality": return L.t("关键表述的依据与缺口", "Claims, evidence and gaps")
        case "strong": return L.t("已有依据的优势", "Evidence-supported strengths")
        default: return L.t("简历没说清的地方", "What the resume leaves unclear")
        }
    }

    // The hero.
    Rectangle {
        objectName: "resume-analysis-hero-surface"
        width: root.width
        height: heroColumn.implicitHeight + 48
        radius: 18
        color: AppTheme.white
        border.width: 1
        border.color: AppTheme.border
        Column {
            id: heroColumn
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 12
            AppBadge {
                label: L.t("面试官速读", "Interviewer read")
                tone: AppBadge.Tone.Accent
            }
            Text {
                objectName: "resume-analysis-hero-title"
                visible: (root.hero.title ?? "") !== ""
                width: parent.width
                text: root.hero.title ?? ""
                font: AppTheme.headlineMedium
                color: AppTheme.ink
                wrapMode: Text.Wrap
            }
            Text {
                visible: (root.hero.subtitle ?? "") !== ""
                width: parent.width
                text: root.hero.subtitle ?? ""
                font: AppTheme.bodyMedium
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
            Rectangle {
                objectName: "resume-analysis-hero-strength"
                visible: (root.hero.strongestCard ?? "") !== ""
                width: parent.width
                height: strengthColumn.implicitHeight + 24
                radius: 12
                color: "#E4F3EA"
                border.width: 1
                border.color: "#2918A957"
                AppIcon {
                    x: 12
                    y: 12
                    name: "check_circle"
                    size: 18
                    color: "#0A6E3A"
                }
                Column {
                    id: strengthColumn
                    x: 40
                    y: 12
                    width: parent.width - 52
                    spacing: 4
                    Text {
                        text: L.t("最值得讲", "Strongest signal")
                        font: AppTheme.labelMedium
                        color: "#0A6E3A"
                    }
                    Text {
                        width: parent.width
                        text: root.hero.strongestCard ?? ""
                        font: AppTheme.bodyMedium
                        color: AppTheme.ink
                        wrapMode: Text.Wrap
                    }
                }
            }
            Column {
                objectName: "resume-analysis-hero-judgment"
                visible: (root.hero.bottomLine ?? "") !== ""
                width: parent.width
                spacing: 4
                Text {
                    text: L.t("分析结论", "Analysis conclusion")
                    font: AppTheme.labelMedium
                    color: AppTheme.mutedText
                }
                Text {
                    width: parent.width
                    text: root.hero.bottomLine ?? ""
                    font: AppTheme.titleLarge
                    color: AppTheme.ink
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    Item {
        id: body
        width: root.width
        height: root.railed ? Math.max(mainFlow.implicitHeight, rail.implicitHeight) : nextStepCard.implicitHeight + 20 + mainFlow.implicitHeight

        // From 800 wide the sections stand beside the rail; below, under the next step.
        Column {
            id: mainFlow
            objectName: "resume-analysis-main-flow"
            x: 0
            y: root.railed ? 0 : nextStepCard.implicitHeight + 20
            width: root.railed ? body.width - 248 - 24 : body.width
            spacing: 24
            Repeater {
                model: root.sections
                delegate: Column {
                    id: section
                    required property var modelData
                    width: mainFlow.width
                    spacing: 8
                    Row {
                        width: parent.width
                        spacing: 10
                        Accessible.role: Accessible.Heading
                        Accessible.name: sectionNumber.text + " " + sectionTitle.text
                        Text {
                            id: sectionNumber
                            objectName: "resume-analysis-section-number-" + section.modelData.kind
                            text: ResumeAnalysisText.twoDigits(section.modelData.number)
                            font: AppTheme.titleSmall
                            color: AppTheme.accent
                        }
                        Text {
                            id: sectionTitle
                            text: root.sectionTitle(section.modelData.kind)
                            font: AppTheme.titleSmall
                            color: AppTheme.ink
                        }
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, section.width - sectionNumber.width - sectionTitle.width - sectionCount.width - 30)
                            height: 1
                            color: AppTheme.border
                        }
                        Text {
                            id: sectionCount
                            objectName: "resume-analysis-section-count-" + section.modelData.kind
                            text: section.modelData.rows.length
                            font: AppTheme.labelMedium
                            color: AppTheme.mutedText
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: AppTheme.border
                    }
                    Repeater {
                        model: section.modelData.rows
                        delegate: ResumeAnalysisExpandableRow {
                            required property var modelData
                            width: section.width
                            row: modelData
                            expanded: root.expandedRows[modelData.key] === true
                            onToggle: root.rowToggled(modelData.key)
                        }
                    }
                }
            }
        }
        Column {
            id: rail
            objectName: root.railed ? "resume-analysis-preparation-rail" : ""
            x: root.railed ? body.width - 248 : 0
            width: root.railed ? 248 : body.width
            spacing: 20
            ResumeAnalysisNextStep {
                id: nextStepCard
                width: rail.width
                nextStep: root.nextStep
                actions: root.actions
            }
            ResumeAnalysisLimits {
                visible: root.railed && root.limits.length > 0
                width: rail.width
                limits: root.limits
            }
        }
    }
    ResumeAnalysisLimits {
        visible: !root.railed && root.limits.length > 0
        width: root.width
        limits: root.limits
    }
}
