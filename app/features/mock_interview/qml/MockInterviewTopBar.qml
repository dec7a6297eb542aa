pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The live screen's bar outside a running session: back to the plan, the title on one line and
// the AI-generated-content label.
Rectangle {
    id: root

    property string title

    signal backRequested()

    objectName: "mock-interview-live-top-bar"
    implicitHeight: 56
    color: AppTheme.white

    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.border }

    AppIconButton {
        id: back
        objectName: "mock-interview-live-back"
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        iconName: "arrow_back"
        iconColor: AppTheme.ink
        toolTip: "返回面试计划"
        onClicked: root.backRequested()
    }
    Text {
        objectName: "mock-interview-live-title"
        anchors.left: back.right
        anchors.leftMargin: 14
        anchors.right: aiLabel.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: AppTheme.titleMedium.family
        font.pixelSize: AppTheme.titleMedium.pixelSize
        font.weight: Font.DemiBold
        color: AppTheme.ink
    }
    Rectangle {
        id: aiLabel
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: aiText.implicitWidth + 14
        height: 22
        radius: 11
        color: "#F3EEE9"
        Text {
            id: aiText
            anchors.centerIn: parent
            text: "内容由 AI 生成"
            font: AppTheme.labelSmall
            color: AppTheme.secondaryText
        }
    }
}
