pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Resumes
import Velmotin.ResumeDetail

// The shown resume inside the expanded dialog: on a wide window its header (switcher, history
// menu, start, close) over the workspace; on a window that became narrow a page with the app bar.
// A resume without its document shows "无法解析简历数据" in place of the workspace.
Item {
    id: root

    required property ResumeDetailState detail
    required property ExpandedResumeDetailHost host
    property bool expandedLayout: true

    objectName: root.expandedLayout ? "resume-detail-modal-expanded" : "resume-detail-modal-compact"

    PanelHeader {
        id: header
        visible: root.expandedLayout
        width: parent.width
        height: visible ? implicitHeight : 0
        detail: root.detail
        host: root.host
    }
    ResumeDetailCompactBar {
        id: bar
        visible: !root.expandedLayout
        width: parent.width
        height: visible ? implicitHeight : 0
        anchors.top: header.bottom
        detail: root.detail
        onBackRequested: root.host.close()
    }
    Rectangle {
        id: divider
        visible: root.expandedLayout
        anchors.top: bar.bottom
        width: parent.width
        height: visible ? 1 : 0
        color: AppTheme.border
    }
    ResumeWorkspaceBody {
        visible: root.detail.hasResume
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        detail: root.detail
        compact: !root.expandedLayout
    }
    Text {
        objectName: "resume-detail-invalid"
        visible: !root.detail.hasResume
        anchors.top: divider.bottom
        anchors.topMargin: root.expandedLayout ? 32 : (root.height - divider.y) / 2 - height
        anchors.horizontalCenter: parent.horizontalCenter
        text: L.t("无法解析简历数据", "Could not parse resume data")
        font: AppTheme.bodyMedium
        color: AppTheme.secondaryText
    }

    ResumeSaveGateDialog {
        gate: root.detail.saveGate
    }
}
