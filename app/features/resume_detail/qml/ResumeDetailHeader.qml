pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.ResumeDetail

// The detail page's header on a wide window: back, the title with its update date, "分析历史"
// and "带这份简历去面试".
Item {
    id: root

    required property ResumeDetailState detail

    objectName: "resume-detail-header"
    implicitHeight: 80

    AppIconButton {
        id: back
        objectName: "resume-detail-back"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        iconName: "arrow_back"
        iconColor: AppTheme.ink
        Accessible.name: L.t("返回", "Back")
        onClicked: root.detail.leave()
    }
    Column {
        anchors.left: back.right
        anchors.leftMargin: 12
        anchors.right: actions.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "resume-detail-title"
            width: parent.width
            text: root.detail.title
            font: AppTheme.fixedFont(22, 700)
            color: AppTheme.ink
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "resume-detail-updated"
            width: parent.width
            text: root.detail.updatedText
            font: AppTheme.fixedFont(12, 400)
            color: AppTheme.mutedText
            elide: Text.ElideRight
        }
    }
    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        AppButton {
            objectName: "resume-detail-history"
            compact: true
            variant: AppButton.Variant.Secondary
            label: L.t("分析历史", "Analysis history")
            icon.name: "history"
            onClicked: root.detail.openHistory()
        }
        AppButton {
            objectName: "resume-detail-start-interview"
            compact: true
            label: L.t("带这份简历去面试", "Interview with this resume")
            icon.name: "play"
            iconLoading: root.detail.starting
            hasAction: !root.detail.starting
            onClicked: root.detail.startInterview(root)
        }
    }
}
