pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.ResumeDetail

// The detail's app bar on narrow windows: the resume's title, back, and the icon actions
// "分析历史" and "带这份简历去面试" (a small spinner while the interview is being started).
GlobalAppBar {
    id: root

    required property ResumeDetailState detail

    objectName: "resume-detail-app-bar"
    title: root.detail.title
    showBack: true
    hasBackAction: true
    showBottomDivider: true

    AppIconButton {
        objectName: "resume-detail-history-action"
        visible: root.detail.hasResume
        anchors.verticalCenter: parent.verticalCenter
        iconName: "history"
        iconColor: AppTheme.ink
        toolTip: L.t("分析历史", "Analysis history")
        Accessible.name: L.t("分析历史", "Analysis history")
        onClicked: root.detail.openHistory()
    }
    Item {
        visible: root.detail.hasResume
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: startAction.implicitWidth
        implicitHeight: startAction.implicitHeight
        AppIconButton {
            id: startAction
            objectName: "resume-detail-start-action"
            anchors.centerIn: parent
            enabled: !root.detail.starting
            iconName: root.detail.starting ? "" : "play"
            iconColor: AppTheme.ink
            toolTip: L.t("带这份简历去面试", "Interview with this resume")
            Accessible.name: L.t("带这份简历去面试", "Interview with this resume")
            onClicked: root.detail.startInterview(root)
        }
        Spinner {
            visible: root.detail.starting
            anchors.centerIn: parent
            size: 16
            color: AppTheme.ink
        }
    }
}
