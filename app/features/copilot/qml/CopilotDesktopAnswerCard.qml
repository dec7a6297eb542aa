pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot

// The picked question with its streamed answer, or the empty text; while live, the input bar for
// a question that recognition missed (`submit` returns true when it was sent).
Rectangle {
    id: root

    property var question: null
    // The answer's scroll view is rebuilt only when this changes, not when the answer grows.
    readonly property string questionKey: root.question ? root.question.id : ""
    property string emptyText
    // Dims the question and its answer (200 ms).
    property bool waiting: false
    property string tag
    property string tagIcon
    property bool tagAccent: false
    // Drawn across the top of the card when given.
    property Component headerStrip: null
    property bool showInputBar: false
    property var submit: function (text) { return false }

    objectName: "desktop-answer-card"

    // A typed question leaves with the input bar: the next session starts with an empty field.
    onShowInputBarChanged: if (!root.showInputBar) field.clear()
    radius: 16
    color: AppTheme.white
    border.width: 1
    border.color: AppTheme.border

    Loader {
        id: strip
        objectName: "desktop-answer-strip"
        width: parent.width
        active: root.headerStrip !== null
        sourceComponent: root.headerStrip
    }
    Rectangle {
        visible: strip.active
        anchors.top: strip.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.topMargin: strip.active ? strip.height + 1 : 0
        anchors.bottomMargin: inputBar.visible ? inputBar.height + 1 : 0

        // No question: the empty text.
        Column {
            objectName: "desktop-answer-empty"
            visible: !root.question
            anchors.centerIn: parent
            width: Math.min(430, parent.width - 48)
            spacing: 14
            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "document"
                size: 36
                color: AppTheme.mutedText
            }
            Text {
                width: parent.width
                text: root.emptyText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.4
                font: AppTheme.bodyMedium
                color: AppTheme.secondaryText
            }
        }

        // The question and its answer.
        Item {
            visible: !!root.question
            anchors.fill: parent
            opacity: root.waiting ? 0.45 : 1
            Behavior on opacity { NumberAnimation { duration: 200 } }

            Column {
                id: top
                x: 24
                y: 20
                width: parent.width - 48
                spacing: 8
                CopilotQuestionLabelRow {
                    question: root.question
                    tag: root.tag
                    tagIcon: root.tagIcon
                    tagAccent: root.tagAccent
                }
                Text {
                    objectName: "desktop-answer-question"
                    width: parent.width
                    readonly property string trimmed: root.question ? root.question.question.trim() : ""
                    text: trimmed.length > 0 ? trimmed : L.t("等待问题内容", "Waiting for the question")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: AppTheme.titleLarge.family
                    font.pixelSize: AppTheme.titleLarge.pixelSize
                    font.weight: Font.DemiBold
                    color: AppTheme.ink
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    width: parent.width
                    visible: text.length > 0
                    text: root.question ? root.question.secondaryText : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: AppTheme.bodyMedium
                    color: AppTheme.secondaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Rectangle {
                id: divider
                anchors.top: top.bottom
                anchors.topMargin: 16
                width: parent.width
                height: 1
                color: AppTheme.border
            }
            // Keyed by the question: each question starts at the top of its answer, and a growing
            // answer keeps the reader's place.
            Repeater {
                model: root.questionKey.length > 0 ? [root.questionKey] : []
                delegate: Flickable {
                    id: answerScroll
                    required property string modelData
                    objectName: "desktop-answer-scroll"
                    anchors.top: divider.bottom
                    anchors.bottom: parent.bottom
                    width: parent.width
                    clip: true
                    contentWidth: width
                    contentHeight: answerBody.implicitHeight + 40
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: AppScrollBar { }
                    CopilotAnswerBody {
                        id: answerBody
                        x: 24
                        y: 20
                        width: answerScroll.width - 48
                        question: root.question
                    }
                }
            }
        }
    }

    Rectangle {
        visible: inputBar.visible
        anchors.bottom: inputBar.top
        width: parent.width
        height: 1
        color: AppTheme.border
    }

    // The input bar.
    Item {
        id: inputBar
        objectName: "desktop-input-bar"
        visible: root.showInputBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: 64

        function send(): void {
            const text = field.text.trim()
            if (text.length === 0) {
                return
            }
            if (root.submit(text)) {
                field.clear()
            }
            field.forceActiveFocus()
        }

        T.TextField {
            id: field
            objectName: "desktop-input-field"
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32 - sendButton.width - 10
            height: 40
            padding: 6
            leftPadding: 10
            verticalAlignment: TextInput.AlignVCenter
            placeholderText: L.t("没识别到的问题，在这里输入，回车出答案", "Missed a question? Type it here and press Enter")
            Accessible.name: L.t("输入问题", "Type a question")
            font: AppTheme.bodyMedium
            color: AppTheme.ink
            placeholderTextColor: AppTheme.mutedText
            onAccepted: inputBar.send()
            // The hint while the field is empty.
            Text {
                x: field.leftPadding
                y: field.topPadding
                width: field.width - field.leftPadding - field.rightPadding
                height: field.height - field.topPadding - field.bottomPadding
                text: field.placeholderText
                font: field.font
                color: field.placeholderTextColor
                verticalAlignment: field.verticalAlignment
                elide: Text.ElideRight
                visible: !field.length && !field.preeditText
                Accessible.ignored: true
            }
            background: Rectangle {
                radius: 10
                color: AppTheme.pageBackground
                border.width: field.activeFocus ? 1 : 0
                border.color: AppTheme.strongBorder
            }
        }
        T.AbstractButton {
            id: sendButton
            objectName: "desktop-input-send"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            enabled: field.text.trim().length > 0
            focusPolicy: Qt.TabFocus
            Accessible.name: L.t("发送", "Send")
            AppToolTip {
                visible: sendButton.hovered
                text: L.t("发送", "Send")
            }
            onClicked: inputBar.send()
            background: Rectangle {
                radius: 10
                color: sendButton.enabled ? AppTheme.ink : "#E4E0DB"
                FocusRing { control: sendButton; shown: sendButton.visualFocus }
            }
            contentItem: Text {
                text: "↑"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 20
                font.weight: Font.Bold
                color: AppTheme.white
            }
        }
    }
}
