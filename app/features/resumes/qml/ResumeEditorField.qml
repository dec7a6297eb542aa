pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core

// A field of the resume editor pages: a label row (the icon in a small tinted square, then the
// label) above a bordered, filled text box. One line, `maxLines` lines, or, with `expands`, the
// rest of the height with the text from the top. No hint, counter or limit.
//
// `edited` reports every edit of the text the user makes; `touched` also every move of the
// cursor, change of the selection and focus into the box (the pages of one record count those as
// changes). The initial text is taken once, when the field is made.
Item {
    id: root

    property string icon
    property string label
    property string initialText
    property int maxLines: 1
    property bool expands: false
    property int keyboardType: Qt.ImhNone
    readonly property bool multiLine: root.expands || root.maxLines > 1
    readonly property Item input: root.multiLine ? area : line
    readonly property string text: root.multiLine ? area.text : line.text
    property bool ready: false

    signal edited(string text)
    signal touched()

    implicitHeight: labelRow.height + 8 + box.implicitHeight

    Component.onCompleted: {
        line.text = root.initialText
        line.cursorPosition = 0
        area.text = root.initialText
        area.cursorPosition = 0
        root.ready = true
    }

    function notifyTouched() {
        if (root.ready)
            root.touched()
    }

    FontMetrics {
        id: metrics
        font: AppTheme.bodyMedium
    }

    Row {
        id: labelRow
        height: 24
        spacing: 8

        Rectangle {
            width: 24
            height: 24
            radius: 6
            color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.1)
            ResumeIcon {
                anchors.centerIn: parent
                name: root.icon
                size: 14
                color: AppTheme.accent
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font: AppTheme.fixedFont(14, 600)
            color: AppTheme.ink
        }
    }
    Rectangle {
        id: box
        anchors.top: labelRow.bottom
        anchors.topMargin: 8
        anchors.bottom: root.expands ? parent.bottom : undefined
        width: parent.width
        implicitHeight: root.multiLine ? Math.ceil(Math.max(root.maxLines, root.expands ? 4 : 1) * metrics.lineSpacing) + 24 : 44
        height: root.expands ? undefined : implicitHeight
        radius: 10
        color: root.input.activeFocus ? AppTheme.white : AppTheme.pageBackground
        border.width: root.input.activeFocus ? 2 : 1
        border.color: root.input.activeFocus ? AppTheme.accent : AppTheme.border

        T.TextField {
            id: line
            objectName: "resume-editor-input"
            visible: !root.multiLine
            anchors.fill: parent
            leftPadding: 12
            rightPadding: 12
            verticalAlignment: TextInput.AlignVCenter
            font: AppTheme.bodyMedium
            color: AppTheme.ink
            selectByMouse: true
            inputMethodHints: root.keyboardType
            Accessible.name: root.label
            onTextEdited: {
                root.edited(line.text)
                root.notifyTouched()
            }
            onCursorPositionChanged: root.notifyTouched()
            onSelectedTextChanged: root.notifyTouched()
            onActiveFocusChanged: if (line.activeFocus) root.notifyTouched()
        }
        Flickable {
            id: scroller
            visible: root.multiLine
            anchors.fill: parent
            clip: true
            contentWidth: width
            contentHeight: area.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            T.TextArea.flickable: T.TextArea {
                id: area
                objectName: "resume-editor-area"
                padding: 12
                wrapMode: TextEdit.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.ink
                selectByMouse: true
                inputMethodHints: root.keyboardType !== Qt.ImhNone ? root.keyboardType : Qt.ImhMultiLine
                Accessible.name: root.label
                onTextChanged: {
                    if (area.activeFocus && root.ready)
                        root.edited(area.text)
                    root.notifyTouched()
                }
                onCursorPositionChanged: root.notifyTouched()
                onSelectedTextChanged: root.notifyTouched()
                onActiveFocusChanged: if (area.activeFocus) root.notifyTouched()
            }
        }
    }
}
