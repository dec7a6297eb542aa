pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// A bordered text field of the prompt and hotword editors: one line, or several with `lines`
// (the box grows from minLines to lines and then scrolls), an optional hint and counter.
Item {
    id: root

    property alias text: area.text
    property string placeholder
    property int maxLength: 0
    property int minLines: 1
    property int lines: 1
    property bool showCounter: false
    property string accessibleName
    readonly property alias field: area
    // Characters as the user sees them: Unicode code points, so an emoji (a surrogate pair in
    // the text) counts once, as the view model's limits count.
    readonly property int characterCount: root.codePoints(area.text)

    // The string iterator walks code points (a lone surrogate is one); Qt 6.4's Array.from(text)
    // walks UTF-16 units instead, so the text is spread.
    function codePoints(text: string): int {
        return [...text].length
    }
    // The first `limit` code points of `text`, never ending inside a surrogate pair.
    function firstCodePoints(text: string, limit: int): string {
        return [...text].slice(0, limit).join("")
    }

    readonly property real lineHeight: fontMetrics.lineSpacing
    implicitHeight: Math.min(Math.max(area.implicitHeight, root.minLines * root.lineHeight + 20), root.lines * root.lineHeight + 20)
                    + (root.showCounter ? 18 : 0)

    FontMetrics { id: fontMetrics; font: AppTheme.bodyMedium }

    Rectangle {
        id: box
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: counter.visible ? counter.top : parent.bottom
        radius: 10
        color: root.enabled ? AppTheme.white : AppTheme.pageBackground
        border.width: area.activeFocus ? 2 : 1
        border.color: area.activeFocus ? AppTheme.accent : AppTheme.border

        Flickable {
            id: flick
            anchors.fill: parent
            anchors.margins: 2
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            // Attached so the field scrolls itself to the cursor.
            T.TextArea.flickable: T.TextArea {
                id: area
                objectName: "field-input"
                padding: 0
                leftPadding: 8
                rightPadding: 8
                topPadding: 8
                bottomPadding: 8
                wrapMode: root.lines > 1 ? TextEdit.Wrap : TextEdit.NoWrap
                font: AppTheme.bodyMedium
                color: AppTheme.ink
                selectByMouse: true
                placeholderText: root.placeholder
                placeholderTextColor: AppTheme.mutedText
                Accessible.name: root.accessibleName
                Keys.onReturnPressed: (event) => { event.accepted = root.lines <= 1 }
                Keys.onEnterPressed: (event) => { event.accepted = root.lines <= 1 }
                onTextChanged: {
                    // Counted here: the count's own binding may not have seen this change yet.
                    if (root.maxLength > 0 && root.codePoints(area.text) > root.maxLength) {
                        const cursor = area.cursorPosition
                        const kept = root.firstCodePoints(area.text, root.maxLength)
                        area.text = kept
                        area.cursorPosition = Math.min(cursor, kept.length)
                    }
                }
            }
        }
    }
    Text {
        id: counter
        objectName: "field-counter"
        visible: root.showCounter
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? 18 : 0
        verticalAlignment: Text.AlignBottom
        text: root.characterCount + "/" + root.maxLength
        font: AppTheme.fixedFont(12)
        color: AppTheme.secondaryText
    }
}
