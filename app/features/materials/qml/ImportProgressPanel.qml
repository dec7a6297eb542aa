pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Materials

// Where an import stands: the status title with its icon (and a spinner while it works), the
// status line, the points line, and the upload and parse bars until a preview shows. A live region
// named by its status, so screen readers announce each change.
Rectangle {
    id: root

    required property ResumeImportScreenState screenState
    property bool wide: false

    readonly property string tone: root.screenState.tone
    readonly property color toneColor: root.tone === "failed" ? AppTheme.error : root.tone === "completed" ? "#2E7D32" : AppTheme.accent

    objectName: "resume-import-progress"
    color: AppTheme.white
    radius: 14
    border.width: 1
    border.color: AppTheme.border
    implicitHeight: column.implicitHeight + 32
    Accessible.role: Accessible.StatusBar
    Accessible.name: root.screenState.statusTitle
    Accessible.description: root.screenState.statusLine

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 10

        Row {
            spacing: 10
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: root.tone === "failed" ? "error" : root.tone === "completed" ? "check_circle" : "document"
                color: root.toneColor
                size: 22
            }
            Text {
                objectName: "resume-import-status"
                anchors.verticalCenter: parent.verticalCenter
                text: root.screenState.statusTitle
                font: AppTheme.fixedFont(17, 700)
                color: AppTheme.ink
            }
            Spinner {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.tone === "working"
                size: 14
                color: AppTheme.accent
            }
        }
        Text {
            objectName: "resume-import-status-line"
            width: parent.width
            text: root.screenState.statusLine
            wrapMode: Text.Wrap
            font: AppTheme.bodyMedium
            color: root.tone === "failed" ? AppTheme.error : AppTheme.secondaryText
        }
        Text {
            objectName: "resume-import-billing"
            width: parent.width
            visible: root.screenState.billingLine !== ""
            text: root.screenState.billingLine
            wrapMode: Text.Wrap
            font: AppTheme.bodySmall
            color: AppTheme.secondaryText
        }
        ProgressStage {
            objectName: "resume-import-upload-progress"
            width: parent.width
            visible: root.screenState.showStages
            label: "上传文件"
            value: root.screenState.uploadValue
            statusText: root.screenState.uploadText
            done: root.screenState.uploadDone
        }
        ProgressStage {
            objectName: "resume-import-parse-progress"
            width: parent.width
            visible: root.screenState.showStages
            label: "解析简历"
            value: root.screenState.parseValue
            statusText: root.screenState.parseText
        }
    }
}
