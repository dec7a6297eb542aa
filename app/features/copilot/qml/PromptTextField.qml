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
                    if (root.maxLength > 0 && area.length > root.maxLength) {
                        const cursor = area.cursorPosition
                        area.text = area.text.substring(0, root.maxLength)
                        area.cursorPosition = Math.min(cursor, root.maxLength)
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
        text: area.length + "/" + root.maxLength
        font: AppTheme.fixedFont(12)
        color: AppTheme.secondaryText
    }
}
