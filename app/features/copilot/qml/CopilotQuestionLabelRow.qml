pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The row above a question: its number, an optional tag pill (accented or neutral, with its icon),
// the time it was first heard, and either "writing" with a spinner or the AI-generated marker.
Row {
    id: root

    required property var question
    property string tag
    property string tagIcon
    property bool tagAccent: false

    readonly property int number: root.question && root.question.number ? root.question.number : 0
    readonly property string firstSeen: root.question && root.question.firstSeen ? root.question.firstSeen : ""
    readonly property bool writing: !!(root.question && root.question.isWriting)

    height: 24
    spacing: 10

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: L.t("问题 ", "Q") + root.number
        font.family: AppTheme.labelLarge.family
        font.pixelSize: AppTheme.labelLarge.pixelSize
        font.weight: Font.DemiBold
        color: AppTheme.accent
    }
    Rectangle {
        objectName: "copilot-question-tag"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.tag.length > 0
        width: tagRow.implicitWidth + 14
        height: 20
        radius: 10
        color: root.tagAccent ? "#FCE9DD" : "#EFECE8"
        Accessible.role: Accessible.StaticText
        Accessible.name: root.tag
        Row {
            id: tagRow
            anchors.centerIn: parent
            spacing: 3
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.tagIcon.length > 0
                name: root.tagIcon
                size: 12
                color: root.tagAccent ? AppTheme.accent : AppTheme.secondaryText
            }
            Text {
                objectName: "copilot-question-tag-label"
                anchors.verticalCenter: parent.verticalCenter
                text: root.tag
                font: AppTheme.labelSmall
                color: root.tagAccent ? AppTheme.accent : AppTheme.secondaryText
            }
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.firstSeen.length > 0
        text: root.firstSeen
        font.family: AppTheme.labelMedium.family
        font.pixelSize: AppTheme.labelMedium.pixelSize
        color: AppTheme.secondaryText
    }
    Row {
        objectName: "copilot-writing-answer"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.writing
        spacing: 6
        Spinner {
            anchors.verticalCenter: parent.verticalCenter
            size: 12
            color: AppTheme.secondaryText
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: L.t("正在写答案", "Writing answer")
            font: AppTheme.labelMedium
            color: AppTheme.secondaryText
            elide: Text.ElideRight
        }
    }
    Rectangle {
        objectName: "copilot-ai-generated"
        anchors.verticalCenter: parent.verticalCenter
        visible: !root.writing
        width: aiText.implicitWidth + 12
        height: 20
        radius: 10
        color: "#F3EEE9"
        Text {
            id: aiText
            anchors.centerIn: parent
            text: L.t("AI 生成", "AI-generated")
            font: AppTheme.labelSmall
            color: AppTheme.secondaryText
        }
    }
}
