pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot

// The streamed answer of a question as Markdown (formulas as code), the failure text, or nothing
// while it is still being written.
Item {
    id: root

    required property var question
    // Whether the answer is a stop of the Tab order (a page off to the side of a pager is not).
    property bool reachable: true

    // 0 writing, 1 written, 2 failed, 3 none.
    readonly property int status: root.question ? root.question.answerStatus : 0

    implicitHeight: root.status === 1 ? markdown.implicitHeight : root.status === 2 ? failed.implicitHeight : 0
    visible: root.status === 1 || root.status === 2

    // The answer as received; its view below renders it (formulas as code).
    Item {
        id: markdown
        objectName: "copilot-answer-markdown"
        readonly property string text: root.question ? root.question.answer : ""
        width: root.width
        implicitHeight: view.implicitHeight
        visible: root.status === 1

        // A read-only text view rather than a Text: its document can be styled after each change
        // (the numbers of numbered lists in the accent colour, the answer's line height). Its
        // content is the answer read by AnswerDocumentStyle, never the view's own Markdown: that
        // one obeys inline HTML and fetches the images an answer names.
        // A stop of the Tab order, so that a reader reaches the answer by keyboard (a tap gives
        // it no focus: there is nothing to type).
        TextEdit {
            id: view
            objectName: "copilot-answer-view"
            width: parent.width
            readOnly: true
            selectByMouse: false
            activeFocusOnPress: false
            // Kept while it has the focus (Qt refuses to drop it then).
            activeFocusOnTab: root.reachable || view.activeFocus
            textFormat: TextEdit.PlainText
            // List items are laid out a little past the text width; the padding keeps them inside.
            rightPadding: 20
            wrapMode: TextEdit.Wrap
            font.family: AppTheme.bodyLarge.family
            font.pixelSize: 16 * AppTheme.fontScale
            color: AppTheme.ink
            // Named by answerStyle: the answer as it shows.
            Accessible.role: Accessible.StaticText

            FocusRing {
                control: view
                controlRadius: 6
                shown: view.activeFocus
            }
        }
        AnswerDocumentStyle {
            id: answerStyle
            objectName: "copilot-answer-document"
            document: view.textDocument
            answer: markdown.text
            numberColor: AppTheme.accent
            lineHeight: 1.6
        }
    }
    Text {
        id: failed
        width: root.width
        visible: root.status === 2
        text: L.t("参考答案生成失败，请用自己的话回答", "Couldn't write an answer this time. Answer in your own words.")
        wrapMode: Text.Wrap
        font: AppTheme.bodyMedium
        color: AppTheme.secondaryText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
