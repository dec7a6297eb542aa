import QtQuick
import Velmotin.Core
import Velmotin.ResumeAnalysis

// The older report's next step: what to prepare, "01 先做" and "02 再做" (each line keeps its number)
// and, when given, the report's action row.
Rectangle {
    id: root

    property var nextStep: ({})
    property Component actions: null

    objectName: "resume-analysis-next-step"
    implicitHeight: column.implicitHeight + 40
    radius: 18
    color: AppTheme.white
    border.width: 1
    border.color: AppTheme.border

    Column {
        id: column
        x: 20
        y: 20
        width: root.width - 40
        spacing: 12
        AppBadge {
            label: L.t("面试前先准备", "Prepare before the interview")
            tone: AppBadge.Tone.Accent
        }
        Text {
            visible: (root.nextStep.title ?? "") !== ""
            width: parent.width
            text: root.nextStep.title ?? ""
            font: AppTheme.titleMedium
            color: AppTheme.ink
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            visible: (root.nextStep.description ?? "") !== ""
            width: parent.width
            text: root.nextStep.description ?? ""
            font: AppTheme.bodyMedium
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
        }
        Repeater {
            model: [{ number: 1, label: L.t("先做", "First"), text: root.nextStep.primaryAction ?? "" },
                    { number: 2, label: L.t("再做", "Then"), text: root.nextStep.secondaryAction ?? "" }]
            delegate: Row {
                id: line
                required property var modelData
                objectName: "resume-analysis-next-step-line-" + modelData.number
                visible: line.modelData.text !== ""
                width: column.width
                spacing: 10
                Text {
                    text: ResumeAnalysisText.twoDigits(line.modelData.number)
                    font: AppTheme.titleSmall
                    color: AppTheme.accent
                }
                Column {
                    width: line.width - 34
                    spacing: 2
                    Text {
                        text: line.modelData.label
                        font: AppTheme.labelMedium
                        color: AppTheme.accent
                    }
                    Text {
                        width: parent.width
                        text: line.modelData.text
                        font: AppTheme.bodyMedium
                        color: AppTheme.ink
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
        Loader {
            active: root.actions !== null
            width: parent.width
            height: item ? item.implicitHeight : 0
            sourceComponent: root.actions
        }
    }
}
