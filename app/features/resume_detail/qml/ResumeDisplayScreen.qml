pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Resumes
import Velmotin.ResumeDetail

// A resume's detail as a page: the app bar on narrow windows, the header on wide ones (the page
// at most 1180 wide), over the workspace with its two tabs. Every way back (the back button,
// Escape, the system back) first makes sure the resume's latest edit has been saved.
Rectangle {
    id: root

    required property ResumeDetailState detail

    readonly property bool expanded: AppLayout.usesExpandedContent(root.width)

    objectName: "resume-display-screen"
    color: AppTheme.pageBackground

    Shortcut {
        sequences: ["Escape", "Back"]
        enabled: !gateDialog.visible
        onActivated: root.detail.leave()
    }

    ResumeDetailCompactBar {
        id: bar
        visible: !root.expanded || !root.detail.hasResume
        width: parent.width
        detail: root.detail
        onBackRequested: root.detail.leave()
    }

    Item {
        id: frame
        visible: root.detail.hasResume
        anchors.top: bar.visible ? bar.bottom : parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.expanded ? Math.min(1180, root.width) : root.width

        ResumeDetailHeader {
            id: header
            visible: root.expanded
            width: parent.width
            height: visible ? implicitHeight : 0
            detail: root.detail
        }
        Rectangle {
            id: headerDivider
            visible: root.expanded
            anchors.top: header.bottom
            width: parent.width
            height: visible ? 1 : 0
            color: AppTheme.border
        }
        ResumeWorkspaceBody {
            anchors.top: headerDivider.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            detail: root.detail
            compact: !root.expanded
        }
    }

    Text {
        objectName: "resume-detail-invalid"
        visible: !root.detail.hasResume
        anchors.centerIn: parent
        text: L.t("无法解析简历数据", "Could not parse resume data")
        font: AppTheme.bodyMedium
        color: AppTheme.secondaryText
    }

    ResumeSaveGateDialog {
        id: gateDialog
        gate: root.detail.saveGate
    }
}
