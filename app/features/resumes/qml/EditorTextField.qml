pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// A labelled text box of the editor dialogs: the label in bold above a bordered box holding the
// initial text on `maxLines` lines (a box of several lines is that many lines high and scrolls
// beyond), then 18 of space. `edited` gets the new text on every edit the user makes; the
// initial text is taken once, when the box is made.
Column {
    id: root

    property string label
    property string initialText
    property int maxLines: 1
    // Qt.ImhDialableCharactersOnly, Qt.ImhEmailCharactersOnly …; none: plain text for one line, multi-line
    // otherwise.
    property int keyboardType: Qt.ImhNone
    readonly property string text: root.maxLines > 1 ? area.text : line.text
    readonly property Item input: root.maxLines > 1 ? area : line

    signal edited(string text)

    // The initial text is taken once: later changes of it (the edited record) leave the box alone.
    Component.onCompleted: {
        line.text = root.initialText
        line.cursorPosition = 0
        area.text = root.initialText
        area.cursorPosition = 0
    }

    spacing: 8
    bottomPadding: 18

    FontMetrics {
        id: metrics
        font: AppTheme.bodyMedium
    }

    Text {
        text: root.label
        font: AppTheme.fixedFont(14, 700)
        color: AppTheme.ink
    }
    Rectangle {
        width: parent.width
        height: root.maxLines > 1 ? Math.ceil(root.maxLines * metrics.lineSpacing) + 20 : 42
        radius: 10
        color: AppTheme.white
        border.width: root.input.activeFocus ? 2 : 1
        border.color: root.input.activeFocus ? AppTheme.accent : AppTheme.border

        T.TextField {
            id: line
            objectName: "editor-input"
            visible: root.maxLines <= 1
            anchors.fill: parent
            leftPadding: 12
            rightPadding: 12
            verticalAlignment: TextInput.AlignVCenter
            font: AppTheme.bodyMedium
            color: AppTheme.ink
            selectByMouse: true
            inputMethodHints: root.keyboardType
            Accessible.name: root.label
            onTextEdited: root.edited(line.text)
        }
        Flickable {
            id: scroller
            visible: root.maxLines > 1
            anchors.fill: parent
            clip: true
            contentWidth: width
            contentHeight: area.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            T.TextArea.flickable: T.TextArea {
                id: area
                objectName: "editor-area"
                padding: 10
                wrapMode: TextEdit.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.ink
                selectByMouse: true
                inputMethodHints: root.keyboardType !== Qt.ImhNone ? root.keyboardType : Qt.ImhMultiLine
                Accessible.name: root.label
                onTextChanged: {
                    if (area.activeFocus)
                        root.edited(area.text)
                }
            }
        }
    }
}
