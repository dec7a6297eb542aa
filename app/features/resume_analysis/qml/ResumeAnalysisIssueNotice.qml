pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.ResumeAnalysis

// An amber notice of the setup: an icon, the title in bold, the description and a compact text
// button when it has a label. Announced as it appears.
Rectangle {
    id: root

    property string iconName: "info"
    property string title
    property string description
    property string actionLabel

    signal action()

    implicitHeight: column.implicitHeight + 28
    radius: 12
    color: "#FEF1D6"
    border.width: 1
    border.color: "#59F59E0B"
    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.title.trim() !== "" ? root.title : root.description

    AppIcon {
        x: 14
        y: 14
        name: root.iconName
        size: 20
        color: "#A0470A"
    }
    Column {
        id: column
        x: 46
        y: 14
        width: root.width - 60
        spacing: 4
        Text {
            objectName: "resume-analysis-issue-title"
            visible: root.title.trim() !== ""
            width: parent.width
            text: root.title
            font: AppTheme.fixedFont(AppTheme.bodyMedium.pixelSize, 600)
            color: "#A0470A"
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "resume-analysis-issue-description"
            visible: root.description.trim() !== ""
            width: parent.width
            text: root.description
            font: AppTheme.bodySmall
            color: "#7A3A0A"
            wrapMode: Text.Wrap
        }
        AppButton {
            objectName: "resume-analysis-issue-action"
            visible: root.actionLabel.trim() !== ""
            compact: true
            variant: AppButton.Variant.Text
            label: root.actionLabel
            onClicked: root.action()
        }
    }
}
