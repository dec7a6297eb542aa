pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.KnowledgeBase

// The write-my-answer composer: the topic (when there is one), the question, the answer box with
// its counter, and the tip. The answer is kept by the state, which refuses text beyond 1000 code
// points; the field then shows what was kept.
Column {
    id: root

    required property WriteMyAnswerState state
    property int minLines: 9
    readonly property alias field: area

    spacing: 12

    Text {
        objectName: "write-my-answer-topic"
        visible: root.state.topic !== ""
        width: parent.width
        text: root.state.topic
        font.pixelSize: 13
        color: "#46403A"
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "write-my-answer-question"
        width: parent.width
        text: root.state.question
        font.pixelSize: 20
        font.weight: 700
        color: AppTheme.ink
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    // The answer box.
    Column {
        width: parent.width
        spacing: 6

        Rectangle {
            id: box
            width: parent.width
            height: Math.max(area.implicitHeight, root.minLines * metrics.lineSpacing + 24)
            radius: 12
            color: "white"
            border.width: area.activeFocus ? 1.5 : 1
            border.color: area.activeFocus ? "#17120E" : "#E0D9D1"
            opacity: area.enabled ? 1 : 0.6

            FontMetrics { id: metrics; font.pixelSize: 15 }

            T.TextArea {
                id: area
                objectName: "write-my-answer-field"
                anchors.fill: parent
                padding: 12
                enabled: !root.state.saving
                wrapMode: TextEdit.Wrap
                font.pixelSize: 15
                color: AppTheme.ink
                selectByMouse: true
                placeholderText: "在这里写你的回答"
                placeholderTextColor: AppTheme.mutedText
                Accessible.name: "你的回答"
                Component.onCompleted: area.text = root.state.answer
                onTextChanged: {
                    if (area.text === root.state.answer)
                        return
                    root.state.answer = area.text
                    if (area.text !== root.state.answer) {
                        // Refused beyond the limit: the kept text, cursor at its end.
                        area.text = root.state.answer
                        area.cursorPosition = area.length
                    }
                }
            }
        }
        Text {
            objectName: "write-my-answer-counter"
            anchors.right: parent.right
            text: root.state.answerLength + " / 1000"
            font.pixelSize: 12
            color: root.state.atLimit ? "#A0470A" : "#46403A"
        }
    }

    Row {
        width: parent.width
        spacing: 8
        AppIcon { id: tipIcon; name: "info"; size: 16; color: "#B0512E" }
        Text {
            width: parent.width - tipIcon.width - 8
            text: "写关键事实就行：做了什么、数字、结果。AI 会照你的说法组织语言，不会替你编经历。"
            font.pixelSize: 13
            color: "#46403A"
            wrapMode: Text.Wrap
        }
    }
}
