pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// Before the first question: where the questions and answers will appear.
Column {
    id: root

    // The widest a line may be; a longer one wraps (a narrow window, a large text scale).
    property real availableWidth: 320

    objectName: "mock-session-empty-state"
    spacing: 10

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 56
        height: 56
        radius: 28
        color: "#FCF1EA"
        AppIcon { anchors.centerIn: parent; name: "auto_awesome"; size: 26; color: AppTheme.accent }
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, root.availableWidth)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "面试官问完，问题和答案会出现在这里"
        font.family: AppTheme.bodyLarge.family
        font.pixelSize: AppTheme.bodyLarge.pixelSize
        font.weight: Font.DemiBold
        color: AppTheme.ink
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, root.availableWidth)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "答案按你的简历和目标岗位生成"
        font: AppTheme.bodySmall
        color: AppTheme.secondaryText
    }
}
