pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.Copilot

// The phone page of one question: its label row, the question and its answer, always draggable.
Flickable {
    id: root

    required property var question
    // Whether this is the page on show: only its answer is a stop of the Tab order (the pager
    // keeps its neighbours made, off to the sides).
    property bool current: true
    property real padding: 20
    property string tag
    property string tagIcon
    property bool tagAccent: false

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + root.padding * 2
    boundsBehavior: Flickable.DragOverBounds
    flickableDirection: Flickable.VerticalFlick
    ScrollBar.vertical: AppScrollBar { }

    Column {
        id: column
        x: root.padding
        y: root.padding
        width: root.width - root.padding * 2
        spacing: 10
        CopilotQuestionLabelRow {
            question: root.question
            tag: root.tag
            tagIcon: root.tagIcon
            tagAccent: root.tagAccent
        }
        Text {
            objectName: "phone-question-text"
            width: parent.width
            text: root.question.question.length > 0 ? root.question.question : L.t("等待问题内容", "Waiting for the question")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: AppTheme.titleLarge.family
            font.pixelSize: AppTheme.titleLarge.pixelSize
            font.weight: Font.DemiBold
            color: AppTheme.ink
        }
        Text {
            width: parent.width
            visible: text.length > 0
            text: root.question.secondaryText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: AppTheme.bodyMedium
            color: AppTheme.secondaryText
        }
        CopilotAnswerBody {
            width: parent.width
            question: root.question
            reachable: root.current
        }
    }
}
