pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The session is over: back to the plan, or read the transcript.
MockSessionPanel {
    id: root

    signal doneRequested()
    signal transcriptRequested()

    objectName: "mock-session-ended-panel"
    iconName: "check_circle"
    iconColor: "#1F8A4C"
    title: "本场面试已结束"

    AppButton {
        objectName: "mock-interview-ended-done"
        width: parent.width
        label: "返回面试计划"
        onClicked: root.doneRequested()
    }
    AppButton {
        objectName: "mock-interview-open-transcript"
        width: parent.width
        label: "查看对话记录"
        icon.name: "chat_bubble"
        variant: AppButton.Variant.Secondary
        onClicked: root.transcriptRequested()
    }
}
