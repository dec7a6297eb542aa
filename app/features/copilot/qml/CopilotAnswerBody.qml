pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The streamed answer of a question as Markdown (formulas as code), the failure text, or nothing
// while it is still being written.
Item {
    id: root

    required property var question

    // 0 writing, 1 written, 2 failed, 3 none.
    readonly property int status: root.question ? root.question.answerStatus : 0

    implicitHeight: root.status === 1 ? markdown.implicitHeight : root.status === 2 ? failed.implicitHeight : 0
    visible: root.status === 1 || root.status === 2

    Text {
        id: markdown
        objectName: "copilot-answer-markdown"
        width: root.width
        visible: root.status === 1
        text: root.question ? root.question.answerMarkdown : ""
        textFormat: Text.MarkdownText
        // List items are laid out a little past the text width; the padding keeps them inside.
        rightPadding: 20
        wrapMode: Text.Wrap
        font.family: AppTheme.bodyLarge.family
        font.pixelSize: 16 * AppTheme.fontScale
        lineHeight: 1.6
        color: AppTheme.ink
    }
    Text {
        id: failed
        width: root.width
        visible: root.status === 2
        text: L.t("参考答案生成失败，请用自己的话回答", "Couldn't write an answer this time. Answer in your own words.")
        wrapMode: Text.Wrap
        font: AppTheme.bodyMedium
        color: AppTheme.secondaryText
    }
}
