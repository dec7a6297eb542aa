pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Materials

// The imports above the materials page: one row per shown import ("排队中", "处理中", "处理完成",
// "处理失败"), tappable while it runs or once its resume is known, with "关闭" once a finished one
// has been acknowledged. Chinese in both languages.
Rectangle {
    id: root

    required property ResumeImportStrip strip

    objectName: "resume-import-strip"
    color: "#F3EEE7"
    implicitHeight: column.implicitHeight + 8
    visible: root.strip.rows.length > 0

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 4
        Repeater {
            model: root.strip.rows
            delegate: Item {
                id: line
                required property var modelData
                width: column.width
                height: 44
                readonly property bool failed: line.modelData.status === "failed"
                T.ItemDelegate {
                    id: rowButton
                    objectName: "resume-import-" + line.modelData.requestId
                    anchors.left: parent.left
                    anchors.right: closeButton.visible ? closeButton.left : parent.right
                    height: parent.height
                    enabled: line.modelData.tappable
                    text: line.modelData.text
                    Accessible.name: "简历导入 " + line.modelData.text
                    focusPolicy: Qt.TabFocus
                    padding: 0
                    onClicked: root.strip.tap(line.modelData.requestId)
                    HoverHandler { cursorShape: rowButton.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
                    background: FocusRing { control: rowButton; controlRadius: 0; shown: rowButton.visualFocus }
                    contentItem: Item {}
                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            size: 20
                            name: line.modelData.status === "queued" ? "hourglass"
                                : line.modelData.status === "running" ? "sync"
                                : line.modelData.status === "succeeded" ? "check_circle" : "error"
                            color: line.failed ? AppTheme.error : AppTheme.accent
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: line.modelData.text
                            font: AppTheme.fixedFont(14, 600)
                            color: line.failed ? AppTheme.error : AppTheme.ink
                        }
                    }
                }
                AppIconButton {
                    id: closeButton
                    objectName: "resume-import-close-" + line.modelData.requestId
                    visible: line.modelData.closable
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    toolTip: "关闭"
                    Accessible.name: "关闭"
                    onClicked: root.strip.dismiss(line.modelData.requestId)
                }
            }
        }
    }
}
