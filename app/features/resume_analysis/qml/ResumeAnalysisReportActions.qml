pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.ResumeAnalysis

// The report's action row below a hairline: "带这份简历去面试" (when shown) and the update button,
// side by side with equal widths from 520 wide, stacked below.
Column {
    id: root

    property bool showStartInterview: false
    property string updateLabel
    property bool hasStartInterview: true
    property bool hasUpdate: true
    readonly property bool sideBySide: root.showStartInterview && root.width >= 520

    signal startInterview()
    signal updateReport()

    spacing: 16

    Rectangle {
        width: root.width
        height: 1
        color: AppTheme.border
    }
    Flow {
        id: buttons
        width: root.width
        spacing: 12
        readonly property real buttonWidth: root.sideBySide ? (width - spacing) / 2 : width
        AppButton {
            objectName: "resume-analysis-start-interview"
            visible: root.showStartInterview
            width: buttons.buttonWidth
            label: L.t("带这份简历去面试", "Interview with this resume")
            trailingIcon: "arrow_forward"
            hasAction: root.hasStartInterview
            onClicked: root.startInterview()
        }
        AppButton {
            objectName: "resume-analysis-update-report"
            width: buttons.buttonWidth
            variant: AppButton.Variant.Secondary
            label: root.updateLabel !== "" ? root.updateLabel : L.t("更新报告", "Update report")
            icon.name: "sync"
            hasAction: root.hasUpdate
            onClicked: root.updateReport()
        }
    }
}
