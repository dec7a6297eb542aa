pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.ResumeAnalysis

// The common failure page: an error icon, the title, the message and the buttons (the primary one
// with the given label or "重新分析", and "查看上一份报告" when a secondary action exists), side by
// side from 420 wide, stacked below. Announced as it appears.
Item {
    id: root

    property string title
    property string message
    property string primaryLabel
    property bool hasSecondary: false
    readonly property bool sideBySide: root.width >= 420

    signal primary()
    signal secondary()

    objectName: "resume-analysis-failure"
    implicitHeight: column.implicitHeight + 48
    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.title

    Column {
        id: column
        y: 24
        width: root.width
        spacing: 14

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 28
            color: "#FEF1D6"
            AppIcon {
                anchors.centerIn: parent
                name: "error"
                color: "#A0470A"
                size: 28
            }
        }
        Text {
            objectName: "resume-analysis-failure-title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            font: AppTheme.titleMedium
            color: AppTheme.ink
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "resume-analysis-failure-message"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 520)
            horizontalAlignment: Text.AlignHCenter
            text: root.message
            font: AppTheme.bodyMedium
            color: AppTheme.secondaryText
            wrapMode: Text.Wrap
        }
        Item {
            width: parent.width
            height: 4
        }
        Flow {
            id: buttons
            readonly property real buttonWidth: root.sideBySide ? Math.min(220, (root.width - spacing) / 2) : root.width
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.sideBySide ? (root.hasSecondary ? 2 * buttonWidth + spacing : buttonWidth) : root.width
            spacing: 12
            AppButton {
                objectName: "resume-analysis-retry"
                width: buttons.buttonWidth
                label: root.primaryLabel !== "" ? root.primaryLabel : L.t("重新分析", "Analyze again")
                icon.name: "sync"
                onClicked: root.primary()
            }
            AppButton {
                objectName: "resume-analysis-previous-report"
                visible: root.hasSecondary
                width: buttons.buttonWidth
                variant: AppButton.Variant.Secondary
                label: L.t("查看上一份报告", "View previous report")
                onClicked: root.secondary()
            }
        }
    }
}
