pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.WrittenTest

// The answer in a box where its text can be selected: the Markdown as written (monospace) or as
// rendered. "全部复制" copies all of it and closes.
AdaptiveAppDialog {
    id: root
    objectName: "written-test-selectable-dialog"

    property string text
    property bool raw: false
    property real screenHeight: 0

    signal copyAll(string text)

    function show(text: string, raw: bool) {
        root.text = text
        root.raw = raw
        root.open()
    }

    title: L.t("选取文字", "Select text")
    icon: root.raw ? "code" : "text_fields"
    maxWidth: 760
    maxHeight: 720
    scrollable: false
    actions: [
        AppButton {
            objectName: "written-test-copy-all"
            label: L.t("全部复制", "Copy All")
            icon.name: "content_copy"
            compact: true
            onClicked: {
                root.copyAll(root.text)
                root.close()
            }
        }
    ]

    Rectangle {
        objectName: "written-test-selectable-box"
        width: parent.width
        height: WrittenTestFormat.dialogListHeight(root.screenHeight, 500, 220)
        radius: 12
        border.width: 1
        border.color: AppTheme.border
        clip: true
        Flickable {
            id: scroller
            anchors.fill: parent
            anchors.margins: 12
            contentWidth: width
            contentHeight: selectable.implicitHeight
            clip: true
            TextEdit {
                id: selectable
                objectName: "written-test-selectable-text"
                width: scroller.width
                readOnly: true
                selectByMouse: true
                persistentSelection: true
                wrapMode: TextEdit.Wrap
                textFormat: root.raw ? TextEdit.PlainText : TextEdit.MarkdownText
                text: root.raw ? root.text : WrittenTestFormat.answerMarkdown(root.text)
                font.family: root.raw ? "monospace" : AppTheme.bodyLarge.family
                font.pixelSize: 15 * AppTheme.fontScale
                color: AppTheme.ink
                Accessible.role: Accessible.EditableText
                Accessible.name: L.t("选取文字", "Select text")
            }
        }
    }
}
