pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.JdAnalysis

// The job-description analyses (/jd-analysis, and the interview's job picker): from 980 wide the
// expanded view (header, workspace, rail of all jobs); below, the compact page the route chose.
// Below 700 the compact pages sit under a top bar with the title, the back action and, for a
// finished schema-1 report, "用于面试".
Rectangle {
    id: root
    objectName: "jd-analysis-screen"

    required property JdAnalysisScreenState screenState
    readonly property real windowWidth: root.Window.window ? root.Window.window.width : root.width
    readonly property bool expanded: AppLayout.usesExpandedContent(root.windowWidth)
    readonly property bool inSidebarShell: AppLayout.usesSidebarShell(root.windowWidth)
    readonly property var appBarAttachment: root.screenState.appBarAttachment

    color: AppTheme.pageBackground

    Shortcut {
        sequences: ["Back"]
        enabled: root.screenState.hasCompactBack && !root.expanded
        onActivated: root.screenState.back()
    }

    GlobalAppBar {
        id: appBar
        objectName: "jd-analysis-app-bar"
        visible: !root.inSidebarShell
        width: parent.width
        title: root.screenState.compactTitle
        showBack: root.screenState.hasCompactBack
        hasBackAction: true
        showBottomDivider: true
        onBackRequested: root.screenState.back()

        TextLink {
            objectName: "jd-analysis-app-bar-use-for-interview"
            visible: root.appBarAttachment !== undefined
            text: L.t("用于面试", "Use for interview")
            onClicked: root.screenState.useForInterview(root, root.appBarAttachment.attemptId, root.appBarAttachment.title)
        }
    }

    JdAnalysisExpandedView {
        visible: root.expanded
        anchors.fill: parent
        screenState: root.screenState
        active: root.expanded
    }
    JdAnalysisCompactView {
        visible: !root.expanded
        anchors.top: root.inSidebarShell ? parent.top : appBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        screenState: root.screenState
        inSidebarShell: root.inSidebarShell
        active: !root.expanded
    }
}
