pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.ResumeAnalysis

// The badge at the end of a resume row: where the resume's analysis stands and what a tap does
// ("查看报告", "开始分析" …). While the list's first analysis read runs it shows a small spinner,
// "正在准备分析方式…" and "打开", whatever the status. 140 to 180 wide; the chevron after the action
// is left out when less than 104 is available. A screen reader hears the status, then the action
// ("尚未分析，开始分析").
T.AbstractButton {
    id: root

    // The name of the resume's status (ResumeAnalysisSummaryCoordinator.statusFor).
    property string status: "none"
    property bool isPreparing: false

    readonly property string statusText: root.isPreparing ? ResumeAnalysisText.preparingLabel(L.zh)
                                                          : ResumeAnalysisText.statusLabel(L.zh, root.status)
    readonly property string actionText: root.isPreparing ? ResumeAnalysisText.openLabel(L.zh)
                                                          : ResumeAnalysisText.actionLabel(L.zh, root.status)
    readonly property color tone: ResumeAnalysisText.statusTone(root.isPreparing ? "none" : root.status)
    readonly property bool showsChevron: root.width >= 104

    objectName: "resumeAnalysisStatusActionTapTarget"
    implicitWidth: 160
    implicitHeight: Math.max(48, column.implicitHeight + 12)
    focusPolicy: Qt.TabFocus
    padding: 0
    text: root.statusText + L.t("，", ", ") + root.actionText
    Accessible.name: root.statusText + L.t("，", ", ") + root.actionText

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: 8
        color: root.down ? Qt.rgba(AppTheme.ink.r, AppTheme.ink.g, AppTheme.ink.b, 0.06)
                         : root.hovered ? Qt.rgba(AppTheme.ink.r, AppTheme.ink.g, AppTheme.ink.b, 0.03) : "transparent"
        FocusRing {
            control: root
            shown: root.visualFocus
        }
    }

    contentItem: Item {
        Column {
            id: column
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3

            Row {
                anchors.right: parent.right
                spacing: 6
                width: Math.min(implicitWidth, parent.width)
                Item {
                    width: 8
                    height: 8
                    anchors.verticalCenter: parent.verticalCenter
                    Rectangle {
                        objectName: "resumeAnalysisStatusActionDot"
                        visible: !root.isPreparing
                        anchors.centerIn: parent
                        width: 7
                        height: 7
                        radius: 3.5
                        color: root.tone
                    }
                    Spinner {
                        objectName: "resumeAnalysisStatusActionSpinner"
                        visible: root.isPreparing
                        anchors.centerIn: parent
                        size: 8
                        color: AppTheme.mutedText
                    }
                }
                Text {
                    objectName: "resumeAnalysisStatusActionStatus"
                    width: Math.min(implicitWidth, column.width - 14)
                    text: root.statusText
                    font: AppTheme.fixedFont(12, 500)
                    color: root.tone
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
            }
            Row {
                anchors.right: parent.right
                spacing: 2
                Text {
                    objectName: "resumeAnalysisStatusActionLabel"
                    width: Math.min(implicitWidth, column.width - (chevron.visible ? chevron.width + 2 : 0))
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.actionText
                    font: AppTheme.fixedFont(13, 600)
                    color: AppTheme.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
                AppIcon {
                    id: chevron
                    objectName: "resumeAnalysisStatusActionChevron"
                    visible: root.showsChevron
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron_right"
                    size: 16
                    color: AppTheme.mutedText
                }
            }
        }
    }
}
